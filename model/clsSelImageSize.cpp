/*
 * Turns typed box sizes into limits and moves the two image choices of a page set to and from a
 * store. The raw text and its tick are what is kept and saved; the number is worked out anew on
 * each call to ContainerH or ContainerW, so it can't get out of step with them. Reading and
 * writing use the same keys and the same defaults structure.
 */
#include "model/clsSelImageSize.h"

#include <limits>

namespace modBoxSize {

int32_t ParseBoxText(const QString& text)
{
    const QString t = text.trimmed();
    // Ten characters can hold at most 9999999999, which fits 64 bits, so the loop below can't
    // overflow. Leading zeros count too: "00000000012" has eleven characters and gives -1.
    if (t.isEmpty() || t.size() > 10)
        return -1;
    qint64 v = 0;
    for (QChar c : t) {
        // Compares with the ASCII digits, so digits of other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    // 2147483647 is still accepted, while 2147483648 gives -1.
    return v > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(v);
}

int32_t BoxDimension(const QString& text, bool ticked)
{
    const int32_t v = ParseBoxText(text);
    // A typed "0" parses to 0 but ends as -1, the same as no limit.
    return (v > 0 && ticked) ? v : -1;
}

} // namespace modBoxSize

int32_t clsSelImageSize::ContainerH() const
{
    return modBoxSize::BoxDimension(m_containerHDisplay, m_containerHChecked);
}
int32_t clsSelImageSize::ContainerW() const
{
    return modBoxSize::BoxDimension(m_containerWDisplay, m_containerWChecked);
}

using namespace modPropertyIO;

// Fills both objects in place; each key and default here must match its partner in WritePair, or a
// saved choice won't come back.
void clsSelImageSize::ReadPair(abiPropertyIO& s, clsSelImageSize& thumb, clsSelImageSize& pic, const PairDefaults& d)
{
    thumb.setContainerW_Display(ReadNumberText(s, QStringLiteral("IPScaleW"), d.ipScaleW));
    thumb.setContainerH_Display(ReadNumberText(s, QStringLiteral("IPScaleH"), d.ipScaleH));
    thumb.setContainerWChecked_Display(ReadBoolean(s, QStringLiteral("bIPScaleW"), d.bIpScaleW));
    thumb.setContainerHChecked_Display(ReadBoolean(s, QStringLiteral("bIPScaleH"), d.bIpScaleH));
    thumb.setImageSizeIdx(ReadLong(s, QStringLiteral("IPSelImage"), d.ipSelImage));
    pic.setContainerW_Display(ReadNumberText(s, QStringLiteral("PPScaleW"), d.ppScaleW));
    pic.setContainerH_Display(ReadNumberText(s, QStringLiteral("PPScaleH"), d.ppScaleH));
    pic.setContainerWChecked_Display(ReadBoolean(s, QStringLiteral("bPPScaleW"), d.bPpScaleW));
    pic.setContainerHChecked_Display(ReadBoolean(s, QStringLiteral("bPPScaleH"), d.bPpScaleH));
    pic.setImageSizeIdx(ReadLong(s, QStringLiteral("PPSelImage"), d.ppSelImage));
}

void clsSelImageSize::WritePair(abiPropertyIO& s, const clsSelImageSize& thumb, const clsSelImageSize& pic,
                                const PairDefaults& d)
{
    // The text is written as typed, even when unticked or not a number, so the user finds it again
    // after a reload.
    s.WriteProperty(QStringLiteral("IPScaleW"), Variant(thumb.ContainerW_Display()), d.ipScaleW);
    s.WriteProperty(QStringLiteral("IPScaleH"), Variant(thumb.ContainerH_Display()), d.ipScaleH);
    s.WriteProperty(QStringLiteral("bIPScaleW"), Variant(thumb.ContainerWChecked_Display()), Variant(d.bIpScaleW));
    s.WriteProperty(QStringLiteral("bIPScaleH"), Variant(thumb.ContainerHChecked_Display()), Variant(d.bIpScaleH));
    s.WriteProperty(QStringLiteral("IPSelImage"), Variant(thumb.ImageSizeIdx()), Variant(d.ipSelImage));
    s.WriteProperty(QStringLiteral("PPScaleW"), Variant(pic.ContainerW_Display()), d.ppScaleW);
    s.WriteProperty(QStringLiteral("PPScaleH"), Variant(pic.ContainerH_Display()), d.ppScaleH);
    s.WriteProperty(QStringLiteral("bPPScaleW"), Variant(pic.ContainerWChecked_Display()), Variant(d.bPpScaleW));
    s.WriteProperty(QStringLiteral("bPPScaleH"), Variant(pic.ContainerHChecked_Display()), Variant(d.bPpScaleH));
    s.WriteProperty(QStringLiteral("PPSelImage"), Variant(pic.ImageSizeIdx()), Variant(d.ppSelImage));
}
