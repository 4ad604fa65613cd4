#pragma once
#include <QString>

namespace orvipaths {
// A folder path with its trailing separator.
inline QString PreparePath(const QString& s)
{
    if (s.isEmpty() || s.endsWith(QLatin1Char('/')))
        return s;
    return s + QLatin1Char('/');
}
}
