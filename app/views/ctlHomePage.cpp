/*
 * Lets the user choose between the built-in home page and a custom file, and checks that choice at
 * two moments. The full path lives in m_file, while the file box shows just a shortened form, so
 * the path must never be read back from the box. IsValid judges the controls as they stand,
 * whereas ReadyToGenerate judges the stored model and looks at the disk. Both point to the file
 * box through the hub before they show a message. The page is also a listener on that hub, which
 * lets other pages mark it dirty.
 */
#include "app/views/ctlHomePage.h"

#include "app/controls/BuddyBox.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modFileDialogs.h"
#include "app/shellforms/modTextHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace {

const QString kCaption = QStringLiteral("Project Home Page");
const QString kSection = QStringLiteral("ProjectHomePage");
const QString kKey = QStringLiteral("CustomHomePageMRU");

} // namespace

ctlHomePage::ctlHomePage(QWidget* parent) : SettingViewOf<clsHomePage>(parent)
{
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();
    lblProjectHomePage = new QLabel(this);
    MakeBold(lblProjectHomePage);
    setTitleSetter([this](const QString& s) { lblProjectHomePage->setText(s); });
    ToggleButton1 = NewDefaultsButton();
    Check1_1 = new QCheckBox(QStringLiteral("Use Custom Home Page:"), this);
    bubFileName1 = new BuddyBox(this, QStringLiteral("bubFileName1"));
    SetupBuddyBox(bubFileName1, 2, 0, 0);
    bubFileNameLabel = new QLabel(QStringLiteral("Hidden Home Page Filename:"), this);
    bubFileNameLabel->hide();
    Check1_0 = new QCheckBox(this);
    lblShowBrowserRequirements = new QLabel(QStringLiteral("Show Browser Requirements on Default Home Page"), this);
    grid->addWidget(lblProjectHomePage, 0, 0);
    grid->addWidget(ToggleButton1, 0, 2, Qt::AlignRight);
    grid->addWidget(Check1_1, 1, 0);
    grid->addWidget(bubFileName1, 1, 1, 1, 2);
    grid->addWidget(Check1_0, 2, 0, Qt::AlignRight);
    grid->addWidget(lblShowBrowserRequirements, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);

    for (auto* c : {Check1_0, Check1_1})
        connect(c, &QCheckBox::clicked, this, [this] {
            // setChecked does not emit clicked, so filling the page does not come through here;
            // the Loading test covers clicks that arrive while a load is under way.
            if (!Loading())
                Changed();
        });
    connect(bubFileName1, &BuddyBox::Click, this, [this](int32_t& area) {
        if (Loading())
            return;
        // The dialog opens only for areas 2 and 4. If it is cancelled, ChooseFile returns false
        // and the page is neither redrawn nor marked changed.
        if ((area == 2 || area == 4) && ChooseFile()) {
            ShowFile();
            Changed();
        }
    });
    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, QStringLiteral("'Project Home Page'")); });
    setViewType(0);
}

ctlHomePage::~ctlHomePage()
{
    // Leaves the hub before anything of the page is torn down, since its list holds a raw pointer
    // to this object and an event would otherwise reach a half-destroyed page.
    m_subscription.reset();
}

void ctlHomePage::setConnection(std::shared_ptr<clsConnection> hub)
{
    // The old subscription ends even when the new hub is null; without this, the page would go on
    // hearing events from a hub it no longer uses.
    m_subscription.reset();
    if (hub)
        m_subscription = hub->Subscribe(this);
    // Must come after Subscribe, because the move leaves hub empty.
    SettingViewOf<clsHomePage>::setConnection(std::move(hub));
}

// Puts the shortened path in the box and the full one in its tooltips; an empty path clears them
// all.
void ctlHomePage::ShowFile()
{
    const QString path = m_file.trimmed();
    const QString shown = path.isEmpty() ? QString() : ShortenPathForDisplay(path, 40, true, true);
    bubFileName1->SetText(shown, false);
    bubFileName1->SelectAllText();
    bubFileName1->setToolTip(path);
    bubFileName1->SetToolTipText2(path);
}

void ctlHomePage::LoadFrom(clsHomePage& m)
{
    // The last folder comes from the program's settings, not from the project, so it is shared by
    // all projects.
    Step([&] { m_lastFolder = platform::GetSetting(ShellAppTitle(), kSection, kKey, QString()); });
    Step([&] { m_file = m.InFullPath(); });
    Step([&] { ShowFile(); });
    Step([&] { Check1_1->setChecked(m.HomePageIsCustom()); });
    Step([&] { Check1_0->setChecked(m.ShowBrowserRecs()); });
    Step([&] { UpdateControlStates(); });
    // Comes after the controls are filled, so the model's dirty state has the last word.
    setDirtyFlag(m.IsDirty());
}

void ctlHomePage::SaveTo(clsHomePage& m)
{
    Step([&] { platform::SaveSetting(ShellAppTitle(), kSection, kKey, m_lastFolder); });
    Step([&] { m.setHomePageIsCustom(Check1_1->isChecked()); });
    // Takes the path from m_file; the box text may be shortened and would lose part of it.
    Step([&] { m.setInFullPath(m_file); });
    Step([&] { m.setShowBrowserRecs(Check1_0->isChecked()); });
    m.setIsDirty(IsDirtyFlag());
}

// The two choices exclude each other: the browser requirements apply to the default page only, so
// they are disabled while a custom file is in use.
void ctlHomePage::UpdateControlStates()
{
    const bool custom = Check1_1->isChecked();
    EnableControl(bubFileName1, custom);
    bubFileNameLabel->setEnabled(custom);
    Check1_0->setEnabled(!custom);
    lblShowBrowserRequirements->setEnabled(!custom);
}

void ctlHomePage::DialogStart(const QString& sFile, const QString& sLastFolder, QString& sStartFile,
                              QString& sStartFolder)
{
    const QString file = sFile.trimmed();
    const QFileInfo info(file);
    sStartFile.clear();
    // isFile is false for a folder as well as for a missing path, so neither is offered as the
    // start file.
    if (!file.isEmpty() && info.isFile()) {
        sStartFile = file;
        sStartFolder = info.absolutePath();
        return;
    }
    // The file is missing, but its folder may still be of use: for "C:/site/index.html" with only
    // "C:/site" present, the dialog starts in "C:/site" with no file name. A bare name is resolved
    // against the current directory.
    if (!file.isEmpty() && QFileInfo(info.absolutePath()).isDir())
        sStartFolder = info.absolutePath();
    else if (!sLastFolder.isEmpty() && QFileInfo(sLastFolder).isDir())
        sStartFolder = sLastFolder;
    else
        sStartFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
}

bool ctlHomePage::ChooseFile()
{
    try {
        QString start, folder;
        DialogStart(m_file, m_lastFolder, start, folder);
        // The variable goes in as the suggestion and comes back as the choice. m_file and
        // m_lastFolder are set only after the dialog succeeds, so cancelling keeps both.
        QString chosen = start;
        if (!ShowOpenFileDialogEx(chosen, QStringLiteral("Select Custom Home-Page File"),
                                  QStringLiteral("Html (*.htm;*.html)|*.HTM;*.HTML|All Files (*.*)|*.*"), folder,
                                  m_commonDialog ? m_commonDialog.data() : this))
            return false;
        m_file = chosen.trimmed();
        m_lastFolder = QFileInfo(m_file).absolutePath();
        return true;
    } catch (const std::exception& e) {
        // An exception ends as a message and a false result, so callers need to handle only
        // "chosen" or "not chosen".
        Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("SelectHtmlFile"));
        return false;
    }
}

void ctlHomePage::GotoFileBox()
{
    if (auto* hub = Connection()) {
        // Drops any earlier target first. Index and control must both be set before GotoCtl, which
        // otherwise clears them without raising the event.
        hub->ClearGotoCtl();
        hub->GotoViewIdx = 10;
        hub->GotoControl = bubFileName1;
        hub->GotoCtl();
    }
    Ui().DoEvents();
}

bool ctlHomePage::IsValid()
{
    // Only asks for a name to be given; whether the file exists is left to ReadyToGenerate.
    if (!Check1_1->isChecked() || !m_file.trimmed().isEmpty())
        return true;
    GotoFileBox();
    Ui().MsgBox(QStringLiteral("The Custom-Home-Page option is selected, but a home-page file is not specified.\r\n\r\n"
                               "Please select a custom-home-page-file."),
                vbOKOnly + vbExclamation + vbMsgBoxHelpButton, ShellAppTitle(), GetHelpFilePath(), kHelpTopic);
    GotoRestore();
    return false;
}

bool ctlHomePage::ReadyToGenerate()
{
    // Reads the model, so edits not yet saved to it do not count here.
    if (!m_model || !m_model->HomePageIsCustom())
        return true;
    const QString path = m_model->InFullPath();
    const QFileInfo info(path);
    QString message;
    // Existence is tested before the name. If the required name is "index.html", "INDEX.HTML"
    // passes because case is ignored, while "home.html" is refused even though it exists.
    if (path.trimmed().isEmpty() || !info.isFile())
        message = QStringLiteral("File Not Found:\r\n\r\n") + path +
                  QStringLiteral("\r\n\r\nThe Custom Home-Page-File option is selected, but the specified "
                                 "home-page-file does not exist.");
    else if (info.fileName().compare(m_model->OutFilename(), Qt::CaseInsensitive) != 0)
        message = QStringLiteral("Invalid Custom-Home-Page Filename:\r\n\r\n\"") + info.fileName() +
                  QStringLiteral("\"\r\n\r\nPlease use '") + m_model->OutFilename() +
                  QStringLiteral("' for the name of\r\nyour custom-home-page file.");
    else
        return true;
    GotoFileBox();
    Ui().MsgBox(message, vbOKOnly + vbExclamation + vbMsgBoxHelpButton, ShellAppTitle(), GetHelpFilePath(), kHelpTopic);
    // Called after the message box returns, so the file box stays pointed out while the user
    // reads.
    GotoRestore();
    return false;
}

QString ctlHomePage::ViewCaption() const
{
    return kCaption;
}
