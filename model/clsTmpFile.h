#pragma once
// One template of a page set: its name, and where its text comes from (a file, or
// a text of its own), and the keyed list of a page set's templates.
#include "platform/core/Collection.h"

#include <QString>
#include <cstdint>
#include <memory>

enum eTemplateType : int32_t {
    TemplateFile_zqk = 1,
    TemplateString_zqk = 2,
};

class clsTmpFile {
public:
    void setFilename(const QString& v) { m_filename = v; }
    QString Filename() const { return m_filename; }
    void setTmpName(const QString& v) { m_tmpName = v; }
    QString TmpName() const { return m_tmpName; }
    void setTmpString(const QString& v) { m_tmpString = v; }
    QString TmpString() const { return m_tmpString; }
    void setTmpType(int32_t v) { m_tmpType = v; }
    int32_t TmpType() const { return m_tmpType; }

private:
    QString m_tmpName;
    QString m_filename;
    int32_t m_tmpType = TemplateFile_zqk;
    QString m_tmpString;
};

class clsTmpFiles {
public:
    using Items = Collection<std::shared_ptr<clsTmpFile>>;

    // A name already in the list (any case) raises 457 and adds nothing.
    std::shared_ptr<clsTmpFile> Add(const QString& sTmpName, const QString& sFilename,
                                    int32_t eTmpType = TemplateFile_zqk, const QString& sTmpString = {});
    std::shared_ptr<clsTmpFile> Item(const CollectionRef& vntIndexKey) const { return m_items.Item(vntIndexKey); }
    int32_t Count() const { return m_items.Count(); }
    void Remove(const CollectionRef& vntIndexKey) { m_items.Remove(vntIndexKey); }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};
