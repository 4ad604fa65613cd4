/*
 * Turns result codes into English texts from one map, built on first use out of the included list.
 * The listing functions read the same map, whose key order gives the ascending codes.
 */
#include "discwriter/modImapi2.h"

#include <algorithm>
#include <map>

namespace {

struct Entry {
    uint32_t code;
    const char* text;
};

const Entry kTexts[] = {
#include "discwriter/modImapi2Texts.inc"
};

const std::map<uint32_t, QString>& Table()
{
    static const std::map<uint32_t, QString> table = [] {
        std::map<uint32_t, QString> t;
        for (const Entry& e : kTexts)
            t.emplace(e.code, QString::fromUtf8(e.text));
        return t;
    }();
    return table;
}

} // namespace

bool ImapiCodeIsListed(int32_t lCode)
{
    return Table().count(uint32_t(lCode)) > 0;
}

const std::vector<uint32_t>& ImapiListedCodes()
{
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> c;
        for (const auto& [code, text] : Table())
            c.push_back(code);
        return c;
    }();
    return codes;
}

QString ImapiErrorText(int32_t lCode)
{
    const auto it = Table().find(uint32_t(lCode));
    const QString text = it == Table().end() ? QStringLiteral("Unknown Error.") : it->second;
    // The code is printed unsigned: -2147467259 appears as 80004005.
    return text + QStringLiteral(" (") + QString::number(uint32_t(lCode), 16).toUpper() + QStringLiteral(")");
}
