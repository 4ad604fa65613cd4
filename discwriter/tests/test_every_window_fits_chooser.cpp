// The disc writer's project chooser, opened as a user opens it (the button of the
// project box) with two built projects in the projects folder, at the desktop's font
// and at one and a half and twice its size: narrow, with a project chosen and with its
// properties. Each control shows its whole text, no two overlap, and Tab goes round
// every control and back.
#include "app/controls/BuddyBox.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/tests/fixture_project.h"
#include "modal_window.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

TEST(EveryWindowFits, OmbrellProjectChooser)
{
    ombrelltest::FreshWindowSettings();
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    QTemporaryDir dir;
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
    ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Lisbon and the Atlantic Coast"), 4096, 0);
    const auto wide = [](frmProjectDialog* d) { QTest::mouseClick(d->chkShowProperties, Qt::LeftButton); };
    const std::vector<std::pair<const char*, std::function<void(frmProjectDialog*)>>> looks = {
        {"narrow", {}},
        {"chosen",
         [](frmProjectDialog* d) {
             QTreeWidgetItem* row = d->ListView1->findItems(QStringLiteral("Rome"), Qt::MatchExactly).value(0);
             ASSERT_TRUE(row);
             QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {},
                               d->ListView1->visualItemRect(row).center());
         }},
        {"wide", wide},
        {"back", wide},
    };
    ombrelltest::AtEveryFontScale(project, [&](frmOmbrell& w, const QString& at) {
        w.m.msProjectsFolder = dir.path() + QLatin1Char('/');
        QStringList faults;
        bool seen = false;
        OnModal<frmProjectDialog>([&](frmProjectDialog* d) {
            seen = true;
            for (const auto& [name, go] : looks) {
                if (go)
                    go(d);
                for (const QString& f : windowcheck::Faults(d, QStringLiteral("Ombrell-chooser-%1").arg(name) + at))
                    faults << QStringLiteral("%1: %2").arg(name, f);
            }
            d->reject();
        });
        // The project box's button, at its right end.
        BuddyBox* box = w.bubSelectedProject;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    });
}
