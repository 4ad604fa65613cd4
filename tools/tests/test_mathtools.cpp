/*
 * Checks the math helper: a repeatable random sequence, angle conversion, thousandths of an inch,
 * and Min and Max on Variants. Rnd2 keeps its state in the object, so that test makes its own
 * objects and depends on the order of its calls, while the others share one instance. Failures are
 * numbered errors, 6 for overflow and 13 for a wrong type.
 */
#include "tools/clsMathTools.h"

#include "expect_error.h"

#include <cmath>
#include <limits>

TEST(MathTools, Rnd2Sequence)
{
    clsMathTools m;
    EXPECT_FLOAT_EQ(m.Rnd2(Variant(int16_t(0))), 0.0f); // a new object's state
    // Without an argument the state moves on and is returned divided by 65537; with 0 the raw
    // state is returned. State 0 leads to 13849.
    EXPECT_FLOAT_EQ(m.Rnd2(), static_cast<float>(13849 / 65537.0));
    EXPECT_FLOAT_EQ(m.Rnd2(Variant(0)), 13849.0f);
    EXPECT_FLOAT_EQ(m.Rnd2(Variant(0)), 13849.0f); // 0 changes nothing

    // A negative argument seeds and steps in one call: -1 sets state 1, which leads to 39022, that
    // is 25173 + 13849.
    EXPECT_FLOAT_EQ(m.Rnd2(Variant(-1)), static_cast<float>(39022 / 65537.0));
    EXPECT_FLOAT_EQ(m.Rnd2(Variant(0)), 39022.0f);

    // Seeding with -state continues the sequence that followed that state.
    clsMathTools a, b;
    a.Rnd2(Variant(-12345.4));
    a.Rnd2();
    const float state = a.Rnd2(Variant(0));
    const float next1 = a.Rnd2(), next2 = a.Rnd2();
    // Because seeding also steps, b returns the value after the state, which is next1, and not the
    // state itself.
    EXPECT_FLOAT_EQ(b.Rnd2(Variant(-state)), next1);
    EXPECT_FLOAT_EQ(b.Rnd2(), next2);

    // Large seeds wrap by the reseed modulus; results stay in [0, 1).
    clsMathTools c;
    // 85310 wraps by 85309 to 1, so the result equals that of seed -1.
    EXPECT_FLOAT_EQ(c.Rnd2(Variant(-85309.0 - 1)), static_cast<float>(39022 / 65537.0));
    for (int i = 0; i < 1000; ++i) {
        const float r = c.Rnd2();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    EXPECT_NUMBERED_ERROR(c.Rnd2(Variant(-3e9)), 6);
    EXPECT_NUMBERED_ERROR(c.Rnd2(Variant("seed")), 13);

    // Randomize2 reseeds from the clock and the sequence goes on from there.
    c.Randomize2();
    const float r = c.Rnd2();
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
}

TEST(MathTools, Angles)
{
    const auto& m = clsMathTools::instance();
    const struct {
        // Whole turns are taken off and the sign stays: 725 - 720 = 5 and -725 + 720 = -5. A full
        // turn either way gives 0.
        float in, out;
    } degrees[] = {{725, 5}, {-725, -5}, {360, 0}, {359.5f, 359.5f}, {-360, 0}, {0, 0}};
    for (const auto& d : degrees)
        EXPECT_FLOAT_EQ(m.NormalizeAngle_Degrees(d.in), d.out) << d.in;
    EXPECT_FLOAT_EQ(m.NormalizeAngle_Radians(7.0f), static_cast<float>(7.0f - 6.28318));
    EXPECT_FLOAT_EQ(m.NormalizeAngle_Radians(-7.0f), static_cast<float>(-7.0f + 6.28318));
    EXPECT_FLOAT_EQ(m.DegreesToRadians(180), 3.14159f);
    // The conversion uses pi as 3.14159, so 180 degrees must differ from M_PI as a float; a more
    // exact constant would change existing results.
    EXPECT_NE(m.DegreesToRadians(180), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(m.RadiansToDegrees(3.14159f), 180.0f);
    EXPECT_NUMBERED_ERROR(m.RadiansToDegrees(std::numeric_limits<float>::max()), 6);
}

TEST(MathTools, ThousandthsOfInch)
{
    const auto& m = clsMathTools::instance();
    const Variant from = m.CFromThousandthsOfInch(Variant(int16_t(1500)));
    EXPECT_EQ(from.VarType(), vbDouble);
    EXPECT_DOUBLE_EQ(from.ToDouble(), 1.5);
    const Variant to = m.CToThousandthsOfInch(Variant(int16_t(2)));
    // The result keeps the smallest whole type that holds it: 2000 fits 16 bits, while 40 * 1000 =
    // 40000 exceeds 32767 and becomes a Long. The division above gives a Double.
    EXPECT_EQ(to.VarType(), vbInteger);
    EXPECT_EQ(to.ToInteger(), 2000);
    EXPECT_EQ(m.CToThousandthsOfInch(Variant(int16_t(40))).VarType(), vbLong); // whole while it fits
    EXPECT_DOUBLE_EQ(m.CToThousandthsOfInch(Variant("1.25")).ToDouble(), 1250);
    EXPECT_NUMBERED_ERROR(m.CToThousandthsOfInch(Variant("wide")), 13);
    EXPECT_NUMBERED_ERROR(m.CFromThousandthsOfInch(Variant("wide")), 13);
}

TEST(MathTools, MinAndMaxReturnTheChosenArgument)
{
    const auto& m = clsMathTools::instance();
    const Variant three(int16_t(3)), threeD(3.0), two(2), five(int16_t(5));
    EXPECT_EQ(m.Min(three, threeD), threeD); // equal: the second, with its own type
    EXPECT_EQ(m.Max(three, threeD), threeD);
    EXPECT_EQ(m.Max(two, five), five);
    EXPECT_EQ(m.Max(five, two), five);
    EXPECT_EQ(m.Min(five, two), two);
    EXPECT_EQ(m.Min(two, five), two);
    // The second argument is returned unless the first clearly wins. A comparison with Null is
    // never true, so Min gives two here and Max below gives Null.
    EXPECT_EQ(m.Min(Variant::Null(), two), two);
    EXPECT_TRUE(m.Max(two, Variant::Null()).IsNull());
    EXPECT_EQ(m.Min(Variant("b"), Variant("a")), Variant("a"));
}
