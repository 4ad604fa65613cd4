#pragma once
// ctlLinkViews: the column of ten links beside the view host, one per settings page,
// each with a bullet that shows whether its output is on and a "*" when changed.
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QScrollBar;
class QTimer;

class ctlLinkViews : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kContentHeight = 4335;
    static constexpr int16_t kViewCount = 10;

    explicit ctlLinkViews(QWidget* parent = nullptr);

    void setViewLinkEnabled(int32_t ViewIndex, bool bEnabled);
    bool ViewLinkEnabled(int32_t ViewIndex) const;
    void setHasFocus(bool bFocus);
    int16_t ViewCount() const { return kViewCount; }
    int32_t Selected() const { return m_selected; }
    void setSelected(int32_t ViewIndex);
    // Selects the link as a click on it does and reports it (LinkSelected); false when the
    // selection was refused.
    bool ChooseLink(int32_t ViewIndex);
    void setIsDirty(int32_t ViewIndex, bool bDirty);
    bool IsDirty(int32_t ViewIndex) const;

    // The link titles, by view index.
    static QString Title(int32_t ViewIndex);
    // One hover step: the links under the screen point turn blue (the timer passes the pointer).
    void HoverAt(const QPoint& globalPos);
    // The width the headings and links take, with the margins of the column.
    int ContentWidth() const;

    QWidget* LinkView = nullptr;
    QWidget* fraSettings = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 11> imgBullets{};
    std::array<QLabel*, 11> Links{};
    QScrollBar* VScroll1 = nullptr;
    QTimer* Timer1 = nullptr;

signals:
    void BeforeSelection(int32_t CurrentViewIdx, bool& bCancel);
    void LinkSelected(int32_t& ViewIndex);

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool SelectLink(int32_t ViewIndex);
    void drawLink(int32_t i, const QColor& text, const QColor& back);
    void Layout();
    // Places the headings, bullets and links at the design's positions spread for the font.
    void PlaceContent();
    // A design position in twips, in pixels at the font's spread.
    int At(int32_t twips) const;

    double m_pixelsPerTwip = 0;
    int32_t m_selected = 0;
    bool m_hasFocus = false;
    std::array<bool, 11> m_enabled{};
};
