#pragma once
// The pixel geometry of the image editor: the anchor of an aspect-ratio cut, the
// cut itself, the fit of a size into a container, and the layout of the border
// decoration. Sizes are whole pixels; fractional values are rounded to the nearest
// whole number with halves to the even neighbour.
#include <cstdint>

class clsBorderEffects;

namespace imagegeom {

// Offset of a cut of length cut within length, by alignment (0 start, 1 centre, 2 end).
int32_t CropOffset(int32_t alignment, int32_t length, int32_t cut);

struct Cut {
    bool apply = false; // false when the ratio is none or already met
    int32_t left = 0, top = 0, width = 0, height = 0;
};
// The size a crop rectangle l, t, w x h leaves of a W x H picture: a rectangle that
// reaches past the picture keeps the part inside it. The result may be empty.
void ClampCrop(int32_t& W, int32_t& H, int32_t l, int32_t t, int32_t w, int32_t h);

// The cut of a W x H picture to ratio R (width / height) anchored by alignment.
Cut AspectCut(int32_t W, int32_t H, double R, int32_t alignment);

// Fits W x H into CW x CH (a side below 1 is unbounded); with the limit the scale
// never exceeds limitFactor.
void FitSize(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool limit, double limitFactor);

// Where the parts of a decorated picture of W0 x H0 go.
struct BorderLayout {
    int32_t bw = 0, lw = 0, blurExtent = 0;
    int32_t mL = 0, mT = 0, mR = 0, mB = 0; // margins
    int32_t sL = 0, sT = 0;                 // shift of the picture block by a shadow to the left or top
    int32_t W = 0, H = 0;                   // the picture itself
    int32_t shadowX = 0, shadowY = 0, shadowW = 0, shadowH = 0;
    int32_t plateX = 0, plateY = 0, plateW = 0, plateH = 0; // on the canvas
    int32_t lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0; // rectangle call, right and bottom exclusive
};
BorderLayout LayoutBorder(int32_t W0, int32_t H0, const clsBorderEffects& b);

} // namespace imagegeom
