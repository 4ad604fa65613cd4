#pragma once
// PathView: the path bar of the file dialogs. Its drop-down list holds the mounted
// volumes, the chain of folders from the current volume down to the current folder
// (indented by depth) and the "Goto -> " shortcut entries. Choosing an entry makes
// its folder the current path and raises PathChange (and DriveChange first when the
// new path lies on another volume).
#include "platform/widgets/ControlSupport.h"
#include "tools/filetool_volumes.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class QComboBox;

class PathView : public QWidget {
    Q_OBJECT
public:
    // The images of the list, numbered from 1.
    enum EPathIcon : int32_t {
        kOpenFolder = 1,
        kRemovable,
        kFixed,
        kNetwork,
        kOptical,
        kUnused,
        kClosedFolder,
        kDesktop,
        kRecent,
        kDocuments,
        kPictures,
        kPathIconCount = kPictures
    };

    explicit PathView(QWidget* parent = nullptr);

    // The drop-down list's greatest height, in twips.
    int32_t ListHeightMax() const;
    void setListHeightMax(int32_t twips);
    QString CurrPath() const { return m_currPath; }
    // A value that is not an absolute path is ignored.
    void setCurrPath(const QString& v);
    void WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId);
    void StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId);
    bool bWhatsThisHelp() const { return m_whatsThisMode; }
    void setbWhatsThisHelp(bool b);
    QString MostRecentFolder() const { return m_mostRecent; }
    void setMostRecentFolder(const QString& s) { m_mostRecent = s; }
    bool MostRecentIsVisible() const { return m_mostRecentVisible; }
    void setMostRecentIsVisible(bool b) { m_mostRecentVisible = b; }
    QString MyFolder() const { return m_myFolder; }
    void setMyFolder(const QString& s) { m_myFolder = s; }
    QString MyFolderCaption() const { return m_myFolderCaption; }
    void setMyFolderCaption(const QString& s) { m_myFolderCaption = s; }
    bool MyFolderIsVisible() const { return m_myFolderVisible; }
    void setMyFolderIsVisible(bool b) { m_myFolderVisible = b; }
    // Refills the list for the current path once the control has been shown.
    void UpdatePathList();

    void readProperties(const ctl::PropertyBag& bag);
    void writeProperties(ctl::PropertyBag& bag) const;

    QComboBox* combo() const { return m_combo; }
    // The entries as the list shows them (tests and hosts).
    int entryCount() const;
    QString entryText(int i) const;
    QString entryTag(int i) const;
    int entryIndent(int i) const;
    int entryImage(int i) const;
    int currentEntry() const { return m_currentEntry; }
    // The rows the open list shows.
    int visibleRows() const;
    static QIcon Image(int32_t index);
    // How a volume is named and pictured: "(" + the last name of its mount point + ")",
    // "(/)" for the root, with the image of its kind.
    static QString VolumeText(const QString& mountPoint);
    static int32_t VolumeImage(filetool::EDriveKind kind);
    // The mounted volumes, "/" first and then the mount points by path.
    static QList<filetool::VolumeInfo> OrderedVolumes();

signals:
    void PathChange(bool bIsRootFolder);
    void DriveChange(const QString& sDrive);
    void propertyChanged(const QString& sName);

public:
    // The list's size, which follows the font.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FillPathList(QString path);
    void addEntry(const QString& text, int image, int indent, const QString& tag);
    void onActivated(int index);
    void sizeList();
    static QString DefaultFolder();

    QComboBox* m_combo = nullptr;
    QString m_currPath;
    int m_currentEntry = -1;
    bool m_shown = false;
    QString m_mostRecent;
    bool m_mostRecentVisible = false;
    QString m_myFolder;
    QString m_myFolderCaption;
    bool m_myFolderVisible = false;
    int m_itemHeight = 16;
    int m_maxListHeight = 128;
    QString m_stdHelpFile;
    QString m_whatsThisHelpFile;
    int32_t m_whatsThisId = 0;
    bool m_whatsThisMode = false;
};
