/*
 * Generates a small project from the templates in the source tree, using picture names full of
 * quotes, markup and link characters, then reads back the written pages to look for leftover tags,
 * text that escaped its place and links to resources that do not exist. Two further tests generate
 * nothing: one checks the numbered list of transitions, the other the copy of the templates beside
 * the built program. The two helpers derive a template's path from its name, so each file list is
 * built from the same strings the project holds as template names.
 */
#include "fixture_generator.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The trailing slash is part of the result, because callers append a file name directly.
QString TemplatesDir()
{
    return testenv::sourceDir() + QStringLiteral("/templates/Templates/");
}

GenTmpFile FileItem(const QString& name)
{
    return {name, TemplatesDir() + name + QStringLiteral(".html"), TemplateFile_zqk, {}};
}

} // namespace

// Every installed template is filled at its own level without an unknown or misplaced
// tag, and the pages refer only to resources that are installed with them.
TEST(AuthoredTemplates, BuildCleanlyAndReferToInstalledResources)
{
    // Five pictures here and the four added below make nine, which the page count at the end
    // relies on.
    GenFixture fx(5);
    // Names that must neither break a page nor put script of their own into it.
    fx.addImage(QStringLiteral("x\" onerror=\"y.jpg"), QStringLiteral("x\" onerror=\"y"));
    // The file name would end a quoted script string, and the title would close the script element
    // around it.
    fx.addImage(QStringLiteral("a');alert(1);b.jpg"), QStringLiteral("</script><script>alert(1)</script>"));
    // The title ends in a backslash, which would escape the closing quote of a script string, and
    // the description adds a raw line break. The file name holds the characters a link has to
    // encode.
    fx.addImage(QStringLiteral("Bob's #1 100%.jpg"), QStringLiteral("Bob's \\"), QStringLiteral("two\nlines\\"));
    fx.addImage(QStringLiteral("été.jpg"), QStringLiteral("Été"));
    GenProjectData& p = fx.project;
    p.ProjectTitleDisplay = QStringLiteral("Été à Paris");
    for (GenGallery& g : p.Galleries) {
        g.Generate = g.UseTemplate = true;
        g.TmpFiles = {FileItem(g.IndexPageTmpName), FileItem(g.PicturePageTmpName)};
        g.Desc = g.Filename = true;
        // Two by two gives four thumbnails a page, so nine pictures need three index pages (4 + 4
        // + 1).
        g.ImagesPerRow = 2;
        g.RowsPerPage = 2;
    }
    p.Catalog.IndexPageTmpName = QStringLiteral("IndexPageTmpCAT");
    p.Catalog.PicturePageTmpName = QStringLiteral("PicturePageTmpCAT");
    p.Catalog.TmpFiles = {FileItem(p.Catalog.IndexPageTmpName), FileItem(p.Catalog.PicturePageTmpName)};
    p.Catalog.Columns = {{TitleType_kvq, true}, {FilenameDate_kvq, true}, {ThumbnailType_kvq, true}};
    p.Catalog.PicPageNavOption = BackButtonOnlyWPopUpScript_zqk;
    p.TripReport.IndexPageTmpName = QStringLiteral("IndexPageTmpTR");
    p.TripReport.PicturePageTmpName = QStringLiteral("PicturePageTmpTR");
    p.TripReport.TmpFiles = {FileItem(p.TripReport.IndexPageTmpName), FileItem(p.TripReport.PicturePageTmpName)};
    // The slide show keeps the template name it already has; only its file list is set here.
    p.SlideShow.TmpFiles = {FileItem(p.SlideShow.IndexPageTmpName)};
    p.SlideShow.UseTransitions = true;
    p.SlideShow.Transitions = {QStringLiteral("progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)")};

    clsGenerate& gen = fx.gen;
    gen.StartOutLog();
    gen.LoadDefaultItemTemplates();
    gen.GenProjectIndex();
    gen.GenTripReport();
    gen.GenSlideShow();
    for (GenGallery& g : p.Galleries)
        gen.GenGallery(g);
    // The log is ended before the counts are checked. Its text is read only if the check fails, to
    // serve as the message.
    gen.EndOutLog();
    EXPECT_EQ(gen.ErrorCount(), 0) << fx.readText(fx.host.logPath).toStdString();
    EXPECT_EQ(gen.WarningCount(), 0);

    // The capture stops at a quote, # or ?, so a reference such as style.css?v=1 is looked up as
    // style.css.
    static const QRegularExpression resourceRef(QStringLiteral("(?:src|href)=\"Resources/([^\"#?]+)\""));
    int pages = 0;
    // The search covers every folder below the root, so any additional HTML file there would upset
    // the page total.
    QDirIterator it(fx.root(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString html = fx.readText(path);
        ++pages;
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>"))) << path.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << path.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("name=\"viewport\""))) << path.toStdString();
        // A remaining tag opener means that a template tag was not filled.
        EXPECT_FALSE(html.contains(QStringLiteral("<!--@"))) << path.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("\" onerror=\""))) << path.toStdString();
        // This text may not appear even as a visible title, so at least one of its characters must
        // be written in another form.
        EXPECT_FALSE(html.contains(QStringLiteral("alert(1)"))) << path.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("</script><script>"))) << path.toStdString();
        auto refs = resourceRef.globalMatch(html);
        while (refs.hasNext()) {
            const QString file = refs.next().captured(1);
            // The lookup goes to the source templates, not to the output folder, so it does not
            // depend on resources being copied.
            EXPECT_TRUE(QFile::exists(TemplatesDir() + QStringLiteral("Resources/") + file))
                << file.toStdString() << " in " << path.toStdString();
        }
    }
    // Three galleries of three index pages and nine picture pages, the index and trip
    // report of one index page and nine picture pages, and the slide show.
    EXPECT_EQ(pages, 3 * 12 + 2 * 10 + 1);
    // On disk the names keep their special characters and only the extension changes; encoding
    // belongs to the links alone.
    for (const char* page : {"HighRes/Bob's #1 100%.html", "Index/été.html", "TripReports/a');alert(1);b.html"})
        EXPECT_TRUE(QFile::exists(fx.root() + QString::fromUtf8(page))) << page;
    // The picture with # and % in its name is the eighth of nine, so at four a page it is on the
    // second page. Its link needs %27 for the quote, %20 for the space, %23 for # and %25 for the
    // percent sign.
    const QString gallery = fx.readText(fx.root() + QStringLiteral("HighRes/index2.html"));
    EXPECT_TRUE(gallery.contains(QStringLiteral("<a href=\"Bob%27s%20%231%20100%25.html\">"))) << gallery.toStdString();
}

TEST(AuthoredTemplates, TransitionCatalogueNamesEveryEntry)
{
    QFile ini(TemplatesDir() + QStringLiteral("Transitions.ini"));
    // Text mode turns CRLF into a plain newline, which both the line-end anchor and the newline
    // searches below depend on.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(ini.readAll());
    static const QRegularExpression count(QStringLiteral("^tCount=(\\d+)$"), QRegularExpression::MultilineOption);
    // Without a tCount line the capture is empty and converts to 0, so the next check stops the
    // test.
    const int n = count.match(text).captured(1).toInt();
    ASSERT_GT(n, 0);
    for (int i = 1; i <= n; ++i) {
        // The newline ties the key to the start of a line, and the equals sign keeps n1 from
        // matching n10.
        EXPECT_TRUE(text.contains(QStringLiteral("\nn%1=").arg(i))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("\nt%1=progid:DXImageTransform.Microsoft.").arg(i))) << i;
    }
}

TEST(AuthoredTemplates, InstalledBesideTheProgramWithTheTransitionsPreview)
{
    // The path starts at the running test program, so the templates must have been put in the
    // sibling bin folder beforehand.
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Templates/");
    for (const char* name : {"IndexPageTmpHR.html", "PicturePageTmpTR.html", "IndexPageTmpSS.html", "Transitions.ini",
                             "Resources/style.css", "Resources/transitions.js", "Resources/next.png"})
        EXPECT_TRUE(QFile::exists(installed + QLatin1String(name))) << name;
    QFile preview(installed + QStringLiteral("TransitionPreview.html"));
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(preview.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("var ssTransitions")));
    // The placeholder must have given way to the script itself, whose variable is looked for just
    // above.
    EXPECT_FALSE(text.contains(QStringLiteral("@TRANSITIONS_JS@")));
    const qsizetype select = text.indexOf(QStringLiteral("<select id=\"list\">"));
    const qsizetype marker = text.indexOf(QStringLiteral("<!--@TransitionList-->"));
    // A missing text gives index -1, so these three comparisons also fail if the list, the marker
    // or the closing tag is absent.
    ASSERT_GT(select, 0);
    EXPECT_GT(marker, select);
    EXPECT_LT(marker, text.indexOf(QStringLiteral("</select>")));
}
