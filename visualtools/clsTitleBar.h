#pragma once
// Turns a widget placed at the top of a window or panel into a drawn caption bar: the
// caption on the title-bar colours (active or dimmed), a close button and optionally a
// what's-this button at the right end. The object handles the bar's paint, mouse and
// resize events itself. Lengths are twips (15 per pixel).
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>

class clsTitleBar : public QObject {
    Q_OBJECT
public:
    explicit clsTitleBar(QObject* parent = nullptr);
    ~clsTitleBar() override;

    void Init(QWidget* TitleBar, const QString& Caption, bool bDimmed = true, bool bWhatsThisButton = false);
    bool Dimmed() const;
    void setDimmed(bool b);
    void TitleBar_Resize();
    QString Caption() const { return m_caption; }
    void setCaption(const QString& s);
    void Move(float Left, float Top = 0, float Width = 0, float Height = 0);
    float Left() const;
    void setLeft(float v);
    float Top() const;
    void setTop(float v);
    float Width() const;
    void setWidth(float v);
    float Height() const;
    void setHeight(float v);

    // The two buttons in pixels of the bar (left, top, right and bottom edges).
    QRect CloseRect() const { return m_closeRect; }
    QRect HelpRect() const { return m_helpRect; }
    uint32_t ForeColor() const { return m_foreColor; }
    uint32_t BackColor() const { return m_backColor; }

signals:
    // X and Y in the container's coordinates (twips).
    void DragRequest(int16_t Button, int16_t Shift, float X, float Y);
    void CloseButton();
    void WhatsThisMode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutButtons();
    void Paint();
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp();
    static QRect ConvertRect(const QRect& r, double factor);

    QPointer<QWidget> m_container;
    QString m_caption;
    QRect m_closeRect;
    bool m_closePressed = false;
    QRect m_helpRect;
    bool m_helpPressed = false;
    bool m_whatsThis = false;
    QPointer<QWidget> mpicTitleBar;
    uint32_t m_foreColor = 0;
    uint32_t m_backColor = 0;
};
