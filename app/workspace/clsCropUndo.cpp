/*
 * Holds the crop steps in a vector with a position that counts the steps done, so entries up to it
 * can be undone and those above it redone. A push drops the redoable entries and makes the new
 * step the current one. Push, undo and redo report the resulting state through StateChanged.
 */
#include "app/workspace/clsCropUndo.h"

#include "platform/core/NumberedError.h"

#include <algorithm>

std::shared_ptr<clsCoordinates> clsCropUndoItem::NextCrop() const
{
    // The selection counts from the prior crop's corner, so a prior Left of 100 and a selection at
    // 20 give 120; the size is the selection's own.
    return std::make_shared<clsCoordinates>(m_prior->Left + m_selection->Left, m_prior->Top + m_selection->Top,
                                            m_selection->Width, m_selection->Height);
}

clsCropUndo::clsCropUndo(QObject* parent) : QObject(parent)
{
    ValidateStackSize();
}

clsCropUndo::Item clsCropUndo::At(int32_t index) const
{
    if (index < 1 || index > Count())
        RaiseError(9, QStringLiteral("clsCropUndo"));
    return m_stack[size_t(index - 1)];
}

clsCropUndo::Item clsCropUndo::CurrentItem() const
{
    return At(m_pos);
}

clsCropUndo::Item clsCropUndo::NextItem() const
{
    return At(m_pos + 1);
}

clsCropUndo::Item clsCropUndo::AddItem(const Item& item)
{
    return PushItem(item);
}

clsCropUndo::Item clsCropUndo::PushItem(const Item& item)
{
    while (Count() > m_pos)
        m_stack.pop_back();
    // A full stack loses its oldest steps as a block: with 200 and 25, a push that finds 200
    // entries removes 25 and ends with 176.
    if (Count() >= m_countMax && m_extentMin > 0)
        m_stack.erase(m_stack.begin(), m_stack.begin() + std::min<int32_t>(m_extentMin, Count()));
    m_stack.push_back(item);
    m_pos = int16_t(Count());
    RaiseStateChanged();
    return item;
}

bool clsCropUndo::CanUndo() const
{
    return m_pos > 0 && !m_stack.empty();
}

bool clsCropUndo::CanRedo() const
{
    return m_pos < Count() && !m_stack.empty();
}

clsCropUndo::Item clsCropUndo::Undo()
{
    if (m_pos >= 1 && m_pos <= Count()) {
        Item step = At(m_pos);
        --m_pos;
        RaiseStateChanged();
        return step;
    }
    m_pos = 0;
    return nullptr;
}

clsCropUndo::Item clsCropUndo::ReDo()
{
    if (m_pos < Count()) {
        ++m_pos;
        RaiseStateChanged();
        return At(m_pos);
    }
    return nullptr;
}

void clsCropUndo::SetStackSize(int16_t iStackCountMax, int16_t iStackExtentMin)
{
    m_countMax = iStackCountMax;
    m_extentMin = iStackExtentMin;
    ValidateStackSize();
}

void clsCropUndo::ValidateStackSize()
{
    // Keeps the maximum at least 10 above the block size: 20 and 15 become 25 and 15.
    if (int32_t(m_extentMin) + 10 > m_countMax)
        m_countMax = int16_t(m_extentMin + 10);
}

void clsCropUndo::RaiseStateChanged()
{
    emit StateChanged(CanUndo(), CanRedo());
}
