// Every window of the main program, opened as a user opens it with a project of a few
// photos, at the desktop's font and at one and a half and twice its size: each control
// shows its whole text, no two overlap, and Tab goes round every control and back.
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "common/modDesktopIcons.h"
#include "fixture_lifecycle.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "testenv.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The application's font at a scale for the life of the scope.
class ScopedFontScale {
public:
    explicit ScopedFontScale(double scale) : m_old(QApplication::font())
    {
        QFont f = m_old;
        f.setPointSizeF(m_old.pointSizeF() * scale);
        QApplication::setFont(f);
    }
    ~ScopedFontScale() { QApplication::setFont(m_old); }

private:
    QFont m_old;
};

QStringList Faults(QWidget* w, const QString& picture)
{
    QTest::qWait(100); // the layouts settle as they do before the user sees the window
    windowcheck::SavePicture(w, picture);
    QStringList faults = windowcheck::FitFaults(w);
    faults << windowcheck::TabRingFaults(w);
    return faults;
}

// Triggers the action and checks the modal window it opens, then closes that window.
QStringList CheckModal(QAction* action, const QString& picture)
{
    QStringList faults;
    bool seen = false;
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [&, poll, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 200)
            return;
        poll->stop();
        poll->deleteLater();
        if (!modal)
            return;
        seen = true;
        faults = Faults(modal, picture);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    poll->start();
    action->trigger();
    QApplication::processEvents();
    if (!seen)
        faults << QStringLiteral("no window opened");
    return faults;
}

} // namespace

TEST(EveryWindowFits, Tessaly)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    const QString project = WriteTestProject(QStringLiteral("Fits"), 3);
    // The windows opened from the main window's menus.
    const char* const dialogs[] = {"mnuToolOpts3", "mnuToolOpts8", "mnuToolOpts9", "mnuEditProjectProperties",
                                   "mnuToolOpts1", "mnuEditGoto"};
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        ScopedFontScale font(scale);
        frmSlideShow w;
        w.Form_Load();
        w.show();
        ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
        const QString at = QStringLiteral("@%1").arg(scale);
        const QStringList main = Faults(&w, QStringLiteral("Tessaly-main") + at);
        EXPECT_TRUE(main.isEmpty()) << "main window:\n" << main.join("\n").toStdString();
        for (const char* name : dialogs) {
            QAction* a = w.Action(QString::fromLatin1(name));
            ASSERT_TRUE(a) << name;
            const QStringList faults = CheckModal(a, QStringLiteral("Tessaly-%1").arg(name) + at);
            EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join("\n").toStdString();
        }
        w.OpenProject().CloseProject();
        w.close();
    }
    SetAppPathOverride(QString());
}

// Every picture of the main window's toolbar and menus names a freedesktop icon that
// is drawn where the desktop's theme lacks it: no letter tiles on a bare desktop.
TEST(EveryWindowFits, ToolbarAndMenuPicturesHaveFreedesktopNames)
{
    ResetAppSettings();
    ScopedScriptedUi scripted;
    frmSlideShow w;
    const QStringList drawn = desktopicons::DrawnNames();
    for (QAction* a : w.Toolbar1->actions())
        EXPECT_TRUE(a->isSeparator() || !a->property("iconName").toString().isEmpty()) << a->text().toStdString();
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->isSeparator() || (a->icon().isNull() && a->property("iconName").isNull()))
            continue;
        const QString name = a->property("iconName").toString();
        EXPECT_TRUE(drawn.contains(name)) << a->objectName().toStdString() << ": " << name.toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
}
