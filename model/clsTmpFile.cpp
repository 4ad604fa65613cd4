/*
 * Builds a template entry, files it under its name and returns the same shared object.
 */
#include "model/clsTmpFile.h"

std::shared_ptr<clsTmpFile> clsTmpFiles::Add(const QString& sTmpName, const QString& sFilename, int32_t eTmpType,
                                             const QString& sTmpString)
{
    auto item = std::make_shared<clsTmpFile>();
    item->setTmpName(sTmpName);
    item->setFilename(sFilename);
    item->setTmpType(eTmpType);
    item->setTmpString(sTmpString);
    // Comes last, so the list never holds a half-filled entry.
    m_items.Add(item, sTmpName);
    return item;
}
