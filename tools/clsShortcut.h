#pragma once
// Shell links: a target with its arguments, working folder, description, window
// mode, hot key and icon, saved to and loaded from a link file. A link that carries
// only its target is a symbolic link; any other is a freedesktop link file (a
// ".desktop" entry of type Application or Link). Loading understands both.
#include <QString>
#include <QVariant>
#include <cstdint>

enum EDisplayMode : int32_t {
    edmNormal = 1,
    edmMinimized = 7,
    edmMaximized = 3,
};

class clsShortcut {
public:
    QString Path() const { return m_path; }
    void setPath(const QString& s);
    QString WorkingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString& s);
    QString Description() const { return m_description; }
    void setDescription(const QString& s) { m_description = s; }
    QString Arguments() const { return m_arguments; }
    void setArguments(const QString& s) { m_arguments = s; }
    int32_t DisplayMode() const { return m_showCmd; }
    void setDisplayMode(int32_t& v);
    int32_t HotKey() const { return int32_t(m_hotKey); }
    void setHotKey(int32_t v);
    // A text names the icon file (index 0); a number is an index into the target.
    void setIcon(const QVariant& v);
    void IconEx(const QString& IconFile, int32_t IconIndex);
    void Resolve(const QString& sFileA, int32_t& Flags, int32_t hWnd = 0, int16_t TimeOut = 0);
    void Resolve(const QString& sFileA);
    void Save(const QString& sLinkFilename);

    // The icon location as set (file and index).
    QString IconFile() const { return m_iconFile; }
    int32_t IconIndex() const { return m_iconIndex; }
    // The flags handed to the last resolve.
    int32_t LastResolveFlags() const { return m_lastResolveFlags; }

private:
    bool OnlyTarget() const;

    QString m_path;
    QString m_workingDirectory;
    QString m_description;
    QString m_arguments;
    int32_t m_showCmd = edmNormal;
    int16_t m_hotKey = 0;
    QString m_iconFile;
    int32_t m_iconIndex = 0;
    int32_t m_lastResolveFlags = 0;
    QString m_linkFile;
};
