#pragma once
// Which image-size preset supplies the images of one role of a page set
// (thumbnails or picture pages), with a display box of its own.
#include "model/abiPropertyIO.h"

#include <QString>
#include <cstdint>

namespace modBoxSize {
// A box dimension as typed: a text of digits only (blanks at either end
// trimmed) gives its number; anything else (letters, "1,200", "12.5", a sign, an
// empty text, a number too large) gives -1, meaning no limit.
int32_t ParseBoxText(const QString& text);
// The box dimension in force: the typed number when it is above 0 and ticked, else -1.
int32_t BoxDimension(const QString& text, bool ticked);
} // namespace modBoxSize

class clsSelImageSize {
public:
    int32_t ContainerH() const;
    int32_t ContainerW() const;
    void setContainerH_Display(const QString& v) { m_containerHDisplay = v; }
    QString ContainerH_Display() const { return m_containerHDisplay; }
    void setContainerW_Display(const QString& v) { m_containerWDisplay = v; }
    QString ContainerW_Display() const { return m_containerWDisplay; }
    void setContainerWChecked_Display(bool v) { m_containerWChecked = v; }
    bool ContainerWChecked_Display() const { return m_containerWChecked; }
    void setContainerHChecked_Display(bool v) { m_containerHChecked = v; }
    bool ContainerHChecked_Display() const { return m_containerHChecked; }
    int32_t ImageSizeIdx() const { return m_imageSizeIdx; }
    void setImageSizeIdx(int32_t v) { m_imageSizeIdx = v; }

    // The defaults of the ten keys a page set stores for its two choices (a box
    // text's default is a number or a text).
    struct PairDefaults {
        Variant ipScaleW, ipScaleH;
        bool bIpScaleW, bIpScaleH;
        int32_t ipSelImage;
        Variant ppScaleW, ppScaleH;
        bool bPpScaleW, bPpScaleH;
        int32_t ppSelImage;
    };
    // Library-internal: reads or writes the ten keys of a page set's two choices
    // ("IP..." for the thumbnails, "PP..." for the picture pages), in their order.
    static void ReadPair(abiPropertyIO& store, clsSelImageSize& thumb, clsSelImageSize& pic, const PairDefaults& d);
    static void WritePair(abiPropertyIO& store, const clsSelImageSize& thumb, const clsSelImageSize& pic,
                          const PairDefaults& d);

private:
    int32_t m_imageSizeIdx = 0;
    bool m_containerWChecked = false;
    bool m_containerHChecked = false;
    QString m_containerWDisplay;
    QString m_containerHDisplay;
};
