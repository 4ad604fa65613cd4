// Thumbnail captions: title, description and file name under each thumbnail, each
// fitted to the thumbnail's width.
#include "app/generator/clsGenerate.h"

#include "app/generator/clsStrTok1.h"
#include "app/project/modColorCode.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Twips.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

using platform::kTwipsPerPixel;

// Returns twips, not pixels, so limits compared with it must be in twips too. Families outside the
// list below are used as named.
double QtTextMeasurer::TextWidth(const clsRefFont& font, const QString& sText)
{
    // The metric-compatible free fonts stand in for the fonts the captions name.
    QString family = font.FontName;
    const QString lower = family.toLower();
    if (lower == QLatin1String("arial") || lower == QLatin1String("helvetica"))
        family = QStringLiteral("Liberation Sans");
    else if (lower == QLatin1String("times new roman"))
        family = QStringLiteral("Liberation Serif");
    else if (lower == QLatin1String("courier new"))
        family = QStringLiteral("Liberation Mono");
    QFont f(family);
    // Points at the design's 96 pixels to the inch, whatever the screen says.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.FontSize * 96.0 / 72.0))));
    f.setBold(font.FontBold);
    f.setItalic(font.FontItalic);
    return QFontMetricsF(f).horizontalAdvance(sText) * kTwipsPerPixel;
}

QString clsGenerate::GetAlignName(int32_t lAlign)
{
    switch (lAlign) {
    case 1: return QStringLiteral("left");
    case 2: return QStringLiteral("center");
    case 3: return QStringLiteral("right");
    default: return {};
    }
}

// Returns the longest beginning of sText that fits together with sSuffix, without adding the
// suffix. If each character is 100 twips wide, "abcdef" with "..." in 700 twips gives "abcd": four
// characters need exactly 700, five need 800. When not even the first character fits, the result
// is empty.
QString clsGenerate::FitTextToWidth(abiTextMeasurer* frmMeasure, const clsRefFont& cRefFont, const QString& sText,
                                    const QString& sSuffix, double lMaxWidth)
{
    for (qsizetype n = 1; n <= sText.size(); ++n) {
        if (frmMeasure->TextWidth(cRefFont, sText.left(n) + sSuffix) > lMaxWidth)
            return sText.left(n - 1);
    }
    return sText;
}

// Fills up to lLines lines word by word and reports dropped text through sSuffix. sSuffix is
// written only when something was dropped, so callers must pass it in empty. With 100 twips per
// character and a limit of 800, "aaa bbb" on one line keeps "aaa", since "aaabbb..." would need
// 900.
QString clsGenerate::TruncateText(abiTextMeasurer* frmMeasure, const clsRefFont& cRefFont, const QString& sText,
                                  int32_t lWidth, int32_t lLines, bool bEllipsisInText, QString& sSuffix)
{
    try {
        if (!frmMeasure)
            RaiseError(91, QStringLiteral("TruncateText"));
        if (lLines < 1)
            lLines = 1;
        // Words are split at spaces alone, so a line break has to become one or the words around
        // it would stay joined.
        const QString text = QString(sText).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // Ten pixels of the width are held back; a width below 10 gives a negative limit that no
        // word fits.
        const double maxWidth = std::round((static_cast<double>(lWidth) - 10.0) * kTwipsPerPixel);
        static const QString ellipsis = QStringLiteral("...");

        QStringList lines(lLines);
        int32_t line = 0; // 0-based
        bool cut = false;
        clsStrTok1 tok;
        QString word = tok.strtok(text, QStringLiteral(" "));
        while (!word.isEmpty() && line < lLines) {
            QString& current = lines[line];
            // The ellipsis is counted for each word, because only the end of the loop shows
            // whether text is dropped.
            if (frmMeasure->TextWidth(cRefFont, current + word + ellipsis) <= maxWidth) {
                current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
                word = tok.strtok({}, QStringLiteral(" "));
            } else if (current.isEmpty()) {
                // A word too wide for an empty line is cut only when there is a single line. With
                // several lines it takes a line of its own uncut, even if it overflows, so the
                // loop still moves on.
                if (lLines == 1) {
                    current = FitTextToWidth(frmMeasure, cRefFont, word, ellipsis, maxWidth);
                    cut = true;
                } else {
                    current = word;
                }
                word = tok.strtok({}, QStringLiteral(" "));
                ++line;
            } else {
                // The word is not consumed here; it is tried again on the next line. After the
                // last line it stays in hand, which marks the text as shortened.
                ++line;
            }
        }
        // Only lines that received text count; a cut word may leave its line empty.
        int32_t last = -1;
        for (int32_t i = 0; i < lLines; ++i) {
            if (!lines[i].isEmpty() || (cut && i == 0))
                last = i;
        }
        if (!word.isEmpty() || cut) {
            // With bEllipsisInText False the text stays bare and the caller places the ellipsis
            // from sSuffix itself, as the title does to keep it outside the underline.
            if (bEllipsisInText && last >= 0)
                lines[last] += ellipsis;
            sSuffix = ellipsis;
        }
        QStringList used;
        for (int32_t i = 0; i <= last; ++i) {
            if (!lines[i].isEmpty())
                used << lines[i];
        }
        // The line division is not kept: the lines are joined by spaces into one text.
        return used.join(QLatin1Char(' '));
    } catch (const NumberedError& e) {
        RaiseError(e.Number(), e.Source(), QStringLiteral("Could not Truncate Text -- ") + e.Description());
    }
}

QString clsGenerate::GetThumbnailText(const GenImage& cImage, abiTextMeasurer* frmMeasure, int32_t lWidth)
{
    const ::GenGallery* g = m_page.mclsGallery;
    if (!g)
        RaiseError(91, QStringLiteral("GetThumbnailText"));
    // The attribute's quote is left open on purpose of the pieces below, each of which closes it
    // with the quote and bracket after A.
    const QString A = QStringLiteral("align=\"") + GetAlignName(g->TitleAlignment);
    QString titleBlock, descBlock, fileBlock;

    if (g->Title) {
        QString title = cImage.TitleDisplay.trimmed();
        if (title.isEmpty()) {
            if (g->TitlePreserveSpace)
                titleBlock = QStringLiteral("<div class=\"tntitle\">&nbsp;</div>");
        } else {
            const clsRefFont font{QStringLiteral("arial"), 10, g->TitleBold, false};
            // The colon is taken off before fitting and put back through endMark, outside the
            // underline. "Lake:" becomes "Lake" plus ":", but a shortened title ends in the
            // ellipsis and gets no colon.
            if (g->ColonAfterTitle && title.endsWith(QLatin1Char(':')))
                title.chop(1);
            QString suffix;
            // Encoding comes after fitting; the other way round, an entity such as &amp; would be
            // measured as five characters and could be cut in the middle.
            const QString fitted = EncodeHtml(TruncateText(frmMeasure, font, title, lWidth, 1, false, suffix));
            QString endMark = suffix;
            if (endMark.isEmpty() && g->ColonAfterTitle)
                endMark = QStringLiteral(":");
            titleBlock = QStringLiteral("<div class=\"tntitle\" ") + A + QStringLiteral("\">") +
                         (g->TitleBold ? QStringLiteral("<b>") : QString()) +
                         (g->TitleUnderline ? QStringLiteral("<u>") : QString()) + fitted +
                         (g->TitleUnderline ? QStringLiteral("</u>") : QString()) + endMark +
                         (g->TitleBold ? QStringLiteral("</b>") : QString()) + QStringLiteral("</div>");
        }
    }
    if (g->Desc) {
        const QString desc = cImage.Description.trimmed();
        if (desc.isEmpty()) {
            if (g->DescPreserveSpace)
                descBlock = QStringLiteral("<div class=\"tndesc\">&nbsp;</div>");
        } else {
            QString text;
            if (g->DescAllLines) {
                text = EncodeHtml(desc); // shown whole, and escaped like every other text
            } else {
                // The bold flag must match the tags written below, since bold text usually runs
                // wider and would otherwise be measured too narrow.
                const clsRefFont font{QStringLiteral("arial"), 10, g->DescBold, false};
                QString suffix;
                text = EncodeHtml(TruncateText(frmMeasure, font, desc, lWidth, g->DescLines, true, suffix));
            }
            descBlock = QStringLiteral("<div class=\"tndesc\" ") + A + QStringLiteral("\">") +
                        (g->DescBold ? QStringLiteral("<b>") : QString()) + text +
                        (g->DescBold ? QStringLiteral("</b>") : QString()) + QStringLiteral("</div>");
        }
    }
    if (g->Filename) {
        const QString name = cImage.Filename.trimmed();
        if (!name.isEmpty()) {
            const clsRefFont font{QStringLiteral("arial"), 7, false, false};
            QString suffix;
            const QString fitted = EncodeHtml(TruncateText(frmMeasure, font, name, lWidth, 1, true, suffix));
            fileBlock = QStringLiteral("<div class=\"tnfilename\" ") + A + QStringLiteral("\">") +
                        QStringLiteral("<font color=\"") + ColorToHexCode(g->FilenameColor) + QStringLiteral("\">") +
                        fitted + QStringLiteral("</font></div>");
        }
    }
    // A caption that is switched off, or is empty without its space being preserved, adds nothing
    // here.
    return titleBlock + descBlock + fileBlock;
}
