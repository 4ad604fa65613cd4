#pragma once
// The slide-show settings of a project.
// This holds what the project root relies on (the shape of every page set); its
// own settings are still to come.
#include "model/clsPageSettings.h"

class clsSlideShow : public clsPageSettings {
public:
    clsSlideShow();

    // Library-internal.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PSS"); }
};
