#pragma once
// The per-user settings store: values as text under an application name, the
// section being the settings section and the name its key.
#include "model/abiPropertyIO.h"

class clsPropertyRegIOEx : public abiPropertyIO {
public:
    void setAppName(const QString& value);

    void setSection(const QString& value) override;
    QString Section() const override;
    // The setting's text, or the default's text form when it is absent; when the
    // store cannot be asked (no application name or section) the default unchanged.
    Variant ReadProperty(const QString& Name, const Variant& Default, int32_t* eVarType = nullptr) override;
    void WriteProperty(const QString& Name, const Variant& Value, const Variant& Default = {}) override;
    std::shared_ptr<abiPropertyIO> NewLevel(const QString& Name) override;
    QString ClassName() const override;

private:
    QString m_appName;
    QString m_section;
};
