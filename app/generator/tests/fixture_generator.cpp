/*
 * Sets up a generator with a filled-in project and a host whose answers need no photo on disc. The
 * GenFixture constructor fills the project, makes output folders below root(), adds the images and
 * last hands the project, host and measurer to the generator by address. Tests then change the
 * project, which the generator reaches through that pointer. FakeHost works out links from path
 * strings alone and sizes from its own table, so results are the same on every machine.
 */
#include "fixture_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Drops the folders both paths start with, climbs out of the rest of fromFolder with "../" and
// goes down into the rest of the target's folder. From /r/HighRes to /r/Images/Small/a.jpg one
// part is shared, which gives ../Images/Small/a.jpg.
QString FakeHost::GetRelativeUrl(const QString& target, const QString& fromFolder)
{
    const QString from = fromFolder.endsWith(QLatin1Char('/')) ? fromFolder : fromFolder + QLatin1Char('/');
    // With no slash in the target, cut is -1: the folder part is then empty and the name is the
    // whole target.
    const int cut = target.lastIndexOf(QLatin1Char('/'));
    const QString targetDir = target.left(cut + 1);
    const QString name = target.mid(cut + 1);
    if (targetDir.compare(from, Qt::CaseInsensitive) == 0)
        return name;
    const QStringList a = from.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList b = targetDir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int common = 0;
    // Parts are compared with case, unlike the whole-folder test above.
    while (common < a.size() && common < b.size() && a[common] == b[common])
        ++common;
    QString url;
    for (int i = common; i < a.size(); ++i)
        url += QStringLiteral("../");
    for (int i = common; i < b.size(); ++i)
        url += b[i] + QLatin1Char('/');
    return url + name;
}

QString FakeHost::GetScaledSize(const QString& file, int32_t containerW, int32_t containerH, int32_t& w, int32_t& h,
                                int32_t& unscaledW, int32_t& unscaledH, bool, double)
{
    // On an error the size arguments are left as the caller passed them.
    if (!scaleError.isEmpty())
        return scaleError;
    // The lookup ignores the folder, so files of the same name share one size.
    const QSize s = sizes.value(QFileInfo(file).fileName(), defaultSize);
    unscaledW = s.width();
    unscaledH = s.height();
    // A container side of 0 or less sets no bound, and with neither side bound the factor stays 1.
    // The limit arguments are ignored, so a small picture is enlarged to fit.
    double f = 1.0;
    if (containerW > 0)
        f = double(containerW) / s.width();
    // With both sides bound the smaller factor wins: 400 x 300 in 120 x 120 gives min(0.3, 0.4),
    // so 120 x 90.
    if (containerH > 0)
        f = containerW > 0 ? std::min(f, double(containerH) / s.height()) : double(containerH) / s.height();
    // Adding 0.5 before the cut to an integer rounds to the nearest pixel.
    w = int32_t(s.width() * f + 0.5);
    h = int32_t(s.height() * f + 0.5);
    return {};
}

GenFixture::GenFixture(int nImages)
{
    // The log lies beside WebRoot, not in it, so it never shows up among the output files.
    host.logPath = dir.path() + QStringLiteral("/OutLog.txt");
    const QString r = root();
    const char* const sizes[] = {"FullSize", "Large", "Medium", "Small"};
    for (int i = 0; i < 4; ++i) {
        GenImageSize s;
        s.Key = QString::fromLatin1(sizes[i]);
        s.ImageSizeIdx = int16_t(i + 1);
        // Each OutFolder ends in a slash, because file names and subfolders are appended to it
        // directly.
        s.OutFolder = r + QStringLiteral("Images/") + s.Key + QLatin1Char('/');
        project.ImageSizes << s;
    }
    const char* const keys[] = {"HR", "MR", "LR"};
    const char* const folders[] = {"HighRes", "MedRes", "LowRes"};
    // keys and folders are paired by position: HR goes to HighRes, MR to MedRes, LR to LowRes.
    for (int i = 0; i < 3; ++i) {
        GenGallery g;
        g.Key = QString::fromLatin1(keys[i]);
        g.IndexPageTmpName = QStringLiteral("IndexPageTmp") + g.Key;
        g.PicturePageTmpName = QStringLiteral("PicturePageTmp") + g.Key;
        g.OutFolder = r + QString::fromLatin1(folders[i]) + QLatin1Char('/');
        g.OutResourceFolder = g.OutFolder + QStringLiteral("Resources/");
        g.ThumbPageImage = {4, 120, 120};
        g.PicPageImage = {2, 640, 480};
        project.Galleries << g;
    }
    // The settings these tests take for granted; each test changes what it checks.
    for (GenGallery& g : project.Galleries) {
        g.OutPrefix = QStringLiteral("index");
        g.PicPageNavOption = FullNavigation_zqk;
    }
    project.HomePage.Enabled = project.HomePage.Generate = project.HomePage.ShowBrowserRecs = true;
    project.HomePage.OutFilename = QStringLiteral("index.html");
    GenCatalog& cat = project.Catalog;
    cat.OutPrefix = QStringLiteral("index");
    cat.PicPageNavOption = FullNavigation_zqk;
    cat.ImagesPerPage = 20;
    cat.SortOptions = SortNone_kvq;
    cat.SortAscending = true;
    cat.ThumbnailWd = 60;
    cat.TitleMaxLen = 50;
    cat.DescMaxLen = 100;
    cat.TitleFullLen = cat.DescFullLen = true;
    cat.TitleDescOpts = TitleAndDescDiffLines_cat;
    GenTripReport& tr = project.TripReport;
    tr.OutPrefix = QStringLiteral("index");
    tr.PicPageNavOption = FullNavigation_zqk;
    tr.ImagesPerPage = 10;
    tr.TitleLocation = AboveImage_zqk;
    tr.DescLocation = BelowImage_zqk;
    tr.TitleShow = tr.DescShow = tr.UseProjectTitle = true;
    GenSlideShow& ss = project.SlideShow;
    ss.IndexPageTmpName = QStringLiteral("IndexPageTmpSS");
    ss.OutFilename = QStringLiteral("index.html");
    ss.SpaceReservedForText = QStringLiteral("60");
    // The interval stands in two fields and neither is derived from the other here, so a test that
    // changes one has to set both.
    ss.Interval = QStringLiteral("5");
    ss.Interval_MilliSeconds = QStringLiteral("5000");
    ss.AddTitleToList = ss.ShowTitle = ss.BoldTitle = ss.ShowDesc = true;
    ss.DescLocation = SameLineAsTitle_kvq;
    project.HomePage.OutFolder = r;
    project.Catalog.OutFolder = r + QStringLiteral("Index/");
    project.Catalog.OutResourceFolder = project.Catalog.OutFolder + QStringLiteral("Resources/");
    project.TripReport.OutFolder = r + QStringLiteral("TripReports/");
    project.TripReport.OutResourceFolder = project.TripReport.OutFolder + QStringLiteral("Resources/");
    project.SlideShow.OutFolder = r + QStringLiteral("Flex/");
    project.SlideShow.OutResourceFolder = project.SlideShow.OutFolder + QStringLiteral("Resources/");
    // mkpath also makes the parents, so WebRoot and HighRes exist afterwards. Of the image folders
    // only FullSize is made.
    for (const QString& f :
         {QStringLiteral("Images/FullSize"), QStringLiteral("HighRes/Resources"), QStringLiteral("MedRes/Resources"),
          QStringLiteral("LowRes/Resources"), QStringLiteral("Index/Resources"),
          QStringLiteral("TripReports/Resources"), QStringLiteral("Flex/Resources")})
        QDir().mkpath(r + f);
    for (int i = 1; i <= nImages; ++i)
        addImage(QStringLiteral("img%1.jpg").arg(i), QStringLiteral("Title %1").arg(i));
    // These members are declared before gen and so are destroyed after it, which keeps the
    // pointers good for its whole life.
    gen.setProject(&project);
    gen.setHost(&host);
    gen.setMeasurer(&measurer);
}

// Adds only the record: no file is written at InFullPath. The name serves as the key too, so two
// images of one name share a key.
void GenFixture::addImage(const QString& name, const QString& title, const QString& desc)
{
    GenImage img;
    img.Key = name;
    img.Filename = name;
    // Only the last extension goes: a.b.jpg becomes a.b.
    img.FilenameNoExt = QFileInfo(name).completeBaseName();
    img.FilenameConvt = name;
    img.Title = title;
    img.TitleDisplay = title;
    img.Description = desc;
    img.InFullPath = dir.path() + QStringLiteral("/in/") + name;
    project.Images << img;
}

QString GenFixture::readText(const QString& path) const
{
    QFile f(path);
    // A marker instead of an empty string lets a test tell a file that is not there from an empty
    // one.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}
