/*
 * Searches the titles and descriptions of a list of images one match per click, optionally
 * replacing the match shown. A cursor of image, field and one-based text position is kept between
 * clicks; InitSearch, UpdateTextPos and UpdateImageNo place it and request a new cycle. Click
 * decides whether to continue, restart or replace, then DoSearch walks on from the cursor, wraps
 * round once and stops where the cycle began. EndCycle then sets the cursor for the next one.
 */
#include "app/workspace/clsFindEngine.h"

#include "model/clsImages.h"
#include "platform/core/NumberedError.h"

#include <algorithm>

namespace {
// Presents the image list to the engine by one-based index. A null list counts as empty, so Key
// and FieldText may only be called with an index within Count.
class ImagesSource : public abiFindSource {
public:
    explicit ImagesSource(std::shared_ptr<clsImages> images) : m_images(std::move(images)) {}
    int32_t Count() const override { return m_images ? int32_t(m_images->Count()) : 0; }
    QString Key(int32_t i) const override { return m_images->Item(i)->Key; }
    QString FieldText(int32_t i, int32_t f) const override
    {
        // Line breaks become a single character, so text positions count them once: in "a\r\nb"
        // the "b" is at 3, not 4.
        const auto img = m_images->Item(i);
        return f == 1 ? img->Title()
                      : QString(img->Description()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

private:
    std::shared_ptr<clsImages> m_images;
};
} // namespace

std::unique_ptr<abiFindSource> ImagesFindSource(std::shared_ptr<clsImages> images)
{
    return std::make_unique<ImagesSource>(std::move(images));
}

QString BuildSearchPattern(const QString& sSearch, bool bPatternMatch, bool bWholeWords)
{
    // The hash is left out, and the star is escaped only in a plain search. "a.b*" becomes
    // "a\.b\*" there, and "a\.b[A-Za-z0-9_]*" with pattern matching.
    static const QString special = QStringLiteral("\\^$+?.()|{},[]-");
    QString p;
    for (const QChar c : sSearch) {
        if (special.contains(c) || (!bPatternMatch && c == QLatin1Char('*')))
            p += QLatin1Char('\\');
        p += c;
    }
    if (bPatternMatch) {
        // Only the unescaped marks: the set above holds neither.
        p.replace(QLatin1Char('*'), QStringLiteral("[A-Za-z0-9_]*"));
        // Must follow the star's replacement, which would otherwise expand the star in ".*" again.
        p.replace(QLatin1Char('#'), QStringLiteral(".*"));
    }
    if (bWholeWords)
        p = QStringLiteral("\\b") + p + QStringLiteral("\\b");
    return p;
}

// Values out of range fall back to 1. The text position is checked last, because its limit is the
// length of the field already settled on.
void clsFindEngine::InitSearch(int32_t lImageNo, int32_t lLocationNo, int32_t lTextPos, int32_t lShownLen)
{
    mbNewCycle = true;
    const int32_t n = m_source ? m_source->Count() : 0;
    if (lImageNo < 1 || lImageNo > n)
        lImageNo = 1;
    if (lLocationNo < 1 || lLocationNo >= 3)
        lLocationNo = 1;
    const int32_t len = n > 0 ? int32_t(m_source->FieldText(lImageNo, lLocationNo).size()) : 0;
    if (lTextPos < 1 || lTextPos > len)
        lTextPos = 1;
    mlImageNo = lImageNo;
    mlFieldIdx = lLocationNo;
    mlTextPos = lTextPos;
    if (Options.AutoDetectLocation)
        SetLocationOption(lLocationNo);
    mlShownMatchLen = lShownLen;
}

void clsFindEngine::SetLocationOption(int32_t eLocation)
{
    // Location 3 covers both fields and is never narrowed by detection; the callback runs only on
    // a real change.
    if (Options.Location == 3 || Options.Location == eLocation)
        return;
    Options.Location = eLocation;
    if (LocationChanged)
        LocationChanged(eLocation);
}

void clsFindEngine::UpdateTextPos(int32_t eLocation, int32_t lTextPos, int32_t lImageNo)
{
    if (!m_source || lImageNo < 1 || lImageNo > m_source->Count())
        return;
    // Detection comes first, since it may switch the search to this field; otherwise the next test
    // would turn the position away.
    if (Options.AutoDetectLocation)
        SetLocationOption(eLocation);
    if (Options.Location != eLocation && Options.Location != 3)
        return;
    if (Options.Location == 3)
        mlFieldIdx = eLocation;
    mlImageNo = lImageNo;
    const int32_t len = int32_t(m_source->FieldText(lImageNo, eLocation).size());
    mlTextPos = lTextPos < 1 || lTextPos > len ? 1 : lTextPos;
    mlShownMatchLen = 0;
    mbNewCycle = true;
}

void clsFindEngine::UpdateImageNo(int32_t lImageNo)
{
    if (!m_source || lImageNo < 1 || lImageNo > m_source->Count())
        return;
    mlImageNo = lImageNo;
    mlTextPos = 1;
    if (Options.Location == 3)
        mlFieldIdx = 1;
    mlShownMatchLen = 0;
    mbNewCycle = true;
}

clsFindEngine::EClickResult clsFindEngine::Click(const QString& sSearch, const QString& sReplace, bool bReplaceButton,
                                                 bool& bReplaced)
{
    // A pending new cycle voids the shown match, and a cycle that ended without one starts afresh.
    // A replacement whose match no longer stands becomes a plain search, so text that has changed
    // is not overwritten.
    if (mbNewCycle)
        mbMatchShown = false;
    else if (!mbMatchShown)
        mbNewCycle = true;
    else if (bReplaceButton && !ShownMatchStands())
        RestartAtShownMatch();
    bReplaced = bReplaceButton && mbMatchShown;
    if (DoSearch(sSearch, sReplace, bReplaced))
        return crFound;
    // No match in the whole cycle differs from running out of matches after some were shown.
    return mlMatchCount == 0 ? crNotFound : crRegionSearched;
}

bool clsFindEngine::ShownMatchStands() const
{
    if (!m_source || mlImageNo < 1 || mlImageNo > m_source->Count() || m_source->Key(mlImageNo) != msMatchKey)
        return false;
    // Key and text must both agree, as another image may have moved to this row or the caption may
    // have been edited.
    return m_source->FieldText(mlImageNo, FieldOf(mlFieldIdx)).mid(mlTextPos - 1, mlMatchLen) == msMatchText;
}

void clsFindEngine::RestartAtShownMatch()
{
    // The list changed under the shown match (images deleted, moved, sorted or
    // added, or the caption edited): nothing is replaced, a new search starts at the
    // matched image where it now stands, else at the same row.
    const int32_t n = m_source ? m_source->Count() : 0;
    int32_t row = 0;
    for (int32_t i = 1; i <= n && row == 0; ++i)
        if (m_source->Key(i) == msMatchKey)
            row = i;
    if (row == 0) {
        // With an empty list the upper limit is still 1, which keeps the clamp's range valid.
        row = std::clamp(mlImageNo, 1, std::max(n, 1));
        mlFieldIdx = 1;
        mlTextPos = 1;
    }
    mlImageNo = row;
    mlShownMatchLen = 0;
    mbMatchShown = false;
    mbNewCycle = true;
}

bool clsFindEngine::DoSearch(const QString& sSearch, const QString& sReplace, bool bReplace)
{
    if (!m_source)
        return false;
    if (bReplace) {
        const QString text = m_source->FieldText(mlImageNo, FieldOf(mlFieldIdx));
        // Replacing "red" at position 1 of "red car" by "blue" gives "blue car". The new text is
        // handed to DisplayResult; the source is not written here.
        const QString newText = text.left(mlTextPos - 1) + sReplace + text.mid(mlTextPos - 1 + mlMatchLen);
        if (DisplayResult)
            DisplayResult(m_source->Key(mlImageNo), FieldOf(mlFieldIdx), mlTextPos, int32_t(sReplace.size()), true,
                          newText, sReplace, msMatchText);
        mlTextPos += mlMatchLen;
    } else {
        // Moves on by one character, not by the match length, so overlapping matches are found:
        // "aa" occurs in "aaa" at 1 and at 2.
        if (!mbNewCycle)
            mlTextPos += 1;
        if (mbNewCycle) {
            mbNewCycle = false;
            mlMatchCount = 0;
            mbMatchShown = false;
            mlPassCount = 0;
            const QString p = BuildSearchPattern(sSearch, Options.PatternMatch, Options.WholeWords);
            m_pattern = QRegularExpression(p, Options.MatchCase ? QRegularExpression::NoPatternOption
                                                                : QRegularExpression::CaseInsensitiveOption);
            // The cycle flag is already cleared and no match is shown, so the next click begins a
            // new cycle and builds the pattern again.
            if (!m_pattern.isValid())
                RaiseError(5, QStringLiteral("Search"), m_pattern.errorString());
            mlStartImage = mlImageNo;
            if (Options.Location == 3) {
                mlStartField = mlFieldIdx;
                mlLastField = 2;
            } else {
                mlStartField = mlLastField = mlFieldIdx = 1;
            }
            // With a match already shown at 5 the cycle starts at 6, so the same match does not
            // come up first; EndCycle takes the shift back.
            mlStartShift = mlShownMatchLen > 0 ? 1 : 0;
            mlTextPos += mlStartShift;
            mlStartTextPos = mlTextPos;
        }
    }

    bool sameImagePass = false;
    while (sameImagePass || mlPassCount < 2) {
        sameImagePass = false;
        // Past the last image the search wraps to the first and counts a pass. An empty list comes
        // through here twice, which ends the loop.
        if (mlImageNo > m_source->Count()) {
            mlImageNo = 1;
            mlFieldIdx = 1;
            mlTextPos = 1;
            ++mlPassCount;
            continue;
        }
        for (; mlFieldIdx <= mlLastField; ++mlFieldIdx) {
            const int32_t field = FieldOf(mlFieldIdx);
            const bool atStart = mlImageNo == mlStartImage && mlFieldIdx == mlStartField && mlPassCount >= 1;
            if (atStart && mlTextPos >= mlStartTextPos)
                return EndCycle();
            const QString text = m_source->FieldText(mlImageNo, field);
            const QRegularExpressionMatch m = m_pattern.match(text, mlTextPos - 1);
            if (m.hasMatch()) {
                mlTextPos = int32_t(m.capturedStart()) + 1;
                mlMatchLen = int32_t(m.capturedLength());
                msMatchText = m.captured();
                msMatchKey = m_source->Key(mlImageNo);
                // After the wrap only matches before the starting point are new. With a start at
                // 10, a match at 4 is shown, while one at 12 ends the cycle.
                if (!atStart || mlTextPos < mlStartTextPos) {
                    mlLastImage = mlImageNo;
                    mlLastFieldIdx = mlFieldIdx;
                    mlLastTextPos = mlTextPos;
                    mlShownMatchLen = mlMatchLen;
                    if (DisplayResult)
                        DisplayResult(m_source->Key(mlImageNo), field, mlTextPos, mlMatchLen, false, QString(),
                                      QString(), QString());
                    ++mlMatchCount;
                    mbMatchShown = true;
                    return true;
                }
            }
            if (atStart)
                return EndCycle();
            mlTextPos = 1;
        }
        mlFieldIdx = 1;
        mlTextPos = 1;
        if (Options.Scope == 2) {
            ++mlImageNo;
        } else {
            ++mlPassCount;
            if (mlPassCount > 2)
                return EndCycle();
            // Lets the loop run once more on the same image whatever the pass count, to cover the
            // part before the start.
            sameImagePass = true;
        }
    }
    return EndCycle();
}

bool clsFindEngine::EndCycle()
{
    // Without a match, or on request, the cursor returns to the start; otherwise it stays at the
    // last match shown.
    if (mlMatchCount == 0 || Options.ReturnToStart) {
        mlImageNo = mlStartImage;
        mlFieldIdx = mlStartField;
        mlTextPos = mlStartTextPos - mlStartShift;
        if (Options.ReturnToStart && DisplayResult && m_source->Count() > 0 && mlImageNo <= m_source->Count())
            DisplayResult(m_source->Key(mlImageNo), FieldOf(mlFieldIdx), mlTextPos, 0, false, QString(), QString(),
                          QString());
    } else {
        mlImageNo = mlLastImage;
        mlFieldIdx = mlLastFieldIdx;
        mlTextPos = mlLastTextPos;
    }
    mlShownMatchLen = 0;
    // With no match shown, the next click starts a new cycle. The false result is passed straight
    // on by DoSearch.
    mbMatchShown = false;
    return false;
}
