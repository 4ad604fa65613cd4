/*
 * Works out sizes and positions for cropping, scaling and decorating a picture, without touching
 * any pixels. The functions keep no state: sizes are either changed in place through references or
 * returned in a small structure. AspectCut relies on CropOffset to place its cut, while
 * LayoutBorder starts from the full outer size and works inwards to what is left for the picture.
 */
#include "app/imaging/ImageGeometry.h"

#include "app/imaging/clsImageEdits.h"
#include "platform/core/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace imagegeom {

int32_t CropOffset(int32_t alignment, int32_t length, int32_t cut)
{
    switch (alignment) {
    // A length of 105 with a cut of 100 gives 2.5, which rounds to the even 2.
    case 1: return platform::RoundToInt32((double(length) - double(cut)) / 2.0);
    case 2: return length - cut;
    default: return 0;
    }
}

void ClampCrop(int32_t& W, int32_t& H, int32_t l, int32_t t, int32_t w, int32_t h)
{
    // The right edge is summed in 64 bits so that it cannot overflow. For W = 100, l = -10 and w =
    // 50 this leaves min(100, 40) - 0 = 40; with l = 80 it leaves 100 - 80 = 20.
    W = int32_t(std::min<int64_t>(W, int64_t(l) + w) - std::max(0, l));
    H = int32_t(std::min<int64_t>(H, int64_t(t) + h) - std::max(0, t));
}

Cut AspectCut(int32_t W, int32_t H, double R, int32_t alignment)
{
    Cut c;
    if (R <= 0.0 || H == 0)
        return c;
    const double C = double(W) / double(H);
    // The wanted shape is wider than the picture, so the full width stays and height is cut: 400 x
    // 300 at ratio 2 becomes 400 x 200, with top 50 when centred.
    if (R > C) {
        c.width = W;
        c.height = platform::RoundToInt32(double(W) / R);
        c.top = CropOffset(alignment, H, c.height);
    } else if (R < C) {
        c.height = H;
        c.width = platform::RoundToInt32(double(H) * R);
        c.left = CropOffset(alignment, W, c.width);
    } else {
        return c;
    }
    c.apply = true;
    return c;
}

void FitSize(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool limit, double limitFactor)
{
    if (CW < 1 && CH < 1)
        return;
    double S;
    if (CW >= 1 && CH >= 1) {
        const double a = double(CH) / double(H), b = double(CW) / double(W);
        // The smaller scale keeps both sides inside: 400 x 300 into 200 x 200 takes 0.5 and gives
        // 200 x 150.
        S = a < b ? a : b;
    } else if (CW >= 1) {
        S = double(CW) / double(W);
    } else {
        S = double(CH) / double(H);
    }
    if (limit && S > limitFactor)
        S = limitFactor;
    W = platform::RoundToInt32(double(W) * S);
    H = platform::RoundToInt32(double(H) * S);
}

BorderLayout LayoutBorder(int32_t W0, int32_t H0, const clsBorderEffects& b)
{
    BorderLayout L;
    L.bw = b.Border() ? b.BorderWidth() : 0;
    L.lw = !b.LineBorder() ? 0 : (b.LineStyle() == 0 || b.LineStyle() == 1) ? b.LineWidth() : 1;
    const int32_t blur = b.ShadowBlur();
    L.blurExtent = blur == 0 ? 0 : blur <= 2 ? 2 : blur <= 8 ? 4 : 5;
    const int32_t M = b.OuterMargin();
    int32_t sx = 0, sy = 0;
    if (b.CreateShadow()) {
        sx = b.ShadowOffsetX();
        sy = b.ShadowOffsetY();
        const int32_t e = L.blurExtent;
        L.sL = sx < 0 ? -sx : 0;
        L.sT = sy < 0 ? -sy : 0;
        // Only a side the shadow falls towards must have room for the blur. With M = 2 and e = 4,
        // a shadow to the right gets a right margin of 4 and keeps 2 on the left.
        auto margin = [&](bool towards) {
            const int32_t need = towards ? e : 0;
            return M >= need ? M : e;
        };
        L.mL = margin(sx < 0);
        L.mT = margin(sy < 0);
        L.mR = margin(sx > 0);
        L.mB = margin(sy > 0);
        L.W = W0 - std::abs(sx);
        L.H = H0 - std::abs(sy);
    } else {
        L.mL = L.mT = L.mR = L.mB = M;
        L.W = W0;
        L.H = H0;
    }
    if (b.LineBorder()) {
        L.W -= 2 * L.lw;
        L.H -= 2 * L.lw;
    }
    // For W0 = 100, sx = 3, bw = 5, lw = 1 and margins 2 and 4, the width goes 97, 95 and then 79.
    L.W -= 2 * L.bw + L.mL + L.mR;
    L.H -= 2 * L.bw + L.mT + L.mB;
    const int32_t lines = b.LineBorder() ? 2 * L.lw : 0;
    L.shadowW = L.W + 2 * L.bw + lines;
    L.shadowH = L.H + 2 * L.bw + lines;
    L.shadowX = sx + L.sL + L.mL;
    L.shadowY = sy + L.sT + L.mT;
    L.plateX = L.mL + L.sL + L.lw;
    L.plateY = L.mT + L.sT + L.lw;
    L.plateW = L.W + 2 * L.bw;
    L.plateH = L.H + 2 * L.bw;
    const int32_t h = L.lw / 2;
    L.lineX1 = h + L.mL + L.sL;
    L.lineY1 = h + L.mT + L.sT;
    // The extra 1 makes the edge exclusive. In the same example the line runs from 2 to 93.
    L.lineX2 = h + L.mL + L.sL + L.W + L.lw + 1 + 2 * L.bw;
    L.lineY2 = h + L.mT + L.sT + L.H + L.lw + 1 + 2 * L.bw;
    return L;
}

} // namespace imagegeom
