#pragma once
// One key/value pair of a property set; the value keeps its type.
#include "platform/core/Variant.h"

#include <QString>

class clsPropertyEx {
public:
    void setKey(const QString& value) { m_key = value; }
    QString Key() const { return m_key; }
    void setValue(const Variant& value) { m_value = value; }
    Variant Value() const { return m_value; }

private:
    QString m_key;
    Variant m_value;
};
