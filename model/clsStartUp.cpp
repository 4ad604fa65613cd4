/*
 * Keeps the start-up options in a single static structure, so a temporary clsStartUp is enough to
 * read or change them for the whole program.
 */
#include "model/clsStartUp.h"

namespace {
struct StartUpOptions {
    QString userDefaultsFilename;
    bool useOriginalDefaults = false;
    QString templateSrcFolder;
};

StartUpOptions& options()
{
    // Created on the first call, so it is ready even when another static object's constructor asks
    // for it.
    static StartUpOptions o;
    return o;
}
} // namespace

QString clsStartUp::UserDefaultsFilename() const
{
    return options().userDefaultsFilename;
}
void clsStartUp::setUserDefaultsFilename(const QString& value)
{
    options().userDefaultsFilename = value;
}
bool clsStartUp::UseOriginalDefaults() const
{
    return options().useOriginalDefaults;
}
void clsStartUp::setUseOriginalDefaults(bool value)
{
    options().useOriginalDefaults = value;
}
QString clsStartUp::TemplateSrcFolderKVQ() const
{
    return options().templateSrcFolder;
}
void clsStartUp::setTemplateSrcFolderKVQ(const QString& value)
{
    options().templateSrcFolder = value;
}

// The old value is saved before the body overwrites it.
ScopedOriginalDefaults::ScopedOriginalDefaults(bool value) : m_saved(clsStartUp().UseOriginalDefaults())
{
    clsStartUp().setUseOriginalDefaults(value);
}

ScopedOriginalDefaults::~ScopedOriginalDefaults()
{
    // Also runs when an exception leaves the scope; nested scopes unwind in reverse order, each
    // restoring what it found.
    clsStartUp().setUseOriginalDefaults(m_saved);
}
