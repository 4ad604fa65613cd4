#pragma once
// Small stores of named text values behind one interface: a name=value text file,
// a property bag kept in a binary file, and the per-user settings.
#include "platform/core/Collection.h"

#include <QMap>
#include <QString>
#include <memory>

class abiPropertyReadWrite {
public:
    virtual ~abiPropertyReadWrite() = default;
    virtual void setPropNameQualifier(const QString&) {}
    virtual void setAppName(const QString&) {}
    virtual void setSection(const QString&) {}
    virtual QString ReadProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                                 QString sDefValue)
    {
        (void)sAppName, (void)sSection, (void)sPropertyName, (void)sDefValue;
        return QString();
    }
    virtual void WriteProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                               QString sValue, QString sDefValue)
    {
        (void)sAppName, (void)sSection, (void)sPropertyName, (void)sValue, (void)sDefValue;
    }
};

class clsProperty {
public:
    QString PropertyValue() const { return m_value; }
    void setPropertyValue(const QString& v) { m_value = v; }
    QString PropertyName() const { return m_name; }
    void setPropertyName(const QString& n) { m_name = n; }

private:
    QString m_name;
    QString m_value;
};

// Properties in memory and in a text file of name=value lines.
class clsPropertyFileIO : public abiPropertyReadWrite {
public:
    void setPropNameQualifier(const QString& s) override;
    QString ReadProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                         QString sDefValue) override;
    void WriteProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName, QString sValue,
                       QString sDefValue) override;
    bool ReadPropertyFile(const QString& sFilename, bool bRaiseErr = false, bool bNoErrorMsgs = false);
    bool SavePropertyFile(const QString& sFilename, bool bRaiseErr = false, bool bNoErrorMsgs = false);

    int32_t Count() const { return m_props.Count(); }

private:
    std::shared_ptr<clsProperty> AddProperty(const QString& name, const QString& value);

    Collection<std::shared_ptr<clsProperty>> m_props;
    QString m_qualifier;
};

// Properties in a property bag whose contents are kept in a binary file.
class clsPropertyBagIO : public abiPropertyReadWrite {
public:
    void setPropNameQualifier(const QString& s) override;
    QString ReadProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                         QString sDefValue) override;
    void WriteProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName, QString sValue,
                       QString sDefValue) override;
    bool ReadPropertyFile(QString sFilename, bool bRaiseErr = true, bool bNoErrorMsgs = false);
    bool SavePropertyFile(QString sFilename, bool bRaiseErr = true, bool bNoErrorMsgs = false);

    // The bag's contents as bytes, and back (raises 321 for contents it cannot read).
    QByteArray Contents() const;
    void SetContents(const QByteArray& bytes);

private:
    QMap<QString, std::pair<QString, QString>> m_bag; // folded name -> (name, value)
    QString m_qualifier;
};

// Properties in the per-user settings of an application and section.
class clsPropertyRegIO : public abiPropertyReadWrite {
public:
    void setAppName(const QString& s) override { m_appName = s; }
    void setSection(const QString& s) override { m_section = s; }
    QString ReadProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                         QString sDefValue) override;
    void WriteProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName, QString sValue,
                       QString sDefValue) override;

private:
    QString m_appName;
    QString m_section;
};
