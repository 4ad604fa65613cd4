/*
 * Turns the live project model into the plain structs the generator reads, and carries a few
 * results back once a build is done. GenDataFromProject fills one GenProjectData from top to
 * bottom with a helper for each kind of output, and FillPageSet covers the fields that galleries,
 * index and trip report have in common. A part the model lacks is passed over, so its struct keeps
 * its defaults. WriteBackToProject goes the other way and pairs photos and sizes by position but
 * galleries by key, so the model's photo and size lists must keep their order between the two
 * calls.
 */
#include "app/generator/GenModelAdapter.h"

#include "app/imaging/clsImageEdits.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSelImageSize.h"
#include "model/clsSlideShow.h"
#include "model/clsTmpFile.h"
#include "model/clsTransitions.h"
#include "model/clsTripReport.h"
#include "tools/clsFileTool.h"

namespace {

GenSelImageSize Choice(const std::shared_ptr<clsSelImageSize>& sel)
{
    // With no selection the default-constructed choice is returned, so callers need no null test
    // of their own. The index is narrowed to 16 bits, the width the generator's structs use.
    GenSelImageSize s;
    if (sel) {
        s.ImageSizeIdx = static_cast<int16_t>(sel->ImageSizeIdx());
        s.ContainerW = sel->ContainerW();
        s.ContainerH = sel->ContainerH();
    }
    return s;
}

QString Folder(const QString& path)
{
    // Folders enter the generator's data through here so that they share one form;
    // GetHomePageHRef, for one, puts a file name straight behind a path prepared like this.
    return clsFileTool::instance().PreparePath(path);
}

// An output's resource folder; none while the output has no folder of its own.
template <class Model>
QString ResourceFolder(const Model& m)
{
    // The test looks at the folder as the model holds it, before PreparePath, so the answer does
    // not depend on what that makes of an empty path.
    return m.OutFolder().isEmpty() ? QString() : Folder(m.OutResourceFolder());
}

GenTmpFiles Templates(const std::shared_ptr<clsTmpFiles>& files)
{
    // A missing list gives an empty one, and the model's order is kept. The braces below fill
    // GenTmpFile by position, so a change in the order of its members must be followed here.
    GenTmpFiles list;
    if (files) {
        for (const auto& f : *files)
            list << GenTmpFile{f->TmpName(), f->Filename(), f->TmpType(), f->TmpString()};
    }
    return list;
}

// What the galleries, the project index and the trip report share.
template <class Model>
void FillPageSet(GenPageSet& g, Model& m)
{
    // PicPageNavOption is left out on purpose of this shared part: the index and the trip report
    // read it from the model, while a gallery has a fixed value. Each caller has to set it after
    // this call.
    g.Generate = m.Generate();
    g.UseTemplate = m.UseTemplate();
    g.IndexPageTmpName = m.IndexPageTmpName();
    g.PicturePageTmpName = m.PicturePageTmpName();
    g.TmpFiles = Templates(m.TmpFiles());
    g.OutFolder = Folder(m.OutFolder());
    g.OutResourceFolder = ResourceFolder(m);
    g.OutPrefix = m.OutPrefix();
    g.ThumbPageImage = Choice(m.ThumbPageImage());
    g.PicPageImage = Choice(m.PicPageImage());
    g.SinglePage = m.SinglePage();
    g.FirstBackLinkRow = static_cast<int16_t>(m.FirstBackLinkRow());
    // One of the fields that travel both ways: the build may change it in the data, and
    // WriteBackToProject then hands it to the model.
    g.ImageIsDirty = m.ImageIsDirty();
}

GenGallery GalleryData(clsGallery& gal)
{
    GenGallery g;
    FillPageSet(g, gal);
    // The key is what WriteBackToProject uses to find this gallery again, so it must be copied
    // unchanged.
    g.Key = gal.Key;
    g.PicPageNavOption = FullNavigation_zqk; // galleries always navigate in full
    g.ImagesPerRow = gal.ImagesPerRow();
    g.RowsPerPage = gal.RowsPerPage();
    g.UseFullWidth = gal.UseFullWidth();
    g.TitleAlignment = gal.TitleAlignment();
    g.Title = gal.Title();
    g.TitleBold = gal.TitleBold();
    g.TitleUnderline = gal.TitleUnderline();
    g.TitlePreserveSpace = gal.TitlePreserveSpace();
    g.ColonAfterTitle = gal.ColonAfterTitle();
    g.Desc = gal.Desc();
    g.DescBold = gal.DescBold();
    g.DescPreserveSpace = gal.DescPreserveSpace();
    g.DescLines = gal.DescLines();
    g.DescAllLines = gal.DescAllLines();
    g.Filename = gal.Filename();
    g.FilenameColor = gal.FilenameColor();
    return g;
}

GenCatalog CatalogData(clsCatalog& cat)
{
    GenCatalog c;
    FillPageSet(c, cat);
    c.PicPageNavOption = cat.PicPageNavOption();
    c.ImagesPerPage = cat.ImagesPerPage();
    c.SortOptions = cat.SortOptions();
    c.SortAscending = cat.SortAscending();
    c.SelColumnFmt = cat.SelColumnFmt();
    // Only the columns of the format now selected are taken. Those not ticked are copied too, with
    // their Selected flag, so a column's position in the list is the same as in the model. A
    // format without a column list leaves Columns empty.
    if (const auto columns = cat.Columns(cat.SelColumnFmt())) {
        for (const auto& col : *columns)
            c.Columns << GenColumn{col->ColumnType(), col->Selected()};
    }
    c.FileAndDateUseSmType = cat.FileAndDateUseSmType();
    c.ThumbnailWd = cat.ThumbnailWd();
    c.HideFileTime = cat.HideFileTime();
    c.TitleMaxLen = cat.TitleMaxLen();
    c.TitleFullLen = cat.TitleFullLen();
    c.TitleUnderline = cat.TitleUnderline();
    c.TitleColonAfter = cat.TitleColonAfter();
    c.TitleBold = cat.TitleBold();
    c.DescMaxLen = cat.DescMaxLen();
    c.DescFullLen = cat.DescFullLen();
    c.TitleDescOpts = cat.TitleDescOpts();
    return c;
}

GenTripReport TripReportData(clsTripReport& tr)
{
    GenTripReport t;
    // Both output folders are already prepared by this call; what follows is only what the trip
    // report has beyond the shared page set.
    FillPageSet(t, tr);
    t.PicPageNavOption = tr.PicPageNavOption();
    t.ImagesPerPage = tr.ImagesPerPage();
    t.ShowIndicatorArrow = tr.ShowIndicatorArrow();
    t.TitleLocation = tr.TitleLocation();
    t.DescLocation = tr.DescLocation();
    t.TitleShow = tr.TitleShow();
    t.DescShow = tr.DescShow();
    t.UnderlineTitle = tr.UnderlineTitle();
    t.ColonAfterTitle = tr.ColonAfterTitle();
    t.TitleBold = tr.TitleBold();
    t.UseProjectTitle = tr.UseProjectTitle();
    t.TripTile = tr.TripTile();
    t.TripDestination = tr.TripDestination();
    t.TripDate = tr.TripDate();
    return t;
}

GenSlideShow SlideShowData(clsSlideShow& ss)
{
    // The slide show does not go through FillPageSet: it has a single output file name in place of
    // a page prefix, and no picture page template. A field added to the shared set therefore has
    // to be added here by hand if the slide show needs it too.
    GenSlideShow s;
    s.Generate = ss.Generate();
    s.UseTemplate = ss.UseTemplate();
    s.IndexPageTmpName = ss.IndexPageTmpName();
    s.TmpFiles = Templates(ss.TmpFiles());
    s.OutFolder = Folder(ss.OutFolder());
    s.OutFilename = ss.OutFilename();
    s.OutResourceFolder = ResourceFolder(ss);
    s.ThumbPageImage = Choice(ss.ThumbPageImage());
    s.PicPageImage = Choice(ss.PicPageImage());
    s.SpaceReservedForText = ss.SpaceReservedForText();
    s.LockOption = ss.LockOption();
    s.UseTransitions = ss.UseTransitions();
    // Each transition is reduced to its Tran value, in the model's order; without a list
    // Transitions stays empty.
    if (const auto transitions = ss.clsTransitions()) {
        for (const auto& t : *transitions)
            s.Transitions << t->Tran();
    }
    s.DrawTextBox = ss.DrawTextBox();
    s.Interval = ss.Interval();
    s.Interval_MilliSeconds = ss.Interval_MilliSeconds();
    s.AddFilenameToList = ss.AddFilenameToList();
    s.AddTitleToList = ss.AddTitleToList();
    s.ShowTitle = ss.ShowTitle();
    s.UnderlineTitle = ss.UnderlineTitle();
    s.ColonAfterTitle = ss.ColonAfterTitle();
    s.BoldTitle = ss.BoldTitle();
    s.DescLocation = ss.DescLocation();
    s.ShowDesc = ss.ShowDesc();
    s.ImageIsDirty = ss.ImageIsDirty();
    return s;
}

GenHomePage HomePageData(const clsHomePage& home)
{
    GenHomePage h;
    h.Enabled = home.Enabled();
    h.OutFolder = Folder(home.OutFolder());
    h.OutFilename = home.OutFilename();
    h.Generate = home.Generate();
    h.HomePageIsCustom = home.HomePageIsCustom();
    // A page that is not given has no folder beside it.
    if (!home.InFullPathStored().isEmpty()) {
        h.InFullPath = home.InFullPath();
        h.InResourceFolder = Folder(home.InResourceFolder());
    }
    // Filled whether or not a page is given, unlike the two input paths above, which stay empty
    // without one.
    h.DefaultResourceFolder = Folder(home.DefaultResourceFolder());
    h.OutResourceFolder = ResourceFolder(home);
    h.ShowBrowserRecs = home.ShowBrowserRecs();
    h.IsDirty = home.IsDirty();
    return h;
}

} // namespace

GenProjectData GenDataFromProject(clsProject& project)
{
    // Starts from defaults, and each block below overwrites only what the model has. The lists are
    // appended in the model's order, which is the order WriteBackToProject counts on.
    GenProjectData d;
    d.LimitScaling = project.LimitScaling();
    d.ScalingLimitPercent = project.ScalingLimitPercent();
    d.OverRideTitleCaps = project.OverRideTitleCaps();
    d.TitleCaps = project.TitleCaps();
    d.LeaveExistingCaps = project.LeaveExistingCaps();
    d.ProjectTitleDisplay = project.ProjectTitleDisplay();
    d.ProjectDesc = project.ProjectDesc();
    d.PreparedBy = project.PreparedBy();
    d.ProjectDate = project.ProjectDate();
    d.DatePrepared = project.DatePrepared();
    d.HtmlFileExt = project.HtmlFileExt();

    if (auto images = project.clsImages()) {
        for (const auto& img : *images) {
            GenImage g;
            g.Key = img->Key;
            g.InFullPath = img->InFullPath();
            g.Filename = img->Filename();
            g.FilenameNoExt = img->FilenameNoExt();
            g.FilenameConvt = img->FilenameConvt();
            g.Title = img->Title();
            g.Description = img->Description();
            g.TitleDisplay = img->TitleDisplay();
            g.TitleFormatted = img->TitleFormatted();
            g.DateTaken = img->DateTaken();
            // Every photo gets one output entry per image size, in the order of the size list, so
            // entry i of Outputs belongs to entry i of ImageSizes. With 200 photos and 4 sizes
            // that makes 800 entries.
            if (auto sizes = project.clsImageSizes()) {
                // The first value is true as soon as one of three holds: the photo is edited, the
                // size asks for edits, or the photo's type changes. An unedited photo in a size
                // that edits its images thus gets true. The edits themselves are worked out in
                // either case.
                for (const auto& s : *sizes)
                    g.Outputs << GenImage::Output{img->EditImage() || s->EditImage() || img->TypeChange(),
                                                  OutputImageEdits(*img, *s, project)};
            }
            d.Images << g;
        }
    }
    if (auto sizes = project.clsImageSizes()) {
        for (const auto& s : *sizes) {
            GenImageSize g;
            g.Key = s->Key();
            g.ImageSizeIdx = static_cast<int16_t>(s->ImageSizeIdx());
            g.Generate = s->Generate();
            g.OutFolder = Folder(s->OutFolder());
            g.BackColor = s->BackColor();
            // Whether a size is used is asked of the project, not of the size, and with the index
            // as the model holds it rather than the narrowed copy above.
            g.ImageIsUsed = project.ImageIsUsed(s->ImageSizeIdx());
            g.ImageIsDirty = s->ImageIsDirty();
            g.ImageSizeChange = s->ImageSizeChange();
            d.ImageSizes << g;
        }
    }
    if (auto galleries = project.clsGalleries()) {
        for (const auto& gal : *galleries)
            d.Galleries << GalleryData(*gal);
    }
    if (auto cat = project.clsCatalog())
        d.Catalog = CatalogData(*cat);
    if (auto tr = project.clsTripReport())
        d.TripReport = TripReportData(*tr);
    if (auto ss = project.clsSlideShow())
        d.SlideShow = SlideShowData(*ss);
    if (auto home = project.clsHomePage())
        d.HomePage = HomePageData(*home);

    // A reference into the result, so the assignments below land in the returned data.
    GenDiscExtras& x = d.DiscExtras;
    x.WriteAutoRunInf = project.WriteAutoRunInfToProjectOutFolder();
    x.WriteReadMeText = project.WriteReadMeTextToProjectOutFolder();
    x.CopyProjectFiles = project.CopyProjectFilesToOutFolder();
    x.OutProjectFilesFolder = Folder(project.OutProjectFilesFolder());
    x.OutProjectRecoveryFile = project.OutProjectRecoveryFileFullPath();
    x.AutoRunTarget = project.AutoRunTarget();
    // The start page of the disc is the first page of whichever output was chosen as the target;
    // for a target not listed AutoRunPage is left as it was constructed.
    switch (x.AutoRunTarget) {
    case eSlideShow: x.AutoRunPage = project.clsSlideShow()->OutFNamePage1(); break;
    case eTripReport: x.AutoRunPage = project.clsTripReport()->OutFNamePage1(); break;
    case eHiResGallery:
    case eMeResGallery:
    case eLoResGallery:
        // Item counts from 1, hence the + 1: eHiResGallery itself gives item 1, and a target one
        // above it gives item 2. This holds only while the gallery targets have consecutive values
        // in the same order as the galleries.
        x.AutoRunPage = project.clsGalleries()->Item(x.AutoRunTarget - eHiResGallery + 1)->OutFNamePage1();
        break;
    case eProjectIndex: x.AutoRunPage = project.clsCatalog()->OutFNamePage1(); break;
    default: break;
    }
    return d;
}

void WriteBackToProject(const GenProjectData& data, clsProject& project)
{
    // Photos are paired by position, not by key: the first in the model takes the first in the
    // data, and so on. Only the fields a build may rewrite are set; the rest of the photo is left
    // alone.
    if (auto images = project.clsImages()) {
        int i = 0;
        for (const auto& img : *images) {
            // Ends at the shorter list. With 5 photos in the model and 3 in the data, the first
            // three are updated and the last two keep their values.
            if (i >= data.Images.size())
                break;
            const GenImage& g = data.Images.at(i++);
            img->setTitleDisplay(g.TitleDisplay);
            img->setTitleFormatted(g.TitleFormatted);
            img->setDateTaken(g.DateTaken);
        }
    }
    if (auto sizes = project.clsImageSizes()) {
        int i = 0;
        for (const auto& s : *sizes) {
            // The same pairing by position as for the photos, with the same stop at the end of the
            // data.
            if (i >= data.ImageSizes.size())
                break;
            const GenImageSize& g = data.ImageSizes.at(i++);
            s->setImageIsDirty(g.ImageIsDirty);
            s->setImageSizeChange(g.ImageSizeChange);
        }
    }
    if (auto galleries = project.clsGalleries()) {
        for (const auto& gal : *galleries) {
            // Galleries are matched by key, so their order does not matter, and one without a
            // counterpart in the data keeps its flag. Should a key occur twice in the data, the
            // later entry decides.
            for (const GenGallery& g : data.Galleries) {
                if (g.Key == gal->Key)
                    gal->setImageIsDirty(g.ImageIsDirty);
            }
        }
    }
    // The data holds these single parts by value, so only the model's side has to be tested for
    // absence.
    if (auto cat = project.clsCatalog())
        cat->setImageIsDirty(data.Catalog.ImageIsDirty);
    if (auto tr = project.clsTripReport())
        tr->setImageIsDirty(data.TripReport.ImageIsDirty);
    if (auto ss = project.clsSlideShow())
        ss->setImageIsDirty(data.SlideShow.ImageIsDirty);
    if (auto home = project.clsHomePage())
        home->setIsDirty(data.HomePage.IsDirty);
}
