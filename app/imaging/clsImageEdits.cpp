#include "app/imaging/clsImageEdits.h"

#include "platform/core/NumberedError.h"

void clsCompFactors::GetDefCompFactors() {
    m_rows[0] = {0, 0, 0};
    m_rows[1] = {1, 2, 4};
    for (int16_t i = 2; i <= 126; ++i)
        m_rows[i] = {i, int16_t(m_rows[i - 1].lum + 2), int16_t(m_rows[i - 1].chrom + 2)};
    m_rows[127] = {127, 253, 255};
}

const clsCompFactors::Row& clsCompFactors::row(int16_t i) const {
    if (i < LowBound() || i > UpBound()) RaiseError(9);
    return m_rows[i];
}

int16_t clsCompFactors::LumFactor(int16_t& Index) const { return row(Index).lum; }
int16_t clsCompFactors::ChromFactor(int16_t& Index) const { return row(Index).chrom; }
