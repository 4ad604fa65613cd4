#include "app/generator/clsGenerate.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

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

    QElapsedTimer t;
    t.start();
    gen.HideOuterProgress();
    EXPECT_GE(t.elapsed(), 45);
    EXPECT_TRUE(outer.isHidden());
    EXPECT_TRUE(label.isHidden());
}
