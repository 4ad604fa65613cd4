// The project index: a table of the project's images, one row per image.
#include "app/generator/clsGenerate.h"

QString clsGenerate::TruncateToLength(const QString& sText, int32_t lMaxLen, bool bFullLen)
{
    if (bFullLen)
        return sText;
    if (sText.size() > lMaxLen)
        return sText.left(std::max(lMaxLen, 0)) + QStringLiteral("...");
    return sText;
}
