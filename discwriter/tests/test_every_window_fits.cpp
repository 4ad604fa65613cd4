// Every window of the disc writer, opened as a user opens it with a built project
// selected, at the desktop's font and at one and a half and twice its size, the main
// window as it reopens narrow and with the project's properties: each control shows its
// whole text, none is cut or overlaps another, and Tab goes round every control and back.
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
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    burning::FakeDrive drive;
    drive.id = QStringLiteral("/dev/sr0");
    burn.fake.drives = {drive};
    QTemporaryDir dir;
    // A site of one and a half gigabytes: its size is the longest value of the summary.
    const QString project =
        ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), qint64(1536) * 1024 * 1024, 0);
    // The window as it was last closed, narrow or with the project's properties, then
    // after a click on the arrow.
    for (bool stored : {false, true}) {
        ombrelltest::FreshWindowSettings();
        platform::SaveSetting(kOmbrellTitle, QStringLiteral("QXZOmbrell"), QStringLiteral("ShowProperties"),
                              stored ? QStringLiteral("True") : QStringLiteral("False"));
        ombrelltest::AtEveryFontScale(project, [&](frmOmbrell& w, const QString& at) {
            EXPECT_EQ(w.chkProjectProperties->isChecked(), stored);
            EXPECT_EQ(w.txtProjectOutputSize->text(), QStringLiteral("1,536.0MB (1.500GB) "));
            for (bool properties : {stored, !stored}) {
                if (w.chkProjectProperties->isChecked() != properties)
                    QTest::mouseClick(w.chkProjectProperties, Qt::LeftButton);
                const QString look = QStringLiteral("%1%2").arg(properties ? "-wide" : "", stored ? "-reopened" : "");
                const QStringList faults = windowcheck::Faults(&w, QStringLiteral("Ombrell-main") + look + at);
                EXPECT_TRUE(faults.isEmpty()) << "main window" << look.toStdString() << ":\n"
                                              << faults.join("\n").toStdString();
            }
            // Closed as it opened, for the next scale to open so.
            QTest::mouseClick(w.chkProjectProperties, Qt::LeftButton);
            if (stored)
                return;
            const QStringList about =
                windowcheck::CheckModal([&] { w.mnuOptionsAbout->trigger(); }, QStringLiteral("Ombrell-about") + at);
            EXPECT_TRUE(about.isEmpty()) << "about box:\n" << about.join("\n").toStdString();
        });
    }
}
