#pragma once
// A splitter bar between two sibling panes that lie side by side (a vertical bar) or
// one above the other (a horizontal bar) in one container. The bar is the strip of
// the container between the panes. Lengths are twips of the container (15 per pixel).
//
// The object watches the container's mouse and resize events itself (an event
// filter), which is what the members Splitter_MouseDown/MouseMove/MouseUp and
// Splitter_Resize stand for; a host may also call them directly.
#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

class QRubberBand;

enum ESplitterResizeOptionConstants : int32_t {
    SpringNW_ops = 0,
    SpringSE_ops = 1,
    Proportional_ops = 2,
    ManualResize_ops = 3,
};

enum EMaxSizeConstants : int32_t {
    ManualModeMaxNW = 0,
    ManualModeMaxSE = 1,
    SpringModeFixedSideMax = 2,
    NoMax = 3,
};

enum EErrorSplitter : int32_t {
    eeBaseSplitter = 13690,
    eeInvalidControl = 13691,
    eeSplitNotCreated = 13692,
};

class clsSplit : public QObject {
    Q_OBJECT
public:
    explicit clsSplit(QObject* parent = nullptr);
    ~clsSplit() override;

    void Create(QWidget* LeftControl, QWidget* RightControl, bool Vertical, int32_t SplitPixels = 4,
                bool AutoInitBorders = true, int32_t ResizeOption = Proportional_ops, int16_t Percent = 50,
                const QCursor* Cursor = nullptr, bool ShowDrag = false, bool CustomCtl = false, bool Enabled = true);
    bool ShowDrag() const { return m_showDrag; }
    void setShowDrag(bool b) { m_showDrag = b; }
    int32_t SplitterSize() const;
    void setSplitPercent(int32_t Percent);
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X, Y in twips.
    void Splitter_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void Splitter_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void Splitter_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Splitter_Resize();
    float LeftBorder() const { return m_leftBorder; }
    float TopBorder() const { return m_topBorder; }
    float RightBorder() const { return m_rightBorder; }
    float BottomBorder() const { return m_bottomBorder; }
    void SetBorders(float Left, float Top, float Right, float Bottom);
    float InitFixedSize() const { return m_initFixedSize; }
    void setInitFixedSize(float v) { m_initFixedSize = v; }
    float MaxSize() const { return m_maxSize; }
    void setMaxSize(float v) { m_maxSize = v; }
    int32_t MaxSizeOption() const { return m_maxSizeOption; }
    void setMaxSizeOption(int32_t v) { m_maxSizeOption = v; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool b) { m_enabled = b; }

    // While a drag draws its bar: the bar's rectangle in pixels of the container.
    std::optional<QRect> DragBarRect() const;

signals:
    // At the end of every drag: the NW share (0 to 1) and the two panes' lengths.
    void Resize(float Percent, float NWSize, float SESize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[noreturn]] void RaiseSplitError(int32_t n) const;
    void CheckCreated() const;
    void SetMouseCapture(bool on);
    void DrawDragBar(float position, float old);
    float ClampShare(float share, float available) const;
    void MoveSplit();
    void ArrangePanes();
    void SplitProportional(float available, float& nw, float& se) const;
    void SplitSpring(float available, float& fixed, float& other) const;
    void PaintBar(float position);
    void BordersFromPanes();
    float Available() const;
    bool OverBar(float X, float Y, bool areaTest) const;
    void ShowBarPointer(bool on);

    // Geometry of the panes and the container, in twips.
    static float L(const QWidget* w);
    static float T(const QWidget* w);
    static float W(const QWidget* w);
    static float H(const QWidget* w);
    static float RightEdge(const QWidget* w) { return L(w) + W(w); }
    static float BottomEdge(const QWidget* w) { return T(w) + H(w); }
    static void MovePane(QWidget* w, float left, float top, float width, float height);
    float ScaleWidth() const;
    float ScaleHeight() const;

    QPointer<QWidget> m_nw;
    QPointer<QWidget> m_se;
    QPointer<QWidget> m_container;
    float m_share = 0;
    float m_nwSize = 0;
    float m_seSize = 0;
    float m_maxSize = 0;
    int32_t m_maxSizeOption = NoMax;
    float m_dragPos = 0;
    float m_barThickness = 0;
    float m_minPane = 0;
    float m_unitsPerPixelX = 0;
    float m_unitsPerPixelY = 0;
    float m_topBorder = 0;
    float m_bottomBorder = 0;
    float m_leftBorder = 0;
    float m_rightBorder = 0;
    int32_t m_splitPixels = 0;
    int32_t m_resizeOption = Proportional_ops;
    float m_initFixedSize = 0;
    bool m_autoInitBorders = false;
    bool m_dragging = false;
    bool m_created = false;
    bool m_vertical = false;
    bool m_showDrag = false;
    bool m_customCtl = false;
    bool m_enabled = false;
    bool m_barPointerShown = false;
    QCursor m_barCursor;
    std::optional<QCursor> m_savedCursor;
    QRubberBand* m_band = nullptr;
    float m_bandAt = -1;
};
