#include "frmOpenDialog.h"

#include "dialogs/QuorrinTypes.h"
#include "dialogs/modFormHelpers.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "filecontrols/PelloryTypes.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "tools/modFormat.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kApp = QStringLiteral("Quorrin");
const QString kSection = QStringLiteral("OpenDialog");
clsFileTool& FT()
{
    return clsFileTool::instance();
}

} // namespace

frmOpenDialog::frmOpenDialog(QWidget* parent) : QDialog(parent)
{
    m_pathView = new PathView(this);
    m_folderView = new FolderView(this);
    m_filterView = new FilterView(this);
    m_txtFileName = new QLineEdit(this);
    m_txtFileName->setObjectName(QStringLiteral("txtFileName"));
    m_cmdOpen = new QPushButton(QStringLiteral("Open"), this);
    m_cmdOpen->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setAutoDefault(false);
    m_cmdSelectAll = new QPushButton(QStringLiteral("All"), this);
    m_cmdSelectAll->setToolTip(QStringLiteral("Select (Deselect) All Files"));
    m_cmdSelectAll->setAutoDefault(false);
    m_cmdUpOneLevel = new QPushButton(QIcon::fromTheme(QStringLiteral("go-up")), QString(), this);
    m_cmdUpOneLevel->setToolTip(QStringLiteral("Up One Level"));
    m_cmdUpOneLevel->setAutoDefault(false);
    m_cmdNewFolder = new QPushButton(QIcon::fromTheme(QStringLiteral("folder-new")), QString(), this);
    m_cmdNewFolder->setToolTip(QStringLiteral("Create New Folder"));
    m_cmdNewFolder->setAutoDefault(false);
    m_cmdRefresh = new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), QString(), this);
    m_cmdRefresh->setToolTip(QStringLiteral("Refresh File List"));
    m_cmdRefresh->setAutoDefault(false);
    m_chkView = new QCheckBox(this);
    m_chkView->setToolTip(QStringLiteral("View Style"));
    m_cmdView = new QPushButton(QStringLiteral("View"), this);
    m_cmdView->setToolTip(QStringLiteral("View Options"));
    m_cmdView->setAutoDefault(false);
    m_lblSelectionCnt = new QLabel(QStringLiteral("0 Items Selected"), this);
    m_lblAllowDupes = new QLabel(QStringLiteral("(Allow Duplicates)"), this);

    m_mnuView = new QMenu(this);
    m_mnuViewStyle[0] = m_mnuView->addAction(QStringLiteral("List View"));
    m_mnuViewStyle[1] = m_mnuView->addAction(QStringLiteral("Detail View"));
    for (int i = 0; i < 2; ++i) {
        m_mnuViewStyle[i]->setCheckable(true);
        connect(m_mnuViewStyle[i], &QAction::triggered, this, [this, i] { ViewStyle(i); });
    }
    m_mnuView->addSeparator();
    m_mnuViewCheckBoxes = m_mnuView->addAction(QStringLiteral("Check Boxes"));
    m_mnuViewCheckBoxes->setCheckable(true);
    connect(m_mnuViewCheckBoxes, &QAction::triggered, this, [this] { ToggleCheckBoxes(); });
    m_cmdView->setMenu(m_mnuView);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Look in:"), this));
    top->addWidget(m_pathView, 1);
    for (QWidget* w :
         {static_cast<QWidget*>(m_cmdUpOneLevel), static_cast<QWidget*>(m_cmdNewFolder),
          static_cast<QWidget*>(m_cmdRefresh), static_cast<QWidget*>(m_chkView), static_cast<QWidget*>(m_cmdView)})
        top->addWidget(w);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(m_folderView, 1, 0, 1, 3);
    auto* status = new QHBoxLayout;
    status->addWidget(m_cmdSelectAll);
    status->addWidget(m_lblSelectionCnt, 1);
    status->addWidget(m_lblAllowDupes);
    grid->addLayout(status, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("File name:"), this), 3, 0);
    grid->addWidget(m_txtFileName, 3, 1);
    grid->addWidget(m_cmdOpen, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Files of Type:"), this), 4, 0);
    grid->addWidget(m_filterView, 4, 1);
    grid->addWidget(m_cmdCancel, 4, 2);
    grid->setRowStretch(1, 1);
    m_folderView->setMinimumSize(ctl::TwipsToPixelsRounded(7000), ctl::TwipsToPixelsRounded(3500));
    m_filterView->setMinimumHeight(m_filterView->combo()->sizeHint().height());
    m_pathView->setMinimumHeight(m_pathView->combo()->sizeHint().height());

    // The three controls keep in step.
    connect(m_pathView, &PathView::PathChange, this, [this](bool) {
        try {
            m_folderView->setCurrFolder(m_pathView->CurrPath(), m_captionText, false, false, false);
        } catch (const NumberedError&) {
            m_pathView->setCurrPath(m_folderView->CurrFolder());
        }
    });
    connect(m_folderView, &FolderView::FolderChange, this, [this](bool, bool bError) {
        if (!bError)
            m_pathView->setCurrPath(m_folderView->CurrFolder());
    });
    connect(m_filterView, &FilterView::Change, this, [this] {
        try {
            m_folderView->setFilter(m_filterView->Filter());
        } catch (const NumberedError&) {}
    });
    connect(m_folderView, &FolderView::ItemSelected, this,
            [this](const QString& folder, const QString& file, bool, bool) {
                m_folderViewHasFocus = true;
                if (!file.trimmed().isEmpty() || (folder + file).trimmed().isEmpty())
                    m_txtFileName->setText(file);
            });
    connect(m_folderView, &FolderView::SelectionCount, this, &frmOpenDialog::onSelectionCount);
    connect(m_folderView, &FolderView::ListSorted, this, [this](int32_t, bool) { updateSelectionStatus(); });
    connect(m_folderView, &FolderView::Click, this, [this](bool hit) {
        if (!hit)
            m_folderViewHasFocus = false;
    });
    connect(m_folderView, &FolderView::DblClick, this, [this](bool isFile, bool hit) {
        if (isFile && hit) {
            m_folderViewHasFocus = true;
            OpenClicked();
        }
    });
    connect(m_folderView, &FolderView::ItemOutOfDate, this, [this] { SafeSetFocus(m_pathView); });
    // A typed name counts, and Open takes it.
    connect(m_txtFileName, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_folderViewHasFocus = false;
        if (!t.trimmed().isEmpty())
            m_cmdOpen->setEnabled(true);
    });
    connect(m_cmdOpen, &QPushButton::clicked, this, &frmOpenDialog::OpenClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmOpenDialog::reject);
    connect(m_cmdSelectAll, &QPushButton::clicked, this, &frmOpenDialog::onSelectAll);
    connect(m_cmdUpOneLevel, &QPushButton::clicked, this, [this] {
        try {
            m_folderView->UpOneLevel();
        } catch (const NumberedError&) {}
    });
    connect(m_cmdNewFolder, &QPushButton::clicked, this, [this] { m_folderView->CreateNewFolder(); });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] { m_folderView->RefreshFileList(); });
    connect(m_chkView, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_guard)
            ViewStyle(on ? 1 : 0);
    });
}

frmOpenDialog::~frmOpenDialog()
{
    // A form kept loaded is stored when it finally goes.
    if (m_loaded)
        Unload();
}

void frmOpenDialog::Load()
{
    m_lblAllowDupes->setVisible(m_allowDupes);
    m_folderView->setIncludeZeroLenFiles(m_includeZero);
    m_pathView->setListHeightMax(ctl::TwipsToPixelsRounded(6000) * ctl::kTwipsPerPixel);
    m_viewStyle = int16_t(
        platform::GetSetting(kApp, kSection, QStringLiteral("FileListViewOpt1"), QStringLiteral("0")).toShort());
    m_useCheckBoxes = platform::GetSetting(kApp, kSection, QStringLiteral("UseCheckBoxes"), QStringLiteral("False"))
                          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    m_mnuViewCheckBoxes->setChecked(m_useCheckBoxes);
    ViewStyle(m_viewStyle);
    const bool single = m_flags & UseSingleSelectMode_ofd;
    m_mnuViewCheckBoxes->setVisible(!single);
    m_cmdSelectAll->setVisible(!single);
    m_folderView->setInitSelectionStyle(single ? SingleSelectWv : (m_useCheckBoxes ? CheckBoxesWv : MultiSelectWv));
    m_folderView->setAttrExclusionMask(m_mask);
    m_folderView->setHideSelection(true);
    m_filterView->setFileFilterFlag(UseAutoFilter);
    Reapply();
    m_loaded = true;
}

void frmOpenDialog::Reapply()
{
    m_cancel = false;
    m_closingByCode = false;
    QString caption = m_captionText;
    if (m_flags & UseClientHelpFile)
        caption += QStringLiteral("           (Press F1 for Help)");
    if (!(m_flags & UseSingleSelectMode_ofd))
        caption += QStringLiteral(" (Press and Hold Ctrl Key to Multi-Select Files)");
    setWindowTitle(caption);
    m_filterView->setFilterIndex(m_filterIndex);
    m_filterView->setFilter(m_filter);
    m_folderView->setFilter(m_filterView->Filter());
    QString folder = m_initialFolder;
    m_folderView->InitFileAndFolder(folder, m_initialFile);
    m_pathView->setCurrPath(folder);
    if (m_folderView->isVisible() && !folder.isEmpty()) {
        // A form shown again opens the folder and file of this call.
        try {
            m_folderView->setCurrFolder(folder, m_captionText, true, false, false);
            m_folderView->FindFileInCurrFolder(m_initialFile);
        } catch (const NumberedError&) {}
    }
    m_txtFileName->clear();
    updateSelectionStatus();
}

void frmOpenDialog::Unload()
{
    platform::SaveSetting(kApp, kSection, QStringLiteral("FileListViewOpt1"), QString::number(m_viewStyle));
    platform::SaveSetting(kApp, kSection, QStringLiteral("UseCheckBoxes"),
                          m_useCheckBoxes ? QStringLiteral("True") : QStringLiteral("False"));
    m_loaded = false;
}

void frmOpenDialog::ViewStyle(int index)
{
    if (index < 0 || index > 1)
        return;
    for (int i = 0; i < 2; ++i)
        m_mnuViewStyle[i]->setChecked(i == index);
    m_folderView->setView(index == 0 ? 2 : 3);
    m_guard = true;
    m_chkView->setChecked(index != 0);
    m_guard = false;
    m_viewStyle = int16_t(index);
    SafeSetFocus(m_folderView->activeView());
}

void frmOpenDialog::ToggleCheckBoxes()
{
    Ui().SetMousePointer(vbHourglass);
    m_useCheckBoxes = m_mnuViewCheckBoxes->isChecked();
    try {
        m_folderView->setSelectionStyle(m_useCheckBoxes ? CheckBoxesWv : MultiSelectWv);
    } catch (const NumberedError&) {
        m_useCheckBoxes = m_folderView->SelectionStyle() == CheckBoxesWv;
        m_mnuViewCheckBoxes->setChecked(m_useCheckBoxes);
    }
    Ui().SetMousePointer(vbDefault);
}

void frmOpenDialog::onSelectAll()
{
    if (m_cmdOpen->isEnabled()) {
        // The second press clears check marks too, so the button always deselects.
        m_folderView->AllClear(true, false);
        m_folderViewHasFocus = false;
    } else {
        m_folderView->AllSelect();
        m_folderViewHasFocus = true;
    }
    SafeSetFocus(m_folderView->activeView());
}

void frmOpenDialog::onSelectionCount(int16_t iCount, int32_t SelFileSizeInK, int32_t SelStyle)
{
    m_cmdOpen->setEnabled(iCount >= 1);
    QString sizeText;
    if (SelFileSizeInK >= 0) {
        sizeText =
            QStringLiteral(" (") + FormatNumber(SelFileSizeInK, QStringLiteral("###,###,##0")) + QStringLiteral("k)");
        setWindowTitle(m_captionText + QString(19, ' ') + QString::number(iCount) +
                       QStringLiteral(" Item(s) Selected") + sizeText);
    }
    m_selCount = iCount;
    m_selSizeText = sizeText;
    m_selStyle = SelStyle;
    updateSelectionStatus();
}

QString frmOpenDialog::SelectionStatus(int32_t count, int32_t style, const QString& sizeText, int32_t sortColumn,
                                       bool ascending)
{
    static const char* names[] = {"Filename", "File Size", "File Type", "File Date", "File Attributes"};
    const QString column = QString::fromLatin1(sortColumn >= 1 && sortColumn <= 4 ? names[sortColumn] : names[0]);
    return QString::number(count) + ' ' +
           (style == CheckBoxesWv ? QStringLiteral("Checked ") : QStringLiteral("Selected ")) + sizeText +
           QStringLiteral("  --  Sorted: ") + column + ' ' +
           (ascending ? QStringLiteral("(Ascending)") : QStringLiteral("(Decending)"));
}

void frmOpenDialog::updateSelectionStatus()
{
    m_lblSelectionCnt->setText(SelectionStatus(m_selCount, m_selStyle, m_selSizeText, m_folderView->SortColumn(),
                                               m_folderView->SortAscending()));
}

void frmOpenDialog::clearResults()
{
    m_returnFileName.clear();
    m_returnFileNames.clear();
    m_returnFileExt.clear();
    m_returnFolder.clear();
}

bool frmOpenDialog::openStep(const QString& folder, const QString& file, const std::function<void()>& step)
{
    return RunRetryingStep(step, folder, file, m_captionText, AllChoices_zqk, true);
}

void frmOpenDialog::OpenClicked()
{
    Ui().SetMousePointer(vbHourglass);
    m_cancel = false;
    clearResults();
    QString folder = m_folderView->CurrFolder();
    QString file, ext;
    const int32_t n = m_folderView->GetSelectionCnt();
    auto end = [] { Ui().SetMousePointer(vbDefault); };
    // Everything the image filter lists counts; with no filter, every file does.
    auto supported = [this](const QString& e) {
        const QString all = m_filterView->AllSupportedFmts();
        return all.contains('*') || FolderView::FmtIsSupported(e, all);
    };
    auto several = [&] {
        if (!openStep(folder, {}, [&] {
                FT().SetAndTestCurrDriveAndDir(folder, true);
                m_folderView->setSupportedFmts(m_filterView->AllSupportedFmts().contains('*')
                                                   ? QStringLiteral("*")
                                                   : m_filterView->AllSupportedFmts());
                m_returnFileNames = m_folderView->FileNames();
            })) {
            end();
            return;
        }
        m_returnFileName.clear();
        for (const QString& name : m_returnFileNames)
            m_returnFileName += '|' + name;
        m_returnFolder = FT().PreparePath(m_folderView->CurrFolder());
        m_returnFileExt.clear();
        finish();
    };
    if (n > m_maxMultiSelect) {
        Ui().MsgBox(QStringLiteral("Too many items selected. The maximum is ") + QString::number(m_maxMultiSelect) +
                        QStringLiteral(".\r\n\r\nPlease select fewer items."),
                    vbExclamation | vbOKOnly, m_captionText);
        end();
        return;
    }
    if (m_folderView->SelectionStyle() == CheckBoxesWv) {
        if (m_folderView->NoneChecked()) {
            end();
            return;
        }
        several();
        return;
    }
    if (n > 1) {
        several();
        return;
    }
    if (m_folderViewHasFocus) {
        m_folderViewHasFocus = false;
        folder = m_folderView->SelectedFolder();
        file = m_folderView->SelectedFile();
        ext = FT().GetFileExt(file);
        if (!folder.isEmpty() && file.isEmpty()) {
            try {
                m_folderView->setCurrFolder(FT().PreparePath(folder), m_captionText);
            } catch (const NumberedError&) {}
            end();
            return;
        }
        if (folder.isEmpty() && file.isEmpty()) {
            end();
            return;
        }
        if (!openStep(folder, file, [&] { FT().SetAndTestCurrDriveAndDir(folder, true); })) {
            end();
            return;
        }
    } else {
        QString text = m_txtFileName->text();
        if (text.trimmed().isEmpty()) {
            m_txtFileName->setText(text.trimmed());
            end();
            return;
        }
        folder = text;
        bool done = false;
        if (!openStep(folder, {}, [&] {
                if (FT().DirExists(text))
                    text = FT().PreparePath(text);
                else if (text.endsWith('/'))
                    RaiseError(enuvbePathNotFound);
                const TPath_Spec p = FT().parsePath(text);
                ext = p.FExt;
                file = p.FName;
                QString target = p.Dir;
                if (!target.trimmed().isEmpty())
                    m_folderView->setCurrFolder(target, m_captionText, false, true, false);
                folder = m_folderView->CurrFolder();
                if (file.trimmed().isEmpty()) {
                    done = true;
                    return;
                }
            })) {
            end();
            return;
        }
        if (done) {
            end();
            return;
        }
        if (!openStep(folder, file, [&] {
                if (!FT().FileExists(folder + file))
                    RaiseError(enuvbeFileNotFound);
            })) {
            end();
            return;
        }
    }
    if (!openStep(folder, file, [&] {
            if (!supported(ext))
                modErrors::RaiseObjError(enuobeUnsupportedPicFmt);
        })) {
        end();
        return;
    }
    m_returnFileName = file;
    m_returnFileNames = QStringList{file};
    m_returnFileExt = ext;
    m_returnFolder = FT().PreparePath(folder);
    finish();
}

void frmOpenDialog::finish()
{
    Ui().SetMousePointer(vbDefault);
    m_closingByCode = true;
    accept();
}

void frmOpenDialog::reject()
{
    m_cancel = true;
    clearResults();
    m_closingByCode = true;
    QDialog::reject();
}

void frmOpenDialog::closeEvent(QCloseEvent* e)
{
    if (!m_closingByCode) {
        m_cancel = true;
        clearResults();
    }
    Ui().SetMousePointer(vbDefault);
    QDialog::closeEvent(e);
}

FileDialog::FileDialog() = default;

FileDialog::~FileDialog()
{
    delete m_form;
}

void FileDialog::ShowOpen()
{
    if (!m_form)
        m_form = new frmOpenDialog;
    frmOpenDialog& f = *m_form;
    f.setAllowDupes(m_allowDupes);
    f.setIncludeZeroLenFiles(m_includeZero);
    f.setHelpContextId2(m_helpId);
    if (m_flags & UseClientHelpFile)
        f.setHelpFile(m_helpFile);
    f.setMaxMultiSelect(m_maxMultiSelect);
    f.setCaptionText(m_caption);
    f.setFilterIndex(m_filterIndex);
    f.setFilter(m_filter);
    f.setSortKeyOpt(m_sortKeyOpt);
    f.setSortDescending(m_sortDescending);
    m_initialFolder = clsOrviFileTool::instance().GetValidDefaultFolder(m_initialFolder, true, {}, 0, 0);
    if (!m_initialFolder.isEmpty()) {
        f.setInitialFolder(m_initialFolder);
        f.setInitialOpenFileName(m_initialFile);
        f.setFileDialogFlags(m_flags);
        f.setAttrExclusionMask(m_mask);
        if (f.Loaded())
            f.Reapply();
        else
            f.Load();
        f.exec();
        m_cancel = f.Cancel();
    } else {
        m_cancel = true;
    }
    m_sortKeyOpt = f.SortKeyOpt();
    m_sortDescending = f.SortDescending();
    if (m_cancel) {
        m_returnFolder.clear();
        m_returnFileName.clear();
        m_returnFileNames.clear();
        m_returnFileExt.clear();
    } else {
        m_returnFolder = f.ReturnFolder();
        m_returnFileName = f.ReturnFileName();
        m_returnFileNames = f.ReturnFileNames();
        m_returnFileExt = f.ReturnFileExt();
        clsFileTool::instance().LockFolder(m_returnFolder);
    }
    if (!(m_flags & HideDoNotUnload_ofd)) {
        f.Unload();
        delete m_form;
        m_form = nullptr;
    }
}
