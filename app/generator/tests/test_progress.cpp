#include "app/generator/clsGenerate.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(Progress, BarsStartStepAndHide)
{
    QProgressBar outer, inner;
    QLabel label(QStringLiteral("old"));
    outer.hide();
    label.hide();
    clsGenerate gen;
    gen.setOuterProgress(&outer);
    gen.setInnerProgress(&inner);
    gen.setOuterProcessLabel(&label);

    gen.InitOuterProgress(2);
    EXPECT_FALSE(outer.isHidden());
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(outer.value(), 1);
    gen.StepOuterProgress();
    gen.StepOuterProgress(); // stays at its maximum
    EXPECT_EQ(outer.value(), 2);
    gen.SetProcessLabel(QStringLiteral("Building 'HR' Gallery"));
    EXPECT_EQ(label.text(), QStringLiteral("Building 'HR' Gallery"));

    gen.InitInnerProgress(3);
    EXPECT_EQ(inner.value(), 0);
    EXPECT_EQ(inner.maximum(), 3);
    for (int i = 0; i < 5; ++i)
        gen.StepInnerProgress();
    EXPECT_EQ(inner.value(), 3);
    gen.HideInnerProgress();
    EXPECT_TRUE(inner.isHidden());

    // The bar and its label stay 50 ms, but the build does not wait for them.
    QElapsedTimer t;
    t.start();
    gen.HideOuterProgress();
    EXPECT_LT(t.elapsed(), 45);
    EXPECT_FALSE(outer.isHidden());
    EXPECT_FALSE(label.isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return outer.isHidden() && label.isHidden(); }));
    EXPECT_GE(t.elapsed(), 45);
}

TEST(Progress, ANewBuildKeepsTheBarAnEndedOneWasHiding)
{
    QProgressBar outer;
    QLabel label;
    clsGenerate first;
    first.setOuterProgress(&outer);
    first.setOuterProcessLabel(&label);
    first.InitOuterProgress(3);
    first.HideOuterProgress();

    clsGenerate second;
    second.setOuterProgress(&outer);
    second.setOuterProcessLabel(&label);
    second.InitOuterProgress(3);
    QTest::qWait(150);
    EXPECT_FALSE(outer.isHidden());
    EXPECT_FALSE(label.isHidden());
    second.HideOuterProgress();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outer.isHidden() && label.isHidden(); }));
}
