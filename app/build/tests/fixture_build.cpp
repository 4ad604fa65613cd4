/*
 * Lets tests run the real build dialog without a main window. BuildProjectFixture redirects the
 * user defaults and the application path, then fills a project with generated photos;
 * DialogOverProject joins that project to the dialog and a RecordingHost, whose call list the
 * tests can check. The dialog is given the address of the fixture's editor, so the fixture must
 * outlive it. PickFromNextMenu and show are armed before the menu or window they act on opens.
 */
#include "fixture_build.h"

#include "app/build/frmGenerate.h"
#include "app/generator/tests/EveryOutputOn.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Answer 6 with saveOk sets bSaved and returns true; 6 without saveOk leaves bSaved false and
// returns false, so a failed save stops the caller. 7 returns true with nothing saved, and 2
// returns false.
bool RecordingHost::ConditionalSave(bool& bSaved)
{
    record(QStringLiteral("ConditionalSave"));
    bSaved = conditionalAnswer == 6 && saveOk;
    if (bSaved)
        dirty = false;
    return conditionalAnswer != 2 && (conditionalAnswer != 6 || saveOk);
}

void RecordingHost::EnableAutoBackupTimer(bool bEnable)
{
    // The argument is part of the recorded text, so throwOn must be "EnableAutoBackupTimer(True)"
    // in full to match.
    record(QStringLiteral("EnableAutoBackupTimer(%1)").arg(bEnable ? QStringLiteral("True") : QStringLiteral("False")));
}

void RecordingHost::ProjectIsDirty()
{
    record(QStringLiteral("ProjectIsDirty"));
    dirty = true;
}

bool RecordingHost::IsProjectDirty()
{
    record(QStringLiteral("IsProjectDirty"));
    return dirty;
}

bool RecordingHost::SaveProjectToFile()
{
    record(QStringLiteral("SaveProjectToFile"));
    if (saveOk)
        dirty = false;
    return saveOk;
}

void RecordingHost::ShowProjectStats()
{
    record(QStringLiteral("ShowProjectStats"));
}

void RecordingHost::record(const QString& sCall)
{
    // Logged before the throw, so a failing call still shows in the list. Callers record before
    // they change anything, so a throw leaves dirty as it was.
    calls << sCall;
    if (!throwOn.isEmpty() && sCall == throwOn)
        throw NumberedError(5, QStringLiteral("Host"), QStringLiteral("The main window failed"));
}

BuildProjectFixture::BuildProjectFixture(int iPhotos, int iWidth)
{
    oldDefaults = clsStartUp().UserDefaultsFilename();
    clsStartUp().setUserDefaultsFilename(dir.filePath(QStringLiteral("UserDefaults.ini")));
    original = std::make_unique<ScopedOriginalDefaults>(true);
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates"));
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    projectFolder = dir.filePath(QStringLiteral("Projects/Trip")) + QLatin1Char('/');
    QDir().mkpath(projectFolder);
    QDir().mkpath(dir.filePath(QStringLiteral("Photos")));
    // Made only after the redirects above, so it does not take up the defaults of whoever runs the
    // tests.
    project = std::make_shared<clsProject>();
    project->setProjectName(QStringLiteral("Trip"));
    project->InitOutFolders(projectFolder);
    SwitchEveryOutputOn(*project);
    project->setWriteAutoRunInfToProjectOutFolder(false);
    // Never built: every output waits for its first build.
    for (const auto& s : *project->clsImageSizes())
        s->setImageIsDirty(true);
    project->clsHomePage()->setIsDirty(true);
    for (int i = 1; i <= iPhotos; ++i) {
        // Each photo gets its own width and colours: at width 160, photo 1 is 180 by 120 and photo
        // 2 is 200 by 120.
        QImage img(iWidth + 20 * i, iWidth * 3 / 4, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * 3 + i * 50) % 256, (y * 2 + i * 20) % 256, (x + y) % 256));
        const QString path = photo(i);
        // Odd numbers are JPEG and even ones PNG, the same rule by which photo() picks the
        // extension.
        img.save(path, i % 2 ? "JPG" : "PNG");
        const QString name = QFileInfo(path).fileName();
        project->clsImages()->Add(name, path, QStringLiteral("Photo %1").arg(i), QString(),
                                  QStringLiteral("K%1").arg(i));
    }
    projectFile = projectFolder + QStringLiteral("Trip.qxz");
    QFile f(projectFile);
    if (f.open(QIODevice::WriteOnly))
        f.write("project\r\n");
    editor.InitImageEditor(nullptr, &input, &cache, &background);
}

BuildProjectFixture::~BuildProjectFixture()
{
    // Released by hand because members are destroyed only after this body: the guard must go while
    // the temporary defaults name is still set, as it was when the guard was made.
    original.reset();
    clsStartUp().setUserDefaultsFilename(oldDefaults);
    SetAppPathOverride(QString());
}

QString BuildProjectFixture::photo(int i) const
{
    return dir.filePath(
        QStringLiteral("Photos/photo %1.%2").arg(i).arg(i % 2 ? QStringLiteral("jpg") : QStringLiteral("png")));
}

// The callback uses host through this, which holds because host is declared before owned and so is
// built earlier and destroyed later. It writes to calls directly, so throwOn does not affect it.
DialogOverProject::DialogOverProject(BuildProjectFixture& f)
    : owned(std::make_unique<frmGenerate>([this] {
          host.calls << QStringLiteral("SaveProjectCallBack");
          host.dirty = false;
          return false;
      })),
      dlg(*owned)
{
    dlg.setHost(&host);
    dlg.setProjectIsDirty(false);
    dlg.setProjectFullPath(f.projectFile);
    dlg.setProject(f.project);
    dlg.setImageEditor(&f.editor);
}

// Defined here, where frmGenerate is a complete type, as unique_ptr needs to delete it.
DialogOverProject::~DialogOverProject() = default;

void DialogOverProject::show(const std::function<void(frmGenerate*)>& act)
{
    // Armed first, because ShowForm does not return until the dialog closes; act runs inside that
    // call.
    OnModal<frmGenerate>(act);
    dlg.ShowForm(nullptr);
}

void PickFromNextMenu(const QString& sText)
{
    auto* timer = new QTimer;
    // Shared with the lambda, which goes on running after this function has returned.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, sText] {
        {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // Stopped before the click or key, which may run an event loop in which the timer
                // would fire again.
                timer->stop();
                timer->deleteLater();
                if (sText.isEmpty()) {
                    QTest::keyClick(menu, Qt::Key_Escape);
                    return;
                }
                for (QAction* a : menu->actions())
                    if (a->text() == sText) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
                ADD_FAILURE() << "no menu item " << sText.toStdString();
                menu->close();
                return;
            }
        }
        // At one try every 10 ms, the 301st without a menu fails the test after about three
        // seconds rather than leaving the timer running.
        if (++*tries > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no menu appeared";
        }
    });
    timer->start(10);
}

void ClickCheckBox(QWidget* box)
{
    // The 6 pixels count from the left edge, so the box must be drawn on that side.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ForgetBuildDialogSettings()
{
    // An error from the delete is dropped, so the caller cannot tell whether anything was removed.
    try {
        platform::DeleteSetting(ShellAppTitle(), QStringLiteral("BuildDialog"));
    } catch (const std::exception&) {}
}
