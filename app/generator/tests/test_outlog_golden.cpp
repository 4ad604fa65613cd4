/*
 * Runs a small gallery build with logging on and compares the whole output log, character by
 * character, with a stored golden file. The time in the log's header and the path of the template
 * folder depend on the run, so both are replaced by fixed words first. The log is read after
 * EndOutLog.
 */
#include "fixture_generator.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Masked(QString log)
{
    // One or two spaces may stand before the dash. The dot does not match a line end, so the
    // greedy part takes just the rest of the header line.
    static const QRegularExpression times(QStringLiteral("(Template Output Log  ?- ).*\\.\\r\\n"));
    return log.replace(times, QStringLiteral("\\1<time>.\r\n"));
}

} // namespace

// A small gallery build whose index template has a tag the fill does not know and a
// picture tag in the wrong place; each is logged once although there are two pages.
TEST(OutLogGolden, SmallBuildWithAMissingAndAMisplacedTag)
{
    GenFixture fx(3);
    GenGallery& g = fx.project.Galleries[0];
    const QString tmplDir = fx.dir.filePath(QStringLiteral("Templates"));
    QDir().mkpath(tmplDir);
    // The file closes when the lambda returns, so its text is on disc before the build reads the
    // template.
    auto write = [&](const char* name, const char* text) {
        QFile f(tmplDir + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    g.TmpFiles << GenTmpFile{g.IndexPageTmpName,
                             write("IndexPageTmpHR.html", "<p><!--@PageTitle--><!--@Galery--><!--@ImageSrc--></p>"),
                             TemplateFile_zqk,
                             {}}
               << GenTmpFile{g.PicturePageTmpName,
                             write("PicturePageTmpHR.html", "<img src=\"<!--@ImageSrc-->\">"),
                             TemplateFile_zqk,
                             {}};
    // One row of two pictures per page: three images make index pages of 2 and 1.
    g.ImagesPerRow = 2;
    g.RowsPerPage = 1;

    clsGenerate& gen = fx.gen;
    gen.DeleteOutLog();
    gen.StartOutLog();
    gen.LoadDefaultItemTemplates();
    gen.setLogAlways(true);
    gen.WriteOutLog(QStringLiteral("Building 'HR' Gallery"), 0, false);
    gen.setLogAlways(false);
    gen.GenGallery(g);
    gen.EndOutLog();

    const QString got = Masked(fx.readText(fx.host.logPath)).replace(tmplDir, QStringLiteral("<templates>"));
    QFile golden(testenv::sourceDir() + QStringLiteral("/app/generator/tests/data/OutLog_golden.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(got.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
}
