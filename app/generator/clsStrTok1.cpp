/*
 * Splits a text into tokens over repeated calls, keeping the text and a 1-based resume position
 * between them; position 0 means that no token is left.
 */
#include "app/generator/clsStrTok1.h"

QString clsStrTok1::strtok(const QString& sTarget, const QString& sDelims)
{
    if (!sTarget.isEmpty()) {
        msTarget = sTarget;
        miTargetLen = static_cast<int32_t>(sTarget.size());
        miNextPos = 1;
    } else if (msTarget.isEmpty()) {
        return {};
    }
    // First position from miNextPos on that is no delimiter (0 when none).
    int32_t start = 0;
    // With "a,,b" and the delimiter ",", the first call returns "a" and leaves miNextPos at 2; the
    // second skips 2 and 3 and returns "b"; the third starts at 5, beyond the text, and finds
    // nothing.
    for (int32_t i = miNextPos; i >= 1 && i <= miTargetLen; ++i) {
        if (!sDelims.contains(msTarget.at(i - 1))) {
            start = i;
            break;
        }
    }
    miNextPos = start;
    if (miNextPos == 0) {
        msTarget.clear();
        return {};
    }
    int32_t end = miTargetLen + 1;
    for (int32_t i = miNextPos; i <= miTargetLen; ++i) {
        if (sDelims.contains(msTarget.at(i - 1))) {
            end = i;
            break;
        }
    }
    const QString token = msTarget.mid(miNextPos - 1, end - miNextPos);
    miNextPos = end;
    return token;
}
