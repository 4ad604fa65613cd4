#pragma once
// The record store: the settings reader/writer over an in-memory set of
// key/value records (the key being the section followed by the name), and that
// set's own record file. Stores made by NewLevel share their parent's set.
#include "model/abiPropertyIO.h"
#include "model/clsPropertiesEx.h"

#include <memory>

class clsPropertyFileIOEx : public abiPropertyIO {
public:
    clsPropertyFileIOEx();

    void setSection(const QString& value) override;
    QString Section() const override;
    // The value of the record section+Name with its type; the default unchanged
    // when there is none.
    Variant ReadProperty(const QString& Name, const Variant& Default, int32_t* eVarType = nullptr) override;
    // Adds the record section+Name; a key written twice raises 457.
    void WriteProperty(const QString& Name, const Variant& Value, const Variant& Default = {}) override;
    std::shared_ptr<abiPropertyIO> NewLevel(const QString& Name) override;
    QString ClassName() const override;

    // The set itself, not a copy.
    std::shared_ptr<clsPropertiesEx> clsProperties() const;
    // Writes every record of the set to sFilename by atomic replace: the old file
    // stays whole until the new one is complete. True when written; on failure
    // False when bQuiet, otherwise the error is shown (a device error offers Retry)
    // and raised to the caller.
    bool WritePropertyFile(const QString& sFilename, const QString& sCaption = {}, bool bQuiet = false);
    // Replaces the set by the records of sFilename. A damaged file is refused
    // whole (321) and the set is left as it was; a missing file is 53. Result and
    // errors as for WritePropertyFile.
    bool ReadPropertyFile(const QString& sFilename, const QString& sCaption = {}, bool bQuiet = false);

    // Library-internal: works on another store's set from now on.
    void SetProperties(std::shared_ptr<clsPropertiesEx> set);

private:
    std::shared_ptr<clsPropertiesEx> m_set;
    QString m_section;
};
