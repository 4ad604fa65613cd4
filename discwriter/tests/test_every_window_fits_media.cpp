// The disc writer's list of the media a drive can burn, shown by "Show Supported Media"
// in the real message box, at the desktop's font and at one and a half and twice its
// size: the whole list shows, and the keyboard reaches the box's buttons.
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/tests/fixture_project.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "windowcheck.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EveryWindowFits, OmbrellSupportedMedia)
{
    ombrelltest::FreshWindowSettings();
    QtUiServices real;
    SetUi(&real);
    burning::ScopedFakeBurning burn;
    burning::FakeDrive drive;
    drive.id = QStringLiteral("/dev/sr0");
    drive.profiles = {0x08, 0x09, 0x0A, 0x10, 0x11, 0x13, 0x14, 0x1A, 0x1B, 0x2B, 0x41, 0x42, 0x43};
    burn.fake.drives = {drive};
    QTemporaryDir dir;
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Rome"), 4096, 0);
    ombrelltest::AtEveryFontScale(project, [&](frmOmbrell& w, const QString& at) {
        // The box's text, read as soon as the box is up (before the check closes it).
        QString shownText;
        QTimer peek;
        peek.setInterval(0);
        QObject::connect(&peek, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownText = box->text();
                peek.stop();
            }
        });
        const QStringList faults = windowcheck::CheckModal(
            [&] {
                peek.start();
                QTest::mouseClick(w.cmdShowSupportedMedia, Qt::LeftButton);
            },
            QStringLiteral("Ombrell-supported-media") + at);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        EXPECT_TRUE(shownText.contains(QStringLiteral("BD-R"))) << shownText.toStdString();
    });
    SetUi(nullptr);
}
