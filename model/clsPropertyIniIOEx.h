#pragma once
// The INI store: values as text in one INI file, the section being the INI
// section and the name its key. Every read and write goes to the file at once.
#include "model/abiPropertyIO.h"

class clsPropertyIniIOEx : public abiPropertyIO {
public:
    QString Filename() const;
    void setFilename(const QString& value);

    void setSection(const QString& value) override;
    QString Section() const override;
    // The key's text, or the default's text form when it is absent; when anything
    // fails (a damaged file, a default without a text form) the default unchanged.
    Variant ReadProperty(const QString& Name, const Variant& Default, int32_t* eVarType = nullptr) override;
    // Writes the value's text form; a file that cannot be written raises its file error.
    void WriteProperty(const QString& Name, const Variant& Value, const Variant& Default = {}) override;
    std::shared_ptr<abiPropertyIO> NewLevel(const QString& Name) override;
    QString ClassName() const override;

private:
    QString m_filename;
    QString m_section;
};
