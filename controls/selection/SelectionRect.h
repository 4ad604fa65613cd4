#pragma once
// SelectionRect: a rubber-band selection rectangle over a picture, its target. The user
// draws a new rectangle, moves it and resizes it by its corners and edges; the control
// tells its host through events what to draw (the rubber band, the two-colour border
// and the handles) and reports the chosen area in image pixels. The control is the
// rectangle plus a 30-twip margin for the handles; it paints nothing itself. Positions
// are twips of the container (15 per pixel).
#include "controls/selection/SelectionTarget.h"

#include <QCursor>
#include <QMetaType>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

struct AreaRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const AreaRect&) const = default;
};

struct EdgeDelta {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const EdgeDelta&) const = default;
};

Q_DECLARE_METATYPE(AreaRect)

enum ESelRectConstants_zqk : int32_t {
    HandleSize = 45,
    HandleBorder = 15,
    HandleBSize = 75,
    LineWidth = 0,
    BorderOffset = 30,
    BorderAdj = 15,
};

enum EDirectionConstants : int32_t {
    ocNorthWest = 1,
    ocSouthWest = 2,
    ocNorthEast = 4,
    ocSouthEast = 8,
    ocNorth = 16,
    ocSouth = 32,
    ocEast = 64,
    ocWest = 128,
    ocMove = 256,
    ocNone = 512,
};

enum EAllowedDirectionConstants : int32_t {
    NONE_ops = -1,
    MOVE_ops = 0,
    NORTHEAST_ops = 1,
    SOUTHWEST_ops = 2,
    SOUTHWESTNORTHEAST_ops = 3,
    NORTHWEST_ops = 4,
    SOUTHEAST_ops = 5,
    NORTHWESTSOUTHEAST_ops = 6,
    EAST_ops = 7,
    WEST_ops = 8,
    EASTWEST_ops = 9,
    NORTH_ops = 10,
    SOUTH_ops = 11,
    NORTHSOUTH_ops = 12,
    LOCK_ops = 13,
};

enum ESElRectDrawMode_zqk : int32_t { StartDraw_zqk = 0, Draw_zqk = 1, EndDraw_zqk = 2 };

enum ESelRectErrors : int32_t {
    enuSelRectErrorsLBound = 7000,
    enuSelectionIsTooSmall = 7000,
    enuSelectionIsTooLarge = 7001,
    enuSelRectErrorUBound = 7005,
};

// Pointer numbers given to the control and its callers.
enum ESelRectPointer : int32_t { vbPointerDefault = 0, vbPointerCrosshair = 2, vbPointerCustom = 99 };

class SelectionRect : public QWidget {
    Q_OBJECT
public:
    explicit SelectionRect(QWidget* container = nullptr);

    // Objects whose pointer follows the control's.
    void setCaller1(QWidget* w) { m_caller1 = w; }
    void setCaller2(QWidget* w) { m_caller2 = w; }
    void setCaller3(QWidget*) {}
    bool UseRubberBand() const { return m_rubberBand; }
    void setUseRubberBand(bool b);
    void ResetDrawMode();
    // The host's mouse events of the target; x and Y come back in container twips.
    void Draw_MouseDown(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left = 0, float Top = 0);
    void Draw_MouseMove(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left = 0, float Top = 0);
    void Draw_MouseUp(int16_t& Button, int16_t& Shift, float& x, float& Y, float Left = 0, float Top = 0);
    bool SelectTarget();
    // Places a rectangle by image pixels. An area beyond the image selects the whole
    // target and then throws 7001; a rectangle of 15 twips or less throws 7000.
    bool SelectTargetEx(int32_t lWidth = -1, double lHeight = -1, int32_t lLeft = 0, int32_t lTop = 0,
                        bool bCenter = false);
    bool GetSelection(AreaRect& SelArea, EdgeDelta& Delta);
    std::shared_ptr<abiSelectionTarget> Target() const { return m_target; }
    void setTarget(std::shared_ptr<abiSelectionTarget> target) { m_target = std::move(target); }
    void setHide(bool b);
    bool Active() const { return m_active; }
    void setActive(bool b);
    bool Selected() const;
    void Refresh();
    bool Animate() const { return m_animate; }
    void setAnimate(bool b);
    QVariant PreserveAspectRatio() const { return QVariant(m_keepAspect); }
    void setPreserveAspectRatio(const QVariant& v);

    // The control's extent as its container knows it, twips.
    int32_t Left() const { return m_ctlL; }
    int32_t Top() const { return m_ctlT; }
    int32_t Width() const { return m_ctlW; }
    int32_t Height() const { return m_ctlH; }
    // The control's Visible.
    bool Visible() const { return !isHidden(); }

    // The border timer (400 ms) and its tick.
    bool TimerEnabled() const { return m_timer.isActive(); }
    void Timer1_Timer();
    int32_t Color1() const { return m_color1; }
    int32_t Color2() const { return m_color2; }

    // The part of a rectangle (L, T, W, H) under the point (x, Y).
    static EDirectionConstants HitTest(double x, double Y, int32_t L, int32_t T, int32_t W, int32_t H);
    // The cursor for a direction at the size (W, H).
    static EAllowedDirectionConstants CursorIndex(EDirectionConstants direction, int32_t W, int32_t H);
    // The cursor picture at an index of the table; null outside it.
    static QCursor CursorAt(int32_t index, bool* ok = nullptr);
    EDirectionConstants Direction() const { return m_direction; }
    int32_t ResizeMode() const { return m_resizeMode; }

    void readProperties(const QVariantMap& bag);
    void writeProperties(QVariantMap& bag) const;

signals:
    void MouseDown(int16_t Button, int16_t Shift, float x, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float x, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float x, float Y);
    void Draw(AreaRect PrevRect, AreaRect CurrRect, int32_t SRDrawMode);
    void SelectedArea(AreaRect SelArea, bool IsSelected);
    void DrawBorder(AreaRect BorderRect, int32_t Color1, int32_t Color2);
    void SetCursor(int32_t Direction);
    void propertyChanged(const QString& sName);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct Geometry {
        int32_t L = 0, T = 0, W = 0, H = 0;
    };
    struct Box {
        int32_t l = 0, t = 0, r = 0, b = 0;
    };

    void moveControl(const Geometry& g);
    void placeRectangle(const Geometry& g);
    void readTarget();
    bool computeSelectionArea();
    void raiseSelectedArea();
    void clearSelection();
    void raiseDrawBorder();
    void raiseDraw(const AreaRect& curr);
    void hideBorder();
    void showBorder();
    void stopShowing();
    static AreaRect BorderRect(const Geometry& g);
    AreaRect newRectangle() const;
    bool insideControl(double x, double Y) const;

    void commonPress(int16_t Button, int16_t Shift, float x, float Y);
    void engineStep(int16_t Button, int16_t Shift, float x, float Y);
    void drawingStep(float x, float Y);
    void finishNewRectangle();
    void commonRelease(int16_t Button, int16_t Shift, float x, float Y);
    Geometry rectangleForDirection(double X, double Y);
    void updatePointer();
    static void applyPointer(QWidget* w, int32_t pointer, int32_t index);

    // Persistent and run-time state.
    bool m_active = false;
    std::shared_ptr<abiSelectionTarget> m_target;
    QPointer<QWidget> m_caller1, m_caller2;
    bool m_rubberBand = true;
    bool m_animate = false;
    bool m_keepAspect = false;
    int32_t m_color1 = 0xFFFFFF;
    int32_t m_color2 = 0;
    float m_zoom = 1.0f;
    Box m_targetBox;
    int32_t m_ctlL = 0, m_ctlT = 0, m_ctlW = 0, m_ctlH = 0;
    Geometry m_work;
    Box m_selected;
    AreaRect m_selArea;
    bool m_selMeets = false;
    AreaRect m_prevDraw, m_currDraw;
    int32_t m_drawMode = StartDraw_zqk;
    bool m_borderHidden = false;
    QString m_aspectText;
    int32_t m_lastPointer = 0;
    int32_t m_lastCursor = 0;
    int16_t m_tick = 0;
    QTimer m_timer;

    // Mouse engine.
    EDirectionConstants m_direction = ocNone;
    int32_t m_resizeMode = 0;
    int32_t m_pressX = 0, m_pressY = 0;
    int32_t m_pressWOff = 0, m_pressHOff = 0;
    Geometry m_press;
    int32_t m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};
