#include "app/generator/GenModelAdapter.h"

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
#include "model/clsTripReport.h"

namespace {

GenSelImageSize Choice(const std::shared_ptr<clsSelImageSize>& sel)
{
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
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

}  // namespace

GenProjectData GenDataFromProject(clsProject& project)
{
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
            d.ImageSizes << g;
        }
    }
    if (auto galleries = project.clsGalleries()) {
        for (const auto& gal : *galleries) {
            GenGallery g;
            g.Key = gal->Key;
            g.Generate = gal->Generate();
            g.UseTemplate = gal->UseTemplate();
            g.IndexPageTmpName = gal->IndexPageTmpName();
            g.PicturePageTmpName = gal->PicturePageTmpName();
            if (auto files = gal->TmpFiles()) {
                for (const auto& f : *files)
                    g.TmpFiles << GenTmpFile{f->TmpName(), f->Filename(), f->TmpType(), f->TmpString()};
            }
            g.OutFolder = Folder(gal->OutFolder());
            g.OutResourceFolder = Folder(gal->OutResourceFolder());
            g.OutPrefix = gal->OutPrefix();
            g.PicPageNavOption = FullNavigation_zqk;
            g.ThumbPageImage = Choice(gal->ThumbPageImage());
            g.PicPageImage = Choice(gal->PicPageImage());
            g.SinglePage = gal->SinglePage();
            g.FirstBackLinkRow = static_cast<int16_t>(gal->FirstBackLinkRow());
            g.ImageIsDirty = gal->ImageIsDirty();
            g.ImagesPerRow = gal->ImagesPerRow();
            g.RowsPerPage = gal->RowsPerPage();
            g.UseFullWidth = gal->UseFullWidth();
            g.TitleAlignment = gal->TitleAlignment();
            g.Title = gal->Title();
            g.TitleBold = gal->TitleBold();
            g.TitleUnderline = gal->TitleUnderline();
            g.TitlePreserveSpace = gal->TitlePreserveSpace();
            g.ColonAfterTitle = gal->ColonAfterTitle();
            g.Desc = gal->Desc();
            g.DescBold = gal->DescBold();
            g.DescPreserveSpace = gal->DescPreserveSpace();
            g.DescLines = gal->DescLines();
            g.DescAllLines = gal->DescAllLines();
            g.Filename = gal->Filename();
            g.FilenameColor = gal->FilenameColor();
            d.Galleries << g;
        }
    }
    // The project index, trip report and slide show give what the model holds of them
    // so far: their template switch, image-size choices and folders.
    if (auto cat = project.clsCatalog()) {
        d.Catalog.UseTemplate = cat->UseTemplate();
        d.Catalog.ThumbPageImage = Choice(cat->ThumbPageImage());
        d.Catalog.PicPageImage = Choice(cat->PicPageImage());
        d.Catalog.OutFolder = Folder(cat->OutFolder());
        d.Catalog.OutResourceFolder = d.Catalog.OutFolder.isEmpty() ? QString() : d.Catalog.OutFolder + QStringLiteral("Resources/");
    }
    if (auto tr = project.clsTripReport()) {
        d.TripReport.UseTemplate = tr->UseTemplate();
        d.TripReport.ThumbPageImage = Choice(tr->ThumbPageImage());
        d.TripReport.PicPageImage = Choice(tr->PicPageImage());
        d.TripReport.OutFolder = Folder(tr->OutFolder());
        d.TripReport.OutResourceFolder =
            d.TripReport.OutFolder.isEmpty() ? QString() : d.TripReport.OutFolder + QStringLiteral("Resources/");
    }
    if (auto ss = project.clsSlideShow()) {
        d.SlideShow.UseTemplate = ss->UseTemplate();
        d.SlideShow.ThumbPageImage = Choice(ss->ThumbPageImage());
        d.SlideShow.PicPageImage = Choice(ss->PicPageImage());
        d.SlideShow.OutFolder = Folder(ss->OutFolder());
        d.SlideShow.OutResourceFolder =
            d.SlideShow.OutFolder.isEmpty() ? QString() : d.SlideShow.OutFolder + QStringLiteral("Resources/");
    }
    if (auto home = project.clsHomePage())
        d.HomePage.OutFolder = Folder(home->OutFolder());
    return d;
}

void WriteBackToProject(const GenProjectData& data, clsProject& project)
{
    if (auto images = project.clsImages()) {
        int i = 0;
        for (const auto& img : *images) {
            if (i >= data.Images.size())
                break;
            const GenImage& g = data.Images.at(i++);
            img->setTitleDisplay(g.TitleDisplay);
            img->setTitleFormatted(g.TitleFormatted);
            img->setDateTaken(g.DateTaken);
        }
    }
    if (auto galleries = project.clsGalleries()) {
        int i = 0;
        for (const auto& gal : *galleries) {
            if (i >= data.Galleries.size())
                break;
            gal->setImageIsDirty(data.Galleries.at(i++).ImageIsDirty);
        }
    }
}
