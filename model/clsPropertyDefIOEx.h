#pragma once
// The built-in defaults store: every read answers the default passed in, writes
// do nothing, and it has no section.
#include "model/abiPropertyIO.h"

class clsPropertyDefIOEx : public abiPropertyIO {
public:
    void setSection(const QString& value) override;
    QString Section() const override;
    Variant ReadProperty(const QString& Name, const Variant& Default, int32_t* eVarType = nullptr) override;
    void WriteProperty(const QString& Name, const Variant& Value, const Variant& Default = {}) override;
    std::shared_ptr<abiPropertyIO> NewLevel(const QString& Name) override;
    QString ClassName() const override;
};
