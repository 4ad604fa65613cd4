#pragma once
// The crop window's undo: a rectangle in image pixels, one crop step (the crop in
// force before it and the selection made on it) and the stack of steps with its
// position. The stack only moves its position; the crop window applies the step
// that Undo and ReDo hand back.
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

class clsCoordinates {
public:
    clsCoordinates() = default;
    clsCoordinates(int32_t l, int32_t t, int32_t w, int32_t h) : Left(l), Top(t), Width(w), Height(h) {}
    // Takes the four values of the other rectangle.
    void Copy(const clsCoordinates& source) { *this = source; }
    bool IsEQ(const clsCoordinates& other) const
    {
        return Left == other.Left && Top == other.Top && Width == other.Width && Height == other.Height;
    }
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

class clsCropUndoItem {
public:
    // The crop in force before the step, in pixels of the uncropped picture.
    const std::shared_ptr<clsCoordinates>& PriorCrop() const { return m_prior; }
    void setPriorCrop(std::shared_ptr<clsCoordinates> c) { m_prior = std::move(c); }
    // The rectangle selected for the step, from the origin of PriorCrop.
    const std::shared_ptr<clsCoordinates>& Selection() const { return m_selection; }
    void setSelection(std::shared_ptr<clsCoordinates> c) { m_selection = std::move(c); }
    // The crop the step results in: a new rectangle on every read.
    std::shared_ptr<clsCoordinates> NextCrop() const;

private:
    std::shared_ptr<clsCoordinates> m_prior = std::make_shared<clsCoordinates>();
    std::shared_ptr<clsCoordinates> m_selection = std::make_shared<clsCoordinates>();
};

class clsCropUndo : public QObject {
    Q_OBJECT
public:
    using Item = std::shared_ptr<clsCropUndoItem>;

    explicit clsCropUndo(QObject* parent = nullptr);

    // The step at the position, and the one above it; raise 9 when there is none.
    Item CurrentItem() const;
    Item NextItem() const;
    // Pushes the step (the steps above the position are dropped) and returns it.
    Item AddItem(const Item& item);
    bool CanUndo() const;
    bool CanRedo() const;
    // The step undone or redone; nothing when there is none to undo or redo.
    Item ReDo();
    Item Undo();
    void SetStackSize(int16_t iStackCountMax, int16_t iStackExtentMin);
    int16_t StackCountMax() const { return m_countMax; }
    int16_t StackExtentMin() const { return m_extentMin; }
    // Steps kept and the position (number of steps done).
    int32_t Count() const { return int32_t(m_stack.size()); }
    int16_t Position() const { return m_pos; }

signals:
    void StateChanged(bool bCanUndo, bool bCanRedo);

private:
    Item PushItem(const Item& item);
    void RaiseStateChanged();
    void ValidateStackSize();
    Item At(int32_t index) const;

    std::vector<Item> m_stack;
    int16_t m_pos = 0;
    int16_t m_countMax = 200;
    int16_t m_extentMin = 25;
};
