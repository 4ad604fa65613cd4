/*
 * Checks the ordered image list of a project, the paths and picture settings of a single image,
 * and a few path helpers. The list tests start from four images keyed A to D and compare the
 * resulting order as one string. An image reaches its project through the list set as its parent;
 * the project folder and the JPEG conversion option come from there, so an image without a parent
 * raises error 91 when asked for a result that needs them. Refused moves raise a NumberedError and
 * leave the order as it was.
 */
#include "ModelTestSupport.h"

#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "model/modUtilityCode.h"
#include "tools/gclZqkToolErrors.h"

#include <QDir>

namespace {

QString order(const clsImages& list)
{
    QString s;
    for (const auto& image : list)
        s += image->Key;
    return s;
}

// A project whose image list holds A, B, C, D.
struct Abcd {
    // project is a member and is complete before this body runs, so list() can be used here
    // although the member is declared last.
    Abcd()
    {
        for (const char* k : {"A", "B", "C", "D"})
            list().Add(QString::fromLatin1(k) + QStringLiteral(".jpg"), QStringLiteral("/p/") + QString::fromLatin1(k),
                       {}, {}, QString::fromLatin1(k));
    }
    clsImages& list() { return *project.clsImages(); }
    std::shared_ptr<clsImage> operator[](const char* k) { return list().Item(QString::fromLatin1(k)); }
    clsProject project;
};

} // namespace

class Images : public ModelTest {};

TEST_F(Images, MoveUpAndDown)
{
    // count is the number of places to move, and -1 means as far as possible; countAfter is the
    // number actually moved. D moved up by 2 passes C and B and gives ADBC. Asked for 9 it stops
    // at the top after 3, and B moved down by 7 stops after 2.
    const struct {
        const char* image;
        bool up;
        int16_t count;
        const char* result;
        int16_t countAfter;
    } cases[] = {
        {"D", true, 2, "ADBC", 2},  {"D", true, -1, "DABC", 3},  {"D", true, 9, "DABC", 3},  {"C", true, 1, "ACBD", 1},
        {"A", false, 1, "BACD", 1}, {"A", false, -1, "BCDA", 3}, {"B", false, 7, "ACDB", 2},
    };
    for (const auto& c : cases) {
        Abcd l;
        int16_t n = c.count;
        const auto image = l[c.image];
        EXPECT_EQ(c.up ? l.list().MoveUp(image, n) : l.list().MoveDown(image, n), image);
        EXPECT_EQ(order(l.list()), QString::fromLatin1(c.result)) << c.image << c.count;
        EXPECT_EQ(n, c.countAfter) << c.image << c.count;
    }
}

TEST_F(Images, MovesThatCannotBeMadeRaiseAndMoveNothing)
{
    Abcd l;
    auto stranger = std::make_shared<clsImage>();
    stranger->Key = QStringLiteral("X");
    // The single steps and the counted moves report a stranger differently: UpOne and DownOne give
    // it the error of the list's edge, MoveUp gives 5. Counts of 0 or -2 are refused with 5 as
    // well, -1 being the value that means to the end. A null source leaves the source unchecked.
    const struct {
        const char* what;
        std::function<void()> op;
        int32_t number;
        const char* source;
    } cases[] = {
        {"UpOne of the first", [&] { l.list().UpOne(l["A"]); }, modErrors::ObjError(6048), "clsImages"},
        {"UpOne of a stranger", [&] { l.list().UpOne(stranger); }, modErrors::ObjError(6048), "clsImages"},
        {"DownOne of the last", [&] { l.list().DownOne(l["D"]); }, modErrors::ObjError(6047), "clsImages"},
        {"DownOne of a stranger", [&] { l.list().DownOne(stranger); }, modErrors::ObjError(6047), "clsImages"},
        {"MoveUp of the first",
         [&] {
             int16_t n = 1;
             l.list().MoveUp(l["A"], n);
         },
         modErrors::ObjError(6048), "clsImages.MoveUp"},
        {"MoveDown of the last",
         [&] {
             int16_t n = 1;
             l.list().MoveDown(l["D"], n);
         },
         modErrors::ObjError(6047), "clsImages.MoveDown"},
        {"MoveUp of a stranger",
         [&] {
             int16_t n = 1;
             l.list().MoveUp(stranger, n);
         },
         5, nullptr},
        {"MoveUp by 0",
         [&] {
             int16_t n = 0;
             l.list().MoveUp(l["C"], n);
         },
         5, nullptr},
        {"MoveDown by -2",
         [&] {
             int16_t n = -2;
             l.list().MoveDown(l["B"], n);
         },
         5, nullptr},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << c.what;
        } catch (const NumberedError& e) {
            EXPECT_EQ(e.Number(), c.number) << c.what;
            if (c.source) {
                EXPECT_TRUE(e.Source().contains(QString::fromLatin1(c.source))) << c.what;
            }
        }
        // The same list serves all rows, so a refused move that changed it would also upset the
        // rows that follow.
        EXPECT_EQ(order(l.list()), QStringLiteral("ABCD")) << c.what;
    }
    try {
        l.list().UpOne(l["A"]);
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Cannot move item up before start of the list."));
    }
    l.list().UpOne(l["C"]);
    l.list().DownOne(l["A"]);
    EXPECT_EQ(order(l.list()), QStringLiteral("CABD"));
}

TEST_F(Images, ResequenceAndKeyedAccess)
{
    {
        Abcd l;
        const char* keys[] = {"D", "C", "B", "A"};
        for (int i = 0; i < 4; ++i) {
            // The first flag opens a pass and the second closes it. The new order is collected in
            // between and replaces the list on the closing call, here with i = 3.
            l.list().Resequence(QString::fromLatin1(keys[i]), i == 0, i == 3);
            if (i < 3) {
                EXPECT_EQ(order(l.list()), QStringLiteral("ABCD")); // unchanged until the last call
            }
        }
        EXPECT_EQ(order(l.list()), QStringLiteral("DCBA"));
    }
    {
        Abcd l;
        l.list().Resequence(2, true, false); // by position in the list before the pass
        // Images not named during the pass drop out: C and D are gone and B, A remain. The key is
        // matched without regard to case.
        l.list().Resequence(QStringLiteral("a"), false, true);
        EXPECT_EQ(order(l.list()), QStringLiteral("BA"));
    }
    {
        Abcd l;
        l.list().Resequence(QStringLiteral("A"), true, false);
        // Naming an image twice in one pass raises 457, and as the pass was never closed the list
        // still has its old order.
        EXPECT_EQ(ErrorOf([&] { l.list().Resequence(QStringLiteral("A"), false, false); }), 457);
        EXPECT_EQ(order(l.list()), QStringLiteral("ABCD"));
    }
    Abcd l;
    EXPECT_EQ(l.list().Item(QStringLiteral("b")), l["B"]);
    EXPECT_EQ(l.list().Item(2), l["B"]);
    EXPECT_EQ(ErrorOf([&] { l.list().Item(QStringLiteral("Z")); }), 5);
    EXPECT_EQ(ErrorOf([&] { l.list().Item(5); }), 9);
    EXPECT_EQ(ErrorOf([&] { l.list().Add({}, {}, {}, {}, QStringLiteral("c")); }), 457);
    EXPECT_EQ(l.list().Count(), 4);

    auto e = std::make_shared<clsImage>();
    e->Key = QStringLiteral("E");
    // An unknown neighbour raises 5 before e is added; otherwise the next call would meet a
    // duplicate key.
    EXPECT_EQ(ErrorOf([&] { l.list().AddAfter(e, QStringLiteral("Z")); }), 5);
    EXPECT_EQ(l.list().AddAfter(e, QStringLiteral("B")), e);
    EXPECT_EQ(e->Parent(), &l.list());
    EXPECT_EQ(order(l.list()), QStringLiteral("ABECD"));
    l.list().Remove(QStringLiteral("e"));
    l.list().RemoveAll();
    EXPECT_EQ(l.list().Count(), 0);
}

TEST_F(Images, NamesAndPathsOfAnImage)
{
    clsProject p;
    p.InitOutFolders(QStringLiteral("/home/u/Trips"));
    auto img = p.clsImages()->Add(QStringLiteral("IMG_01.JPG"), QStringLiteral("/media/pics/IMG_01.JPG"),
                                  QStringLiteral("Title"), QStringLiteral("Desc"), QStringLiteral("k1"));
    EXPECT_EQ(img->FileExt(), QStringLiteral(".JPG"));
    EXPECT_EQ(img->ImageType(), JPEG_zqk);
    EXPECT_EQ(img->InFolder(), QStringLiteral("/media/pics/"));
    EXPECT_EQ(img->InFilename(), QStringLiteral("IMG_01.JPG"));
    EXPECT_EQ(img->Title(), QStringLiteral("Title"));

    // The type comes from the extension of the source path, not from the name. A web format keeps
    // its extension unless the project converts to JPEG; other formats become .jpg even without
    // that option. So /x/b.gif named Beach.2004.png turns into Beach.2004.gif without conversion
    // and Beach.2004.jpg with it. A JPEG source is no type change and keeps .jpeg, and the dot in
    // /x.d/README belongs to the folder.
    const struct {
        const char* raw;
        const char* name;
        bool convertToJpg;
        const char* full;
        int32_t type;
        bool typeChange;
        const char* outName;
    } cases[] = {
        {"./src/a.tif", "a.tif", false, "/home/u/Trips/src/a.tif", NonWebFmt, true, "a.jpg"},
        {".\\src\\a.tif", "a.tif", false, "/home/u/Trips/src/a.tif", NonWebFmt, true, "a.jpg"},
        {"/x/b.gif", "Beach.2004.png", true, "/x/b.gif", GIF_zqk, true, "Beach.2004.jpg"},
        {"/x/b.gif", "Beach.2004.png", false, "/x/b.gif", GIF_zqk, false, "Beach.2004.gif"},
        {"/x/c.png", "c.png", false, "/x/c.png", PNG_zqk, false, "c.png"},
        {"/x/My Trip/Plage à Nice.jpeg", "Plage à Nice.jpeg", true, "/x/My Trip/Plage à Nice.jpeg", JPEG_zqk, false,
         "Plage à Nice.jpeg"},
        {"/x/東京 夜.PNG", "東京 夜", true, "/x/東京 夜.PNG", PNG_zqk, true, "東京 夜.jpg"},
        {"/x.d/README", "README", false, "/x.d/README", NonWebFmt, true, "README.jpg"},
    };
    for (const auto& c : cases) {
        p.setConvertToJpg(c.convertToJpg);
        auto i = std::make_shared<clsImage>();
        // The image is not added to the list, but linked to it so that it can find the project.
        i->setParent(p.clsImages().get());
        i->setInFullPath(QString::fromUtf8(c.raw));
        i->setFilename(QString::fromUtf8(c.name));
        EXPECT_EQ(i->InFullPathRaw(), QString::fromUtf8(c.raw));
        EXPECT_EQ(i->InFullPath(), QString::fromUtf8(c.full)) << c.raw;
        EXPECT_EQ(i->ImageType(), c.type) << c.raw;
        EXPECT_EQ(i->TypeChange(), c.typeChange) << c.raw;
        EXPECT_EQ(i->FilenameConvt(), QString::fromUtf8(c.outName)) << c.raw;
    }
    auto orphan = std::make_shared<clsImage>();
    EXPECT_EQ(ErrorOf([&] { orphan->TypeChange(); }), 91);
    EXPECT_EQ(ErrorOf([&] { orphan->InFullPath(); }), 91);
}

TEST_F(Images, PictureSettings)
{
    clsImage a;
    EXPECT_FALSE(a.EditImage());
    a.setRotateSelAngle(2);
    a.setBrightnessLevel(40);
    EXPECT_FALSE(a.EditImage()); // levels alone change nothing
    a.setGamma(true);
    a.setGammaLevel(1.8f);
    a.setCropAlignment(BottomRight_zqk);
    EXPECT_TRUE(a.EditImage());
    // Switches the edits off and returns the levels to neutral, with gamma at 1.0, sharpening at 1
    // and rotation at 0. The crop alignment is not one of the levels and is kept.
    a.ResetImageLevelEdits();
    EXPECT_FALSE(a.EditImage());
    EXPECT_EQ(a.GammaLevel(), 1.0f);
    EXPECT_EQ(a.SharpenLevel(), 1);
    EXPECT_EQ(a.RotateSelAngle(), 0);
    EXPECT_EQ(a.CropAlignment(), BottomRight_zqk);

    clsImage b;
    b.setCrop(true);
    b.setCropL(10);
    b.setCropT(20);
    b.setCropW(300);
    b.setCropH(200);
    b.setTitle(QStringLiteral("B"));
    b.setSharpenLevel(5);
    b.Key = QStringLiteral("kb");
    a.setTitle(QStringLiteral("A"));
    // Copies the edits, including values b never changed: a loses BottomRight to b's Center.
    // Sharpening level 5 is copied though b has no sharpening switched on, while the title and key
    // stay a's own.
    a.CopyImageEdits(b);
    EXPECT_TRUE(a.Crop());
    EXPECT_EQ(a.CropL() + a.CropT() + a.CropW() + a.CropH(), 530);
    EXPECT_EQ(a.SharpenLevel(), 5);
    EXPECT_EQ(a.CropAlignment(), Center_zqk);
    EXPECT_EQ(a.Title(), QStringLiteral("A"));
    EXPECT_TRUE(a.Key.isEmpty());
}

TEST_F(Images, WebImageTypes)
{
    // The text after the last dot decides, case ignored, and it has to match in full: .jp is not
    // taken for .jpg, and a.jpg.txt counts as .txt.
    const struct {
        const char* path;
        int32_t type;
    } cases[] = {
        {"photo.jpeg", JPEG_zqk}, {"a.Png", PNG_zqk},  {"a.gif", GIF_zqk},       {"scan.tif", NonWebFmt},
        {"a.JPE", JPEG_zqk},      {"a.jif", JPEG_zqk}, {"a.jfif", JPEG_zqk},     {"noext", NonWebFmt},
        {"a.jp", NonWebFmt},      {"a.pn", NonWebFmt}, {"a.jpg.txt", NonWebFmt}, {"a.", NonWebFmt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modUtilityCode::ImageTypeFromPath(QString::fromLatin1(c.path)), c.type) << c.path;
}

TEST_F(Images, UtilityCode)
{
    const auto& u = clsUtilityCode::instance();
    EXPECT_EQ(u.GetFileNoExt(QStringLiteral("archive.tar.gz")), QStringLiteral("archive.tar"));
    EXPECT_EQ(u.GetFileNoExt(QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(u.GetFileNoExt(QStringLiteral("/a.b/README")), QStringLiteral("/a"));
    EXPECT_EQ(u.IfAppendProjectPath(QStringLiteral("./pics/a.jpg"), QStringLiteral("/trips")),
              QStringLiteral("/trips/pics/a.jpg"));
    EXPECT_EQ(u.IfAppendProjectPath(QStringLiteral("/x/a.jpg"), QStringLiteral("/trips")), QStringLiteral("/x/a.jpg"));

    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral("/opt/tessaly"));
    EXPECT_EQ(modUtilityCode::TemplatePath(QStringLiteral("Gallery")),
              QStringLiteral("/opt/tessaly/Templates/Gallery.html"));
    EXPECT_EQ(modUtilityCode::TemplateResourceFolder(), QStringLiteral("/opt/tessaly/Templates/Resources/"));

    const QString list = QStringLiteral(".jpg.gif.png.jif.jpeg.");
    // A folder whose name looks like a picture must not count as a file.
    QDir(dir.path()).mkpath(QStringLiteral("only/sub.jpg"));
    EXPECT_FALSE(modUtilityCode::FolderHasFiles(dir.filePath(QStringLiteral("only")), QStringLiteral("*.*"), list));
    EXPECT_FALSE(modUtilityCode::FolderHasFiles(dir.filePath(QStringLiteral("none")), QStringLiteral("*.*"), list));
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(dir.filePath(QStringLiteral("only/notes.txt"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(modUtilityCode::FolderHasFiles(dir.filePath(QStringLiteral("only")), QStringLiteral("*.*"), list));
    // Without a list of extensions any file counts, so the text file is enough.
    EXPECT_TRUE(modUtilityCode::FolderHasFiles(dir.filePath(QStringLiteral("only")), QStringLiteral("*.*"), {}));
    QFile(dir.filePath(QStringLiteral("only/A.JPEG"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(modUtilityCode::FolderHasFiles(dir.filePath(QStringLiteral("only")), QStringLiteral("*.*"), list));
}
