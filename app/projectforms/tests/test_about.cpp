/*
 * Checks the About box, its start of a system information program and its reading of key values,
 * without touching the desktop. Links and help pages go to a recording launcher, and the pages lie
 * in a temporary folder. Programs are looked up on a replaced PATH, and key values come from a
 * map. The launcher, PATH and the key value source are shared by the whole process, so each test
 * that changes one puts it back before it ends.
 */
#include "TessalyVersion.h"
#include "app/projectforms/frmAbout.h"
#include "common/modSysInfo.h"
#include "app/shell/modSlideShow.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>

namespace {
using FakeLauncher = RecordingShellLauncher;

// The destructor sets the launcher to null before `fake` is destroyed, so no pointer to it is left
// behind. It doesn't restore an earlier launcher, so two of these must not be nested.
struct ScopedLauncher {
    FakeLauncher fake;
    ScopedLauncher() { filetool::SetShellLauncher(&fake); }
    ~ScopedLauncher() { filetool::SetShellLauncher(nullptr); }
};

// A help folder with an index and one topic.
struct HelpFolder {
    QTemporaryDir dir;
    QString helpFile;
    // Only the pages under help/ are created. Tessaly.chm is just a path, as the form is expected
    // to find help/index.html and the topics beside it.
    HelpFolder()
    {
        QDir(dir.path()).mkdir(QStringLiteral("help"));
        for (const char* page : {"index.html", "3038.html", "2016.html"}) {
            QFile f(dir.filePath(QStringLiteral("help/") + QLatin1String(page)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
        helpFile = dir.filePath(QStringLiteral("Tessaly.chm"));
    }
};

struct ScopedPath {
    QByteArray old = qgetenv("PATH");
    explicit ScopedPath(const QString& path) { qputenv("PATH", QFile::encodeName(path)); }
    ~ScopedPath() { qputenv("PATH", old); }
};

// ASSERT_TRUE leaves only this helper, not the calling test. The file is closed before it is made
// executable, because Linux refuses to run a program that is still open for writing.
void writeProgram(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Looks values up under "key|value", such as "K|PATH", and ignores the root key. On a miss it
// returns false and leaves `out` as it was.
class MapSource : public abiKeyValueSource {
public:
    std::map<QString, QByteArray> values;
    bool ReadValue(int32_t, const QString& key, const QString& value, QByteArray& out) override
    {
        const auto it = values.find(key + '|' + value);
        if (it == values.end())
            return false;
        out = it->second;
        return true;
    }
};
} // namespace

TEST(AboutBox, CaptionTitlesVersionAndLink)
{
    HelpFolder help;
    frmAbout f;
    f.setHelpFile(help.helpFile);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("About ") + ShellAppTitle());
    EXPECT_EQ(f.lblTitle[0]->text(), ShellAppTitle());
    EXPECT_EQ(f.lblTitle[1]->text(), ShellAppTitle());
    // The second title label lies 2 pixels left of and 3 above the first, with the same text.
    EXPECT_EQ(f.lblTitle[1]->x() + 2, f.lblTitle[0]->x());
    EXPECT_EQ(f.lblTitle[1]->y() + 3, f.lblTitle[0]->y());
    EXPECT_EQ(f.lblVersion->text(), QStringLiteral("v") + QLatin1String(tessalyversion::kText));
    EXPECT_FALSE(f.lblCopyright->text().isEmpty());
    const QString index = QDir(help.dir.path()).filePath(QStringLiteral("help/index.html"));
    EXPECT_EQ(f.lblWebSiteUrl->text(), QUrl::fromLocalFile(index).toString());
    EXPECT_TRUE(f.lblWebSiteUrl->font().underline());
    EXPECT_EQ(f.cmdContactInfo->text(), QStringLiteral("&Support"));
    EXPECT_EQ(f.cmdSysInfo->text(), QStringLiteral("&System Info..."));
}

TEST(AboutBox, LinkHoversBoldAndOpensOnlyTheHelpIndex)
{
    ScopedLauncher launcher;
    HelpFolder help;
    frmAbout f;
    f.setHelpFile(help.helpFile);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.lblWebSiteUrl, &enter);
    EXPECT_TRUE(f.lblWebSiteUrl->font().bold());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.lblWebSiteUrl, &leave);
    EXPECT_FALSE(f.lblWebSiteUrl->font().bold());
    QTest::mouseClick(f.lblWebSiteUrl, Qt::LeftButton);
    const QString index = QDir(help.dir.path()).filePath(QStringLiteral("help/index.html"));
    // Comparing the whole list also shows that hovering opened nothing. The opened address is
    // fully encoded, while the label shows the readable form, so a space would differ between the
    // two.
    EXPECT_EQ(launcher.fake.opened, QStringList{QUrl::fromLocalFile(index).toString(QUrl::FullyEncoded)});
    QTest::mouseClick(f.cmdContactInfo, Qt::LeftButton);
    QTest::mouseClick(f.cmdAttributions, Qt::LeftButton);
    ASSERT_EQ(launcher.fake.opened.size(), 3);
    EXPECT_TRUE(launcher.fake.opened[1].endsWith(QStringLiteral("help/3038.html")));
    EXPECT_TRUE(launcher.fake.opened[2].endsWith(QStringLiteral("help/2016.html")));
    // Enter and Escape both close the box.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    f.show();
    QTest::keyClick(f.cmdOK, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
}

TEST(AboutBox, StartSysInfoFindsStartsOrSaysUnavailable)
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");
    // The broken program holds exactly 10 bytes, 0x7f and nine letters. Its literal is split after
    // \x7f because the E that follows would otherwise be read as another hex digit.
    struct Case {
        const char* name;
        const char* program; // written into the folder, or none
        QByteArray body;
        bool started;
        QString message;
    } cases[] = {
        {"kinfocenter found",
         "kinfocenter",
         "#!/bin/sh\necho started > '" + QFile::encodeName(marker) + "'\n",
         true,
         {}},
        {"hardinfo that cannot start", "hardinfo",
         QByteArray("\x7f"
                    "ELFbroken",
                    10),
         false, unavailable},
        {"none installed",
         nullptr,
         {},
         false,
         unavailable + QStringLiteral("\r\n\r\nNeither hardinfo nor kinfocenter is installed.")},
    };
    for (const Case& c : cases) {
        // Clears the program and the marker of the case before, as both lie in this folder. A
        // marker left over would make the later cases look started.
        QDir(bin.path()).removeRecursively();
        QDir().mkpath(bin.path());
        if (c.program)
            writeProgram(bin.filePath(QLatin1String(c.program)), c.body);
        // With this folder as the whole PATH, programs installed on the machine can't be found.
        // The script still runs, as it names /bin/sh in full and echo is built into the shell.
        ScopedPath path(bin.path());
        ScopedScriptedUi ui;
        frmAbout::StartSysInfo();
        // The program runs on its own, so the marker may appear late. The wait ends when it
        // exists, or after 100 rounds of 20 ms, about 2 seconds.
        if (c.started) {
            for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
                QTest::qWait(20);
        }
        EXPECT_EQ(QFile::exists(marker), c.started) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.ui.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(ui.ui.shown.size(), 1u) << c.name;
            EXPECT_EQ(ui.ui.shown[0].prompt, c.message) << c.name;
            EXPECT_EQ(ui.ui.shown[0].style, vbOKOnly) << c.name;
        }
    }
}

TEST(AboutBox, GetKeyValueOverASource)
{
    QString value = QStringLiteral("old");
    EXPECT_FALSE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("V"), value));
    EXPECT_EQ(value, QString()); // no keys on this platform
    MapSource src;
    // 14 bytes are the 13 characters of the path and a closing NUL, which must not reach the
    // result.
    src.values["K|PATH"] = QByteArray("/usr/bin/tool\0", 14);
    src.values["K|Plain"] = "text";
    // One byte over the limit: 1024 bytes are read, while 1025 make the call fail and empty the
    // result.
    src.values["K|Big"] = QByteArray(1025, 'x');
    src.values["K|Full"] = QByteArray(1024, 'y');
    SetKeyValueSource(&src);
    EXPECT_TRUE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("PATH"), value));
    EXPECT_EQ(value, QStringLiteral("/usr/bin/tool"));
    EXPECT_TRUE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("Plain"), value));
    EXPECT_EQ(value, QStringLiteral("text"));
    EXPECT_TRUE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("Full"), value));
    EXPECT_EQ(value.size(), 1024);
    EXPECT_FALSE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("Big"), value));
    EXPECT_EQ(value, QString());
    EXPECT_FALSE(frmAbout::GetKeyValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("None"), value));
    // `src` is a local, so the source must be taken out before the test returns.
    SetKeyValueSource(nullptr);
}
