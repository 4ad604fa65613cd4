// The burn of frmOmbrell: the image of the WebRoot folder written to the disc,
// with the phase captions, the progress bar and the remaining items.
#include "app/shell/modOutputTree.h"
#include "common/modSiteLock.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modImapi2.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/modSiteListing.h"
#include "discwriter/modSleepInhibitor.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/modFormat.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <cmath>
#include <ctime>

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");
// Added only to messages about steps that come before the write; once Write has been called the
// disc may hold data, so that message goes without it.
const QString kNoData = QStringLiteral("\r\n\r\nNo data was written, the inserted disc is still blank.");

} // namespace

// Works on ASCII alone: small letters become capitals, digits and underscores stay, a space,
// hyphen, bar or tilde becomes an underscore, and any other character is dropped. "Café Site-2"
// gives "CAF_SITE_2". The length is not limited, and a text without usable characters gives an
// empty label.
QString frmOmbrell::CleanVolumeLabel(const QString& sText)
{
    QString out;
    for (QChar c : sText) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            out += QChar(char16_t(u - 'a' + 'A'));
        else if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
            out += c;
        else if (u == ' ' || u == '-' || u == '|' || u == '~')
            out += QLatin1Char('_');
    }
    return out;
}

// BurnDisc hands this one filter to both ListSite and AddTree, so the listing and the image skip
// the same names. A different rule in one of them would make the check after the burn cover other
// files than the disc holds.
bool frmOmbrell::StaysOffTheDisc(const QString& name)
{
    return platform::IsAtomicWriteTemporary(name);
}

void frmOmbrell::ShowItemsRemaining(double dCount, const QString& sUnit, bool bShow)
{
    // Rounds halves to the even neighbour, so 1234.5 is shown as 1,234.
    const QString count = FormatNumber(platform::BankersRound(dCount), QStringLiteral("###,###,###,###,##0"));
    lblItemsRemaining->setText(count + QLatin1Char(' ') + sUnit);
    if (lblItemsRemaining->isVisible() != bShow)
        lblItemsRemaining->setVisible(bShow);
    if (lblItemsRemainingLabel->isVisible() != bShow)
        lblItemsRemainingLabel->setVisible(bShow);
    // Lets the labels repaint during a long step, but also lets other messages run; BurnDisc
    // disables the window first for that reason.
    Ui().DoEvents();
}

void frmOmbrell::ShowProgress(int32_t lMin, int32_t lMax, int32_t lValue, bool bShow)
{
    if (bShow) {
        prgBurn->setMinimum(lMin);
        // An upper bound below the lower one is raised to it. A count of 0 gives the range 0 to 0,
        // which QProgressBar shows as a busy bar.
        prgBurn->setMaximum(std::max(lMin, lMax));
        prgBurn->setValue(lValue);
        prgBurn->setVisible(true);
        Ui().DoEvents();
    } else {
        // Blocks the thread for 50 ms on each call that hides the bar, the one in ResetBurnDisplay
        // included.
        QThread::msleep(50);
        prgBurn->setVisible(false);
    }
}

// Moves the bar forward only, and lets messages through only when its value changes. With a
// maximum of 100 and the bar at 40, 35 is ignored, 41 is shown and 120 shows 100. To start again
// from a lower value, call ShowProgress.
void frmOmbrell::AdvanceProgress(int32_t n)
{
    if (n <= prgBurn->maximum()) {
        if (n > prgBurn->value()) {
            prgBurn->setValue(n);
            Ui().DoEvents();
        }
    } else if (prgBurn->value() != prgBurn->maximum()) {
        prgBurn->setValue(prgBurn->maximum());
        Ui().DoEvents();
    }
}

// Accepts a null recorder. An error is swallowed because EndBurn also comes here after a failed
// acquire, when there may be no access to give back.
void frmOmbrell::ReleaseRecorder(burning::DiscRecorder* recorder)
{
    if (!recorder)
        return;
    try {
        recorder->ReleaseExclusiveAccess();
    } catch (const NumberedError&) {}
}

// Undoes what BurnDisc took: the exclusive access, the sleep inhibitor and the disabled window.
// Pass false for bResetDisplay when more captions follow, as before the eject; the caller must
// then call ResetBurnDisplay itself.
void frmOmbrell::EndBurn(RecorderPtr recorder, bool bResetDisplay)
{
    ReleaseRecorder(recorder.get());
    // Chosen by the same rule as in BurnDisc, so the release reaches the inhibitor that was
    // acquired. m_inhibitor must therefore not change during a burn.
    SleepInhibitor& inhibitor = m_inhibitor ? *m_inhibitor : DesktopSleepInhibitor();
    inhibitor.Release();
    setEnabled(true);
    if (bResetDisplay)
        ResetBurnDisplay();
}

void frmOmbrell::ResetBurnDisplay()
{
    ShowCurrentAction(QString());
    ShowProgress(0, 1, 0, false);
    ShowItemsRemaining(0, QString(), false);
    m.mobjFSI.reset();
    // Drops only the window's hold on the writer. BurnDisc has its own pointer, so the writer
    // lives on until that returns, and the next burn gets one through RefreshMediaStatus.
    m.mobjWriter.reset();
    cmdBurn->setEnabled(true);
}

// The writer reports the same action many times over; the early return keeps CurrentActionShown to
// one signal for each change of caption.
void frmOmbrell::ShowCurrentAction(const QString& sCaption)
{
    if (lblCurrentAction->text() == sCaption)
        return;
    lblCurrentAction->setText(sCaption);
    emit CurrentActionShown(sCaption);
}

void frmOmbrell::mobjFSI_Update(burning::FileSystemImage& object, const QString&, int32_t, int32_t)
{
    // Counts what the image holds so far, folders and files together, to match the range BurnDisc
    // gave the bar.
    const int32_t a = object.DirectoryCount() + object.FileCount();
    AdvanceProgress(a);
    const int32_t r = m.mlFileCount + m.mlFolderCount - a;
    // The bar moves with each call, the label only at multiples of five: with 23 items left it
    // still shows an earlier figure. The clamp covers an image holding more entries than the
    // project's count.
    if (r % 5 == 0)
        ShowItemsRemaining(std::max(0, r), QStringLiteral("Files"), true);
}

// Turns the writer's report into captions, bar and remaining megabytes. It runs inside Write, on
// data that may not be filled in yet, so the sector figures are used only during action 4.
void frmOmbrell::mobjWriter_Update(burning::DataWriter&, const burning::WriteProgress& p)
{
    lblEstimatedTime->setText(QString::number(p.TotalTime));
    lblTimeRemaining->setText(QString::number(p.RemainingTime));
    switch (p.CurrentAction) {
    case 0: ShowCurrentAction(QStringLiteral("Vadidating Media...")); break;
    case 1: ShowCurrentAction(QStringLiteral("Formatting Media...")); break;
    case 2: ShowCurrentAction(QStringLiteral("Initializing Hardware...")); break;
    case 3: ShowCurrentAction(QStringLiteral("Calibrating Power (OPC)...")); break;
    case 4: {
        ShowCurrentAction(QStringLiteral("Writing Data to Disc..."));
        const double s = p.SectorCount;
        // With 204800 sectors from 0 and the last written at 51200, the bar goes to 25 and (204800
        // - 51200) / 512 leaves 300 MB. 512 sectors of 2048 bytes make one MB, the same measure as
        // in DrawCapacityGauge.
        const double w = double(p.LastWrittenLba) - double(p.StartLba);
        // A sector count of 0 would divide by zero, so the bar stays where it is.
        if (s > 0)
            AdvanceProgress(int32_t(platform::BankersRound(w / s * 100.0)));
        const double mb = (s - w) / 512.0;
        // Only even figures are shown, which halves the label updates; the clamp keeps a write
        // past the expected end from showing a negative rest.
        if (int64_t(platform::BankersRound(mb)) % 2 == 0)
            ShowItemsRemaining(std::max(0.0, mb), QStringLiteral("MB"), true);
        break;
    }
    case 5:
        ShowCurrentAction(QStringLiteral("Finalizing..."));
        ShowItemsRemaining(0, QStringLiteral("MB"), true);
        break;
    case 6:
        ShowCurrentAction(QStringLiteral("Burn Completed"));
        ShowItemsRemaining(0, QStringLiteral("MB"), true);
        break;
    case 7: ShowCurrentAction(QStringLiteral("Verifying Data...")); break;
    default: break;
    }
}

// Runs one burn from the site check to the eject and reports its outcome in message boxes, not to
// the caller. The caller holds the site lock and has compared the sizes. Once the window is
// disabled, each return below comes after an EndBurn, and a new early return must keep to that or
// the window stays disabled and the recorder taken.
void frmOmbrell::BurnDisc(RecorderPtr& recorderArg, WriterPtr& writerArg, const QString& sFolder)
{
    // The burn keeps its own hold of both: the messages it lets through may replace
    // the window's writer (a check that runs meanwhile), never the one writing.
    const RecorderPtr recorder = recorderArg;
    const WriterPtr writer = writerArg;
    // The site is checked as the build checks its output folder, and held: it is listed
    // and read through the folder checked, whatever is put at its name meanwhile (a
    // link to a private folder while the erase question was open, say).
    const SiteFolder site(sFolder);
    if (!site.IsOpen()) {
        Ui().MsgBox(QStringLiteral("Cannot burn the selected project to disc. The project's WebRoot (output) folder "
                                   "is no real folder inside the project's folder.") +
                        kCrLf2 + sFolder + kCrLf2 +
                        QStringLiteral("(A link, or a folder that leads elsewhere, is never burned.)"),
                    vbExclamation, kOmbrellWindowTitle);
        return;
    }
    // What goes onto the disc, as it stands now: afterwards every file must still be so.
    // Only files, folders and links go; a pipe, a socket or a device is named and left off.
    const SiteListing listing = ListSite(site.ReadPath(), StaysOffTheDisc);
    if (!listing.leftOff.isEmpty()) {
        QStringList names;
        // Shown turns a listed path into the one the user knows, as the site may be read under
        // another path.
        for (const QString& path : listing.leftOff)
            names << QDir::toNativeSeparators(site.Shown(path));
        Ui().MsgBox(QStringLiteral("These entries of the site are pipes, sockets or devices, not files or folders, "
                                   "and are left off the disc:") +
                        kCrLf2 + names.join(QStringLiteral("\r\n")),
                    vbInformation, kOmbrellWindowTitle);
    }
    Ui().SetMousePointer(vbHourglass);
    // Disabling the button while it has the focus would make Qt pass the focus to the next widget.
    picFocus->setFocus();
    cmdBurn->setEnabled(false);
    setEnabled(false);
    ++m_busy;
    // Lowers the count on each way out, early returns and exceptions included. It falls only when
    // the function ends, so the eject and the failure messages still count as busy although
    // EndBurn has enabled the window again.
    struct Unbusy {
        int& n;
        ~Unbusy() { --n; }
    } unbusy{m_busy};
    SleepInhibitor& inhibitor = m_inhibitor ? *m_inhibitor : DesktopSleepInhibitor();
    inhibitor.Acquire(QStringLiteral("Writing a disc"));
    // Goes into the two messages about too many directories or levels, and is empty without a
    // custom home page.
    const QString hint = m.mbCustomHomePage
                             ? QStringLiteral(" (Check the number of sub-folders used by your custom home page.)")
                             : QString();
    ShowCurrentAction(QStringLiteral("Adding Files and Folders..."));
    // The same sum mobjFSI_Update subtracts from; if the two differed, the bar and the remaining
    // count would disagree.
    const int32_t n = m.mlFileCount + m.mlFolderCount;
    ShowProgress(0, n, 0, true);
    ShowItemsRemaining(n, QStringLiteral("Files"), true);
    Ui().DoEvents();

    // Tells failed() which step threw: 20 is taking the recorder, 40 setting up and filling the
    // image, 60 creating it and 70 writing. It must be moved on just before each step, or the
    // message names the wrong one.
    int phase = 20;
    // Captures by reference, so it reads the phase as it stands when the error arrives. EndBurn
    // comes first, which frees the recorder and enables the window before any message waits for an
    // answer.
    const auto failed = [&](const NumberedError& e) {
        EndBurn(recorder, true);
        Ui().SetMousePointer(vbDefault);
        if (burning::TerminationRequested()) {
            // Ended from outside (Ctrl+C, the session ending): the write was cancelled.
            QCoreApplication::exit(128 + burning::TerminationSignal());
            return;
        }
        const QString text = ImapiErrorText(e.Number());
        switch (phase) {
        case 20:
            Ui().MsgBox(QStringLiteral("Error acquiring exclusive access to recording device. The device may be in use "
                                       "by another process.") +
                            kCrLf2 + text + kNoData,
                        vbExclamation, kOmbrellWindowTitle);
            break;
        case 40:
            Ui().MsgBox(QStringLiteral("Error 'configuring' file-image for data being copied.") + kCrLf2 + text +
                            kNoData,
                        vbExclamation, kOmbrellWindowTitle);
            break;
        case 60:
            Ui().MsgBox(QStringLiteral("Error 'creating' file-image for data being copied.") + kCrLf2 + text + kNoData,
                        vbExclamation, kOmbrellWindowTitle);
            break;
        // Phase 70: the write had begun, so the text does not promise a blank disc.
        default:
            Ui().MsgBox(QStringLiteral("Error while writing data to inserted disc.") + kCrLf2 + text, vbExclamation,
                        kOmbrellWindowTitle);
            break;
        }
    };
    try {
        recorder->AcquireExclusiveAccess(true, kOmbrellTitle);
        phase = 40;
        m.mobjFSI = burning::Service().CreateFileSystemImage();
        m.mobjFSI->onUpdate([this](burning::FileSystemImage& o, const QString& f, int32_t c, int32_t t) {
            // An exception from the display code ends here instead of unwinding through the image
            // builder, so a failed caption cannot stop the burn.
            try {
                mobjFSI_Update(o, f, c, t);
            } catch (...) {}
        });
        burning::FsiDirectoryItem& root = m.mobjFSI->Root();
        // The defaults come from the media type, or from the recorder when that type cannot be
        // read. If the type is read but its defaults are refused, the inner catch ends the matter
        // and the recorder is not asked. Either way the burn goes on.
        try {
            const int32_t type = writer->CurrentPhysicalMediaType();
            try {
                m.mobjFSI->ChooseImageDefaultsForMediaType(type);
            } catch (const NumberedError&) {}
        } catch (const NumberedError&) {
            try {
                m.mobjFSI->ChooseImageDefaults(*recorder);
            } catch (const NumberedError&) {}
        }
        m.mobjFSI->setVolumeName(CleanVolumeLabel(txtVolumeName->text()));
        m.mobjFSI->SetMaxMediaBlocksFromDevice(*recorder);
        // Set after the limits taken from the device, so the writer's own count of free sectors is
        // the last figure given.
        m.mobjFSI->setFreeMediaBlocks(writer->FreeSectorsOnMedia());
        // Where file times keep whole seconds, a file changed within the second of its
        // listed change would keep its time: it is read only after that second.
        for (int64_t from = ChangesShowFrom(listing), waited = 0; waited < 3000; waited += 20) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            // Compares in nanoseconds: 5 s and 250000000 ns make 5250000000, too much for 32 bits,
            // hence the widening before the multiplication.
            if (int64_t(now.tv_sec) * 1000000000 + now.tv_nsec >= from)
                break;
            // At most 150 sleeps of 20 ms, about three seconds, so a clock that was set back
            // cannot hold the burn for good.
            QThread::msleep(20);
        }
        try {
            root.AddTree(site.ReadPath(), false, StaysOffTheDisc);
        } catch (NumberedError& e) {
            // The error names files under the path the site was read by; the user gets the
            // folder's shown path instead. The slash on both sides keeps a longer folder name that
            // merely begins alike from being replaced. The catch is by non-const reference for
            // this change.
            e.setDescription(
                QString(e.Description())
                    .replace(site.ReadPath() + QLatin1Char('/'), site.Shown(site.ReadPath()) + QLatin1Char('/')));
            Ui().SetMousePointer(vbDefault);
            // After a termination request the failure is only a result of the cancelling, so
            // failed() sets the exit code and the messages below are skipped.
            if (burning::TerminationRequested()) {
                failed(e);
                return;
            }
            // The case labels lie above 0x7FFFFFFF; the cast lets them match an error number held
            // as a negative signed value.
            switch (uint32_t(e.Number())) {
            case 0xC0AAB120u:
            case 0xC0AAB121u:
            case 0xC0AAB132u:
            case 0xC0AAB203u:
                Ui().MsgBox(
                    QStringLiteral("Not Enought Space on the Inserted Disc. Use a higher capacity disc or reduce "
                                   "the project size.") +
                        kNoData,
                    vbExclamation, kOmbrellWindowTitle);
                break;
            case 0xC0AAB130u:
                Ui().MsgBox(QStringLiteral("Too many directories in the data being copied.") + hint + kNoData, vbOKOnly,
                            kOmbrellTitle);
                break;
            case 0xC0AAB109u:
                // The one message here that shows the description, since the user has to know
                // which name to shorten.
                Ui().MsgBox(ImapiErrorText(e.Number()) + kCrLf2 + e.Description() + kCrLf2 +
                                QStringLiteral("Give it a shorter name, then burn again.") + kNoData,
                            vbExclamation, kOmbrellWindowTitle);
                break;
            case 0xC0AAB131u:
                Ui().MsgBox(
                    QStringLiteral("Too many directory levels in the data being copied -- the limit is eight.") + hint +
                        kNoData,
                    vbExclamation, kOmbrellWindowTitle);
                break;
            default:
                Ui().MsgBox(QStringLiteral("Error adding the files and folders to be copied.") + kCrLf2 +
                                ImapiErrorText(e.Number()) + kNoData,
                            vbExclamation, kOmbrellWindowTitle);
                break;
            }
            // Comes after the message here, so the recorder and the disabled window are kept until
            // the user has answered.
            EndBurn(recorder, true);
            return;
        }
        phase = 60;
        ShowItemsRemaining(0, QStringLiteral("Files"), true);
        ShowCurrentAction(QStringLiteral("Creating File System Image..."));
        auto stream = m.mobjFSI->CreateResultImage()->ImageStream();
        phase = 70;
        // The bar now changes from counting items to percent and must return to 0, because
        // AdvanceProgress never goes back. Left at 60 after 60 items, it would not move for the
        // first 60 percent.
        ShowProgress(0, 1, 0, false);
        ShowProgress(0, 100, 0, true);
        ShowItemsRemaining(0, QString(), false);
        writer->onUpdate([this](burning::DataWriter& o, const burning::WriteProgress& p) {
            // As with the image, an error while updating the display must not break into the
            // write.
            try {
                mobjWriter_Update(o, p);
            } catch (...) {}
        });
        // The progress callback lets messages through while this runs, so window code can be
        // entered in the middle of the write. An error arrives below with phase 70.
        writer->Write(*stream);
    } catch (const NumberedError& e) {
        failed(e);
        return;
    }
    // A file written, replaced or made since the listing may be on the disc as neither
    // its old nor its new self: the burn did not succeed.
    QStringList changed = ChangedSinceListed(listing);
    for (QString& path : changed)
        path = site.Shown(path);
    // When the folder is read by its name and that name now leads elsewhere, the comparison above
    // may have looked at another folder. The site folder itself then heads the list, and so is the
    // path named in the message.
    if (site.ReadsByName() && !site.StillNamed())
        changed.prepend(sFolder);
    if (!changed.isEmpty()) {
        EndBurn(recorder, true);
        Ui().SetMousePointer(vbDefault);
        // The first path is named and the rest counted: three changed files read "(and 2 more)".
        const QString more = changed.size() > 1 ? QStringLiteral(" (and %1 more)").arg(changed.size() - 1) : QString();
        Ui().MsgBox(QStringLiteral("Error while writing data to inserted disc.") + kCrLf2 +
                        QStringLiteral("A file of the site changed while the disc was written, so the disc does not "
                                       "hold it whole:") +
                        kCrLf2 + QDir::toNativeSeparators(changed.first()) + more + kCrLf2 +
                        QStringLiteral("Burn the project again once nothing changes its site."),
                    vbExclamation, kOmbrellWindowTitle);
        return;
    }
    // The exclusive access is given back before the eject, but the display is kept so that the
    // eject caption can follow.
    EndBurn(recorder, false);
    if (chkEjectWhenDone->isChecked()) {
        ShowCurrentAction(QStringLiteral("Ejecting Disc..."));
        EjectDisc(recorder.get());
    }
    ResetBurnDisplay();
    Ui().SetMousePointer(vbDefault);
}

// Goes through the conditions for a burn from the chosen project to the disc's capacity, and stops
// at the first that fails. The disc is looked at last, under the site lock, so its figures are
// fresh when BurnDisc starts.
void frmOmbrell::cmdBurn_Click()
{
    try {
        cmdBurn->setFocus();
        if (m.msProjectFullPath.trimmed().isEmpty()) {
            Ui().MsgBox(QStringLiteral("Please select the project you want to burn to disc."), vbExclamation,
                        kOmbrellWindowTitle);
            return;
        }
        int32_t err = 0;
        QString version;
        int32_t images = -1;
        const std::shared_ptr<clsProject> project =
            OpenProject2New(m.msProjectFullPath, false, false, err, version, images);
        if (!project)
            return;
        const TPath_Spec spec = clsFileTool::instance().parsePath(m.msProjectFullPath);
        // Gives the project its output folders from the folder of its own file; the output paths
        // asked for below depend on it, so it comes first.
        project->InitOutFolders(spec.Dir);
        const QString webRoot = project->clsHomePage()->OutFolder();
        if (!clsFileTool::instance().DirExists(webRoot)) {
            Ui().MsgBox(
                QStringLiteral("Cannot burn the selected project to disc. The project's WebRoot (output) folder "
                               "is missing.") +
                    kCrLf2 + webRoot + kCrLf2 + QStringLiteral("(Somebody moved or deleted the folder.)"),
                vbExclamation, kOmbrellWindowTitle);
            return;
        }
        // The build's own rule: a link (to the home folder, say) or a folder leading out
        // of the project's folder is never burned.
        if (OutputTreeRoot(webRoot).isEmpty()) {
            Ui().MsgBox(
                QStringLiteral("Cannot burn the selected project to disc. The project's WebRoot (output) folder "
                               "is no real folder inside the project's folder.") +
                    kCrLf2 + webRoot + kCrLf2 +
                    QStringLiteral("(A link, or a folder that leads elsewhere, is never burned.)"),
                vbExclamation, kOmbrellWindowTitle);
            return;
        }
        // A site never built has its folder but no pages: nothing worth a disc.
        const QString homePage = project->clsHomePage()->OutFullPath();
        if (!clsFileTool::instance().FileExists(homePage)) {
            Ui().MsgBox(QStringLiteral("The project \"") + project->ProjectName() +
                            QStringLiteral("\" has not been built: its site has no home page.") + kCrLf2 + homePage +
                            kCrLf2 + QStringLiteral("Please build the project in ") + kOmbrellProductName +
                            QStringLiteral(" first, then burn it."),
                        vbExclamation, kOmbrellWindowTitle);
            return;
        }
        // A build of the site (or another burn of it) keeps this burn off it until it has
        // ended: the site is read only while nothing writes it.
        clsSiteLock siteLock;
        QString heldBy;
        // The lock is taken on the project's output folder, not on WebRoot. Its object lives in
        // the try block and so outlasts BurnDisc, including the final check for changed files. On
        // failure heldBy names the holder for the message.
        if (!siteLock.Acquire(project->OutFolder(), kOmbrellTitle + QStringLiteral(" (writing the site to a disc)"),
                              heldBy)) {
            Ui().MsgBox(QStringLiteral("Cannot burn the selected project to disc now: its site is in use by ") +
                            heldBy + QLatin1Char('.') + kCrLf2 + webRoot + kCrLf2 +
                            QStringLiteral("Nothing was written. Burn the project again once that has ended."),
                        vbExclamation, kOmbrellWindowTitle);
            return;
        }
        RecorderPtr recorder;
        // Fills in both the recorder and the window's writer, which BurnDisc needs; without them
        // there is nothing to burn with.
        if (!RefreshMediaStatus(recorder, m.mobjWriter, true, false))
            return;
        // A project that fills the disc exactly is let through. This compares plain sizes only; an
        // image that turns out too large is still refused while BurnDisc adds the files.
        if (m.mdProjectSizeMB <= m.mdDiscCapacityMB) {
            BurnDisc(recorder, m.mobjWriter, webRoot);
            return;
        }
        // The figures of the message leave the gauge's low label as the gauge set it.
        const auto size = [this](double v, int16_t digits) { return FormatCapacity(v, digits, false); };
        // The excess gets one digit more than the sizes: at 4 digits megabytes have three
        // decimals, so an excess of 0.004 reads 0.004MB, where 3 digits would give 0MB.
        Ui().MsgBox(QStringLiteral("The project size ") + size(m.mdProjectSizeMB, 3) +
                        QStringLiteral(" exceeds the disc capacity ") + size(m.mdDiscCapacityMB, 3) +
                        QStringLiteral(" by ") + size(m.mdProjectSizeMB - m.mdDiscCapacityMB, 4) +
                        QStringLiteral(". Please use a higher capacity disc or reduce the project size."),
                    vbExclamation, kOmbrellWindowTitle);
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(e.Description() + QStringLiteral(" -- (") + QString::number(e.Number()) + QStringLiteral(")"),
                    vbOKOnly, kOmbrellTitle);
    }
}
