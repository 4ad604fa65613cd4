/*
 * Checks the adapter between the project model and the generator's plain data, in both directions
 * and without building a page. The model is set up first and converted, and the copy is compared
 * with it. The generator then fills in display titles, a few fields are changed by hand, and the
 * write-back must bring all of these into the model.
 */
#include "app/generator/GenModelAdapter.h"
#include "app/generator/clsGenerate.h"

#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsImage.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"

#include <gtest/gtest.h>

// The generator reads the model's images, sizes and galleries, and the fields a
// build writes go back into the model.
TEST(ModelAdapter, ReadsTheModelAndWritesTheBuildsFieldsBack)
{
    clsProject p;
    p.InitOutFolders(QStringLiteral("/home/u/Trips/Alps"));
    p.setOverRideTitleCaps(true);
    p.setTitleCaps(CapitalizeAllLetters);
    p.clsImages()->Add(QStringLiteral("a b.JPG"), QStringLiteral("/pics/a b.JPG"), QStringLiteral(" peak "),
                       QStringLiteral("Desc"), QStringLiteral("k1"));
    p.clsImages()->Add(QStringLiteral("c.png"), QStringLiteral("/pics/c.png"), QStringLiteral("lake"), QString(),
                       QStringLiteral("k2"));
    auto hr = p.clsGalleries()->Item(QStringLiteral("HR"));
    hr->setImagesPerRow(5);
    // Starts as true so that the false at the end can only come from the write-back.
    hr->setImageIsDirty(true);

    GenProjectData d = GenDataFromProject(p);
    ASSERT_EQ(d.Images.size(), 2);
    EXPECT_EQ(d.Images[0].FilenameNoExt, QStringLiteral("a b"));
    // Index 1 in the data corresponds to item 2 in the model, whose collections count from 1.
    EXPECT_EQ(d.Images[1].FilenameConvt, p.clsImages()->Item(2)->FilenameConvt());
    ASSERT_EQ(d.ImageSizes.size(), p.clsImageSizes()->Count());
    for (const GenImageSize& s : d.ImageSizes)
        EXPECT_TRUE(s.OutFolder.endsWith(QLatin1Char('/'))) << s.OutFolder.toStdString();
    ASSERT_EQ(d.Galleries.size(), 3);
    EXPECT_EQ(d.Galleries[0].Key, QStringLiteral("HR"));
    EXPECT_EQ(d.Galleries[0].ImagesPerRow, 5);
    EXPECT_EQ(d.Galleries[0].TmpFiles.size(), hr->TmpFiles()->Count());
    // The resource folder has to lie inside the gallery's own folder.
    EXPECT_TRUE(d.Galleries[0].OutResourceFolder.startsWith(d.Galleries[0].OutFolder));

    clsGenerate gen;
    gen.setProject(&d);
    // Needs the project data set just before. It turns " peak " into PEAK, trimmed and in
    // capitals, under the override chosen above.
    gen.SetDisplayTitles();
    d.Images[1].TitleFormatted = QStringLiteral("<b>LAKE</b>");
    d.Images[0].DateTaken = QStringLiteral("2024-05-01 00:00:00");
    d.Galleries[0].ImageIsDirty = false;
    WriteBackToProject(d, p);
    EXPECT_EQ(p.clsImages()->Item(1)->TitleDisplay(), QStringLiteral("PEAK"));
    EXPECT_EQ(p.clsImages()->Item(2)->TitleFormatted(), QStringLiteral("<b>LAKE</b>"));
    EXPECT_EQ(p.clsImages()->Item(1)->DateTaken(), QStringLiteral("2024-05-01 00:00:00"));
    EXPECT_FALSE(hr->ImageIsDirty());
}
