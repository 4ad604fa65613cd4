/*
 * Does small calculations on numbers and Variants and keeps a pseudo-random sequence. Only the
 * generator has state: Rnd2 reads and advances m_state, and Randomize2 restarts it through Rnd2
 * with a negative seed. The angle methods calculate in double and return through toSingle, which
 * raises an error when the result doesn't fit a float.
 */
#include "tools/clsMathTools.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"

#include <QTime>
#include <cmath>
#include <limits>

namespace {
constexpr int32_t kMultiplier = 25173;
constexpr int32_t kIncrement = 13849;
constexpr int32_t kModulus = 65536;
constexpr double kDivisor = 65537.0;
constexpr int32_t kReseedModulus = 85309;
constexpr double kFullTurnDegrees = 360.0;
constexpr double kFullTurnRadians = 6.28318;
constexpr double kPi = 3.14159;
constexpr int16_t kThousandthsPerInch = 1000;

float toSingle(double v)
{
    // Written as a negated "within range" so that NaN, which fails every comparison, raises the
    // error too.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max())))
        RaiseError(6);
    return static_cast<float>(v);
}
} // namespace

clsMathTools& clsMathTools::instance()
{
    static clsMathTools tools;
    return tools;
}

float clsMathTools::Rnd2(const Variant& Seed)
{
    const double seed = Seed.ToDouble();
    int32_t state = m_state.ToLong();
    if (seed < 0) {
        state = platform::RoundToInt32(-seed) % kReseedModulus;
    } else if (seed == 0) {
        // Gives the whole-number state, not a fraction, and doesn't advance the sequence.
        return static_cast<float>(state);
    }
    // Stays within 32 bits even right after a reseed: the largest state, 85308, gives 2147472133,
    // just under the limit of 2147483647. A larger kReseedModulus would overflow.
    state = (state * kMultiplier + kIncrement) % kModulus;
    m_state = Variant(state);
    // The state is at most 65535 and the divisor 65537, so the result stays below 1.
    return static_cast<float>(state / kDivisor);
}

void clsMathTools::Randomize2()
{
    const float seconds = static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
    // Hundredths of a second since midnight, negated to select the restart: 10.5 seconds give the
    // seed -1050 and so the state 1050.
    Rnd2(Variant(-(seconds * 100.0f)));
}

float clsMathTools::NormalizeAngle_Degrees(float AngleInDegrees) const
{
    const double a = AngleInDegrees;
    // Whole turns are cut toward zero, so the sign is kept: 725 gives 5, and -450 gives -90, not
    // 270.
    return toSingle(a - std::trunc(a / kFullTurnDegrees) * kFullTurnDegrees);
}

float clsMathTools::NormalizeAngle_Radians(float AngleInRadians) const
{
    const double a = AngleInRadians;
    return toSingle(a - std::trunc(a / kFullTurnRadians) * kFullTurnRadians);
}

float clsMathTools::DegreesToRadians(float AngleInDegrees) const
{
    return toSingle(AngleInDegrees * (kPi / 180.0));
}

float clsMathTools::RadiansToDegrees(float AngleInRadians) const
{
    return toSingle(AngleInRadians * (180.0 / kPi));
}

Variant clsMathTools::CToThousandthsOfInch(const Variant& Expression) const
{
    return platform::Multiply(Expression, Variant(kThousandthsPerInch));
}

Variant clsMathTools::CFromThousandthsOfInch(const Variant& Expression) const
{
    return platform::Divide(Expression, Variant(kThousandthsPerInch));
}

Variant clsMathTools::Min(const Variant& Number1, const Variant& Number2) const
{
    return platform::Compare(Number1, Number2) == -1 ? Number1 : Number2;
}

Variant clsMathTools::Max(const Variant& Number1, const Variant& Number2) const
{
    return platform::Compare(Number1, Number2) == 1 ? Number1 : Number2;
}
