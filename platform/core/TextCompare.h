#pragma once
// Comparing texts with case ignored, in the user's locale: the one comparison used
// wherever texts are ordered or matched "without case" for the user.
#include <QString>

namespace platform {
// -1, 0 or 1.
int CompareTextNoCase(const QString& a, const QString& b);
} // namespace platform
