#include "platform/core/TextCompare.h"

#include <QCollator>
#include <QLocale>
#include <memory>

namespace platform {

int CompareTextNoCase(const QString& a, const QString& b)
{
    // One collator per thread, made again when the user's locale changes.
    thread_local std::unique_ptr<QCollator> collator;
    thread_local QString localeName;
    const QLocale loc;
    if (!collator || localeName != loc.bcp47Name()) {
        collator = std::make_unique<QCollator>(loc);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        localeName = loc.bcp47Name();
    }
    const int c = collator->compare(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace platform
