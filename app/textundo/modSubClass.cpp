/*
 * Turns the context menu of a widget off and on again through a child event filter that remembers
 * the menu policies it replaced. SuppressContextMenu creates this filter, and RestoreContextMenu
 * puts the policies back and deletes it. The box-specific pairs keep a guarded pointer to the
 * hooked box, which is why their restoring half needs no argument.
 */
#include "app/textundo/modSubClass.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {
// Swallows the context-menu requests of one box (and of its viewport).
class ContextMenuBlock : public QObject {
public:
    // The box is the parent, so a block that is never restored is deleted with it, and BlockOf can
    // find it as a direct child.
    explicit ContextMenuBlock(QWidget* box) : QObject(box)
    {
        setObjectName(QStringLiteral("ContextMenuBlock"));
        for (QWidget* w : Targets(box)) {
            m_policies.push_back(w->contextMenuPolicy());
            w->setContextMenuPolicy(Qt::PreventContextMenu);
            w->installEventFilter(this);
        }
    }
    void Restore(QWidget* box)
    {
        // Targets lists the box before its viewport both here and in the constructor, so policy i
        // belongs to widget i.
        int i = 0;
        for (QWidget* w : Targets(box)) {
            w->removeEventFilter(this);
            if (i < static_cast<int>(m_policies.size()))
                w->setContextMenuPolicy(m_policies[i++]);
        }
    }
    static QList<QWidget*> Targets(QWidget* box)
    {
        QList<QWidget*> list{box};
        if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
            list.push_back(area->viewport());
        return list;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ContextMenu; }

private:
    std::vector<Qt::ContextMenuPolicy> m_policies;
};

ContextMenuBlock* BlockOf(QWidget* box)
{
    return box->findChild<ContextMenuBlock*>(QStringLiteral("ContextMenuBlock"), Qt::FindDirectChildrenOnly);
}

QPointer<QWidget> g_imageTitle, g_imageDesc, g_projectTitle, g_projectDesc, g_preparedBy;

void Hook(QPointer<QWidget>& slot, QWidget* box)
{
    slot = box;
    SuppressContextMenu(box);
}

void Unhook(QPointer<QWidget>& slot)
{
    // A box destroyed in the meantime has already emptied the slot, and RestoreContextMenu returns
    // at once on null.
    RestoreContextMenu(slot);
    slot = nullptr;
}
} // namespace

void SuppressContextMenu(QWidget* box)
{
    // A second block would save PreventContextMenu as the policy to restore, so a box gets one at
    // most.
    if (box && !BlockOf(box))
        new ContextMenuBlock(box);
}

void RestoreContextMenu(QWidget* box)
{
    if (!box)
        return;
    if (ContextMenuBlock* block = BlockOf(box)) {
        block->Restore(box);
        delete block;
    }
}

void SubclassImageTitleBox(QWidget* hWnd)
{
    Hook(g_imageTitle, hWnd);
}
void UnsubclassImageTitleBox()
{
    Unhook(g_imageTitle);
}
void SubclassImageDescBox(QWidget* hWnd)
{
    Hook(g_imageDesc, hWnd);
}
void UnsubclassImageDescBox()
{
    Unhook(g_imageDesc);
}
void SubclassProjectTitleBox(QWidget* hWnd)
{
    Hook(g_projectTitle, hWnd);
}
void UnsubclassProjectTitleBox()
{
    Unhook(g_projectTitle);
}
void SubclassProjectDescBox(QWidget* hWnd)
{
    Hook(g_projectDesc, hWnd);
}
void UnsubclassProjectDescBox()
{
    Unhook(g_projectDesc);
}
void SubclassPreparedByBox(QWidget* hWnd)
{
    Hook(g_preparedBy, hWnd);
}
void UnsubclassPreparedByBox()
{
    Unhook(g_preparedBy);
}
