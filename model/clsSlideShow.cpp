/*
 * Holds the slide-show settings and moves them to and from a store. The constructor creates the
 * transition list and then loads defaults, which ends in ReadImpl; WriteImpl mirrors it key by
 * key. The interval stays as typed text and is turned into a number by LeadingNumber only when
 * milliseconds are asked for.
 */
#include "model/clsSlideShow.h"

#include "model/clsTransitions.h"
#include "model/modPageFlags.h"
#include "platform/core/Variant.h"

#include <cmath>

using namespace modPropertyIO;

namespace {
// The slides as first shown come from the large preset, the large images from
// the full size; no display box unless the user gives one.
const clsSelImageSize::PairDefaults kPairDefaults{QString(), QString(), false, false, 2,
                                                  QString(), QString(), false, false, 1};
} // namespace

namespace modSlideShow {

double LeadingNumber(const QString& text)
{
    QString t;
    // Blanks go first, so they don't end the number: "1 2" reads as 12. A carriage return isn't
    // among them and stops the reading.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            t += c;
    qsizetype i = 0;
    const auto digit = [&](qsizetype at) {
        // The bounds check comes first, so the loops below end at the end of the text.
        return at < t.size() && t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9');
    };
    QString number;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        number += t[i++];
    // Set by a digit on either side of the point: ".5" counts as a number, while "-" or "." alone
    // gives 0.
    bool any = false;
    while (digit(i)) {
        number += t[i++];
        any = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        number += t[i++];
        while (digit(i)) {
            number += t[i++];
            any = true;
        }
    }
    if (!any)
        return 0;
    if (i < t.size() && (t[i].toUpper() == QLatin1Char('E') || t[i].toUpper() == QLatin1Char('D'))) {
        // Looks ahead with its own index, so the exponent is added only when a digit follows;
        // "2em" therefore stays 2.
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            exponent += t[j++];
        if (digit(j)) {
            while (digit(j))
                exponent += t[j++];
            number += exponent;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A value too large for a double, such as "1e999", gives 0 rather than infinity.
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace modSlideShow

// The list must exist before InitDefaults runs, because ReadImpl may read into it. The virtual
// calls made from here reach this class's overrides, not those of a class derived from it.
clsSlideShow::clsSlideShow() : m_transitions(std::make_shared<::clsTransitions>())
{
    InitDefaults();
}

clsSlideShow::~clsSlideShow() = default;

QString clsSlideShow::Interval_MilliSeconds() const
{
    // A decimal comma ends the number, so "4,5" gives "4000".
    return platform::NumberText(modSlideShow::LeadingNumber(m_interval) * 1000.0);
}

std::shared_ptr<clsTmpFiles> clsSlideShow::TmpFiles()
{
    // Callers share the one list, so an entry added or removed by one is seen by the next.
    if (!m_tmpFiles)
        m_tmpFiles = TemplateFiles({IndexPageTmpName()});
    return m_tmpFiles;
}

void clsSlideShow::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::ReadFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // The transitions are saved one level down, under "TN", and only in these two modes; otherwise
    // the current list stays as it is. The pointer is tested because setclsTransitions accepts
    // null.
    if ((mode == enuModeProject || mode == enuModeAllDefaults) && m_transitions)
        m_transitions->ReadImpl(*SubLevel(s, QStringLiteral("TN")), mode);

    // The defaults from here on are repeated in WriteImpl and must be changed in both places, so
    // that a key means the same when read and when written.
    m_useTemplate = ReadBoolean(s, QStringLiteral("UseTemplate"), true);
    m_descLocation = ReadLong(s, QStringLiteral("DescLocation"), SameLineAsTitle_kvq);
    m_boldTitle = ReadBoolean(s, QStringLiteral("BoldTitle"), true);
    m_underlineTitle = ReadBoolean(s, QStringLiteral("UnderlineTitle"), false);
    m_colonAfterTitle = ReadBoolean(s, QStringLiteral("ColonAfterTitle"), true);
    m_showTitle = ReadBoolean(s, QStringLiteral("ShowTitle"), true);
    m_showDesc = ReadBoolean(s, QStringLiteral("ShowDesc"), true);
    m_addTitleToList = ReadBoolean(s, QStringLiteral("AddTitleToList"), true);
    m_addFilenameToList = ReadBoolean(s, QStringLiteral("AddFilenameToList"), false);
    m_drawTextBox = ReadBoolean(s, QStringLiteral("DrawTextBox"), true);
    m_lockOption = ReadLong(s, QStringLiteral("LockOption"), ViewAndZoomLock_kvq);
    m_useTransitions = ReadBoolean(s, QStringLiteral("UseTransitions"), true);
    m_spaceReservedForText = ReadString(s, QStringLiteral("SpaceReservedForText"), QStringLiteral("100"));
    // The default is the number 4, but the field receives text, ready for LeadingNumber.
    m_interval = ReadNumberText(s, QStringLiteral("Interval"), Variant(int16_t(4)));

    // Fills the existing choice objects, so anyone already holding them sees the new values.
    clsSelImageSize::ReadPair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
}

void clsSlideShow::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    modPageFlags::WriteFlags(s, mode, m_generate, m_imageIsDirty, QStringLiteral("ImageIsDirty"));
    // Must use the same modes and level name as ReadImpl, or a saved list would not be found
    // again.
    if ((mode == enuModeProject || mode == enuModeAllDefaults) && m_transitions)
        m_transitions->WriteImpl(*SubLevel(s, QStringLiteral("TN")), mode);

    s.WriteProperty(QStringLiteral("UseTemplate"), Variant(m_useTemplate), Variant(true));
    // The cast gives the default the same integer type as the field, not that of the enum.
    s.WriteProperty(QStringLiteral("DescLocation"), Variant(m_descLocation), Variant(int32_t(SameLineAsTitle_kvq)));
    s.WriteProperty(QStringLiteral("BoldTitle"), Variant(m_boldTitle), Variant(true));
    s.WriteProperty(QStringLiteral("UnderlineTitle"), Variant(m_underlineTitle), Variant(false));
    s.WriteProperty(QStringLiteral("ColonAfterTitle"), Variant(m_colonAfterTitle), Variant(true));
    s.WriteProperty(QStringLiteral("ShowTitle"), Variant(m_showTitle), Variant(true));
    s.WriteProperty(QStringLiteral("ShowDesc"), Variant(m_showDesc), Variant(true));
    s.WriteProperty(QStringLiteral("AddTitleToList"), Variant(m_addTitleToList), Variant(true));
    s.WriteProperty(QStringLiteral("AddFilenameToList"), Variant(m_addFilenameToList), Variant(false));
    s.WriteProperty(QStringLiteral("DrawTextBox"), Variant(m_drawTextBox), Variant(true));
    s.WriteProperty(QStringLiteral("LockOption"), Variant(m_lockOption), Variant(int32_t(ViewAndZoomLock_kvq)));
    s.WriteProperty(QStringLiteral("UseTransitions"), Variant(m_useTransitions), Variant(true));
    s.WriteProperty(QStringLiteral("SpaceReservedForText"), Variant(m_spaceReservedForText),
                    Variant(QStringLiteral("100")));
    s.WriteProperty(QStringLiteral("Interval"), Variant(m_interval), Variant(int16_t(4)));

    clsSelImageSize::WritePair(s, *ThumbPageImage(), *PicPageImage(), kPairDefaults);
}
