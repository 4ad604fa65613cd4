#pragma once
// One transition between two slides of the slide show: a display name and the
// filter text the slide-show page is given for it.
#include <QString>
#include <any>

class clsTransition {
public:
    // The key the entry was added with, unchanged (empty or blank: unkeyed).
    QString Key;
    // Free for the caller's use (a value or an object); never read or saved.
    std::any Tag;

    void setName(const QString& v) { m_name = v; }
    QString Name() const { return m_name; }
    QString Tran() const { return m_tran; }
    void setTran(const QString& v) { m_tran = v; }

private:
    QString m_name;
    QString m_tran;
};
