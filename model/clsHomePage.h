#pragma once
// The home-page settings of a project.
// This holds what the project root relies on (its back reference, its output
// folder and page); its own settings are still to come.
#include "model/clsSettingsObject.h"

#include <QString>

class clsProject;

class clsHomePage : public clsSettingsObject {
public:
    clsHomePage();

    // The project that owns the home page; not owned.
    void setParent(clsProject* v) { m_parent = v; }
    clsProject* Parent() const { return m_parent; }
    QString OutFolder() const { return m_outFolder; }
    // The home page: the output folder followed by "index.html".
    QString OutFullPath() const;

    // Library-internal.
    void SetOutFolder(const QString& v) { m_outFolder = v; }
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PHP"); }

private:
    clsProject* m_parent = nullptr;
    QString m_outFolder;
};
