#pragma once
// Shared set-up of the shell tests: a temporary folder, the model's start-up
// options pointed into it, the program's title and a scripted UI.
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
        clsStartUp().setUserDefaultsFilename(dir.filePath(QStringLiteral("UserDefaults.ini")));
        clsStartUp().setUseOriginalDefaults(false);
    }
    void TearDown() override
    {
        clsStartUp().setUserDefaultsFilename({});
        clsStartUp().setUseOriginalDefaults(false);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    ScriptedUiServices& scripted() { return ui.ui; }
    // The names of the entries of a folder, the hidden ones too.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
};
