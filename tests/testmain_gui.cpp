/*
 * Runs the linked GoogleTest cases under a QApplication, in a private home.
 */
#include "platform/widgets/ScreenKeeper.h"
#include "testenv.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testenv::isolateHome();
    testenv::readOldFilesInWindows1252();
    // QApplication picks its platform while being constructed; a non-empty choice from outside
    // stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ctl::KeepWindowsOnScreen();
    QCoreApplication::setOrganizationName(QStringLiteral("TessalyTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
