#pragma once
// The start-up options of the project model, held once per calling program:
// where the user-defaults file is, whether new settings objects take the built-in
// defaults even when that file exists, and which folder holds "Templates".
// Every clsStartUp reads and writes the same options.
#include <QString>

class clsStartUp {
public:
    QString UserDefaultsFilename() const;
    void setUserDefaultsFilename(const QString& value);
    bool UseOriginalDefaults() const;
    void setUseOriginalDefaults(bool value);
    QString TemplateSrcFolderKVQ() const;
    void setTemplateSrcFolderKVQ(const QString& value);
};

// Sets UseOriginalDefaults for the lifetime of the object and restores it after:
// for callers that create objects only to fill them from a file, or to show the
// built-in defaults.
class ScopedOriginalDefaults {
public:
    explicit ScopedOriginalDefaults(bool value = true);
    ~ScopedOriginalDefaults();
    ScopedOriginalDefaults(const ScopedOriginalDefaults&) = delete;
    ScopedOriginalDefaults& operator=(const ScopedOriginalDefaults&) = delete;

private:
    bool m_saved;
};
