#include "app/generator/clsGenerate.h"

#include <QCoreApplication>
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

    // The bar and its label stay a moment as the build left them, but the build does
    // not wait for that: they are still shown when the call returns, and after the
    // events that were due then.
    gen.HideOuterProgress();
    EXPECT_FALSE(outer.isHidden());
    EXPECT_FALSE(label.isHidden());
    QCoreApplication::processEvents();
    EXPECT_FALSE(outer.isHidden());
    EXPECT_FALSE(label.isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return outer.isHidden() && label.isHidden(); }));
}

TEST(Progress, TheInnerBarShowsAStepThatCameTooSoonOnceItsTimeHasCome)
{
    QProgressBar inner;
    clsGenerate gen;
    gen.setInnerProgress(&inner);
    // The steps after the first come at once, closer together than the bar is moved
    // on screen; the last one shown then is the latest, without another step.
    for (int steps : {1, 2, 5, 9}) {
        SCOPED_TRACE(steps);
        gen.InitInnerProgress(10);
        for (int i = 0; i < steps; ++i)
            gen.StepInnerProgress();
        EXPECT_TRUE(QTest::qWaitFor([&] { return inner.value() == steps; })) << inner.value();
    }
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
