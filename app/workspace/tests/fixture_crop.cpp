/*
 * Builds what the crop window's tests need: a user-defaults file and a fake desktop, the image
 * editor with its pictures, and a project holding one generated picture. SetOption has to run
 * before Open, which loads and shows the window on that image.
 */
#include "fixture_crop.h"
#include "modal_window.h"

#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"

#include <QFile>

#include <QTest>

QImage PatternImage(int w, int h)
{
    // Below 256 pixels a side, red and green give the pixel's position; (3, 2) is coloured 3, 2
    // and 3 ^ 14 = 13.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ (y * 7)) & 0xFF));
    return img;
}

void OnNextModal(std::function<void(QWidget*)> fn)
{
    modaltest::OnNextModal("QWidget", std::move(fn));
}

void CropFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    clsStartUp().setUserDefaultsFilename(dir.filePath(QStringLiteral("UserDefaults.ini")));
    clsUtilityTool::SetDesktop(&desktop);
    // The user defaults are shared by the whole run: each test starts without them.
    QFile::remove(GetUserDefaultsIniPath(0, true));
    view = new imaging::PictureView(&win);
    cache = new imaging::PictureView(&win);
    bground = new imaging::PictureView(&win);
    cache->hide();
    bground->hide();
    editor.InitImageEditor(&win, view, cache, bground);
    photo = path(QStringLiteral("photo.png"));
    ASSERT_TRUE(PatternImage(200, 100).save(photo));
    project = std::make_shared<clsProject>();
    project->InitOutFolders(dir.path());
    image = project->clsImages()->Add(QStringLiteral("IMG_0001.png"), photo, QString(), QString(),
                                      QStringLiteral("IMG_0001"));
}

void CropFixture::TearDown()
{
    // desktop is a member of the fixture, so its pointer is withdrawn before the fixture dies.
    clsUtilityTool::SetDesktop(nullptr);
    QFile::remove(GetUserDefaultsIniPath(0, true));
    clsStartUp().setUserDefaultsFilename({});
}

void CropFixture::SetOption(const QString& key, const QString& value)
{
    WriteUserIniValue(QStringLiteral("CropDialog"), key, value);
}

std::unique_ptr<frmCustomCrop> CropFixture::Open()
{
    auto f = std::make_unique<frmCustomCrop>();
    f->setcImage(image);
    f->setclsImageEditor(&editor);
    f->setBGroundImageCtl(bground);
    // ASSERT_TRUE cannot be used in a method that returns a value, so a failure is recorded and
    // the window is returned all the same.
    EXPECT_TRUE(f->LoadForm());
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    return f;
}
