/*
 * Builds the window that the box tests run on and turns the box's signals into short log texts.
 * SetUp waits until the window is active, because focus and key tests depend on it. Logging starts
 * when a test calls LogEvents, so changes made before that call stay out of the log.
 */
#include "fixture_controls.h"

void BuddyFixture::SetUp()
{
    host = new QWidget;
    host->resize(400, 300);
    box = new BuddyBox(host, QStringLiteral("bubColor1"));
    SetInnerSize(100, 20);
    box->move(20, 20);
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host));
}

void BuddyFixture::TearDown()
{
    // The box is a child of the host and is deleted with it.
    delete host;
}

void BuddyFixture::SetInnerSize(int w, int h)
{
    // Margins follow the border style, so a call made before a border change no longer gives the
    // wanted inner size. With margins of 2, an inner 100 x 20 makes the box 104 x 24.
    const QMargins m = box->contentsMargins();
    box->resize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QPoint BuddyFixture::Inner(int x, int y) const
{
    return box->contentsRect().topLeft() + QPoint(x, y);
}

void BuddyFixture::LogEvents()
{
    QObject::connect(box, &BuddyBox::Change, box, [this](const QString& t, bool byCode) {
        log << QStringLiteral("Change:%1:%2").arg(t, byCode ? "code" : "user");
    });
    QObject::connect(box, &BuddyBox::Click, box, [this](int32_t& hit) { log << QStringLiteral("Click:%1").arg(hit); });
    QObject::connect(box, &BuddyBox::DblClick, box,
                     [this](int32_t& hit) { log << QStringLiteral("DblClick:%1").arg(hit); });
    QObject::connect(box, &BuddyBox::Toggle, box,
                     [this](bool& down) { log << QStringLiteral("Toggle:%1").arg(down ? "down" : "up"); });
    QObject::connect(box, &BuddyBox::PreToggle, box,
                     [this](int32_t& a) { log << QStringLiteral("PreToggle:%1").arg(a); });
    QObject::connect(box, &BuddyBox::UpDownChangeByMouse, box,
                     [this](int32_t v) { log << QStringLiteral("UpDownChangeByMouse:%1").arg(v); });
    QObject::connect(box, &BuddyBox::MouseDown, box, [this](int16_t& b, int16_t&, float&, float&, int32_t& hit) {
        log << QStringLiteral("MouseDown:%1:%2").arg(b).arg(hit);
    });
    QObject::connect(box, &BuddyBox::MouseUp, box, [this](int16_t& b, int16_t&, float&, float&, int32_t& hit) {
        log << QStringLiteral("MouseUp:%1:%2").arg(b).arg(hit);
    });
    QObject::connect(box, &BuddyBox::KeyPress, box, [this](int16_t& k, bool& fromText) {
        log << QStringLiteral("KeyPress:%1:%2").arg(k).arg(fromText ? "text" : "surface");
    });
}
