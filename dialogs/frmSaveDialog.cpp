/*
 * Runs a modal save dialog that lets the user choose a folder, a name and a type, checks the
 * choice and keeps it for the caller. Load must run after the caller's settings are in place,
 * because it reads the flags, filter, caption and default name; Unload stores the view style for
 * the next time. SaveClicked is the one path that yields a result, while Cancel, Skip and the
 * close box go through endWithoutResult, which empties it. Both sides set m_closingByCode, which
 * tells closeEvent that the outcome is already decided.
 */
#include "frmSaveDialog.h"

#include "controls/buttonbox/ctlButtonBox.h"
#include "controls/misc/ToggleButton.h"
#include "dialogs/QuorrinTypes.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace {

const QString kApp = QStringLiteral("Quorrin");
const QString kSection = QStringLiteral("SaveDialog");
const QString CRLF = QStringLiteral("\r\n");
constexpr int kSaveWidthTw = 1350;
clsFileTool& FT()
{
    return clsFileTool::instance();
}

} // namespace

frmSaveDialog::frmSaveDialog(QWidget* parent) : frmFileForm(QStringLiteral("SaveDialog"), QStringLiteral("2"), parent)
{
    m_cmdSave = new QPushButton(QStringLiteral("Save"), this);
    m_cmdSave->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setToolTip(QStringLiteral("Cancel Save"));
    // Cancel, Skip and Help give up autoDefault, so Enter keeps meaning Save even while one of
    // them has the focus.
    m_cmdCancel->setAutoDefault(false);
    m_cmdSkip = new QPushButton(QStringLiteral("Skip"), this);
    m_cmdSkip->setToolTip(QStringLiteral("Cancel save and Skip to next image."));
    m_cmdSkip->setAutoDefault(false);
    m_cmdSkip->hide();
    m_cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    m_cmdHelp->setAutoDefault(false);
    m_chkCreateThumbNail = new QCheckBox(QStringLiteral("Create ThumbNail"), this);
    m_cmdThumbNailProperties = new QPushButton(QStringLiteral("Thumbnail Properties"), this);
    m_cmdThumbNailProperties->hide(); // a placeholder: what a thumbnail's properties are is not settled
    m_lblFreeDiskSpace = new QLabel(this);
    m_lblFreeDiskSpace->hide();
    // The designed width, or more where a caption needs it at the font.
    int buttonWidth = ctl::TwipsToPixelsRounded(kSaveWidthTw);
    for (QPushButton* b : {m_cmdSave, m_cmdCancel})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    // Save and Cancel get the same fixed width, the larger of the designed one and what the
    // captions need. At 15 twips to the pixel the design gives 90 pixels, and a caption needing
    // 100 widens both to 100.
    m_cmdSave->setFixedWidth(buttonWidth);
    m_cmdCancel->setFixedWidth(m_cmdSave->width());

    // The two object names given here are looked up again in Load to attach help topics, so they
    // must match there.
    QGridLayout* grid = layoutCommon(QStringLiteral("Save in:"), QStringLiteral("File Name:"),
                                     QStringLiteral("Save as type"), "lblSaveIn", "lblSaveAsType");
    auto* status = new QHBoxLayout;
    status->addWidget(m_chkCreateThumbNail);
    status->addWidget(m_cmdThumbNailProperties);
    status->addStretch(1);
    status->addWidget(m_lblFreeDiskSpace);
    grid->addLayout(status, 2, 1, 1, 3);
    grid->addWidget(m_cmdSave, 3, 3);
    // Cancel and Skip sit in one grid cell with no gap, so that two half-width buttons take up the
    // width of the Save button above them.
    auto* ends = new QHBoxLayout;
    ends->setSpacing(0);
    ends->addWidget(m_cmdCancel);
    ends->addWidget(m_cmdSkip);
    ends->addStretch(1);
    grid->addLayout(ends, 4, 3);
    grid->addWidget(m_cmdHelp, 5, 3);

    // A blank folder and file together count as no selection. The name box changes only when a
    // file is selected, so browsing through folders keeps a name the user has already typed.
    connect(m_folderView, &FolderView::ItemSelected, this,
            [this](const QString& folder, const QString& file, bool, bool) {
                SetFolderViewFocus(false, !(folder + file).trimmed().isEmpty());
                if (m_folderViewHasFocus)
                    SafeSetFocus(m_folderView->activeView());
                m_lastFolder = folder;
                m_lastFile = file;
                if (!file.isEmpty())
                    m_txtFileName->setText(file);
            });
    connect(m_folderView, &FolderView::Click, this, [this](bool hit) {
        if (!hit)
            SetFolderViewFocus(false, false);
    });
    connect(m_folderView, &FolderView::DblClick, this, [this](bool isFile, bool hit) {
        if (isFile && hit) {
            SetFolderViewFocus(false, true);
            SaveClicked();
        }
    });
    connect(m_pathView, &PathView::DriveChange, this,
            [this](const QString& drive) { ShowFreeDiskSpace(m_lblFreeDiskSpace, drive); });
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSaveDialog::SaveClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSaveDialog::reject);
    connect(m_cmdSkip, &QPushButton::clicked, this, [this] {
        // Skipping is a cancel with one more mark: reject sets m_cancel but leaves m_skip alone,
        // which lets the two be told apart afterwards.
        m_skip = true;
        reject();
    });
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, m_helpFile, m_helpId); });
    connect(m_chkCreateThumbNail, &QCheckBox::toggled, this, [this](bool on) {
        m_createThumbNail = on;
        m_cmdThumbNailProperties->setEnabled(on);
        SetFolderViewFocus(false, false);
    });
    connect(m_cmdThumbNailProperties, &QPushButton::clicked, this, [this] {
        Ui().MsgBox(QStringLiteral("Not Implemented"), vbOKOnly, kApp);
        SetFolderViewFocus(false, false);
    });
    previewKeys();
}

// Unload clears m_loaded, so the settings are not written a second time here if it has already
// run.
frmSaveDialog::~frmSaveDialog()
{
    if (m_loaded)
        Unload();
}

// The flag for a disabled Skip button is enough by itself to show the button, greyed. With a Save
// button of 91 pixels each half is 45, and the stretch in the cell takes the odd pixel.
void frmSaveDialog::ArrangeSkipButton()
{
    if (m_flags & (ShowSkipButton_ofd | ShowSkipButtonDisabled_ofd)) {
        // Cancel and Skip share the width of the Save button.
        const int half = m_cmdSave->width() / 2;
        m_cmdCancel->setFixedWidth(half);
        m_cmdSkip->setFixedWidth(half);
        m_cmdSkip->setEnabled(!(m_flags & ShowSkipButtonDisabled_ofd));
        m_cmdSkip->show();
    } else {
        m_cmdCancel->setFixedWidth(m_cmdSave->width());
        m_cmdSkip->hide();
    }
}

void frmSaveDialog::Load()
{
    m_preferMostRecent = true;
    ArrangeSkipButton();
    // The height is rounded to whole pixels and turned back into twips.
    m_pathView->setListHeightMax(ctl::TwipsToPixelsRounded(6000) * ctl::kTwipsPerPixel);
    StartShortcutStrip();
    m_initialFolder = GetInitialFolder();
    // A stored text that is no number gives style 0, the same as no stored value.
    ViewStyle(int16_t(
        platform::GetSetting(kApp, kSection, QStringLiteral("FileListViewOpt2"), QStringLiteral("0")).toShort()));
    m_cmdHelp->setVisible(m_flags & UseClientHelpFile);
    auto w = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
    InitHelp(10000, 10001, 10003,
             {{w("lblSaveIn"), 10000},
              {m_txtFileName, 10002},
              {w("lblFileName"), 10002},
              {w("lblSaveAsType"), 10003},
              {m_cmdSave, 10004},
              {m_cmdCancel, 10005},
              {m_chkCreateThumbNail, 10006},
              {m_lblFreeDiskSpace, 10007},
              {m_cmdNewFolder, 10010},
              {m_cmdUpOneLevel, 10011},
              {m_cmdRefresh, 10012},
              {m_buttonBox, 10013},
              {m_chkView, 10014},
              {m_tglViewOptions, 10015}});
    setWindowTitle(m_captionText);
    m_filterView->setFilterIndex(m_filterIndex);
    m_filterView->setFilter(m_filter);
    // A filter that raises a numbered error must not keep the dialog from opening; the folder view
    // then simply isn't given a new filter.
    try {
        m_folderView->setFilter(m_filterView->Filter());
    } catch (const NumberedError&) {}
    QString folder = m_initialFolder;
    m_folderView->InitFileAndFolder(folder);
    m_pathView->setCurrPath(folder);
    m_folderView->setAttrExclusionMask(m_mask);
    // setChecked can fire the toggled handler, which writes m_createThumbNail, so the value set
    // before loading is held and put back.
    const bool keep = m_createThumbNail;
    m_chkCreateThumbNail->setChecked(keep);
    m_createThumbNail = keep;
    if (m_flags & HideThumbNailCtls_ofd) {
        m_chkCreateThumbNail->hide();
        m_cmdThumbNailProperties->hide();
    }
    m_txtFileName->setText(m_defaultName);
    m_txtFileName->selectAll();
    SafeSetFocus(m_txtFileName);
    SetFolderViewFocus(false, false);
    // The outcome flags are reset on every load. A m_closingByCode left over from an earlier run
    // would make closeEvent take the close box for a finished save.
    m_cancel = false;
    m_skip = false;
    m_closingByCode = false;
    m_loaded = true;
}

void frmSaveDialog::Unload()
{
    platform::SaveSetting(kApp, kSection, QStringLiteral("FileListViewOpt2"), QString::number(m_viewStyle));
    m_loaded = false;
}

// Any check that fails returns with the dialog still open and the results empty, since they are
// cleared first and filled only at the end.
void frmSaveDialog::SaveClicked()
{
    m_cancel = false;
    clearResults();
    QString folder, name, ext;
    auto end = [] { Ui().SetMousePointer(vbDefault); };
    // Folder and name are captured by reference, so each step passes on their current values,
    // including an extension added further down.
    auto step = [&](const std::function<void()>& s) {
        return RunRetryingStep(s, folder, name, m_captionText, AllChoices_zqk, true, true);
    };
    bool typed = false;
    // TakeChoice gets a runner of its own that uses the folder and name it hands over, because the
    // local ones are still being filled.
    if (!TakeChoice(folder, name, ext, typed, [&](const QString& f, const QString& n, const std::function<void()>& s) {
            return RunRetryingStep(s, f, n, m_captionText, AllChoices_zqk, true, true);
        })) {
        end();
        return;
    }
    if (typed && !step([&] {
            if (!FT().PathNameIsValid(name, true, false))
                RaiseError(enuvbeBadFileNameOrNumber);
        })) {
        end();
        return;
    }
    // A name without an extension takes the selected type: "photo" with type "jpg" becomes
    // "photo.jpg". If no type is selected the user must agree to go on, with No as the default
    // answer, and ext stays empty.
    if (ext.isEmpty()) {
        ext = m_filterView->SelSaveType();
        if (!ext.isEmpty()) {
            name += '.' + ext;
        } else if (Ui().MsgBox(QStringLiteral("You have not specified a file extension. Without an extension, the "
                                              "file may unusable.") +
                                   CRLF + CRLF + QStringLiteral("Do you want to continue anyway?"),
                               vbYesNo | vbExclamation | vbDefaultButton2, windowTitle()) != vbYes) {
            end();
            return;
        }
    }
    // The checks run in this order and the first failure stops the rest, so the write test is
    // reached only by a path that passed the others.
    const bool ok = step([&] {
                        if (FT().PathIsTooLong(folder + name))
                            modErrors::RaiseObjError(enuobePathIsTooLong);
                    }) &&
                    step([&] {
                        const QString all = m_filterView->AllSupportedFmts();
                        // With no filter of the caller's, every type is acceptable.
                        if (!ext.trimmed().isEmpty() && !all.contains('*') && !FolderView::FmtIsSupported(ext, all))
                            modErrors::RaiseObjError(enuobeUnsupportedPicFmt);
                    }) &&
                    step([&] {
                        // An existing file is raised as an error like the others, so whether the
                        // save goes on depends on what RunRetryingStep returns.
                        if (FT().FileExists(folder + name))
                            RaiseError(enuvbeFileAlreadyExists);
                    }) &&
                    step([&] {
                        // TestWrite works on a copy, so the folder returned below stays as chosen.
                        QString f = folder;
                        FT().TestWrite(f, {}, true, true);
                    });
    if (!ok) {
        end();
        return;
    }
    // The returned name includes the extension, which is also returned separately: "photo.jpg" and
    // "jpg" in the example above.
    m_returnFileName = name;
    m_returnFileExt = ext;
    m_returnFolder = folder;
    end();
    // This must be set before accept, or a close event that follows would wipe the results just
    // stored.
    m_closingByCode = true;
    accept();
}

// Leaves m_skip untouched, because the Skip button sets it just before coming here through reject.
void frmSaveDialog::endWithoutResult()
{
    m_cancel = true;
    clearResults();
    m_closingByCode = true;
}

void frmSaveDialog::reject()
{
    endWithoutResult();
    QDialog::reject();
}

// The close box arrives with m_closingByCode still false and is treated as a cancel. The pointer
// is reset on either route.
void frmSaveDialog::closeEvent(QCloseEvent* e)
{
    if (!m_closingByCode)
        endWithoutResult();
    Ui().SetMousePointer(vbDefault);
    QDialog::closeEvent(e);
}

// A spontaneous show, such as restoring a minimised window, leaves the user's focus and selection
// alone.
void frmSaveDialog::showEvent(QShowEvent* e)
{
    frmFileForm::showEvent(e);
    // The proposed name stands selected in the focused box, ready to be typed over.
    if (!e->spontaneous()) {
        SafeSetFocus(m_txtFileName);
        m_txtFileName->selectAll();
    }
}

void frmSaveDialog::helpKeyReleased()
{
    // F1 pressed has opened the topic already when the caller's help is in use.
    if (!(m_flags & UseClientHelpFile))
        ShowHelpTopic(0, m_helpFile, m_helpId);
}

// The press in the name box only updates the focus state; it is still passed on, so the click can
// place the cursor as usual.
bool frmSaveDialog::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && o == m_txtFileName)
        SetFolderViewFocus(true, false);
    return frmFileForm::eventFilter(o, e);
}
