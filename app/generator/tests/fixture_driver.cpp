/*
 * Sets up a project in a temporary folder, fills it with computed photos and runs the real
 * generator on it. The constructor prepares settings, folders and the image editor; photos are
 * then added, and build() makes a generator with a host that forwards its requests and calls the
 * test's hook at each yield. Project and output folder outlast a build, so a second one meets the
 * results of the first. The static readers at the end inspect what was written.
 */
#include "fixture_driver.h"

#include "EveryOutputOn.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsCatalog.h"
#include "model/clsColumns.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTransitions.h"
#include "model/clsTripReport.h"
#include "platform/imaging/Picture.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Answers the generator's requests with the program's own functions and the fixture's editor. It
// keeps references to the generator and the editor, so both must be alive whenever it is called.
class YieldHook : public abiGeneratorHost {
public:
    YieldHook(clsGenerate& g, std::function<void(clsGenerate&)> f, clsImageEditor& ed)
        : gen(g), fn(std::move(f)), editor(ed)
    {}
    QString GetRelativeUrl(const QString& target, const QString& fromFolder) override
    {
        // The leading :: selects the free function; without it the name would resolve to this
        // override and recurse endlessly.
        return ::GetRelativeUrl(target, fromFolder);
    }
    QString GetOutLogPath() override { return ::GetOutLogPath(); }
    QString GetScaledSize(const QString& file, int32_t cw, int32_t ch, int32_t& w, int32_t& h, int32_t& uw, int32_t& uh,
                          bool bLimit, double d) override
    {
        return editor.GetScaledSize(file, cw, ch, w, h, uw, uh, bLimit, d);
    }
    void DoEvents() override
    {
        // Pending events run before the hook, so the hook sees their effects. The test on fn
        // matters because calling an empty std::function throws.
        QCoreApplication::processEvents();
        if (fn)
            fn(gen);
    }
    clsGenerate& gen;
    std::function<void(clsGenerate&)> fn;
    clsImageEditor& editor;
};

// The seed shifts the colour gradients so that photos of one size still differ. For 640 by 480 and
// seed 2, the pixel at (320, 240) gets red 127 + 80 = 207, green 127 + 26 = 153 and blue 562 % 256
// = 50.
QImage photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255 / w + seed * 40) % 256, (y * 255 / h + seed * 13) % 256, (x + y + seed) % 256));
    return img;
}
} // namespace

SiteProject::SiteProject()
{
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates"));
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    // The trailing slash is needed because file names are appended to these folders by plain
    // concatenation.
    srcFolder = dir.filePath(QStringLiteral("Photos")) + QLatin1Char('/');
    projectFolder = dir.filePath(QStringLiteral("Projects/Summer Trip")) + QLatin1Char('/');
    QDir().mkpath(srcFolder);
    project.setProjectName(QStringLiteral("Summer Trip"));
    // The ampersand, quotes, angle brackets and accented letters in these texts show up pages that
    // skip escaping or mangle the encoding.
    project.setProjectTitle(QStringLiteral("Summer & \"Sun\" – Été"));
    project.setProjectDesc(QStringLiteral("Two weeks <by> the sea."));
    project.setPreparedBy(QStringLiteral("Ann O'Neil"));
    project.setProjectDate(QDateTime(QDate(2024, 7, 14), QTime(10, 0)));
    project.setDatePrepared(QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
    project.InitOutFolders(projectFolder);
    webRoot = project.clsHomePage()->OutFolder();
    SwitchEveryOutputOn(project);
    project.clsHomePage()->setShowBrowserRecs(true);
    // A three-column project index and a slide show through two transitions.
    project.clsCatalog()->setSelColumnFmt(ThreeColumn_kvq);
    // Columns count from 1 and this array from 0, hence the i - 1 below; Count() must not exceed
    // the three entries here.
    const int32_t columnTypes[] = {TitleType_kvq, FilenameDate_kvq, ThumbnailType_kvq};
    const auto columns = project.clsCatalog()->Columns(ThreeColumn_kvq);
    for (int32_t i = 1; i <= columns->Count(); ++i) {
        columns->Item(i)->setColumnType(columnTypes[i - 1]);
        columns->Item(i)->setSelected(true);
    }
    const auto show = project.clsSlideShow();
    show->setUseTransitions(true);
    show->setInterval(QStringLiteral("1"));
    show->clsTransitions()->Clear();
    show->clsTransitions()->Add(QStringLiteral("Fade"),
                                QStringLiteral("progid:DXImageTransform.Microsoft.Fade(duration=1,overlap=1.0)"));
    show->clsTransitions()->Add(QStringLiteral("Iris"),
                                QStringLiteral("progid:DXImageTransform.Microsoft.Iris(irisstyle=CIRCLE)"));
    CreateOutputFolders(project, 0, true);
    projectFile = projectFolder + QStringLiteral("Summer Trip.qxz");
    QFile f(projectFile);
    // Opening a QFile creates the file but not its folder, so this follows CreateOutputFolders. A
    // failed open is passed over silently.
    if (f.open(QIODevice::WriteOnly))
        f.write("project file\r\n");
    // The three views are declared before the editor, so they are destroyed after it and its
    // pointers stay valid for its whole life.
    editor.InitImageEditor(nullptr, &input, &cache, &background);
}

// The path override lives outside this object and would otherwise carry over into the next test.
// The temporary folder is removed by its own destructor, last of the members because it is
// declared first.
SiteProject::~SiteProject()
{
    SetAppPathOverride(QString());
}

std::shared_ptr<clsImage> SiteProject::addPhoto(const QString& relPath, int w, int h, const char* format,
                                                const QString& title, const QString& desc)
{
    const QString path = srcFolder + relPath;
    QDir().mkpath(QFileInfo(path).path());
    // The seed is the image count before the addition, so the first photo has seed 0 and key K1,
    // the second seed 1 and key K2.
    const QImage img = photo(w, h, project.clsImages()->Count());
    const QByteArray fmt(format);
    // Qt's QImage cannot write GIF, so that format needs the Picture path. A format other than
    // these three ends up as BMP data, whatever the extension of relPath.
    if (fmt == "gif" || fmt == "png" || fmt == "jpg") {
        imaging::Picture p;
        p.SetHandle(img);
        p.SetSaveFileName(path);
        p.SetSaveFileType(fmt == "gif"   ? imaging::kitFileGif
                          : fmt == "png" ? imaging::kitFilePng
                                         : imaging::kitFileJpeg);
        p.Save();
    } else {
        img.save(path, "BMP");
    }
    // Only the last part is the name, so "a.jpg" and "more/a.jpg" enter the model under one name
    // with different paths.
    const QString name = QFileInfo(path).fileName();
    return project.clsImages()->Add(name, path, title, desc,
                                    QStringLiteral("K%1").arg(project.clsImages()->Count() + 1));
}

void SiteProject::addStandardPhotos()
{
    addPhoto(QStringLiteral("Beach day.jpg"), 640, 480, "jpg", QStringLiteral("Beach day"),
             QStringLiteral("Sand\r\nand sun"));
    // In a URL, # and % need encoding, and the title's final backslash would swallow the closing
    // quote of a script string.
    addPhoto(QStringLiteral("Bob's #1 100%.jpg"), 480, 640, "jpg", QStringLiteral("Bob's \\"));
    addPhoto(QStringLiteral("été.jpg"), 800, 600, "jpg", QStringLiteral("Été"));
    // The quote in the name would end an HTML attribute, and the title would close a script block,
    // if either were written unescaped.
    addPhoto(QStringLiteral("x\" onerror=\"y.jpg"), 300, 200, "jpg",
             QStringLiteral("</script><script>alert(1)</script>"));
    addPhoto(QStringLiteral("a');alert(1);b.png"), 200, 300, "png");
    // Four photos share the stem "a", two of them the whole name, which exercises the unique
    // output names.
    addPhoto(QStringLiteral("a.jpg"), 400, 300, "jpg", QStringLiteral("First a"));
    addPhoto(QStringLiteral("more/a.jpg"), 300, 400, "jpg", QStringLiteral("Second a"));
    addPhoto(QStringLiteral("a.bmp"), 320, 240, "bmp", QStringLiteral("Bitmap a"));
    addPhoto(QStringLiteral("a.gif"), 120, 90, "gif", QStringLiteral("Gif a"));
    // These stems resemble index page names, so their picture pages must not displace an index
    // page.
    addPhoto(QStringLiteral("index.jpg"), 500, 375, "jpg", QStringLiteral("Not an index"));
    addPhoto(QStringLiteral("index2.png"), 256, 256, "png", QStringLiteral("Not a page"));
    auto all = addPhoto(QStringLiteral("Every setting.jpg"), 900, 700, "jpg", QStringLiteral("Every setting"));
    all->setCrop(true);
    // The crop stays inside the 900 by 700 photo: 50 + 700 = 750 across and 40 + 500 = 540 down.
    all->setCropL(50);
    all->setCropT(40);
    all->setCropW(700);
    all->setCropH(500);
    all->setRotate(true);
    all->setRotateSelAngle(1);
    all->setMirrorHoriz(true);
    all->setFlipVert(true);
    all->setNegative(true);
    all->setBlackAndWhite(true);
    all->setBrightness(true);
    all->setBrightnessLevel(20);
    all->setContrast(true);
    all->setContrastLevel(15);
    all->setColor(true);
    all->setColorRedLevel(10);
    all->setColorGreenLevel(-5);
    all->setColorBlueLevel(5);
    all->setGamma(true);
    all->setGammaLevel(1.4f);
    all->setSharpen(true);
    all->setSharpenLevel(3);
}

bool SiteProject::build(const std::function<void(clsGenerate&)>& during)
{
    // A new generator for each run starts with fresh counters and a fresh record of produced
    // files. It must exist before the host, which binds a reference to it, and both stay
    // afterwards for tests to query.
    gen = std::make_unique<clsGenerate>();
    host = std::make_unique<YieldHook>(*gen, during, editor);
    gen->InitializeGenerator(&parent, &project, &editor, &inner, &outer, &label);
    gen->setHost(host.get());
    gen->setDeleteOutputForDisabledOptions(project.DeleteUnusedOutput());
    gen->setProjectFullPath(projectFile);
    ok = gen->Generate(outerSteps, true);
    return ok;
}

QString SiteProject::readText(const QString& path)
{
    QFile f(path);
    // The marker text tells an unreadable file from an empty one. Without the Text flag, line ends
    // arrive as stored.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

QByteArray SiteProject::bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SiteProject::files(const QString& folder)
{
    // Hidden files are listed too, so that leftovers with a leading dot show up; a folder that
    // does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
