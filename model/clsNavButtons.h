/*
 * Holds a folder prefix and a bare file name per button, and joins the two each time a name is
 * read. Because nothing is joined on setting, the prefix and the names can be set in any order,
 * and a later setRelPath affects every button.
 */
#pragma once
// The file names of the navigation buttons of a page, each read with the
// relative folder of the button images in front of it (plain concatenation).
#include <QString>

class clsNavButtons {
public:
    QString RelPath() const { return m_relPath; }
    // The value needs its own trailing separator: "img/" gives "img/first.png", but "img" gives
    // "imgfirst.png".
    void setRelPath(const QString& v) { m_relPath = v; }
    QString First() const { return m_relPath + m_first; }
    // Takes the name without the folder. Passing back what First() returned would put the prefix
    // in front twice; the other button setters work the same way.
    void setFirst(const QString& v) { m_first = v; }
    QString Prior() const { return m_relPath + m_prior; }
    void setPrior(const QString& v) { m_prior = v; }
    QString Nexxt() const { return m_relPath + m_nexxt; }
    void setNexxt(const QString& v) { m_nexxt = v; }
    QString Last() const { return m_relPath + m_last; }
    void setLast(const QString& v) { m_last = v; }
    QString Home() const { return m_relPath + m_home; }
    void setHome(const QString& v) { m_home = v; }
    QString Back() const { return m_relPath + m_back; }
    void setBack(const QString& v) { m_back = v; }
    QString First_Disabled() const { return m_relPath + m_firstDisabled; }
    void setFirst_Disabled(const QString& v) { m_firstDisabled = v; }
    QString Prior_Disabled() const { return m_relPath + m_priorDisabled; }
    void setPrior_Disabled(const QString& v) { m_priorDisabled = v; }
    QString Nexxt_Disabled() const { return m_relPath + m_nexxtDisabled; }
    void setNexxt_Disabled(const QString& v) { m_nexxtDisabled = v; }
    QString Last_Disabled() const { return m_relPath + m_lastDisabled; }
    void setLast_Disabled(const QString& v) { m_lastDisabled = v; }

private:
    // Empty at first, so the getters return the bare default names until a folder is set.
    QString m_relPath;
    QString m_first = QStringLiteral("first.png");
    QString m_prior = QStringLiteral("prior.png");
    QString m_nexxt = QStringLiteral("next.png");
    QString m_last = QStringLiteral("last.png");
    QString m_home = QStringLiteral("home.png");
    QString m_back = QStringLiteral("back.png");
    QString m_firstDisabled = QStringLiteral("firstd.png");
    QString m_priorDisabled = QStringLiteral("priord.png");
    QString m_nexxtDisabled = QStringLiteral("nextd.png");
    QString m_lastDisabled = QStringLiteral("lastd.png");
};
