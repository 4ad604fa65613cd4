#pragma once
// Shared pieces of the settings-view tests: a hub listener that records, and a
// fresh project made from the built-in defaults with a temporary user-defaults file.
#include "app/views/clsConnection.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct RecordingListener : abiConnectionListener {
    QStringList calls;
    int32_t menuAnswer = 0;
    bool previewOk = false;
    int32_t previewW = 0, previewH = 0;
    void GotoCtl(int32_t v, QWidget*) override { calls << QStringLiteral("GotoCtl(%1)").arg(v); }
    void RestoreGotoCtlColor() override { calls << QStringLiteral("RestoreGotoCtlColor"); }
    void ViewEnabled(int32_t v, bool b) override { calls << QStringLiteral("ViewEnabled(%1,%2)").arg(v).arg(b); }
    void PreviewSize(int32_t& w, int32_t& h, bool& ok) override
    {
        calls << QStringLiteral("PreviewSize");
        w = previewW;
        h = previewH;
        ok = previewOk;
    }
    void ViewChanged(int32_t v) override { calls << QStringLiteral("ViewChanged(%1)").arg(v); }
    void DirtyHomePage() override { calls << QStringLiteral("DirtyHomePage"); }
    void ShowDefaultsMenu(int32_t, int32_t, int32_t& choice) override
    {
        calls << QStringLiteral("ShowDefaultsMenu");
        choice = menuAnswer;
    }
};

// A temporary user-defaults file for the test's lifetime, and built-in defaults for new objects.
struct DefaultsSandbox {
    QTemporaryDir dir;
    QString oldFile = clsStartUp().UserDefaultsFilename();
    ScopedOriginalDefaults original{true};
    DefaultsSandbox() { clsStartUp().setUserDefaultsFilename(dir.filePath(QStringLiteral("UserDefaults.ini"))); }
    ~DefaultsSandbox() { clsStartUp().setUserDefaultsFilename(oldFile); }
};
