// Cropped copies and cached source images on temporary folders: keys and file
// names, file times, failures, names from outside, the check of the folder images
// are added from, and the crop window opened from the workspace's crop button.
#include "fixture_crop.h"

#include "app/project/frmCopyInputFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/workspace/abiWorkspaceWindow.h"
#include "app/workspace/clsCropWorkspace.h"
#include "app/workspace/clsImageWorkspace.h"
#include "common/modExecLog.h"
#include "platform/core/NumberedError.h"
#include "tools/filetool_volumes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <utime.h>

namespace {
struct Host : abiWorkspaceWindow {
    QWidget* owner = nullptr;
    std::shared_ptr<clsProject> project;
    bool dirty = false;
    // Starts true, so a command that stops the timer and ends without restarting it leaves false
    // behind for the test to see.
    bool backupOn = true;
    QWidget* OwnerWindow() override { return owner; }
    std::shared_ptr<clsProject> WorkspaceProject() const override { return project; }
    void SetDirty(bool b) override { dirty = b; }
    void EnableAutoBackupTimer(bool b) override { backupOn = b; }
    void SetStatusPanelText(const QString&, const QString&) override {}
    void UpdateImageCommands() override {}
    void UpdateWindowCaption() override {}
    void CloseFindDialog(bool) override {}
    void ResetUndoStack() override {}
    void EnableZoomButton(bool) override {}
    void ShowHelpTopic(int32_t) override {}
    QString HelpFile() const override { return QString(); }
    QString ImageFilter() const override { return QStringLiteral("All Files (*.*)|*.*"); }
    void SetLoadCheck(const QString&, int32_t) override {}
};

// Answers at once as if the user had pressed Open. A test must set folder and names before it
// calls AddImages, because they are handed out as they stand.
struct Dialog : abiImageFileDialog {
    QString folder;
    QStringList names;
    bool ShowOpen(QWidget*, const ImageOpenRequest&) override { return true; }
    QString ReturnFolder() const override { return folder; }
    QStringList ReturnFileNames() const override { return names; }
};

// A file dialog that fails as it opens.
struct FailingDialog : abiImageFileDialog {
    // No return value is needed although the method returns bool, since RaiseError leaves by
    // throwing.
    bool ShowOpen(QWidget*, const ImageOpenRequest&) override { RaiseError(52, QStringLiteral("ShowOpen")); }
    QString ReturnFolder() const override { return {}; }
    QStringList ReturnFileNames() const override { return {}; }
};

// Replaces the machine's drive list for as long as the object lives. It registers a bare pointer
// to itself, so it must stay in scope for every check that asks about drives.
struct FakeVolumes : filetool::VolumeSource {
    QList<filetool::VolumeInfo> vols;
    FakeVolumes()
    {
        filetool::VolumeInfo root;
        root.root = QStringLiteral("/");
        // The entry for "/" gives paths outside the added mounts a volume to belong to. Its kind
        // stays at VolumeInfo's default.
        vols.append(root);
        filetool::SetVolumeSource(this);
    }
    // Takes the pointer back before the object goes, or later lookups would reach a destroyed
    // source.
    ~FakeVolumes() override { filetool::SetVolumeSource(nullptr); }
    void Add(const QString& root, filetool::EDriveKind kind)
    {
        filetool::VolumeInfo v;
        v.root = root;
        v.kind = kind;
        vols.append(v);
    }
    QList<filetool::VolumeInfo> Volumes() const override { return vols; }
    QStringList MediaParents() const override { return {}; }
};

// A file that is missing or cannot be opened reads as an empty array, the same as an empty file.
// Comparing two reads therefore proves a copy only where the source is known to have content.
QByteArray Read(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void Write(const QString& p, const QByteArray& b)
{
    QFile f(p);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
// Sets access and modification time far in the past. A copy made during the test would carry the
// current time, so equal times show that the time was carried over on purpose.
void SetOldTime(const QString& p)
{
    utimbuf t{1000000000, 1000000000};
    ASSERT_EQ(::utime(QFile::encodeName(p).constData(), &t), 0);
}
// Keys in the order of the project's collection, for comparison with RowKeys, which gives the
// order on screen.
QStringList Keys(const clsProject& p)
{
    QStringList keys;
    for (const auto& img : *p.clsImages())
        keys << img->Key;
    return keys;
}
} // namespace

// Joins a real image workspace and a real crop workspace to the fixture's project, view and
// editor, with only the window and the file dialog replaced. Both work on the same tree widget, so
// a test can compare the project with the visible rows.
class CropCopies : public CropFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below use its window, view, editor and project.
        CropFixture::SetUp();
        lv = new QTreeWidget(&win);
        preview = new QFrame(&win);
        settings = new QFrame(&win);
        auto* title = new QLineEdit(&win);
        auto* desc = new QPlainTextEdit(&win);
        win.resize(900, 600);
        preview->setGeometry(420, 0, 400, 300);
        view->setParent(preview);
        view->setGeometry(2, 2, 396, 296);
        int32_t l = 0, t = 0, w = 5900, h = 4400;
        editor.SetPreviewArea(l, t, w, h);
        host.owner = &win;
        host.project = project;
        ws = std::make_unique<clsImageWorkspace>(
            host, clsImageWorkspace::Widgets{lv, title, desc, preview, settings, view}, editor);
        auto d = std::make_unique<Dialog>();
        // The raw pointer is taken before ownership moves into the workspace, so tests can still
        // fill in the dialog's answers.
        dlg = d.get();
        ws->setFileDialog(std::move(d));
        ws->EnableImageControls(true);
        ws->FillImageList();
        // Built last, as it takes the finished image workspace as well as the host, editor and
        // list.
        crops = std::make_unique<clsCropWorkspace>(host, *ws, editor, lv);
        win.show();
        // Both folder paths end in a slash, so tests append file names directly.
        cropped = path(QStringLiteral("CroppedSourceImages/"));
        cached = path(QStringLiteral("CachedSourceImages/"));
    }
    void TearDown() override
    {
        // Reverse order of creation: the crop workspace was built on the image workspace, and both
        // use objects of the base fixture, so they go before its TearDown.
        crops.reset();
        ws.reset();
        CropFixture::TearDown();
    }
    // Each row carries its image's key as user data in column 0, independent of the text it shows.
    QStringList RowKeys() const
    {
        QStringList keys;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            keys << lv->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }

    Host host;
    QTreeWidget* lv = nullptr;
    QFrame* preview = nullptr;
    QFrame* settings = nullptr;
    std::unique_ptr<clsImageWorkspace> ws;
    std::unique_ptr<clsCropWorkspace> crops;
    // Owned by the workspace, so it must not be used after a test sets another file dialog.
    Dialog* dlg = nullptr;
    QString cropped, cached;
};

// Crops the same source twice. The first copy takes "(1)"; the second finds that taken and becomes
// "(2)". Picture data, extension, file time and mirroring come from the source, while the title
// starts empty.
TEST_F(CropCopies, CroppedCopiesTakeNewKeysAndTheSourcesExtension)
{
    SetOldTime(photo);
    image->setMirrorHoriz(true);
    image->setTitle(QStringLiteral("Beach"));
    for (const char* want : {"IMG_0001(1)", "IMG_0001(2)"}) {
        // SaveCroppedImage replaces the pointer it is given with the new copy. Starting each round
        // from a fresh pointer to the source keeps the second round from cropping the first copy.
        auto img = image;
        bool saved = false;
        crops->SaveCroppedImage(img, clsCoordinates(5, 6, 70, 40), saved);
        ASSERT_TRUE(saved);
        ASSERT_NE(img, image);
        EXPECT_EQ(img->Key, QString::fromLatin1(want));
        // The stored path is relative to the project folder and begins with "./"; InFullPath
        // resolves it to the absolute one.
        EXPECT_EQ(img->InFullPathRaw(), QStringLiteral("./CroppedSourceImages/") + want + QStringLiteral(".png"));
        EXPECT_EQ(img->InFullPath(), cropped + want + QStringLiteral(".png"));
        EXPECT_EQ(Read(img->InFullPath()), Read(photo));
        EXPECT_EQ(QFileInfo(img->InFullPath()).lastModified(), QFileInfo(photo).lastModified());
        EXPECT_TRUE(img->Crop());
        EXPECT_EQ(img->CropL(), 5);
        EXPECT_EQ(img->CropH(), 40);
        EXPECT_TRUE(img->MirrorHoriz());
        EXPECT_TRUE(img->Title().isEmpty());
    }
    // Each copy directly after its source, in the project and in the list.
    const QStringList order = {QStringLiteral("IMG_0001"), QStringLiteral("IMG_0001(2)"),
                               QStringLiteral("IMG_0001(1)")};
    // The first round gives source, (1). The second inserts (2) right behind the source and so
    // pushes (1) to the end.
    EXPECT_EQ(Keys(*project), order);
    EXPECT_EQ(RowKeys(), order);
    // A key in use gets the lowest free number: the plain key, (1) and (2) are taken, so (3)
    // follows. A key that is not in use comes back unchanged.
    EXPECT_EQ(crops->GetUniqueImageKey(QStringLiteral("IMG_0001")), QStringLiteral("IMG_0001(3)"));
    EXPECT_EQ(crops->GetUniqueImageKey(QStringLiteral("other")), QStringLiteral("other"));
    EXPECT_TRUE(scripted().shown.empty());
}

// A number must be free both as a key in the project and as a file in the folder. Here (1) is free
// as a key but its file exists, so the copy becomes (2) and the old file keeps its content.
TEST_F(CropCopies, AFileLeftInTheFolderIsKept)
{
    ASSERT_TRUE(QDir().mkpath(cropped));
    Write(cropped + QStringLiteral("IMG_0001(1).png"), "left by a deleted image");
    auto img = image;
    bool saved = false;
    crops->SaveCroppedImage(img, clsCoordinates(0, 0, 50, 50), saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(img->Key, QStringLiteral("IMG_0001(2)"));
    EXPECT_EQ(Read(cropped + QStringLiteral("IMG_0001(1).png")), QByteArray("left by a deleted image"));
    EXPECT_EQ(Read(cropped + QStringLiteral("IMG_0001(2).png")), Read(photo));
}

TEST_F(CropCopies, AFailedCopyKeepsTheSourceAndSaysWhy)
{
    // With the source file gone the copy must fail, although the image is still in the project.
    QFile::remove(photo);
    auto img = image;
    // Starts true, so the false afterwards shows that the method itself reported the failure.
    bool saved = true;
    crops->SaveCroppedImage(img, clsCoordinates(0, 0, 50, 50), saved);
    EXPECT_FALSE(saved);
    // The caller's pointer still names the source, and neither the project nor the list has gained
    // an entry.
    EXPECT_EQ(img, image);
    EXPECT_EQ(project->clsImages()->Count(), 1);
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_TRUE(scripted().shown[0].prompt.startsWith(
        QStringLiteral("The following error occurred saving the cropped image.\r\n\r\n")));
    EXPECT_TRUE(scripted().shown[0].prompt.endsWith(QStringLiteral("(53)")));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("SaveCroppedImage()"));
    EXPECT_EQ(lv->topLevelItemCount(), 1);
}

// Three names go in and two come out: one collides with existing files, one is missing and one
// holds a backslash. Both names and folder are rewritten, so the caller goes on with the copies
// instead of the originals.
TEST_F(CropCopies, CachedCopiesTakeFreeNamesAndFailuresAreLoggedAndLeftOut)
{
    const QString disk = path(QStringLiteral("disk/"));
    ASSERT_TRUE(QDir().mkpath(disk));
    ASSERT_TRUE(QDir().mkpath(cached));
    Write(disk + QStringLiteral("a.jpg"), "new a");
    SetOldTime(disk + QStringLiteral("a.jpg"));
    // On systems with forward-slash paths a backslash is an ordinary character, so this creates
    // one file in the disk folder whose name merely looks like a path.
    Write(disk + QStringLiteral("..\\b.jpg"), "b");
    // With a.jpg and a(1).jpg both present, the incoming a.jpg has to become a(2).jpg.
    Write(cached + QStringLiteral("a.jpg"), "old a");
    Write(cached + QStringLiteral("a(1).jpg"), "old a1");
    QStringList names = {QStringLiteral("a.jpg"), QStringLiteral("missing.jpg"), QStringLiteral("..\\b.jpg")};
    QString folder = disk;
    bool ok = false;
    int progress = 0, steps = 0;
    // Holds the upper bound while the bar is shown and -1 once it is hidden, so a final -1 shows
    // that the bar was taken down despite the failed file.
    crops->ShowStatusProgress = [&](bool show, int32_t, int32_t hi, int32_t) { progress = show ? hi : -1; };
    crops->StepStatusProgress = [&] { ++steps; };
    // Declines the offer to view the log. The answer has to be queued first because the question
    // comes up inside the call.
    scripted().answers = {vbNo};
    crops->CopyImagesToProjectFolder(names, folder, ok);
    // One failed file does not fail the whole call: ok stays true and the remaining copies can be
    // added.
    EXPECT_TRUE(ok);
    EXPECT_EQ(folder, QStringLiteral("./CachedSourceImages/"));
    EXPECT_EQ(names, QStringList({QStringLiteral("a(2).jpg"), QStringLiteral(".._b.jpg")}));
    EXPECT_EQ(Read(cached + QStringLiteral("a(2).jpg")), QByteArray("new a"));
    EXPECT_EQ(Read(cached + QStringLiteral("a.jpg")), QByteArray("old a"));
    EXPECT_EQ(Read(cached + QStringLiteral(".._b.jpg")), QByteArray("b"));
    // Had the backslash been taken as a separator, "..\b.jpg" would have climbed out of the cache
    // folder and landed here in the project folder. It is replaced by an underscore instead.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("b.jpg"))));
    EXPECT_EQ(QFileInfo(cached + QStringLiteral("a(2).jpg")).lastModified(),
              QFileInfo(disk + QStringLiteral("a.jpg")).lastModified());
    EXPECT_TRUE(ExecLogText().contains(QStringLiteral("Could not copy image ") + disk + QStringLiteral("missing.jpg")));
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt,
              QStringLiteral("Not all of the image files could be copied.\r\n\r\nDo you want to view the log?"));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("CopyImagesToProjectFolder"));
    // One step for each name, the missing file included, so the bar reaches its end.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(progress, -1);
}

// The check asks in mode 2 for drives that may be taken out, in mode 1 for output folders, and
// otherwise lets the folder pass without a question.
TEST_F(CropCopies, SourceFolderCheckByDriveAndOutputFolder)
{
    FakeVolumes volumes;
    const QString root = path(QStringLiteral("media"));
    struct Case {
        const char* mount;
        filetool::EDriveKind kind;
        int32_t mode; // 0: no question
    };
    // Only fixed and network drives pass unasked. An unknown kind is treated like a removable one.
    const Case cases[] = {{"fixed", filetool::EDriveKind::Fixed, 0},   {"net", filetool::EDriveKind::Network, 0},
                          {"usb", filetool::EDriveKind::Removable, 2}, {"dvd", filetool::EDriveKind::Optical, 2},
                          {"ram", filetool::EDriveKind::Ram, 2},       {"odd", filetool::EDriveKind::Unknown, 2}};
    // These mounts lie below "/", which is also in the list, so the check has to pick the mount
    // nearest to the folder and not the root.
    for (const Case& c : cases)
        volumes.Add(root + QLatin1Char('/') + QLatin1String(c.mount), c.kind);
    int32_t asked = 0;
    // Takes the place of the warning window: it notes the mode and answers 1, which means continue
    // with the files where they are.
    crops->AskInputFiles = [&](int32_t mode) {
        asked = mode;
        return 1;
    };
    for (const Case& c : cases) {
        // Cleared on each round, or a drive that raises no question would show the mode of the one
        // before.
        asked = 0;
        QStringList names = {QStringLiteral("a.jpg")};
        QString folder = root + QLatin1Char('/') + QLatin1String(c.mount) + QStringLiteral("/DCIM/");
        bool ok = false;
        crops->CheckImageSourceFolder(names, folder, ok);
        EXPECT_TRUE(ok) << c.mount;
        EXPECT_EQ(asked, c.mode) << c.mount;
    }
    // Below the projects folder, an output folder in any case.
    QStringList names = {QStringLiteral("a.jpg")};
    // The last drive left asked at 2, so the 1 below can only come from a new question about this
    // folder.
    QString folder = GetProjectsFolder() + QStringLiteral("Trip/webroot/Images/");
    bool ok = false;
    crops->CheckImageSourceFolder(names, folder, ok);
    EXPECT_EQ(asked, 1);
    // The choices: 3 ends the adding, 2 copies first.
    crops->AskInputFiles = [](int32_t) { return 3; };
    folder = root + QStringLiteral("/usb/");
    crops->CheckImageSourceFolder(names, folder, ok);
    EXPECT_FALSE(ok);
    const QString usb = root + QStringLiteral("/usb/");
    ASSERT_TRUE(QDir().mkpath(usb));
    // Choice 2 really copies, so this time the file has to exist.
    Write(usb + QStringLiteral("a.jpg"), "a");
    crops->AskInputFiles = [](int32_t) { return 2; };
    folder = usb;
    crops->CheckImageSourceFolder(names, folder, ok);
    EXPECT_TRUE(ok);
    // The folder now names the cache in the project, no longer the disk.
    EXPECT_EQ(folder, QStringLiteral("./CachedSourceImages/"));
}

// The whole path from the file dialog to the project with the real warning window, since
// AskInputFiles is left unset here.
TEST_F(CropCopies, AddingFromARemovableDiskWarnsAndAddsTheCopies)
{
    FakeVolumes volumes;
    const QString usb = path(QStringLiteral("usb/"));
    volumes.Add(path(QStringLiteral("usb")), filetool::EDriveKind::Removable);
    ASSERT_TRUE(QDir().mkpath(usb));
    ASSERT_TRUE(PatternImage(40, 30).save(usb + QStringLiteral("shot.png")));
    dlg->folder = usb;
    dlg->names = {QStringLiteral("shot.png")};
    QString title;
    // Has to be registered before AddImages, which does not return until the modal window is
    // closed. The click on Copy closes it.
    OnNextModal([&](QWidget* w) {
        title = w->windowTitle();
        auto* d = qobject_cast<frmCopyInputFiles*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->cmdContinue->isEnabled());
        QTest::mouseClick(d->cmdCopy, Qt::LeftButton);
    });
    ws->AddImages(false);
    EXPECT_EQ(title, QStringLiteral("Add Images"));
    // Items count from 1 and the fixture's own image is the first, so the added one is number 2.
    const auto added = project->clsImages()->Item(2);
    EXPECT_EQ(added->InFullPathRaw(), QStringLiteral("./CachedSourceImages/shot.png"));
    EXPECT_TRUE(QFileInfo::exists(cached + QStringLiteral("shot.png")));
}

TEST_F(CropCopies, TheCropButtonOpensTheWindowAndTheResultLandsInTheProject)
{
    lv->setCurrentItem(lv->topLevelItem(0));
    ws->ShowImageSettings(lv->topLevelItem(0), true);
    bool opened = false;
    // Two hooks work together: this one receives the form before it is shown and registers the
    // second, which runs once the form is modal. Capturing f by reference is fine because the form
    // outlives its own modal loop.
    crops->BeforeShowCropWindow = [&](frmCustomCrop& f) {
        OnNextModal([&](QWidget* w) {
            // Shows that the modal window is the crop form itself and not some message box.
            opened = w == &f;
            f.SelectArea({10, 10, 100, 50}, false, false);
            QTest::mouseClick(f.cmdOk, Qt::LeftButton);
        });
    };
    // The click returns only after the crop window has closed, so the results can be checked
    // directly.
    QTest::mouseClick(ws->nfoManualCrop, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(host.dirty);
    EXPECT_TRUE(image->Crop());
    EXPECT_EQ(image->CropW(), 100);
    // The settings panel has to follow the new crop without the row being selected again.
    EXPECT_TRUE(ws->chkCrop->isChecked());
}

// A failure in a command is shown as its description and number under the command's own
// title, never as the error's source; the command ends with nothing changed and the
// backup timer running again.
TEST_F(CropCopies, FailuresShowTheirDescriptionAndNumberUnderTheCommandsTitle)
{
    const QString second = path(QStringLiteral("second.png"));
    ASSERT_TRUE(PatternImage(40, 30).save(second));
    dlg->folder = dir.path();
    dlg->names = {QStringLiteral("second.png")};
    crops->AskInputFiles = [](int32_t) { return 1; }; // added from where it lies
    ws->AddImages(false);
    ASSERT_EQ(project->clsImages()->Count(), 2);
    // Noted now, because a later case removes this image while its row stays in the list.
    const QString firstKey = RowKeys().front();

    struct Case {
        const char* what;
        std::function<void()> act;
        QString prompt;
        int32_t style;
        const char* title;
    };
    // The cases run in order and build on each other. The failing folder check from the first
    // stays set, but in the second the dialog raises before the check is reached; the image
    // removed in the third is still missing in the fourth.
    const Case cases[] = {
        {"a failing check of where the files lie",
         [&] {
             ws->setSourceFolderCheck(
                 [](QStringList&, QString&) -> bool { RaiseError(76, QStringLiteral("CheckImageSourceFolder")); });
             QTest::mouseClick(ws->cmdListButtons[0], Qt::LeftButton);
         },
         QStringLiteral("Path not found (76)"), vbCritical, "OpenBatchDialog"},
        {"a file dialog that fails",
         [&] {
             ws->setFileDialog(std::make_unique<FailingDialog>());
             QTest::mouseClick(ws->cmdListButtons[0], Qt::LeftButton);
         },
         StandardErrorText(52) + QStringLiteral(" (52)"), vbCritical, "OpenBatchDialog"},
        // The first row's image has left the project behind the list's back.
        {"moving a row whose image is gone",
         [&] {
             // Removed straight from the collection, so the list is not told and keeps a row
             // without an image.
             project->clsImages()->Remove(firstKey);
             lv->setCurrentItem(lv->topLevelItem(0));
             scripted().shown.clear(); // what showing the row said is not the command's
             QTest::mouseClick(ws->cmdListButtons[2], Qt::LeftButton);
         },
         StandardErrorText(5), vbExclamation, "DownOne"},
        {"cropping a row whose image is gone",
         [&] {
             lv->setCurrentItem(lv->topLevelItem(0));
             scripted().shown.clear();
             QTest::mouseClick(ws->nfoManualCrop, Qt::LeftButton);
         },
         QStringLiteral("Selected image not found in image collection. (5)"), vbExclamation, "Display Crop Dialog"},
        {"a crop window that cannot be opened",
         [&] {
             // The second row still has its image, so the command gets as far as opening the
             // window, where the hook raises.
             lv->setCurrentItem(lv->topLevelItem(1));
             crops->BeforeShowCropWindow = [](frmCustomCrop&) { RaiseError(7, QStringLiteral("frmCustomCrop")); };
             QTest::mouseClick(ws->nfoManualCrop, Qt::LeftButton);
         },
         StandardErrorText(7) + QStringLiteral(" (7)"), vbExclamation, "Display Crop Dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted().shown.clear();
        c.act();
        // Exactly one message: a failure must be neither silent nor reported a second time further
        // up.
        ASSERT_EQ(scripted().shown.size(), 1u)
            << scripted().shown.back().title.toStdString() << ": " << scripted().shown.back().prompt.toStdString();
        EXPECT_EQ(scripted().shown[0].prompt, c.prompt);
        EXPECT_EQ(scripted().shown[0].style, c.style);
        EXPECT_EQ(scripted().shown[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(host.backupOn);
        EXPECT_EQ(scripted().MousePointer(), vbDefault);
        // Both rows remain, even the one whose image is gone, because a failed command does not
        // touch the list.
        EXPECT_EQ(lv->topLevelItemCount(), 2);
    }
}
