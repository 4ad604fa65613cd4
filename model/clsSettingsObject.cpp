#include "model/clsSettingsObject.h"

#include "model/clsStartUp.h"

void clsSettingsObject::ResetDefaults(bool bOriginal) { ResetDefaultsImpl(bOriginal, enuModeOwnDefaults); }

void clsSettingsObject::SaveAsDefaults() { SaveAsDefaultsImpl(enuModeOwnDefaults); }

void clsSettingsObject::InitDefaults() { ResetDefaultsImpl(clsStartUp().UseOriginalDefaults(), enuModeNewProject); }

void clsSettingsObject::ResetDefaultsImpl(bool bOriginal, int32_t mode)
{
    const auto store = modPropertyIO::DefaultsSource(bOriginal, FullSection());
    ReadImpl(*store, mode);
}

void clsSettingsObject::SaveAsDefaultsImpl(int32_t mode)
{
    const auto store = modPropertyIO::UserDefaultsTarget(FullSection());
    WriteImpl(*store, mode);
}
