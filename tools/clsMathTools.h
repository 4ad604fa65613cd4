#pragma once
// Small numeric operations shared by the programs and libraries: the smaller and
// larger of two values, angle normalising and conversion, thousandths of an inch,
// and a pseudo-random generator with a reproducible sequence of its own.
#include "platform/core/Variant.h"

class clsMathTools {
public:
    // The one instance of the calling program (its generator state is shared by
    // all of the program's code).
    static clsMathTools& instance();

    // Seed < 0 restarts the sequence from that seed, 0 returns the current state,
    // > 0 (the default) gives the next number in [0, 1).
    float Rnd2(const Variant& Seed = Variant(int16_t(1)));
    // Restarts the sequence from the time of day.
    void Randomize2();
    float NormalizeAngle_Degrees(float AngleInDegrees) const;
    float NormalizeAngle_Radians(float AngleInRadians) const;
    float DegreesToRadians(float AngleInDegrees) const;
    float RadiansToDegrees(float AngleInRadians) const;
    Variant CToThousandthsOfInch(const Variant& Expression) const;
    Variant CFromThousandthsOfInch(const Variant& Expression) const;
    // The chosen argument itself; the second one on equal values or when either is Null.
    Variant Min(const Variant& Number1, const Variant& Number2) const;
    Variant Max(const Variant& Number1, const Variant& Number2) const;

private:
    Variant m_state; // empty (counting as 0) until the first call
};
