#include "app/generator/clsGenerate.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The least time the bar stays once the build is done (ms): the timer that hides it
// comes due no sooner than that, less a millisecond of rounding.
constexpr qint64 kShortestMoment = 49;

// When each widget was hidden, counted from the watch's start.
struct HideWatch : QObject {
    explicit HideWatch(std::initializer_list<QWidget*> widgets)
    {
        for (QWidget* w : widgets)
            w->installEventFilter(this);
        since.start();
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            hiddenAt.push_back(since.elapsed());
        return QObject::eventFilter(watched, e);
    }
    QElapsedTimer since;
    std::vector<qint64> hiddenAt;
};

} // namespace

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
    EXPECT_EQ(outer.value(), 0) << "nothing is done yet";
    for (int i = 0; i < 3; ++i)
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

    // The bar and its label stay a moment as the build left them, and then go; the build
    // does not wait for that: the call returns with them still shown, unless it took
    // that moment itself (a machine under load).
    HideWatch watch({&outer, &label});
    gen.HideOuterProgress();
    const qint64 returnedAt = watch.since.elapsed();
    const bool shownOnReturn = !outer.isHidden() && !label.isHidden();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer.isHidden() && label.isHidden(); }));
    EXPECT_TRUE(shownOnReturn || returnedAt >= kShortestMoment) << returnedAt << " ms";
    for (qint64 at : watch.hiddenAt)
        EXPECT_GE(at, kShortestMoment);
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
