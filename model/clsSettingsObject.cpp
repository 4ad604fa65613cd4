/*
 * Loads and saves a settings object's defaults by picking a store for its full section and handing
 * it to the derived class's ReadImpl or WriteImpl.
 */
#include "model/clsSettingsObject.h"

#include "model/clsStartUp.h"
#include "platform/ini/PrivateProfile.h"

void clsSettingsObject::ResetDefaults(bool bOriginal)
{
    ResetDefaultsImpl(bOriginal, enuModeOwnDefaults);
}

void clsSettingsObject::SaveAsDefaults()
{
    SaveAsDefaultsImpl(enuModeOwnDefaults);
}

void clsSettingsObject::InitDefaults()
{
    // Reaches the derived class's virtual functions, so call it from that class's constructor, not
    // from this one's.
    ResetDefaultsImpl(clsStartUp().UseOriginalDefaults(), enuModeNewProject);
}

void clsSettingsObject::ResetDefaultsImpl(bool bOriginal, int32_t mode)
{
    const auto store = modPropertyIO::DefaultsSource(bOriginal, FullSection());
    ReadImpl(*store, mode);
}

void clsSettingsObject::SaveAsDefaultsImpl(int32_t mode)
{
    // All keys go to the file in one replace: fast, and never half saved.
    platform::PrivateProfileBatch batch;
    const auto store = modPropertyIO::UserDefaultsTarget(FullSection());
    WriteImpl(*store, mode);
    // An exception from WriteImpl leaves before this line.
    batch.Commit();
}
