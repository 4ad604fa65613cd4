#pragma once
// The home-page settings of a project: the entry page "index.html" at the top of
// the built site, either built in or the user's own page (with its resource
// folder "WebSite" beside it). A custom page inside the project folder is kept
// relative to it ("./rest"), so a project folder can move.
#include "model/clsSettingsObject.h"

#include <QString>

class clsProject;

class clsHomePage : public clsSettingsObject {
public:
    clsHomePage();

    // The project that owns the home page; not owned.
    void setParent(clsProject* v) { m_parent = v; }
    clsProject* Parent() const { return m_parent; }
    bool ShowBrowserRecs() const { return m_showBrowserRecs; }
    void setShowBrowserRecs(bool v) { m_showBrowserRecs = v; }
    bool Enabled() const { return true; }
    void setGenerate(bool v) { m_generate = v; }
    bool Generate() const { return m_generate; }
    void setIsDirty(bool v) { m_isDirty = v; }
    bool IsDirty() const { return m_isDirty; }
    // The resources of the built-in page: the template resource folder.
    QString DefaultResourceFolder() const;
    // The resources of the custom page: its folder followed by "WebSite/".
    QString InResourceFolder() const;
    // The folder of the custom page (InFullPath as read).
    QString InFolder() const;
    void setHomePageIsCustom(bool v) { m_homePageIsCustom = v; }
    bool HomePageIsCustom() const { return m_homePageIsCustom; }
    // A path inside the project folder is stored relative to it ("./rest"); any
    // other text is stored unchanged. Reading resolves a relative path against the
    // project folder ("./rest", and ".\rest" of older files). Both need Parent
    // (91 without it), except writing a text that already starts "./" or ".\".
    void setInFullPath(const QString& v);
    QString InFullPath() const;
    // The stored form of InFullPath.
    QString InFullPathStored() const { return m_inFullPath; }
    QString OutResourceFolder() const;
    QString OutResourceFolderName() const { return QStringLiteral("WebSite"); }
    QString OutFolder() const { return m_outFolder; }
    QString OutFilename() const { return QStringLiteral("index.html"); }
    // The home page: the output folder followed by "index.html".
    QString OutFullPath() const;
    // ResetDefaults and SaveAsDefaults come from clsSettingsObject.

    // Library-internal.
    void SetOutFolder(const QString& v) { m_outFolder = v; }
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PHP"); }

private:
    QString projectFolder() const;
    QString MakeProjectRelative(const QString& path) const;
    static bool PathIsInFolder(const QString& path, const QString& folder);

    clsProject* m_parent = nullptr;
    QString m_outFolder;
    bool m_homePageIsCustom = false;
    QString m_inFullPath;
    bool m_showBrowserRecs = false;
    bool m_generate = false;
    bool m_isDirty = false;
};
