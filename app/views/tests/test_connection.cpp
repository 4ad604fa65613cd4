// The event hub: each method raises its event with its answers, the go-to target
// raises at most one go-to, and a subscription ends with its token.
#include "app/views/clsConnection.h"
#include "fixture_views.h"

#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Connection, MethodsRaiseTheirEventsWithAnswers)
{
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    struct Case {
        std::function<void()> call;
        QString event;
    };
    // Each call is paired with the one event it must raise. The lambdas run later, in the loop
    // below, so they reach the hub by reference. A false flag is recorded as 0, hence
    // "ViewEnabled(4,0)".
    const std::vector<Case> cases = {
        {[&] { hub->ViewChanged(7); }, QStringLiteral("ViewChanged(7)")},
        {[&] { hub->ViewEnabled(4, false); }, QStringLiteral("ViewEnabled(4,0)")},
        {[&] { hub->DirtyHomePage(); }, QStringLiteral("DirtyHomePage")},
        {[&] { hub->RestoreGotoCtlColor(); }, QStringLiteral("RestoreGotoCtlColor")},
        {[&] {
             int32_t c = 0;
             hub->ShowDefaultsMenu(1, 2, c);
         },
         QStringLiteral("ShowDefaultsMenu")},
        {[&] {
             int32_t w = 0, h = 0;
             hub->GetPreviewSize(w, h);
         },
         QStringLiteral("PreviewSize")},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so that comparing the whole list proves one event and no extra
        // ones.
        l.calls.clear();
        c.call();
        EXPECT_EQ(l.calls, QStringList{c.event});
    }
    // The listener's answer travels back through the reference argument: 3 set here must arrive in
    // choice.
    l.menuAnswer = 3;
    int32_t choice = 0;
    hub->ShowDefaultsMenu(10, 20, choice);
    EXPECT_EQ(choice, 3);
    l.previewOk = true;
    l.previewW = 640;
    l.previewH = 480;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(hub->GetPreviewSize(w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST(Connection, AnswersWithoutListeners)
{
    auto hub = clsConnection::Create();
    // The odd starting values show that a hub without listeners leaves the caller's variables
    // alone.
    int32_t w = 5, h = 6, choice = 9;
    EXPECT_FALSE(hub->GetPreviewSize(w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
    QString text = QStringLiteral("x");
    // With nobody to cancel, the spelling check counts as passed; the Canceller below turns the
    // same call into false.
    EXPECT_TRUE(hub->SpellCheck(text));
    hub->ShowDefaultsMenu(0, 0, choice);
    EXPECT_EQ(choice, 9);

    struct Canceller : abiConnectionListener {
        void SpellCheck(QString&, bool& bCancel) override { bCancel = true; }
    } c;
    auto sub = hub->Subscribe(&c);
    EXPECT_FALSE(hub->SpellCheck(text));
}

TEST(Connection, GotoTargetRaisesAtMostOnce)
{
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    QLineEdit field;
    EXPECT_EQ(hub->GotoViewIdx, 0);
    hub->GotoCtl(); // 0 with no control: nothing
    hub->ClearGotoCtl();
    // -99 marks a cleared target. Index 0 cannot serve for that, as it is a valid view index
    // further down.
    EXPECT_EQ(hub->GotoViewIdx, -99);
    hub->GotoCtl();
    EXPECT_TRUE(l.calls.isEmpty());

    hub->GotoViewIdx = 0;
    hub->GotoControl = &field;
    EXPECT_TRUE(hub->GotoCtlIsReady());
    hub->GotoCtl();
    // The first call uses up the target, so this second one must add nothing to the recorded list.
    hub->GotoCtl();
    EXPECT_EQ(l.calls, QStringList{QStringLiteral("GotoCtl(0)")});
    EXPECT_FALSE(hub->GotoCtlIsReady());

    // A target whose control has gone is not ready.
    auto* gone = new QLineEdit;
    hub->GotoViewIdx = 3;
    hub->GotoControl = gone;
    // Nothing tells the hub about the deletion; it has to notice by itself that the control is
    // gone.
    delete gone;
    EXPECT_FALSE(hub->GotoCtlIsReady());
}

TEST(Connection, SubscriptionEndsWithItsTokenAndErrorsPass)
{
    auto hub = clsConnection::Create();
    RecordingListener l;
    {
        auto sub = hub->Subscribe(&l);
        EXPECT_EQ(hub->ListenerCount(), 1);
    }
    EXPECT_EQ(hub->ListenerCount(), 0);
    hub->ViewChanged(1);
    EXPECT_TRUE(l.calls.isEmpty());

    struct Thrower : abiConnectionListener {
        void TransitionsDlgClosed() override { throw std::runtime_error("redraw failed"); }
        void ViewChanged(int32_t) override { throw std::runtime_error("changed failed"); }
    } t;
    auto sub = hub->Subscribe(&t);
    // The two events treat a throwing listener differently: the hub swallows the error of
    // TransitionsDlgClosed, while that of ViewChanged reaches the caller.
    EXPECT_NO_THROW(hub->TransitionsDlgClosed());
    EXPECT_THROW(hub->ViewChanged(1), std::runtime_error);

    // A token outliving its hub lets go quietly.
    auto other = clsConnection::Create();
    auto late = other->Subscribe(&l);
    // The hub is released before the token, so ending the subscription must cope with a hub that
    // no longer exists.
    other.reset();
    late.reset();
}
