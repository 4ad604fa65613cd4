#pragma once
// The main window as the image workspace sees it, for the workspace's tests: it
// lends a project and an owner window and records what the workspace told it.
#include "app/workspace/abiWorkspaceWindow.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class clsProject;
class QWidget;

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
