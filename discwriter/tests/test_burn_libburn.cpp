// The burn end to end with the libburn layer on a file pseudo-drive.
#include "common/modExecLog.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modSleepInhibitor.h"
#include "discwriter/tests/fixture_project.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/core/UiServices.h"
#include "tests/special_files.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

TEST(OmbrellBurnLibburn, BurnsAFolderToAFileDrive)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    // The second file brings a folder, a space and a letter outside ASCII, all of which must come
    // back unchanged from the disc, and at 5000 bytes it fills more than one sector of 2048.
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("index.html"), "<html>home</html>"},
        {QStringLiteral("Über uns/Fotos am Meer.html"), QByteArray(5000, 'm')},
        {QStringLiteral("ReadMe.txt"), "read me"}};
    for (const auto& [name, data] : files) {
        QDir().mkpath(QFileInfo(site + QLatin1Char('/') + name).absolutePath());
        QFile f(site + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    // libburn takes an address that begins with "stdio:" as a file used in place of a drive.
    const QString address = QStringLiteral("stdio:") + target;
    ScopedScriptedUi ui;
    {
        // The service and the inhibitor are declared before the window, so they outlive it: locals
        // are destroyed in reverse order.
        burning::LibburnService service({{address, 2295104}});
        burning::SetService(&service);
        FakeSleepInhibitor inhibitor;
        frmOmbrell w;
        w.setSleepInhibitor(&inhibitor);
        // The drive list carries each address as item data, and findData gives -1 for one that is
        // not there.
        ASSERT_GE(w.cmbRecorders->findData(address), 0);
        w.cmbRecorders->setCurrentIndex(w.cmbRecorders->findData(address));
        w.txtVolumeName->setText(QStringLiteral("my trip-2"));
        // Match the site above: three files and one folder.
        w.m.mlFileCount = 3;
        w.m.mlFolderCount = 1;
        RecorderPtr recorder;
        ASSERT_TRUE(w.RefreshMediaStatus(recorder, w.m.mobjWriter, true, false));
        w.BurnDisc(recorder, w.m.mobjWriter, site);
        EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(inhibitor.held);
        EXPECT_EQ(inhibitor.acquired, 1);
        // Drives that are held but not in use are let go first, so a count above 0 would mean that
        // the finished burn still keeps one in use.
        burning::LibburnService::ReleaseIdleGrabs();
        EXPECT_EQ(burning::LibburnService::GrabCount(), 0);
        burning::SetService(nullptr);
    }
    QProcess p;
    // -f prints the paths and -R takes the Rock Ridge names, which keep case, spaces and long
    // names.
    p.start(QStringLiteral("isoinfo"), {QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"), target});
    // A program that could not be started also makes waitForFinished return false, so a machine
    // without isoinfo skips the rest instead of failing.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        GTEST_SKIP() << "isoinfo is not installed";
    const QStringList listing = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const auto& [name, data] : files)
        EXPECT_TRUE(listing.contains(QLatin1Char('/') + name)) << name.toStdString();
    QProcess d;
    d.start(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), target});
    ASSERT_TRUE(d.waitForFinished(20000));
    // The label typed as "my trip-2" reaches the disc in its cleaned form.
    EXPECT_TRUE(QString::fromUtf8(d.readAllStandardOutput()).contains(QStringLiteral("Volume id: MY_TRIP_2")));
}

namespace {

// The window with a file pseudo-drive chosen and the label set, for a burn of the site.
struct FileDriveBurn {
    // Sets the service before it makes the window, which fills its drive list from it. The target
    // file need not exist yet.
    explicit FileDriveBurn(const QString& target) : service({{QStringLiteral("stdio:") + target, 2295104}})
    {
        burning::SetService(&service);
        w = std::make_unique<frmOmbrell>();
        w->setSleepInhibitor(&inhibitor);
        w->cmbRecorders->setCurrentIndex(w->cmbRecorders->findData(QStringLiteral("stdio:") + target));
        w->txtVolumeName->setText(QStringLiteral("ROME"));
    }
    ~FileDriveBurn()
    {
        // The window goes first, as it may still use the service and a drive it holds. Members are
        // destroyed only after this body has run, so without the reset the window would outlive
        // both the grabs and the service setting.
        w.reset();
        burning::LibburnService::ReleaseAllGrabs();
        burning::SetService(nullptr);
    }
    // The Burn button's check, then the burn when the check lets it go.
    bool Burn(const QString& site)
    {
        // False means that the check stopped it, for instance on a No to the erase question. True
        // means only that BurnDisc ran: a burn that ended with an error message returns true as
        // well.
        RecorderPtr recorder;
        if (!w->RefreshMediaStatus(recorder, w->m.mobjWriter, true, false))
            return false;
        w->BurnDisc(recorder, w->m.mobjWriter, site);
        return true;
    }
    burning::LibburnService service;
    FakeSleepInhibitor inhibitor;
    std::unique_ptr<frmOmbrell> w;
};

// Gives an empty array for a file that can't be opened, just as for an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(OmbrellBurnLibburn, AFileThatHoldsDataIsOverwrittenOnlyAfterAsking)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    QDir().mkpath(site);
    QFile page(site + QStringLiteral("/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html>Rome</html>");
    page.close();
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    // Longer than the 32773 bytes up to the end of the mark looked for below, so the old content
    // covers that place and the mark can only come from the new image.
    const QByteArray old(40000, 'o');
    QFile disc(target);
    ASSERT_TRUE(disc.open(QIODevice::WriteOnly));
    disc.write(old);
    disc.close();

    ScopedScriptedUi ui;
    FileDriveBurn burn(target);
    ui.ui.answers = {vbNo};
    EXPECT_FALSE(burn.Burn(site));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral(" holds data. ")));
    // Compared byte for byte: the check has opened the drive by now and must not have written to
    // it.
    EXPECT_EQ(ReadAll(target), old);

    ui.ui.answers = {vbYes};
    EXPECT_TRUE(burn.Burn(site));
    // The list was not cleared, so this is one question for each try and no error message after
    // the burn.
    EXPECT_EQ(ui.ui.shown.size(), 2u);
    // An ISO 9660 image has its first volume descriptor in sector 16, at byte 16 * 2048 = 32768.
    // One type byte comes first, then the identifier "CD001".
    EXPECT_EQ(ReadAll(target).mid(16 * 2048 + 1, 5), QByteArray("CD001"));
}

TEST(OmbrellBurnLibburn, NameTooLongNamesTheFile)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    // The last part is 110 + 5 = 115 characters long. The file is left empty, so nothing but its
    // name can stop the burn.
    const QString longName =
        site + QStringLiteral("/Custom/") + QString(110, QLatin1Char('n')) + QStringLiteral(".html");
    QDir().mkpath(QFileInfo(longName).absolutePath());
    QFile f(longName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ScopedScriptedUi ui;
    FileDriveBurn burn(dir.filePath(QStringLiteral("disc.iso")));
    // The check looks at the drive and lets the burn go. The name is refused in BurnDisc, hence
    // true together with one message.
    EXPECT_TRUE(burn.Burn(site));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(longName)) << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("A file or folder name is too long")));
}

namespace {
// The paths a disc image holds, or nothing when isoinfo is missing.
std::optional<QStringList> discListing(const QString& image)
{
    // An empty optional means that the image could not be listed, which callers turn into a skip.
    // An empty list would instead say that the disc holds nothing. The listing ends with a line
    // break, and SkipEmptyParts drops the empty entry after it.
    QProcess p;
    p.start(QStringLiteral("isoinfo"), {QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"), image});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

TEST(OmbrellBurnLibburn, NothingALinkLeadsToGoesOntoTheDisc)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ombrelltest::WriteFile(home + QStringLiteral("/.ssh/id_rsa"), "secret key");
    ombrelltest::WriteFile(home + QStringLiteral("/Documents/tax.pdf"), "tax return");
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    ScopedScriptedUi ui;
    {
        FileDriveBurn burn(target);
        frmOmbrell& w = *burn.w;
        // Stopped so that the timer can't run a check of its own between the steps of the test.
        w.tmrUpdateButton->stop();
        w.show();

        // The project's WebRoot is a link to the home folder: refused, nothing written.
        const QString linked = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Linked"), 4096, 0);
        const QString linkedRoot = dir.filePath(QStringLiteral("Linked/WebRoot"));
        // The built folder has to go first, as a link can't be made at a name that is taken.
        ASSERT_TRUE(QDir(linkedRoot).removeRecursively());
        ASSERT_TRUE(QFile::link(home, linkedRoot));
        w.m.msProjectFullPath = linked;
        // Goes through the button and not through Burn(), because the check of the project's
        // folder is part of what the click runs.
        QTest::mouseClick(w.cmdBurn, Qt::LeftButton);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(
            QStringLiteral("Cannot burn the selected project to disc. The project's WebRoot (output) folder is no "
                           "real folder inside the project's folder.")))
            << ui.ui.shown[0].prompt.toStdString();
        // A file that doesn't exist has size 0 too, so this holds whether the target was never
        // made or is empty.
        EXPECT_FALSE(QFileInfo(target).size() > 0);

        // A link inside a real site goes onto the disc as a link, never what it leads to.
        const QString rome = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
        ASSERT_TRUE(QFile::link(home, dir.filePath(QStringLiteral("Rome/WebRoot/Images/home"))));
        w.m.msProjectFullPath = rome;
        ui.ui.shown.clear();
        QTest::mouseClick(w.cmdBurn, Qt::LeftButton);
        EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
    }
    const auto listing = discListing(target);
    if (!listing)
        GTEST_SKIP() << "isoinfo is not installed";
    // Shows that the listing is of the burnt site, without which the absences below would prove
    // nothing.
    EXPECT_TRUE(listing->contains(QStringLiteral("/Images/a.jpg"))) << listing->join(QLatin1Char(' ')).toStdString();
    // The link's own entry, /Images/home, may be there. What fails is a path below it, or one of
    // the two file names anywhere on the disc.
    for (const QString& path : *listing)
        EXPECT_FALSE(path.contains(QStringLiteral("id_rsa")) || path.contains(QStringLiteral("tax.pdf")) ||
                     path.startsWith(QStringLiteral("/Images/home/")))
            << path.toStdString();
}

TEST(OmbrellBurnLibburn, TheBuildsTemporaryFilesStayOffTheDisc)
{
    // What a build killed while writing leaves in the site: the writer's temporary
    // files and those of its copies.
    QTemporaryDir dir;
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
    const QString site = dir.filePath(QStringLiteral("Rome/WebRoot"));
    // The names carry the id of this running process, so a burn that skipped only the files of
    // processes that have ended would still put them on the disc.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString strays[] = {QStringLiteral("/.tessaly-tmp-%1-aB3dE9").arg(pid),
                              QStringLiteral("/Images/.tessaly-tmp-%1-Zx81Qp").arg(pid),
                              QStringLiteral("/Images/.tessaly-copy-%1-2").arg(pid)};
    for (const QString& s : strays)
        ombrelltest::WriteFile(site + s, "half written");
    // A file of the user's that only looks like one goes onto the disc.
    ombrelltest::WriteFile(site + QStringLiteral("/.tessaly-k3J9xQ"), "the user's own");
    // Read from the disk, so it holds whatever WriteBuiltProject made and the look-alike file, but
    // none of the strays. QDir::Hidden is needed for names that begin with a dot.
    QStringList real;
    QDirIterator it(site, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Cutting the site's path off leaves a leading slash, as in "/Images/a.jpg", which is the
        // form the disc's listing uses.
        const QString path = it.next().mid(site.size());
        if (std::find(std::begin(strays), std::end(strays), path) == std::end(strays))
            real << path;
    }
    ASSERT_FALSE(real.isEmpty());
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    ScopedScriptedUi ui;
    {
        FileDriveBurn burn(target);
        burn.w->tmrUpdateButton->stop();
        burn.w->show();
        burn.w->m.msProjectFullPath = project;
        // The project chosen: its summary counts the files the burn's progress runs to.
        ASSERT_NE(burn.w->ShowProjectSummary(project), nullptr);
        // The summary has to leave the strays out as well, or the progress would run to a total
        // that the burn never reaches.
        EXPECT_EQ(burn.w->m.mlFileCount, real.size());
        // Stays empty if the caption never comes, and an empty optional equals no count, so the
        // comparison below fails in that case too.
        std::optional<int32_t> added;
        QObject::connect(burn.w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& caption) {
            // Read at this caption because the files have been added by then and the burn still
            // holds its image.
            if (caption == QStringLiteral("Creating File System Image..."))
                added = burn.w->m.mobjFSI->FileCount();
        });
        QTest::mouseClick(burn.w->cmdBurn, Qt::LeftButton);
        EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
        EXPECT_EQ(added, burn.w->m.mlFileCount);
    }
    const auto listing = discListing(target);
    if (!listing)
        GTEST_SKIP() << "isoinfo is not installed";
    for (const QString& path : real)
        EXPECT_TRUE(listing->contains(path)) << path.toStdString();
    for (const QString& path : strays)
        EXPECT_FALSE(listing->contains(path)) << path.toStdString();
}

// An image-file drive that is a pipe nothing reads would keep the window waiting: it is
// left out of the drive list at once, with its line in the log the window offers.
TEST(OmbrellBurnLibburn, APipeNothingReadsIsNoDrive)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("disc.fifo"));
    ASSERT_TRUE(testenv::MakePipe(fifo));
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    ScopedScriptedUi ui;
    burning::LibburnService service(
        {{QStringLiteral("stdio:") + fifo, 1000}, {QStringLiteral("stdio:") + target, 1000}});
    burning::SetService(&service);
    {
        // The test gets past this line only if making the window doesn't wait for the pipe.
        frmOmbrell w;
        // Below 0 means not found. The ordinary file given beside the pipe must still be listed,
        // so one bad drive doesn't cost the others.
        EXPECT_LT(w.cmbRecorders->findData(QStringLiteral("stdio:") + fifo), 0);
        EXPECT_GE(w.cmbRecorders->findData(QStringLiteral("stdio:") + target), 0);
        EXPECT_TRUE(ExecLogText().contains(QStringLiteral(" is in use by another process or is not ready.")))
            << ExecLogText().toStdString();
        // Answers No to the offer of the log, so that no further window opens. The offer comes as
        // the form is activated, which the next line does by hand.
        ui.ui.answers = {vbNo};
        w.Form_Activate();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral("Do you want to view the log?")));
    }
    // After the inner block, so the window is gone before the drives and the service are.
    burning::LibburnService::ReleaseAllGrabs();
    burning::SetService(nullptr);
}

namespace {
// Message boxes answered as scripted, with something done as a prompt comes up.
struct ActingUi : ScriptedUiServices {
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile,
                   int32_t helpContext) override
    {
        // Runs before the answer is given, so what it does happens while the question is still
        // open and the burn waits.
        if (onPrompt)
            onPrompt(prompt);
        return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
    }
    std::function<void(const QString&)> onPrompt;
};
struct ScopedActingUi {
    // Puts the message boxes in place for as long as the object lives. The destructor takes the
    // pointer back before ui itself is destroyed.
    ScopedActingUi() { SetUi(&ui); }
    ~ScopedActingUi() { SetUi(nullptr); }
    ActingUi ui;
};
} // namespace

// The burn reads the site it checked: WebRoot put aside and a link to a private folder
// put at its name, while the erase question is open or once the site is listed, never
// brings that folder onto the disc. Asked about, the burn is refused; listed, it goes on
// with the folder it listed.
TEST(OmbrellBurnLibburn, ALinkPutAtTheSitesNameIsNeverRead)
{
    struct Row {
        const char* name;
        bool atQuestion; // swapped while the erase question is open, else once listed
    };
    for (const Row& r : {Row{"while the erase question is open", true}, Row{"once the site is listed", false}}) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        ombrelltest::WriteFile(home + QStringLiteral("/secret-diary.txt"), "dear diary");
        const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
        const QString site = dir.filePath(QStringLiteral("Rome/WebRoot"));
        const QString target = dir.filePath(QStringLiteral("disc.iso"));
        const QByteArray old(40000, 'o'); // an image that holds data: the erase question comes up
        ombrelltest::WriteFile(target, old);
        // The rename moves the same folder to another name, so a burn that holds it open still
        // reads the real site, while one that goes by its path would now reach the home folder.
        const auto swap = [&] {
            ASSERT_TRUE(QFile::rename(site, dir.filePath(QStringLiteral("Rome/Aside"))));
            ASSERT_TRUE(QFile::link(home, site));
        };
        {
            ScopedActingUi scoped;
            ActingUi& ui = scoped.ui;
            FileDriveBurn burn(target);
            frmOmbrell& w = *burn.w;
            w.tmrUpdateButton->stop();
            w.show();
            w.m.msProjectFullPath = project;
            ASSERT_NE(w.ShowProjectSummary(project), nullptr);
            ui.answers = {vbYes};
            // Only the erase question triggers the swap. The refusal comes up through this handler
            // too, and a second swap would fail because Aside already exists.
            ui.onPrompt = [&](const QString& prompt) {
                if (r.atQuestion && prompt.contains(QStringLiteral(" holds data. ")))
                    swap();
            };
            // By this caption the site has been listed, so what is tested from here on is the
            // reading of the files.
            const auto connection = QObject::connect(&w, &frmOmbrell::CurrentActionShown, [&](const QString& c) {
                if (!r.atQuestion && c == QStringLiteral("Adding Files and Folders..."))
                    swap();
            });
            QTest::mouseClick(w.cmdBurn, Qt::LeftButton);
            QObject::disconnect(connection);
            QStringList prompts;
            for (const auto& s : ui.shown)
                prompts << s.prompt;
            if (r.atQuestion) {
                // The erase question and then the refusal: the folder has to be looked at again
                // after the answer, since it was still real when the question came up.
                EXPECT_EQ(ui.shown.size(), 2u) << prompts.join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(ui.shown.size() == 2 &&
                            ui.shown[1].prompt.startsWith(QStringLiteral(
                                "Cannot burn the selected project to disc. The project's WebRoot (output) folder "
                                "is no real folder inside the project's folder.")))
                    << prompts.join(QLatin1Char('|')).toStdString();
            } else {
                // The erase question alone. A second box would mean that the swap was taken for a
                // change of the site's files.
                EXPECT_EQ(ui.shown.size(), 1u) << prompts.join(QLatin1Char('|')).toStdString();
            }
        }
        // Searches the raw bytes of the image, as file contents are stored there as they are. This
        // needs no isoinfo, so it runs on each machine.
        EXPECT_TRUE(ReadAll(target).indexOf("dear diary") < 0);
        if (r.atQuestion) {
            // The user had agreed to erase, yet a burn refused afterwards must leave the old image
            // byte for byte.
            EXPECT_EQ(ReadAll(target), old);
            continue;
        }
        const auto listing = discListing(target);
        if (!listing)
            GTEST_SKIP() << "isoinfo is not installed";
        EXPECT_TRUE(listing->contains(QStringLiteral("/Images/a.jpg")))
            << listing->join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(listing->contains(QStringLiteral("/secret-diary.txt")));
    }
}
