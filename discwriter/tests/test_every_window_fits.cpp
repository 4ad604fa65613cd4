// Every window of the disc writer, opened as a user opens it with a built project
// selected, at the desktop's font and at one and a half and twice its size: each control
// shows its whole text, no two overlap, and Tab goes round every control and back.
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/tests/fixture_project.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QAction>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(EveryWindowFits, Ombrell)
{
    ombrelltest::FreshWindowSettings();
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    burning::FakeDrive drive;
    drive.id = QStringLiteral("/dev/sr0");
    burn.fake.drives = {drive};
    QTemporaryDir dir;
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
    ombrelltest::AtEveryFontScale(project, [&](frmOmbrell& w, const QString& at) {
        // The narrow window, then the wide one with the project's properties.
        for (bool properties : {false, true}) {
            if (w.chkProjectProperties->isChecked() != properties)
                QTest::mouseClick(w.chkProjectProperties, Qt::LeftButton);
            const QStringList faults =
                windowcheck::Faults(&w, QStringLiteral("Ombrell-main%1").arg(properties ? "-wide" : "") + at);
            EXPECT_TRUE(faults.isEmpty()) << "main window, properties " << properties << ":\n"
                                          << faults.join("\n").toStdString();
        }
        const QStringList about =
            windowcheck::CheckModal([&] { w.mnuOptionsAbout->trigger(); }, QStringLiteral("Ombrell-about") + at);
        EXPECT_TRUE(about.isEmpty()) << "about box:\n" << about.join("\n").toStdString();
    });
}
