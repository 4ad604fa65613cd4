// The list's cell menu, copy and paste of cells, and the clipboard status.
#include "app/shellforms/modTextHelpers.h"
#include "app/workspace/clsCaptionEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/textundo/clsUndoStack.h"
#include "controls/misc/NoFocButton.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {
// Two columns also carry hidden user data: colRef holds the image key, colTitle the number that
// goes into an undo step.
enum Column { colRef = 0, colFileName = 1, colTitle = 2, colDesc = 3 };

bool ClipboardHasText()
{
    const QMimeData* d = QApplication::clipboard()->mimeData();
    return d && d->hasText();
}
} // namespace

void clsCaptionEditor::CreateCellMenu()
{
    mnuHiddenRefImage = new QMenu(m_w.ListView1);
    mnuHiddenRefImage->setObjectName(QStringLiteral("mnuHiddenRefImage"));
    mnuHiddenRefImage->setTitle(QStringLiteral("&Reference Image"));
    // Qt flips the mark of a checkable action before it sends triggered, so the handler sets it
    // back to true. A click therefore leaves the mark on whatever it was before.
    auto item = [this](const char* name, const char* caption) {
        QAction* a = mnuHiddenRefImage->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        // A choice is reported by its check mark, read after the menu closed.
        connect(a, &QAction::triggered, a, [a] { a->setChecked(true); });
        a->setCheckable(true);
        return a;
    };
    mnuHiddenRefImageCopy = item("mnuHiddenRefImageCopy", "&Copy");
    mnuHiddenRefImagePaste = item("mnuHiddenRefImagePaste", "&Paste");
    mnuHiddenRefImage->addSeparator();
    mnuHiddenRefImageDel = item("mnuHiddenRefImageDel", "&Delete");
    mnuHiddenRefImage->addSeparator();
    mnuHiddenRefImageSet[0] = item("mnuHiddenRefImageSet0", "Set Reference &Image");
    mnuHiddenRefImageSet[1] = item("mnuHiddenRefImageSet1", "Set Reference Image and Reference Crop Option");
    // Hidden in the menu, yet ListView1_MouseDown reads and clears its mark together with the
    // others.
    mnuHiddenRefImageSet[1]->setVisible(false);
    mnuHiddenRefImage->addSeparator();
    // The order is fixed: index 0 is recommended, 1 reference, 2 container, as both
    // mnuHiddenRefImage_Show and mnuHiddenCropOption_Click expect.
    const char* const cropCaptions[] = {"&Auto Crop - Suggested  (small images)",
                                        "&Auto Crop - Reference  (small images)",
                                        "&Auto Crop - Target  (small images)"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = mnuHiddenRefImage->addAction(QString::fromUtf8(cropCaptions[i]));
        a->setObjectName(QStringLiteral("mnuHiddenCropOption%1").arg(i));
        a->setCheckable(true);
        // Unlike the entries above, the crop entries act at once in their own handler, not after
        // the menu has closed.
        connect(a, &QAction::triggered, this, [this, i] { mnuHiddenCropOption_Click(i); });
        mnuHiddenCropOption[size_t(i)] = a;
    }
    connect(mnuHiddenRefImage, &QMenu::aboutToShow, this, &clsCaptionEditor::mnuHiddenRefImage_Show);
}

namespace {
// The small images' size, whose automatic crop the list menu sets.
std::shared_ptr<clsImageSize> SmallImageSize(const std::shared_ptr<clsProject>& p)
{
    // Gives null without a project or a size list, so callers test the result before use.
    return p && p->clsImageSizes() ? p->clsImageSizes()->Item(4) : nullptr;
}
} // namespace

// Takes the crop marks from the project each time the menu opens. If the stored option is none of
// the three, no entry is marked.
void clsCaptionEditor::mnuHiddenRefImage_Show()
{
    const auto small = SmallImageSize(m_host.WorkspaceProject());
    if (!small)
        return;
    const int32_t option = small->CropOptions();
    mnuHiddenCropOption[0]->setChecked(option == CropToRecommendedAR);
    mnuHiddenCropOption[1]->setChecked(option == CropToReferenceAR);
    mnuHiddenCropOption[2]->setChecked(option == CropToContainerAR);
    // This entry would switch the crop to reference, so it is off when that is already the option.
    mnuHiddenRefImageSet[1]->setEnabled(option != CropToReferenceAR);
}

void clsCaptionEditor::mnuHiddenCropOption_Click(int index)
{
    // The three actions are not in an exclusive group, so this loop makes them behave like radio
    // buttons. Without it a click on the marked entry would leave none marked.
    for (int i = 0; i < 3; ++i)
        mnuHiddenCropOption[size_t(i)]->setChecked(i == index);
    const auto small = SmallImageSize(m_host.WorkspaceProject());
    if (!small)
        return;
    const int32_t options[] = {CropToRecommendedAR, CropToReferenceAR, CropToContainerAR};
    // Index 2, for example, gives CropToContainerAR; an index outside 0 to 2 falls back to
    // CropToRecommendedAR.
    const int32_t option = index >= 0 && index < 3 ? options[index] : CropToRecommendedAR;
    // Choosing the option already in force must not make the project dirty.
    if (small->CropOptions() == option)
        return;
    // A project setting: the change is kept, the small images are made again.
    small->setCropOptions(option);
    m_host.SetDirty(true);
    m_ws.MarkImageSizesChanged(true);
    m_ws.ShowCropFrame();
}

// Records the button and column of the press, which CopyCellText, PasteCellText and
// ListView1_DblClick rely on later. A right click then runs the cell menu and carries out the
// entry left with a check mark.
void clsCaptionEditor::ListView1_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    QTreeWidget* lv = m_w.ListView1;
    mlListButton = button;
    // This value stays when the click misses the three caption columns; copy and paste then have
    // no target and do nothing.
    meClickedColumn = ccNone;
    const std::pair<int, int32_t> columns[] = {{colFileName, ccFileName}, {colTitle, ccTitle}, {colDesc, ccDesc}};
    for (const auto& [col, flag] : columns) {
        // The position is in viewport coordinates, so it follows horizontal scrolling. A column at
        // left 100 with width 80 covers x from 100 to 179; 180 belongs to the next one.
        const int left = lv->header()->sectionViewportPosition(col);
        if (!lv->isColumnHidden(col) && pos.x() >= left && pos.x() <= left + lv->columnWidth(col) - 1)
            meClickedColumn = flag;
    }
    if (button != Qt::RightButton)
        return;
    // The lookup uses an x just inside the first column, so only the height of the click decides
    // the row, even to the right of the last column.
    QTreeWidgetItem* row = lv->itemAt(QPoint(lv->header()->sectionViewportPosition(0) + 1, pos.y()));
    if (!row)
        return;
    // The row is marked while the menu is open.
    const QString firstText = row->text(colRef);
    // One font and one colour stand for the whole row and are given back to every column after the
    // menu, so a row is expected to look the same across its columns.
    const QFont font = row->font(colRef);
    const QBrush color = row->foreground(colFileName);
    QFont plain = font;
    plain.setBold(false);
    for (int c = 0; c < lv->columnCount(); ++c)
        row->setFont(c, plain);
    // The arrow replaces the real text only while the menu is open; firstText puts it back before
    // any chosen action runs.
    row->setText(colRef, QStringLiteral("->"));
    SetRowForeColor(row, QColor(0, 128, 0));
    // Must come after meClickedColumn is set and before the menu opens, as the captions depend on
    // the clicked cell and the current clipboard.
    SetCellMenu(row);
    // Blocks until the menu has closed. The marks tested below are then final; if the user
    // dismissed the menu, none is set.
    mnuHiddenRefImage->exec(lv->viewport()->mapToGlobal(pos));
    for (int c = 0; c < lv->columnCount(); ++c) {
        row->setFont(c, font);
        row->setForeground(c, color);
    }
    row->setText(colRef, firstText);
    // Both entries make this row's image the reference; the second also switches the small images
    // to the reference crop first.
    if (mnuHiddenRefImageSet[0]->isChecked() || mnuHiddenRefImageSet[1]->isChecked()) {
        if (mnuHiddenRefImageSet[1]->isChecked())
            if (const auto small = SmallImageSize(m_host.WorkspaceProject()))
                small->setCropOptions(CropToReferenceAR);
        m_ws.MarkImageSizesChanged(true);
        m_ws.SetReferenceImage(row->data(0, Qt::UserRole).toString());
        lv->setCurrentItem(row);
        m_ws.ShowImageSettings(row, false);
    }
    if (mnuHiddenRefImageCopy->isChecked())
        CopyCellText(row);
    if (mnuHiddenRefImagePaste->isChecked())
        PasteCellText(row);
    // DeleteSelectedImage takes no row and works on the selection, so it may run only when the
    // clicked row is the current one. Nothing after this uses the row pointer.
    if (mnuHiddenRefImageDel->isChecked() && row == lv->currentItem())
        m_ws.DeleteSelectedImage();
    // Marks left on would repeat the action the next time the menu closes, even if nothing was
    // chosen then.
    for (QAction* a : {mnuHiddenRefImageCopy, mnuHiddenRefImagePaste, mnuHiddenRefImageDel, mnuHiddenRefImageSet[0],
                       mnuHiddenRefImageSet[1]})
        a->setChecked(false);
}

// Fits the captions and enabled states of copy, paste and delete to the clicked cell.
// ListView1_MouseDown calls it just before showing the menu.
void clsCaptionEditor::SetCellMenu(QTreeWidgetItem* row)
{
    try {
        const QString clip = ClipboardHasText() ? QApplication::clipboard()->text() : QString();
        QString copy = QStringLiteral("&Copy"), paste = QStringLiteral("&Paste"), cell;
        bool pasteAllowed = false;
        // A file name can be copied but not pasted over, so pasteAllowed stays false there. With
        // no column hit, the cell text stays empty and both entries end up disabled.
        switch (meClickedColumn) {
        case ccFileName:
            copy = QStringLiteral("&Copy Filename");
            cell = row->text(colFileName).trimmed();
            break;
        case ccTitle:
            copy = QStringLiteral("&Copy Title");
            cell = row->text(colTitle).trimmed();
            paste = QStringLiteral("&Paste to Title");
            pasteAllowed = true;
            break;
        case ccDesc:
            copy = QStringLiteral("&Copy Desc");
            cell = row->text(colDesc).trimmed();
            paste = QStringLiteral("&Paste to Desc");
            pasteAllowed = true;
            break;
        default: break;
        }
        mnuHiddenRefImageDel->setText(QStringLiteral("&Delete Seleted Item"));
        mnuHiddenRefImageDel->setEnabled(row == m_w.ListView1->currentItem());
        // The caption previews at most 33 characters: a title of 40 shows its first 33 and three
        // dots, one of exactly 33 is shown whole.
        if (!cell.isEmpty())
            copy += QStringLiteral(":  <") + cell.left(33) + (cell.size() > 33 ? QStringLiteral("...") : QString()) +
                    QStringLiteral(">");
        mnuHiddenRefImageCopy->setText(copy);
        mnuHiddenRefImageCopy->setEnabled(!cell.isEmpty());
        mnuHiddenRefImagePaste->setText(paste + QStringLiteral("  (Ctrl-DblClick List Cell)"));
        mnuHiddenRefImagePaste->setEnabled(!clip.isEmpty() && pasteAllowed);
    } catch (const std::exception&) {
        // A failure stops here and the menu still opens, but with copy and paste out of reach.
        mnuHiddenRefImageCopy->setChecked(false);
        mnuHiddenRefImageCopy->setEnabled(false);
        mnuHiddenRefImagePaste->setEnabled(false);
    }
}

// Copies the full cell text, including outer spaces that the menu preview trims away.
void clsCaptionEditor::CopyCellText(QTreeWidgetItem* row)
{
    const int col = meClickedColumn == ccFileName ? colFileName
                    : meClickedColumn == ccTitle  ? colTitle
                    : meClickedColumn == ccDesc   ? colDesc
                                                  : -1;
    if (col >= 0)
        SetClipboardText(row->text(col));
}

void clsCaptionEditor::PasteCellText(QTreeWidgetItem* row)
{
    // The paste goes into the caption boxes rather than the list cell, so the clicked row has to
    // be shown first.
    ShowRow(row);
    QWidget* box = meClickedColumn == ccTitle  ? static_cast<QWidget*>(m_w.txtImageTitle)
                   : meClickedColumn == ccDesc ? static_cast<QWidget*>(m_w.txtImageDesc)
                                               : nullptr;
    if (!box)
        return;
    // Replaces the selection in the box; the image key and number from the row's user data say
    // which image the change belongs to.
    ReplaceSelectedText(box, QApplication::clipboard()->text(), row->data(colRef, Qt::UserRole).toString(),
                        row->data(colTitle, Qt::UserRole).toInt());
}

// Ctrl with a double click pastes into the column last recorded by ListView1_MouseDown. It uses
// the current row and so needs no ShowRow call.
void clsCaptionEditor::ListView1_DblClick(Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem* row = m_w.ListView1->currentItem();
    if (!(modifiers & Qt::ControlModifier) || !ClipboardHasText() || !row)
        return;
    QWidget* box = meClickedColumn == ccTitle  ? static_cast<QWidget*>(m_w.txtImageTitle)
                   : meClickedColumn == ccDesc ? static_cast<QWidget*>(m_w.txtImageDesc)
                                               : nullptr;
    if (box)
        ReplaceSelectedText(box, QApplication::clipboard()->text(), row->data(colRef, Qt::UserRole).toString(),
                            row->data(colTitle, Qt::UserRole).toInt());
}

void clsCaptionEditor::SetClipboardText(const QString& sText)
{
    QClipboard* clip = QApplication::clipboard();
    clip->clear();
    clip->setText(sText);
}

void clsCaptionEditor::SetRowForeColor(QTreeWidgetItem* row, const QColor& color)
{
    // The column count comes from the tree, so a row not in a tree cannot be coloured.
    if (!row || !row->treeWidget())
        return;
    for (int c = 0; c < row->treeWidget()->columnCount(); ++c)
        row->setForeground(c, color);
}

// Text is tested before an image, so a clipboard holding both is reported as text.
QString clsCaptionEditor::ClipboardStatusText()
{
    const QMimeData* d = QApplication::clipboard()->mimeData();
    if (d && d->hasText()) {
        // The first line only, without control characters, and at most 40 characters of it.
        const QString text = d->text();
        QString line = text.section(QLatin1Char('\n'), 0, 0);
        // Runs before the length check, so tabs and the carriage return of a Windows line end do
        // not count. "Sunset\r\nBeach" is reported as "Sunset".
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        if (line.size() > 40)
            line = line.left(40) + QStringLiteral("...");
        return QStringLiteral("< ClipBoard > ") + line;
    }
    if (d && d->hasImage())
        return QStringLiteral("< ClipBoard >  [ Bitmap ]");
    return QStringLiteral("< ClipBoard > [ Empty ]");
}

// Each tick matches the edit buttons to the control in use and rewrites the clipboard panel.
// BeginSpellRun stops this timer and EndSpellRun starts it again.
void clsCaptionEditor::UpdateClipBoard_Timer()
{
    const EditState s = GetEditState(ActiveControl());
    // Cut and Delete share one condition.
    const std::pair<NoFocButton*, bool> buttons[] = {
        {m_w.cmdCutText, s.CanCut},
        {m_w.cmdDeleteText, s.CanCut},
        {m_w.cmdCopyText, s.CanCopy},
        {m_w.cmdPasteText, s.CanPaste},
    };
    for (const auto& [b, condition] : buttons)
        if (b && b->isEnabled() != (s.HasImages && condition))
            b->setEnabled(condition);
    if (m_w.cmdSpellCheck) {
        // One caption with text is enough. Blanks count here, while cmdSpellCheck_MouseUp skips
        // captions made only of blanks.
        const bool spell = m_window.SpellingAvailable() &&
                           (!m_w.txtImageTitle->text().isEmpty() || !m_w.txtImageDesc->toPlainText().isEmpty());
        if (m_w.cmdSpellCheck->isEnabled() != spell)
            m_w.cmdSpellCheck->setEnabled(spell);
        m_w.cmdSpellCheck->Refresh();
    }
    m_host.SetStatusPanelText(QStringLiteral("Progress"), ClipboardStatusText());
}
