// Photos of which only the name is there: whole builds name them for what they are.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"
#include "model/clsImages.h"
#include "write_bound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

// A photo of which only the name is there, with a FIFO, a folder or a device behind it:
// every output of it is an error naming it as no regular file, and the build goes on to
// its end without waiting on it.
TEST(OutputImages, APhotoThatIsNoRegularFileIsNamedAsSuchByEveryOutput)
{
    const testenv::WriteBound bound(rlim_t(64) << 20, 300); // three builds
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
        {"a link to a device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SiteProject s;
        s.addPhoto(QStringLiteral("Good.jpg"), 90, 60, "jpg");
        const QString photo = s.srcFolder + QStringLiteral("x.jpg");
        ASSERT_TRUE(c.make(photo));
        s.project.clsImages()->Add(QStringLiteral("x.jpg"), photo, QStringLiteral("x"), QString(),
                                   QStringLiteral("K%1").arg(s.project.clsImages()->Count() + 1));
        s.build();
        EXPECT_GT(s.gen->ErrorCount(), 0);
        const QString log = SiteProject::readText(GetOutLogPath());
        const QString named = QStringLiteral("'") + photo + QStringLiteral("' is no regular file.");
        int errors = 0, namedErrors = 0;
        for (const QString& line : log.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("Error")) && line.contains(QStringLiteral("'x.jpg'"))) {
                ++errors;
                namedErrors += line.contains(named);
            }
        EXPECT_GE(errors, 4) << log.toStdString();
        EXPECT_EQ(namedErrors, errors) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Permission denied"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("file.. "))) << "one full stop ends the line's sentence";
    }
}
