/*
 * Runs the linked GoogleTest cases under a QCoreApplication, without widgets, the home folders
 * being redirected before it exists.
 */
#include "testenv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testenv::isolateHome();
    testenv::readOldFilesInWindows1252();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TessalyTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
