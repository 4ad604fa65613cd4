#pragma once
// A tokenizer in the manner of the C library's strtok: given a text once, it hands
// out the text's tokens one by one.
#include <QString>
#include <cstdint>

class clsStrTok1 {
public:
    // With a non-empty sTarget starts a new text; with an empty one goes on with the
    // stored text. Returns the next run of characters outside sDelims, or an empty
    // text when none is left (the stored text is then forgotten).
    QString strtok(const QString& sTarget, const QString& sDelims);

private:
    QString msTarget;
    int32_t miTargetLen = 0;
    int32_t miNextPos = 0;
};
