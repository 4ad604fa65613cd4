#pragma once
// The crop window over a generated picture: a project with one image, the image
// editor with its controls, a temporary user-defaults file and a scripted UI.
#include "app/imaging/clsImageEditor.h"
#include "app/workspace/frmCustomCrop.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

struct CropDesktop : abiUtilityDesktop {
    int32_t keys = 0;
    bool CursorPosIn(const QObject*, QPoint&) override { return false; }
    int32_t KeyModifiers() override { return keys; }
    bool SetClipboardFiles(const QStringList&, int32_t) override { return false; }
    bool SetTopMost(QObject*, bool) override { return false; }
};

// A picture whose every pixel differs from its neighbours: (x, y) is coloured x, y, x ^ y.
QImage PatternImage(int w, int h);
// Runs fn on the next modal dialog that opens (polled from the event loop).
void OnNextModal(std::function<void(QWidget*)> fn);

class CropFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes "CropDialog" values before the window opens.
    void SetOption(const QString& key, const QString& value);
    // A loaded and shown crop window on the image.
    std::unique_ptr<frmCustomCrop> Open();
    QString path(const QString& name) const { return dir.filePath(name); }
    ScriptedUiServices& scripted() { return ui.ui; }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    CropDesktop desktop;
    QWidget win;
    imaging::PictureView* view = nullptr;
    imaging::PictureView* cache = nullptr;
    imaging::PictureView* bground = nullptr;
    clsImageEditor editor;
    std::shared_ptr<clsProject> project;
    std::shared_ptr<clsImage> image;
    QString photo;
};
