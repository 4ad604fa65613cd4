// The shared page base (loading guard, changed routine, defaults menu, go-to) with
// one small page, and the view host's fan-out, selection, layout and highlight.
#include "app/views/ctlOutputImages.h"
#include "app/views/ctlSettingViewBase.h"
#include "app/views/ctlSettingViews.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"
#include "model/clsGallery.h"
#include "model/clsImageSizes.h"
#include "platform/core/NumberedError.h"
#include "platform/widgets/ControlSupport.h"
#include "windowcheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One number field bound to ContainerW_Display.
class FakeSizeView : public SettingViewOf<clsImageSize> {
public:
    explicit FakeSizeView(QWidget* parent = nullptr) : SettingViewOf<clsImageSize>(parent)
    {
        field = new QLineEdit(this);
        button = new ToggleButton(this);
        button->setGeometry(100, 20, 60, 20);
        // The check on leaving the field passes false, so it reports a bad value without setting a
        // go-to target. IsValid runs the same check with a target.
        SetupNumberBox(field, 5, [this](QLineEdit*) {
            if (throwOnCheck)
                RaiseError(6, {}, QStringLiteral("Overflow"));
            return checkField(false);
        });
        // The base hands its finished title to this setter, so a test can read the change mark
        // from a plain string.
        setTitleSetter([this](const QString& s) { title = s; });
        connect(button, &ToggleButton::Click, this, [this] {
            RunDefaultsMenu(button, QStringLiteral("Output Images"), QStringLiteral("'Small Image Size'"));
        });
    }
    QString TitleText() const override { return QStringLiteral("Fake:"); }
    QString ViewCaption() const override { return QStringLiteral("Fake Sizes"); }
    bool ReadyToGenerate() override { return true; }
    bool IsValid() override { return checkField(true); }
    // The order matters to the tests: clear the old target, set the new one, go there, show the
    // message, then restore the colour. Clearing first keeps a target from an earlier check out of
    // this one. The text "1" is the one value that fails.
    bool checkField(bool withGoto)
    {
        GotoClear();
        if (withGoto)
            GotoTarget(field);
        if (field->text() == QStringLiteral("1")) {
            GotoNow();
            Ui().MsgBox(QStringLiteral("bad"), 0, QString());
            GotoRestore();
            return false;
        }
        return true;
    }
    void Type(const QString& s) { field->setText(s); }

    QLineEdit* field;
    ToggleButton* button;
    QString title;
    bool throwOnFresh = false;
    bool throwOnCheck = false;
    bool useOriginalSeen = false;
    int saves = 0;

protected:
    void LoadFrom(clsImageSize& m) override
    {
        field->setText(m.ContainerW_Display());
        // The page takes over the model's own dirty state, so loading a clean size leaves the page
        // clean.
        setDirtyFlag(m.ImageIsDirty());
    }
    void SaveTo(clsImageSize& m) override
    {
        ++saves;
        m.setContainerW_Display(field->text());
    }
    std::shared_ptr<clsImageSize> FreshModel() override
    {
        // The switch is noted at the moment the defaults are built, because the menu has put it
        // back by the time a test could look. It is noted before the throw, so a failing build
        // records it too.
        useOriginalSeen = clsStartUp().UseOriginalDefaults();
        if (throwOnFresh)
            throw std::runtime_error("no defaults");
        return clsImageSizes().Item(4);
    }
};

std::shared_ptr<clsImageSize> sizeWith(const QString& w)
{
    auto s = std::make_shared<clsImageSize>();
    s->setContainerW_Display(w);
    return s;
}

} // namespace

TEST(SettingViewBase, LoadingChangesReportNothingAndUserChangesReportOnce)
{
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    FakeSizeView v;
    v.setConnection(hub);
    v.setViewType(1);
    // Loading changes the field from empty to 240, which fires its change signal. The loading
    // guard must keep that from the hub.
    v.LoadData(ViewModel(sizeWith(QStringLiteral("240"))));
    EXPECT_TRUE(l.calls.isEmpty());
    EXPECT_EQ(v.title, QStringLiteral("Fake:"));
    // setText emits textChanged just as typing does, so outside a load it counts as a change by
    // the user.
    v.Type(QStringLiteral("300"));
    EXPECT_EQ(l.calls, QStringList{QStringLiteral("ViewChanged(1)")});
    // The asterisk is the mark the base adds to the title text of a changed page.
    EXPECT_EQ(v.title, QStringLiteral("Fake:*"));
    // Not written through without direct save.
    EXPECT_EQ(v.ModelObject()->ContainerW_Display(), QStringLiteral("240"));
    // A blank text marks nothing.
    l.calls.clear();
    // The page is already marked from the 300 typed before, so the check is that the hub hears
    // nothing more.
    v.Type(QStringLiteral("  "));
    EXPECT_TRUE(l.calls.isEmpty());
}

TEST(SettingViewBase, DirectSaveDefaultsAndCurrentSettings)
{
    FakeSizeView v;
    v.SaveData(); // before any load: nothing
    EXPECT_EQ(v.saves, 0);
    // The test and the view share this object, so what the view writes can be read from it
    // directly.
    auto kept = sizeWith(QStringLiteral("240"));
    v.LoadData(ViewModel(kept));
    v.setDirectSaveMode(true);
    // In direct save mode the change goes into the model at once, with no SaveData call.
    v.Type(QStringLiteral("333"));
    EXPECT_EQ(kept->ContainerW_Display(), QStringLiteral("333"));

    v.setDirectSaveMode(false);
    FakeSizeView w;
    auto kept2 = sizeWith(QStringLiteral("240"));
    w.LoadData(ViewModel(kept2));
    EXPECT_FALSE(w.IsDirtyFlag());
    // Defaults mark the page even when no field changes its text, so the mark cannot depend on the
    // field's change signal alone.
    w.SetDefaults(ViewModel(sizeWith(QStringLiteral("240")))); // equal values still count
    EXPECT_TRUE(w.IsDirtyFlag());
    // The view keeps the model object it was loaded with and does not take over the one that
    // carried the defaults.
    EXPECT_EQ(w.ModelObject(), kept2);

    FakeSizeView x;
    auto kept3 = sizeWith(QStringLiteral("240"));
    x.LoadData(ViewModel(kept3));
    auto other = sizeWith(QStringLiteral("1"));
    // The shown 240 replaces the 1 in the object passed in. The view's own model and its dirty
    // state stay as they were.
    x.GetCurrentSettings(ViewModel(other));
    EXPECT_EQ(other->ContainerW_Display(), QStringLiteral("240"));
    EXPECT_EQ(kept3->ContainerW_Display(), QStringLiteral("240"));
    EXPECT_FALSE(x.IsDirtyFlag());
}

TEST(SettingViewBase, DefaultsMenuChoices)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    // The choice is what the scripted menu returns and the answer is the reply to the question
    // that follows. Choice 0 asks nothing, so its answer goes unused, and an empty question stands
    // for no message at all.
    struct Case {
        int32_t choice;
        int32_t answer;
        bool dirtyAfter;
        bool originalSeen;
        QString question;
    };
    const std::vector<Case> cases = {
        {0, vbYes, false, false, {}},
        {1, vbYes, false, false,
         QStringLiteral("Are you sure you want to save the current 'Small Image Size' as [User] Defaults?")},
        {2, vbYes, true, false,
         QStringLiteral("Are you sure you want to reset the 'Small Image Size' to [User] Defaults?")},
        {3, vbYes, true, true,
         QStringLiteral("Are you sure you want to reset the 'Small Image Size' to Original Defaults?")},
        {3, vbNo, false, false,
         QStringLiteral("Are you sure you want to reset the 'Small Image Size' to Original Defaults?")},
    };
    for (const auto& c : cases) {
        // A new view for each row starts out clean, so the dirty flag shows what this one choice
        // did. Only a confirmed reset, choice 2 or 3, sets it; saving the user defaults does not.
        FakeSizeView v;
        v.setConnection(hub);
        v.LoadData(ViewModel(sizeWith(QStringLiteral("999"))));
        l.menuAnswer = c.choice;
        ui.ui.shown.clear();
        ui.ui.answers = {c.answer};
        {
            // The switch starts off for each row. After the menu it must be off again, even where
            // choice 3 turned it on while the defaults were built.
            ScopedOriginalDefaults userDefaults(false);
            // The button is put in its pressed state by hand, as a real click would leave it. The
            // menu has to release it whatever was chosen, and that is checked below.
            v.button->setValue(true);
            emit v.button->Click();
            EXPECT_FALSE(clsStartUp().UseOriginalDefaults());
        }
        EXPECT_FALSE(v.button->Value()) << c.choice;
        EXPECT_EQ(v.IsDirtyFlag(), c.dirtyAfter) << c.choice;
        if (c.question.isEmpty()) {
            EXPECT_TRUE(ui.ui.shown.empty());
        } else {
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].prompt, c.question);
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Output Images"));
        }
        // Only the confirmed original reset must have seen the switch on. The loaded 999 must be
        // gone from the field, which proves the defaults were really loaded.
        if (c.choice == 3 && c.answer == vbYes) {
            EXPECT_EQ(v.useOriginalSeen, c.originalSeen);
            EXPECT_NE(v.field->text(), QStringLiteral("999"));
        }
    }
    // A failure while the fresh object is made still restores the switch.
    FakeSizeView v;
    v.setConnection(hub);
    v.LoadData(ViewModel(sizeWith(QStringLiteral("999"))));
    // The throw comes after the user has said yes, while the switch for the original defaults is
    // turned on.
    v.throwOnFresh = true;
    l.menuAnswer = 3;
    ui.ui.answers = {vbYes};
    ui.ui.shown.clear();
    ScopedOriginalDefaults userDefaults(false);
    emit v.button->Click();
    EXPECT_FALSE(clsStartUp().UseOriginalDefaults());
    // The first message is the question and the second reports the failure. The failure has its
    // own title, "Defaults", and not the menu's "Output Images".
    ASSERT_EQ(ui.ui.shown.size(), 2u);
    EXPECT_EQ(ui.ui.shown[1].title, QStringLiteral("Defaults"));
}

TEST(SettingViewBase, GotoOrderOfHubCalls)
{
    ScopedScriptedUi ui;
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    FakeSizeView v;
    v.setConnection(hub);
    v.setViewType(2);
    // The loaded "1" is the value the page refuses, so IsValid walks through the whole go-to
    // sequence.
    v.LoadData(ViewModel(sizeWith(QStringLiteral("1"))));
    EXPECT_FALSE(v.IsValid());
    // The 2 is the view type set above. The hub is told to go to the field before the message and
    // to restore its colour after it.
    EXPECT_EQ(l.calls, (QStringList{QStringLiteral("GotoCtl(2)"), QStringLiteral("RestoreGotoCtlColor")}));
    EXPECT_EQ(ui.ui.shown.size(), 1u);
}

TEST(SettingViewBase, NumberBoxTakesDigitsOnly)
{
    ScopedScriptedUi ui;
    FakeSizeView v;
    v.LoadData(ViewModel(sizeWith(QString())));
    v.show();
    // The letter, the point and the comma are dropped with one beep each, which leaves 123 and
    // three beeps.
    QTest::keyClicks(v.field, QStringLiteral("1a2.,3"));
    EXPECT_EQ(v.field->text(), QStringLiteral("123"));
    EXPECT_EQ(ui.ui.beeps, 3);
    // Backspace is no digit, yet the filter must let it through or the field could not be
    // corrected.
    QTest::keyClick(v.field, Qt::Key_Backspace);
    EXPECT_EQ(v.field->text(), QStringLiteral("12"));
}

// A check that fails on leaving a number box says so under the view's own caption.
TEST(SettingViewBase, AFailedFieldCheckIsTitledWithTheViewsCaption)
{
    ScopedScriptedUi ui;
    FakeSizeView v;
    v.LoadData(ViewModel(sizeWith(QString())));
    v.show();
    v.activateWindow();
    // Focus events need an active window. Without one the field is never left and the check never
    // runs, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // This is set after the load, so the check throws only when the field is left.
    v.throwOnCheck = true;
    v.field->setFocus();
    v.picFocus()->setFocus();
    // The check runs once the focus has moved on.
    static_cast<void>(QTest::qWaitFor([&] { return !ui.ui.shown.empty(); }));
    // The result of the wait is dropped because a timeout shows up here as a count of 0.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    // The check raises its error with an empty source, so the name in the last brackets is added
    // on the way to the message.
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Overflow - (6)(TextValidate)"));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Fake Sizes"));
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
}

// --- The host ---------------------------------------------------------------

namespace {

// Records every call with its view index into a shared log.
class RecordingView : public QWidget, public SettingView {
public:
    // The fixed height gives the layout tests exact numbers to work with. The log is held by
    // reference and must outlive the view.
    RecordingView(QStringList& log, int heightPx) : m_log(log) { setFixedHeight(heightPx); }
    bool DirectSaveMode() const override { return m_direct; }
    void setDirectSaveMode(bool b) override { m_direct = b; }
    void setConnection(std::shared_ptr<clsConnection>) override {}
    int32_t ViewType() const override { return m_type; }
    void setViewType(int32_t t) override { m_type = t; }
    bool ReadyToGenerate() override { return true; }
    bool IsValid() override
    {
        // The number is the view type, which stays 0 until setViewType is called. The entries
        // therefore also show that each view was given its place.
        m_log << QStringLiteral("IsValid(%1)").arg(m_type);
        return valid;
    }
    void SaveData() override { m_log << QStringLiteral("SaveData(%1)").arg(m_type); }
    void GetCurrentSettings(const ViewModel& m) override
    {
        m_log << QStringLiteral("Get(%1,%2)").arg(m_type).arg(kind(m));
    }
    void SetDefaults(const ViewModel& m) override { m_log << QStringLiteral("Def(%1,%2)").arg(m_type).arg(kind(m)); }
    void LoadData(const ViewModel& m) override { m_log << QStringLiteral("Load(%1,%2)").arg(m_type).arg(kind(m)); }
    void SetIsDirty() override {}
    void UpdateView() override { m_log << QStringLiteral("Update(%1)").arg(m_type); }
    QWidget* Widget() override { return this; }
    // Only a real project is logged, so being handed null leaves no trace in the expected orders.
    void setclsProject(std::shared_ptr<clsProject> p) override
    {
        if (p)
            m_log << QStringLiteral("Project(%1)").arg(m_type);
    }
    // The model kind and, for sizes and galleries, which item.
    static QString kind(const ViewModel& m)
    {
        // get_if gives null when the model holds another kind, and the code falls through to the
        // next one. Kinds other than sizes and galleries end as their bare index, so a trip report
        // reads as 3. A size or gallery pointer in the model must not be null.
        if (auto* s = std::get_if<std::shared_ptr<clsImageSize>>(&m))
            return QStringLiteral("size%1").arg((*s)->ImageSizeIdx());
        if (auto* g = std::get_if<std::shared_ptr<clsGallery>>(&m))
            return QStringLiteral("gallery%1").arg((*g)->GalleryType());
        return QString::number(m.index());
    }
    bool valid = true;

private:
    QStringList& m_log;
    int32_t m_type = 0;
    bool m_direct = false;
};

struct HostWithFakes {
    // The log is declared before the host, so it is still there while the host is destroyed.
    QStringList log;
    ctlSettingViews host;
    // There are eleven slots for ten views, so that an index matches its view number. Slot 0 stays
    // null.
    std::array<RecordingView*, 11> views{};
    explicit HostWithFakes(int heightPx = 100)
    {
        for (int i = 1; i <= 10; ++i) {
            views[i] = new RecordingView(log, heightPx);
            host.setView(i, views[i]);
        }
        // Calls made while the views are put in place are dropped, so that a test starts with an
        // empty log.
        log.clear();
    }
};

} // namespace

TEST(SettingViews, FanOutOrders)
{
    DefaultsSandbox sandbox;
    HostWithFakes h;
    auto project = std::make_shared<clsProject>();
    h.host.LoadSettingViews(project);
    // Views are loaded in ascending order, but the sizes run the other way: view 1 gets size 4,
    // view 2 size 3 and view 3 size 2. The project reaches view 5 just before its trip report
    // does.
    const QStringList load = {"Load(1,size4)",    "Load(2,size3)", "Load(3,size2)",    "Load(4,2)",
                              "Project(5)",       "Load(5,3)",     "Load(6,gallery1)", "Load(7,gallery2)",
                              "Load(8,gallery3)", "Load(9,5)",     "Load(10,6)"};
    EXPECT_EQ(h.log, load);
    h.log.clear();
    h.host.SetDefaults(*project);
    // Defaults go to views 4 to 10 first and to the three size views last, unlike the load order.
    const QStringList defs = {"Def(4,2)", "Def(5,3)",  "Def(6,gallery1)", "Def(7,gallery2)", "Def(8,gallery3)",
                              "Def(9,5)", "Def(10,6)", "Def(1,size4)",    "Def(2,size3)",    "Def(3,size2)"};
    EXPECT_EQ(h.log, defs);
    h.log.clear();
    h.host.GetCurrentSettings(*project);
    EXPECT_EQ(h.log.size(), 10);
    // Reading the current settings starts with view 4 and ends with view 3, as the defaults do.
    EXPECT_EQ(h.log.first(), QStringLiteral("Get(4,2)"));
    EXPECT_EQ(h.log.last(), QStringLiteral("Get(3,size2)"));
    h.log.clear();
    h.host.SaveSettingViews();
    EXPECT_EQ(h.log.size(), 10);
    EXPECT_EQ(h.log.first(), QStringLiteral("SaveData(1)"));
    h.log.clear();
    // The host stops at the first view that fails. View 3 is asked and refuses, so views 4 to 10
    // are not asked and leave no entry.
    h.views[3]->valid = false;
    EXPECT_FALSE(h.host.SettingViewsAreValid());
    EXPECT_EQ(h.log, (QStringList{"IsValid(1)", "IsValid(2)", "IsValid(3)"}));
    h.host.setDirectSaveMode(true);
    // The last view stands in for all ten: the mode has to reach the end of the row.
    EXPECT_TRUE(h.views[10]->DirectSaveMode());
}

TEST(SettingViews, SelectView)
{
    HostWithFakes h;
    // The host starts on view 1 without being told to.
    EXPECT_EQ(h.host.GetCurrentViewIdx(), 1);
    QList<int32_t> reported;
    QObject::connect(&h.host, &ctlSettingViews::ViewSelectedBySettingViews, [&](int32_t& i) { reported << i; });
    int32_t same = 1;
    h.host.SelectView(same, true); // already shown: nothing at all
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
    struct Case {
        int32_t ask;
        int32_t shown;
    };
    // Numbers outside 1 to 10 fall back to the first view, so both 0 and 11 end on 1. The signal
    // reports the view that is shown, not the number that was asked for.
    for (const Case c : {Case{5, 5}, Case{0, 1}, Case{11, 1}, Case{9, 9}}) {
        int32_t idx = c.ask;
        h.host.SelectView(idx, true);
        EXPECT_EQ(h.host.GetCurrentViewIdx(), c.shown);
        EXPECT_EQ(reported.last(), c.shown);
        // The host itself is never shown here, so isVisible would be false. isVisibleTo tells
        // whether the view would appear if the host did.
        EXPECT_TRUE(h.views[c.shown]->isVisibleTo(&h.host));
    }
    // After the early return the host still selects.
    int32_t nine = 9;
    // View 9 is already showing, so this call returns early. The next one proves that the early
    // return leaves nothing behind that would block a selection.
    h.host.SelectView(nine);
    int32_t two = 2;
    h.host.SelectView(two);
    EXPECT_EQ(h.host.GetCurrentViewIdx(), 2);
}

TEST(SettingViews, LayoutInTwips)
{
    // hide is the host's setting for hiding the bar when it is not needed. barShown and maximum
    // are what the layout should make of it.
    struct Case {
        int viewPx;
        int hostPx;
        bool hide;
        bool barShown;
        int maximum;
    };
    // Host 300 px = 4500 twips; the view needs its height + 100 twips.
    const std::vector<Case> cases = {
        {200, 300, true, false, 0},
        {200, 300, false, true, 0},
        {296, 300, true, true, 3},   // 4440 + 100 > 4500: the bar shows (40 twips, 3 px)
        {400, 300, true, true, 107}, // 6000 + 100 - 4500 = 1600 twips = 106.7 px
    };
    // With 15 twips to the pixel, a view of 200 px needs 3000 + 100 = 3100 twips and fits into
    // 4500. Only the hide setting then decides whether the bar shows, and its range is 0 either
    // way.
    for (const auto& c : cases) {
        HostWithFakes h(c.viewPx);
        h.host.setHideScrollBar(c.hide);
        // Qt holds back the resize event of a hidden widget, so the selection below has to lay the
        // page out at this size.
        h.host.resize(400, c.hostPx);
        int32_t two = 2;
        h.host.SelectView(two);
        EXPECT_EQ(h.host.vsbViewLinks->isVisibleTo(&h.host), c.barShown) << c.viewPx << " " << c.hide;
        EXPECT_EQ(h.host.vsbViewLinks->maximum(), c.maximum) << c.viewPx;
        EXPECT_EQ(h.host.picView->x(), 10); // 145 twips, rounded to whole pixels
    }
    // Growing after scrolling clamps the value and moves the view.
    HostWithFakes h(400);
    h.host.resize(400, 300);
    // Once the host is shown, a later resize reaches its layout at once.
    h.host.show();
    int32_t two = 2;
    h.host.SelectView(two);
    // The range is 107 at this height, so 100 is a valid position and moves the page up by as many
    // pixels.
    h.host.vsbViewLinks->setValue(100);
    EXPECT_EQ(h.host.picView->y(), -100);
    h.host.resize(400, 350);
    // A host of 350 px has 5250 twips, so 6000 + 100 - 5250 = 850 twips stay out of view, which is
    // 56.7 px. The old value 100 lies beyond the new 57 and is pulled back to it.
    EXPECT_EQ(h.host.vsbViewLinks->maximum(), 57);
    EXPECT_EQ(h.host.vsbViewLinks->value(), 57);
    EXPECT_EQ(h.host.picView->y(), -57);
}

// A host narrower and lower than a page squeezes none of its fields: the page keeps the
// size its fields need, scrolls, and the host asks for the width that shows the widest
// page whole, whichever page shows (its width does not jump from page to page): at that
// width every page shows beside the scroll bar with its text whole, a pixel less and the
// widest runs under the bar.
TEST(SettingViews, PagesKeepTheSizeTheirFieldsNeed)
{
    ctlSettingViews host;
    host.resize(200, 60);
    host.show();
    // The hint is read once, before any page is selected, and every page is later compared with
    // it.
    const int wanted = host.minimumSizeHint().width();
    bool widestFillsIt = false;
    for (int32_t i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        int32_t idx = i;
        host.SelectView(idx);
        QWidget* page = host.GetView(i)->Widget();
        const QSize need = page->minimumSizeHint();
        EXPECT_GE(page->width(), need.width());
        EXPECT_GE(page->height(), need.height());
        // At 60 px the host is lower than any page, so there must be something to scroll.
        EXPECT_GT(host.vsbViewLinks->maximum(), 0);
        EXPECT_EQ(host.minimumSizeHint().width(), wanted);
        host.resize(wanted, 60);
        windowcheck::Settle(&host);
        // The page's right edge, in the host's coordinates, may touch the scroll bar's left edge
        // but not pass it.
        EXPECT_LE(host.picView->mapTo(&host, QPoint(page->width(), 0)).x(), host.vsbViewLinks->x());
        // (Without a project, a page shows all the lists it stacks for its choices at once.)
        QStringList faults = windowcheck::FitFaults(&host) + windowcheck::ClipFaults(&host);
        // Stacked lists would be reported as overlapping, so those entries are left out and only
        // cut or badly fitting fields count.
        faults.removeIf([](const QString& f) { return f.contains(QStringLiteral(" overlaps ")); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        host.resize(wanted - 1, 60);
        windowcheck::Settle(&host);
        // One pixel less makes only the widest page run under the bar, so the results are joined
        // over the loop and checked once at its end.
        widestFillsIt |= host.picView->mapTo(&host, QPoint(page->width(), 0)).x() > host.vsbViewLinks->x();
        // The host is made small again, so that the next page is also first selected in a host too
        // small for it.
        host.resize(200, 60);
    }
    EXPECT_TRUE(widestFillsIt) << "the host asks for more width than its widest page needs";
}

// The size pages' crop list shows its lines whole in the host, at every font scale, with
// the widest ratio the target boxes take (99999 x 1).
TEST(SettingViews, TheCropListShowsItsWidestLineWhole)
{
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        // The scale is set before the host is built, so its pages are made with the scaled font.
        // It outlives the host, being declared first.
        windowcheck::ScopedFontScale font(scale);
        ctlSettingViews host;
        host.resize(200, 400);
        host.show();
        // The host gets just the width it asks for, so the list is tested at its narrowest
        // supported size.
        host.resize(host.minimumSizeHint().width(), 400);
        for (int32_t i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            int32_t idx = i;
            host.SelectView(idx);
            // The cast is not checked at run time. It holds as long as views 1 to 3 are the size
            // pages.
            auto* page = static_cast<ctlOutputImages*>(host.GetView(i)->Widget());
            for (int c = 1; c <= 3; ++c)
                page->Check1[c]->setChecked(true);
            // 99999 by 1 gives the ratio 99999.0, the longest number the list has to show.
            page->Text1[1]->setText(QStringLiteral("99999"));
            page->Text1[2]->setText(QStringLiteral("1"));
            page->UpdateView();
            windowcheck::Settle(&host);
            QListWidget* list = page->List1;
            // Without this line in the list the width checks below would pass and prove nothing,
            // so the test stops if it is missing. The list line holds more than this text, hence
            // the partial match.
            ASSERT_EQ(list->findItems(QStringLiteral("99999.0 Landscape"), Qt::MatchContains).size(), 1);
            const QFontMetrics fm(list->font());
            for (int r = 0; r < list->count(); ++r)
                EXPECT_LE(fm.horizontalAdvance(list->item(r)->text()), list->visualItemRect(list->item(r)).width())
                    << list->item(r)->text().toStdString();
            const QStringList faults = windowcheck::ListRowFaults(&host);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(SettingViews, GotoHighlightAndItsEnd)
{
    ScopedScriptedUi ui;
    ctlSettingViews host;
    host.resize(500, 400);
    host.show();
    // The host's own hub is used, so the calls below reach the host as a page's would.
    auto hub = host.Connection();
    // Both fields are children of page 2, which deletes them along with itself.
    auto* first = new QLineEdit(host.GetView(2)->Widget());
    auto* second = new QLineEdit(host.GetView(2)->Widget());
    // The colour is taken from the palette before any go-to, since it has to come back exactly.
    const QColor before = first->palette().color(QPalette::Base);
    int tabs = 0;
    QObject::connect(&host, &ctlSettingViews::GotoSettingsTab, [&] { ++tabs; });
    // The view number and the control are set on the hub first. GotoCtl takes no arguments and
    // works from these two.
    hub->GotoViewIdx = 2;
    hub->GotoControl = first;
    hub->GotoCtl();
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(host.GetCurrentViewIdx(), 2);
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_TRUE(host.tmrBackColor->isActive());
    // The highlight lasts five seconds unless something ends it sooner.
    EXPECT_EQ(host.tmrBackColor->interval(), 5000);
    // A second go-to gives the first field its colour back.
    hub->GotoViewIdx = 2;
    hub->GotoControl = second;
    hub->GotoCtl();
    EXPECT_EQ(first->palette().color(QPalette::Base), before);
    EXPECT_EQ(second->palette().color(QPalette::Base), QColor(255, 192, 192));
    // The timer's tick ends it.
    host.tmrBackColor->stop();
    host.EndHighlight(); // what the tick runs
    EXPECT_EQ(second->palette().color(QPalette::Base), before);
    EXPECT_FALSE(host.tmrBackColor->isActive());
    // RestoreGotoCtlColor ends it at once; a check box is not coloured.
    hub->GotoViewIdx = 2;
    hub->GotoControl = first;
    hub->GotoCtl();
    hub->RestoreGotoCtlColor();
    EXPECT_EQ(first->palette().color(QPalette::Base), before);
    // This is a plain widget, not a text field. The host still switches to page 3 but starts no
    // highlight, so the timer stays off.
    auto* box = new QWidget(host.GetView(3)->Widget());
    hub->GotoViewIdx = 3;
    hub->GotoControl = box;
    hub->GotoCtl();
    EXPECT_EQ(host.GetCurrentViewIdx(), 3);
    EXPECT_FALSE(host.tmrBackColor->isActive());
}
