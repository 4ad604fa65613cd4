#pragma once
// What the generator asks of the program around it: folder and link procedures of the
// program's shared modules, the image editor's displayed size of an output image, and
// text measuring for the thumbnail captions.
#include <QString>
#include <cstdint>

class abiGeneratorHost {
public:
    virtual ~abiGeneratorHost() = default;
    // The relative URL of target (a file, or a folder ending in "/") as seen from the
    // folder fromFolder, with "/" between the parts; not yet percent-encoded.
    virtual QString GetRelativeUrl(const QString& target, const QString& fromFolder) = 0;
    // The full path of the template output log "OutLog.txt".
    virtual QString GetOutLogPath() = 0;
    // The image editor's fitted size of an image file in a container: returns the
    // error text (empty on success); w/h the fitted size, unscaledW/H the file's size.
    virtual QString GetScaledSize(const QString& file, int32_t containerW, int32_t containerH, int32_t& w, int32_t& h,
                                  int32_t& unscaledW, int32_t& unscaledH, bool bLimit, double dLimitFactor) = 0;
    // Lets pending window messages run.
    virtual void DoEvents() {}
};

// A reference font for measuring texts.
struct clsRefFont {
    QString FontName;
    int16_t FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
};

class abiTextMeasurer {
public:
    virtual ~abiTextMeasurer() = default;
    // The width of sText in the font, in twips.
    virtual double TextWidth(const clsRefFont& font, const QString& sText) = 0;
};

// Measures with QFontMetricsF on a font object of its own (a window's font is never
// changed); the metric-compatible free fonts stand in for the named ones.
class QtTextMeasurer : public abiTextMeasurer {
public:
    double TextWidth(const clsRefFont& font, const QString& sText) override;
};
