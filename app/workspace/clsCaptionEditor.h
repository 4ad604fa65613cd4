#pragma once
// The main window's caption editing: the two caption boxes with their typing undo,
// the Edit menu's text commands and the text buttons, copy and paste of list cells
// with the clipboard status, find and replace through frmFindText, and the spelling
// commands for the captions. Every change of a box's text goes into the image and
// its row at once; every edit is one step of the window's one undo stack.
#include "app/spelling/abiSpellCheck.h"
#include "app/workspace/clsComboMRU.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class abiUndoTextBox;
class abiWorkspaceWindow;
class clsImageWorkspace;
class clsUndoItem;
class clsUndoStack;
class frmFindText;
class NoFocButton;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the caption editing needs of the main window beyond the workspace's host.
class abiCaptionWindow {
public:
    virtual ~abiCaptionWindow() = default;
    // The busy state of a long operation (menus, toolbar and workspace off); nested calls count.
    virtual void EnableWindowCommands(bool bEnable) = 0;
    virtual void ShowProgressBar(bool bShow, int32_t lMin, int32_t lMax, int32_t lValue) = 0;
    virtual void StepProgressBar() = 0;
    virtual bool SpellingAvailable() const = 0;
};

class clsCaptionEditor : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QWidget* Window = nullptr;
        QTreeWidget* ListView1 = nullptr;
        QLineEdit* txtImageTitle = nullptr;
        QPlainTextEdit* txtImageDesc = nullptr;
        NoFocButton* cmdUndoText = nullptr;
        NoFocButton* cmdRedoText = nullptr;
        NoFocButton* cmdCutText = nullptr;
        NoFocButton* cmdCopyText = nullptr;
        NoFocButton* cmdPasteText = nullptr;
        NoFocButton* cmdDeleteText = nullptr;
        NoFocButton* cmdSpellCheck = nullptr;
        // The Edit menu, its items named as their commands (mnuEditUndo, ...).
        QMenu* mnuEdit = nullptr;
        QWidget* ImagXpress1 = nullptr;
    };
    clsCaptionEditor(abiWorkspaceWindow& host, abiCaptionWindow& window, clsImageWorkspace& workspace,
                     const Widgets& widgets);
    ~clsCaptionEditor() override;

    // ---- Caption boxes and the undo stack ----
    bool CanEditCaption();
    bool SelectUndoImage(const QString& RefId, int32_t RefNo);
    void ShowEditMenuItems(bool bShow);
    // A new, empty stack (225 steps, the oldest 25 dropped when full).
    void ResetUndoStack();
    clsUndoStack* UndoStack() const { return mclsUndoStack.get(); }
    // The text change of a caption box: into the image and its row.
    void CaptionChanged(QWidget* box);
    // The Edit menu as the box's right-click menu, without its non-text items.
    void ShowCaptionMenu(QWidget* box, const QPoint& globalPos);
    // The selected row's key and batch number; False without a selected row.
    bool SelectedRecord(QString& RefId, int32_t& RefNo) const;

    // ---- Edit menu ----
    struct EditState {
        bool HasProject = false;
        bool HasImages = false;
        bool CanCut = false;
        bool CanCopy = false;
        bool CanPaste = false;
        bool CanSelectAll = false;
    };
    EditState GetEditState(const QWidget* ctl) const;
    void mnuEdit_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    enum ETextButton : int32_t { tbUndo, tbRedo, tbCut, tbCopy, tbPaste, tbDelete };
    void TextButton_MouseUp(int32_t iButton);
    void RemoveSelectedText(QWidget* box, const QString& RefId, int32_t RefNo, bool bDelete);
    void CopySelectedText();
    void ReplaceSelectedText(QWidget* box, const QString& NewText, const QString& RefId, int32_t RefNo);
    QAction* EditAction(const QString& sName) const;

    // ---- List cells and the clipboard ----
    enum EClickedColumn : int32_t { ccNone = 0, ccFileName, ccTitle, ccDesc };
    // A mouse press over the list, at a position of its viewport.
    void ListView1_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void ListView1_DblClick(Qt::KeyboardModifiers modifiers);
    int32_t ClickedColumn() const { return meClickedColumn; }
    void SetCellMenu(QTreeWidgetItem* row);
    void CopyCellText(QTreeWidgetItem* row);
    void PasteCellText(QTreeWidgetItem* row);
    static void SetClipboardText(const QString& sText);
    static void SetRowForeColor(QTreeWidgetItem* row, const QColor& color);
    void UpdateClipBoard_Timer();
    // What the status panel shows of the clipboard.
    static QString ClipboardStatusText();
    QMenu* mnuHiddenRefImage = nullptr;
    QAction* mnuHiddenRefImageCopy = nullptr;
    QAction* mnuHiddenRefImagePaste = nullptr;
    QAction* mnuHiddenRefImageDel = nullptr;
    // Set Reference Image; the second also makes the small images crop to its ratio.
    std::array<QAction*, 2> mnuHiddenRefImageSet{};
    // Which ratio the small images' automatic crop follows: suggested, reference, target.
    std::array<QAction*, 3> mnuHiddenCropOption{};
    void mnuHiddenRefImage_Show();
    void mnuHiddenCropOption_Click(int index);
    QTimer UpdateClipBoard;

    // ---- Find ----
    void TestRegExpAvailable();
    void EditFind(bool bShowReplace);
    void CloseFindDialog(bool bClear);
    void mfrmFindText_DisplayResult(const QString& sImageKey, int32_t Location, int32_t MatchTextPos,
                                    int32_t MatchLength, bool bReplace, const QString& sReplacement,
                                    const QString& sNewText, const QString& sOldText);
    frmFindText* FindDialog() const;
    bool FindAvailable() const;

    // ---- Spelling ----
    void SpellCheckAllImages();
    void cmdSpellCheck_MouseUp();
    void EditCustomDictionary();
    void AddTextUndoItem(QWidget* box, const QString& NewText, const QString& OldText, int32_t SelStart,
                         const QString& RefId, int32_t RefNo);
    bool SpellBusy() const { return mbSpellBusy; }
    // The checker each spelling command creates (tests put in their own).
    std::function<std::unique_ptr<abiSpellCheck>()> SpellerFactory;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachBoxes();
    bool BoxKeyPress(QWidget* box, int key, Qt::KeyboardModifiers modifiers);
    void BoxClicked(QWidget* box);
    abiUndoTextBox* TextBoxOf(QWidget* box) const;
    QWidget* ActiveControl() const;
    QTreeWidgetItem* RowOfKey(const QString& sKey, Qt::CaseSensitivity cs) const;
    void ShowRow(QTreeWidgetItem* row);
    int32_t BatchOf(const QTreeWidgetItem* row) const;
    bool HasImages() const;
    void CreateCellMenu();
    // A spelling command: one field's check and what it changed.
    bool CheckField(abiSpellCheck& speller, int32_t iImage, int32_t iField, bool bSelected, bool& bChanged);
    void BeginSpellRun(QWidget*& active, int32_t& selStart, QCursor& previewCursor);
    // Releases the checker and gives the window back.
    void EndSpellRun(QWidget* active, int32_t selStart, const QCursor& previewCursor, bool bChanged);
    std::unique_ptr<abiSpellCheck> StartSpeller();

    abiWorkspaceWindow& m_host;
    abiCaptionWindow& m_window;
    clsImageWorkspace& m_ws;
    Widgets m_w;
    QObject* m_listViewport = nullptr;
    QObject* m_descViewport = nullptr;
    std::unique_ptr<clsUndoStack> mclsUndoStack;
    bool mbEditBusy = false;
    bool mbSpellBusy = false;
    bool mbRegExpAvailable = false;
    int32_t meClickedColumn = ccNone;
    Qt::MouseButton mlListButton = Qt::NoButton;
    std::map<QAction*, bool> m_hiddenItems;
    QPointer<frmFindText> mfrmFindText;
    MRUBuffer m_searchBuffer;
    MRUBuffer m_replaceBuffer;
    std::unique_ptr<abiSpellCheck> mclsSpell;
};
