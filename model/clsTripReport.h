#pragma once
// The trip-report settings of a project.
// This holds what the project root relies on (the shape of every page set); its
// own settings are still to come.
#include "model/clsPageSettings.h"

class clsTripReport : public clsPageSettings {
public:
    clsTripReport();

    // Library-internal.
    void ReadImpl(abiPropertyIO& store, int32_t mode) override;
    void WriteImpl(abiPropertyIO& store, int32_t mode) override;

protected:
    QString FullSection() const override { return QStringLiteral("PTR"); }
};
