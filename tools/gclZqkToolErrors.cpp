/*
 * Converts error numbers between plain codes and the object and API ranges, raises them, and
 * prepares their source and message texts. The work is done by the functions in modErrors, with
 * Windows codes and errno values handed on to the platform layer. The methods of gclZqkToolErrors,
 * apart from instance, only forward to the function of the same name, so a change in modErrors
 * reaches callers of both.
 */
#include "gclZqkToolErrors.h"

#include "platform/core/ErrnoMap.h"

#include <algorithm>

namespace modErrors {

QString FullSource(const QString& OriginalSource, const QString& Module, const QString& Procedure)
{
    // A source that already carries the marker is returned unchanged, so the procedure that
    // qualified it first stays named. This relies on the marker being four characters long.
    if (OriginalSource.left(4) != kSourceMarker)
        return kSourceMarker + OriginalSource + "." + Module + "." + Procedure;
    return OriginalSource;
}

int32_t GetErrorCode(int32_t e)
{
    // Both ranges end at kObjErrorTop, so one number can lie in both; the API test comes first and
    // decides which base is taken off.
    if (IsApiError(e))
        return e - kApiErrorBase;
    if (IsObjError(e))
        return e - kObjErrorBase;
    return e;
}

int32_t ObjError(int32_t n)
{
    // Added in 64 bits because overflow of a signed 32-bit sum is undefined; a result outside the
    // range raises error 6.
    const int64_t sum = int64_t(n) + int64_t(kObjErrorBase);
    if (sum < INT32_MIN || sum > INT32_MAX)
        RaiseError(6);
    return static_cast<int32_t>(sum);
}

bool IsObjError(int32_t e)
{
    return e >= kObjErrorBase && e <= kObjErrorTop;
}

bool IsApiError(int32_t e)
{
    return e >= kApiErrorBase && e <= kObjErrorTop;
}

void RaiseObjError(int32_t n)
{
    RaiseError(ObjError(n));
}

void RaiseObjErrorEx(int32_t n, const QString& source, const QString& desc)
{
    // If ObjError raises 6, that error replaces the requested one, and source and desc are lost.
    RaiseError(ObjError(n), source, desc);
}

int32_t ApiError(int32_t code)
{
    return platform::NumberedErrorOfWinError(code);
}

void RaiseApiError(int32_t code)
{
    platform::RaiseWinError(code, QStringLiteral("Strovik"));
}

QString TrimSystemMessage(const QString& message)
{
    // The text must fit a buffer of 256 characters with its terminating NUL.
    if (message.size() >= 256)
        return {};
    // Cut only after the length test, so text behind a NUL still counts towards the 256.
    const qsizetype nul = message.indexOf(QChar(0));
    const QString text = nul >= 0 ? message.left(nul) : message;
    // Only the last two positions lose carriage returns and line feeds.
    const qsizetype n = text.size();
    QString out = text.left(std::max<qsizetype>(n - 2, 0));
    // "Done.\r\n" has 7 characters: 5 are copied as they are and the last two dropped. Line ends
    // further forward stay.
    for (qsizetype i = std::max<qsizetype>(n - 2, 0); i < n; ++i)
        if (text[i] != u'\r' && text[i] != u'\n')
            out += text[i];
    return out;
}

QString FormatMsg(int32_t code)
{
    return TrimSystemMessage(platform::WinErrorMessage(code));
}

void RaiseErrno(int err, const QString& path)
{
    platform::RaiseErrno(err, path, QStringLiteral("Strovik"));
}

} // namespace modErrors

gclZqkToolErrors& gclZqkToolErrors::instance()
{
    // Created on the first call; the language guarantees a single construction even when several
    // threads arrive together.
    static gclZqkToolErrors inst;
    return inst;
}

QString gclZqkToolErrors::FullSource(const QString& o, const QString& m, const QString& p) const
{
    return modErrors::FullSource(o, m, p);
}
int32_t gclZqkToolErrors::GetErrorCode(int32_t e) const
{
    return modErrors::GetErrorCode(e);
}
int32_t gclZqkToolErrors::ObjError(int32_t n) const
{
    return modErrors::ObjError(n);
}
bool gclZqkToolErrors::IsObjError(int32_t e) const
{
    return modErrors::IsObjError(e);
}
void gclZqkToolErrors::RaiseObjError(int32_t n) const
{
    modErrors::RaiseObjError(n);
}
void gclZqkToolErrors::RaiseObjErrorEx(int32_t n, const QString& s, const QString& d) const
{
    modErrors::RaiseObjErrorEx(n, s, d);
}
int32_t gclZqkToolErrors::ApiError(int32_t c) const
{
    return modErrors::ApiError(c);
}
bool gclZqkToolErrors::IsApiError(int32_t e) const
{
    return modErrors::IsApiError(e);
}
void gclZqkToolErrors::RaiseApiError(int32_t c) const
{
    modErrors::RaiseApiError(c);
}
QString gclZqkToolErrors::FormatMsg(int32_t c) const
{
    // Trimmed in modErrors, so a message of 256 characters or more comes back empty here too.
    return modErrors::FormatMsg(c);
}
