#pragma once
// What the workspace's tests set up around the image workspace: the main window as
// the workspace sees it, and the preview pictures of the image editor.
#include "app/imaging/clsImageEditor.h"
#include "app/workspace/abiWorkspaceWindow.h"
#include "platform/imaging/PictureView.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class clsProject;

// Lends a project and an owner window and records what the workspace told it.
struct WorkspaceHost : abiWorkspaceWindow {
    QWidget* owner = nullptr;
    std::shared_ptr<clsProject> project;
    bool dirty = false;
    int dirtyCalls = 0; // SetDirty(True) calls
    int backupOff = 0, backupOn = 0, undoResets = 0;
    std::vector<int32_t> loadChecks;
    std::map<QString, QString> panels;
    QWidget* OwnerWindow() override { return owner; }
    std::shared_ptr<clsProject> WorkspaceProject() const override { return project; }
    void SetDirty(bool b) override
    {
        dirty = b;
        dirtyCalls += b ? 1 : 0;
    }
    void EnableAutoBackupTimer(bool b) override { (b ? backupOn : backupOff)++; }
    void SetStatusPanelText(const QString& k, const QString& t) override { panels[k] = t; }
    void UpdateImageCommands() override {}
    void UpdateWindowCaption() override {}
    void CloseFindDialog(bool) override {}
    void ResetUndoStack() override { ++undoResets; }
    void EnableZoomButton(bool) override {}
    void ShowHelpTopic(int32_t) override {}
    QString HelpFile() const override { return QString(); }
    QString ImageFilter() const override { return QStringLiteral("All Files (*.*)|*.*"); }
    void SetLoadCheck(const QString&, int32_t lFlag) override { loadChecks.push_back(lFlag); }
};

// The preview picture (inside preview, at viewGeometry when that is given) and the
// editor's two hidden pictures on win, handed to the image editor.
inline imaging::PictureView* InitPreviewPictures(clsImageEditor& editor, QWidget& win, QWidget* preview,
                                                 const QRect& viewGeometry = QRect())
{
    auto* view = new imaging::PictureView(preview);
    if (viewGeometry.isValid())
        view->setGeometry(viewGeometry);
    auto* cache = new imaging::PictureView(&win);
    auto* bground = new imaging::PictureView(&win);
    cache->hide();
    bground->hide();
    editor.InitImageEditor(&win, view, cache, bground);
    return view;
}
