#pragma once
// Small helpers of the project dialog's handlers: a step whose failure is passed
// over, and the text of an error as the dialog's messages show it.
#include "platform/core/NumberedError.h"

#include <QString>
#include <exception>

namespace dialogsteps {

// Runs one step; a failure is passed over, as the handlers do.
template <typename F>
void step(F&& f)
{
    try {
        f();
    } catch (...) {}
}

// The error's description, with " -- (<number>)" when asked.
inline QString ErrorText(const std::exception& e, bool bWithNumber)
{
    if (const auto* ne = dynamic_cast<const NumberedError*>(&e))
        return bWithNumber ? ne->Description() + QStringLiteral(" -- (") + QString::number(ne->Number()) +
                                 QLatin1Char(')')
                           : ne->Description();
    return QString::fromUtf8(e.what());
}

// The character a key types (a code point), 0 when it types none.
inline int32_t TypedCode(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return text.at(0).isHighSurrogate() && text.size() > 1 ? int32_t(QChar::surrogateToUcs4(text[0], text[1]))
                                                           : int32_t(text.at(0).unicode());
}

inline int32_t ErrorNumber(const std::exception& e)
{
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    return ne ? ne->Number() : 5;
}

} // namespace dialogsteps
