#pragma once
// Shared set-up of the model tests: a private user-defaults file in a temporary
// folder, start-up options back to their start values, and a scripted UI.
#include "model/clsPropertiesEx.h"
#include "model/clsStartUp.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clsStartUp().setUserDefaultsFilename(dir.filePath(QStringLiteral("UserDefaults.ini")));
        clsStartUp().setUseOriginalDefaults(false);
        clsStartUp().setTemplateSrcFolderKVQ(dir.path());
    }
    void TearDown() override
    {
        clsStartUp().setUserDefaultsFilename({});
        clsStartUp().setUseOriginalDefaults(false);
        clsStartUp().setTemplateSrcFolderKVQ({});
    }
    QString userDefaults() const { return clsStartUp().UserDefaultsFilename(); }
    void writeUserDefaults(const QByteArray& text) const
    {
        QFile f(userDefaults());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
};

// The number of the numbered error `f` raises, or 0.
inline int32_t ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const NumberedError& e) {
        return e.Number();
    }
    return 0;
}

// The keys of a record set, in order.
inline QStringList keysOf(const clsPropertiesEx& set)
{
    QStringList keys;
    for (const auto& p : set)
        keys << p->Key();
    return keys;
}
