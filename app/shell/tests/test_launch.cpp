/*
 * Checks the start of Ombrell, the opening of built files and some helpers for outputs, system
 * texts and help. The program folder is pointed at the temporary folder, where a test puts a shell
 * script, a useless file or nothing under Ombrell's name. The script runs as a process of its own,
 * so its result is awaited through a file that it writes. Messages go to the scripted UI, where
 * the tests read their text, title and style.
 */
#include "ShellTestSupport.h"

#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modLaunch.h"
#include "app/shell/modProgramFolders.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "platform/core/Settings.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace {

// A desktop that knows no program for any file.
using NoPrograms = RecordingShellLauncher;

} // namespace

class Launch : public ShellTest {
protected:
    void TearDown() override
    {
        // Both settings outlive a test. The launcher is a local object of the test that sets it,
        // so its pointer must be gone before another test opens something.
        SetAppPathOverride({});
        filetool::SetShellLauncher(nullptr);
        ShellTest::TearDown();
    }
    // A stand-in Ombrell that writes one line per argument, then "end".
    QString installStandIn()
    {
        const QString out = path(QStringLiteral("args.txt"));
        const QString program = path(QStringLiteral("Ombrell"));
        // The brackets show where each argument starts and ends, so one with spaces can be told
        // from several. The script appends to its file, so what an earlier run left there stays in
        // front.
        writeFile(program, QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '") +
                               QFile::encodeName(out) + "'; done\necho end >> '" + QFile::encodeName(out) + "'\n");
        // Without the owner's execute right the script could not be started.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetAppPathOverride(dir.path());
        return out;
    }
    // Looks every 20 ms for up to 10 seconds, as the launch may return before the script has
    // finished. "end" is written last, so half a result is not taken for a whole one. After the
    // time limit the empty result makes the caller's comparison fail.
    static QByteArray waitFor(const QString& file)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const QByteArray b = readFile(file);
            if (b.endsWith("end\n"))
                return b;
            QThread::msleep(20);
        }
        return {};
    }
};

TEST_F(Launch, OmbrellGetsThePathAsOneArgumentOrNone)
{
    const QString out = installStandIn();
    // The spaces and quotation marks would split or change the path if it were put into a command
    // line unquoted.
    const QString project = QStringLiteral("/home/u/My \"Trip\" 2005/Trip file.qxz");
    LaunchOmbrell(project);
    EXPECT_EQ(waitFor(out), QByteArray("[") + project.toUtf8() + "]\nend\n");
    // The old file already ends in "end", so waitFor would return it at once, before the second
    // run had written anything.
    QFile::remove(out);
    // A path of blanks counts as none: the script must get no argument at all, not an empty one,
    // which would show as "[]".
    LaunchOmbrell(QStringLiteral("   "));
    EXPECT_EQ(waitFor(out), QByteArray("end\n"));
    EXPECT_TRUE(scripted().shown.empty());
}

TEST_F(Launch, MissingOrUnrunnableOmbrellIsReported)
{
    SetAppPathOverride(dir.path());
    LaunchOmbrell(QStringLiteral("/a.qxz"));
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt,
              QStringLiteral("Cannot find the Ombrell application. The file has been moved or "
                             "deleted.\r\n\r\n") +
                  path(QStringLiteral("Ombrell")));
    EXPECT_EQ(scripted().shown[0].style, vbExclamation);
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Tessaly"));

    // Now the file exists, but writeFile gives it no execute right, so the start itself fails and
    // a different message is due.
    writeFile(path(QStringLiteral("Ombrell")), "not a program");
    LaunchOmbrell(QStringLiteral("/a.qxz"));
    ASSERT_EQ(scripted().shown.size(), 2u);
    // Only the beginning and the end are compared; the reason between them is left open.
    EXPECT_TRUE(scripted().shown[1].prompt.startsWith(QStringLiteral("Could not open the Ombrell.\r\n\r\n")));
    EXPECT_TRUE(scripted().shown[1].prompt.endsWith(QStringLiteral(")\r\n\r\n") + path(QStringLiteral("Ombrell"))));
}

TEST_F(Launch, OpeningOutputs)
{
    NoPrograms desktop;
    filetool::SetShellLauncher(&desktop);
    const QString page = path(QStringLiteral("index.qqq"));
    OpenOutputFile(page, 0, QStringLiteral("Slide Show"));
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt, QStringLiteral("Cannot find the Slide Show output file.\r\n\r\n") + page +
                                              QStringLiteral("\r\n\r\nThis file has not been built yet."));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Open Output File"));
    // The missing file is reported before the mouse pointer is ever changed.
    EXPECT_TRUE(scripted().pointerHistory.empty());

    // No program for the type: the question, and No opens nothing.
    writeFile(page, "x");
    scripted().answers = {vbNo};
    OpenOutputFile(page, 0, QStringLiteral("Slide Show"));
    ASSERT_EQ(scripted().shown.size(), 2u);
    EXPECT_EQ(scripted().shown[1].prompt,
              QStringLiteral("Your computer has no application registered\r\nfor opening files with the 'qqq' file "
                             "extension.\r\n\r\nWould you like to try to find an application\r\nto open this file?"));
    EXPECT_EQ(scripted().shown[1].title, QStringLiteral("Open File"));
    // The pointer must be back to normal after the answer No.
    EXPECT_EQ(scripted().MousePointer(), vbDefault);
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(Launch, BuiltOutputsAndSystemTexts)
{
    // Without a project the flags keep what the caller put in, which starting from True makes
    // visible.
    bool v[6] = {true, true, true, true, true, true};
    GetBuiltOutputs(nullptr, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(std::count(v, v + 6, true), 6);

    clsProject project;
    project.setProjectName(QStringLiteral("Trip"));
    project.InitOutFolders(path(QStringLiteral("Trip/")));
    const QString slides = project.clsSlideShow()->OutFNamePage1();
    const QString medium = project.clsGalleries()->Item(QStringLiteral("MR"))->OutFNamePage1();
    for (const QString& f : {slides, medium}) {
        QDir().mkpath(QFileInfo(f).path());
        writeFile(f, "x");
    }
    // The flags are still True from before, so each False below was really written by this call.
    // Only the second and the fourth, the slide show and the medium gallery, have their first page
    // on disk.
    GetBuiltOutputs(&project, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ((std::vector<bool>(v, v + 6)), (std::vector<bool>{false, true, false, true, false, false}));

    // The cases fit a rule that looks at the last two characters only: in "a\r\nb" the line feed
    // is second from the end and goes, while the carriage return before it stays.
    struct {
        const char* in;
        const char* out;
    } strip[] = {{"abc\r\n", "abc"}, {"abc\n", "abc"}, {"ab\rc", "abc"}, {"a\r\nb", "a\rb"}, {"\n", ""}, {"", ""}};
    for (const auto& c : strip)
        EXPECT_EQ(StripTrailingLineBreaks(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
    // The wording depends on the system and its language, so only its presence and its clean end
    // are checked.
    EXPECT_FALSE(GetSystemErrorText(5).isEmpty());
    EXPECT_FALSE(GetSystemErrorText(5).endsWith(QLatin1Char('\n')));
    EXPECT_EQ(GetSystemErrorText(987654), QString());

    EXPECT_FALSE(DiscRecorderIsAvailable());
    struct Yes : DiscRecorderProbe {
        bool RecorderServiceIsAvailable() override { return true; }
    } yes;
    SetDiscRecorderProbe(&yes);
    EXPECT_TRUE(DiscRecorderIsAvailable());
    // The probe is a local object and the fixture does not reset it, so it has to be taken out
    // here.
    SetDiscRecorderProbe(nullptr);
}

// A help topic that cannot be opened: the reason alone, titled as the help system's box.
TEST_F(Launch, AHelpTopicThatCannotBeOpenedShowsTheReason)
{
    const QString missing = path(QStringLiteral("Tessaly.chm"));
    // The help file does not exist, and exactly one message may come of it.
    ShowHelpTopic(0, missing, 2007);
    const auto& shown = scripted().shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, QStringLiteral("The Morrowby help file is missing.\r\n\r\n") + missing);
    EXPECT_EQ(shown[0].title, QStringLiteral("Microsoft Html Help"));
    EXPECT_EQ(shown[0].style, vbExclamation);
}
