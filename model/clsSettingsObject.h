#pragma once
// The shape every settings object of the model shares: it is read and written
// through a store at its own level (ReadImpl, WriteImpl, with the mode), takes its
// defaults from the built-in defaults or the user-defaults file (InitDefaults,
// ResetDefaults), and saves itself as the user defaults (SaveAsDefaults).
#include "model/abiPropertyIO.h"

#include <QString>
#include <cstdint>

// Anything that is read and written through a store at one level: a settings
// object, or a list of them (the presets, the galleries).
class abiSettingsLevel {
public:
    virtual ~abiSettingsLevel() = default;
    // Library-internal: the caller has set the store's section.
    virtual void ReadImpl(abiPropertyIO& store, int32_t mode) = 0;
    virtual void WriteImpl(abiPropertyIO& store, int32_t mode) = 0;
};

class clsSettingsObject : public abiSettingsLevel {
public:
    // Reloads the object's fields from the built-in defaults (bOriginal True) or
    // from the user defaults when that file exists (mode 4).
    void ResetDefaults(bool bOriginal);
    // Writes the object's fields to the user-defaults file (mode 4).
    void SaveAsDefaults();

    // Library-internal: fills a new object for a new project (mode 1), from the
    // built-in defaults when the start-up option UseOriginalDefaults asks for it.
    void InitDefaults();

protected:
    // The object's full section: the chain of level codes from "P" down to it.
    virtual QString FullSection() const = 0;
    void ResetDefaultsImpl(bool bOriginal, int32_t mode);
    void SaveAsDefaultsImpl(int32_t mode);
};
