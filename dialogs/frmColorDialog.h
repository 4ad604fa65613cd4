#pragma once
// The colour picker: 48 basic colours and 8 further ones; the start colour is
// marked, a click or an arrow key marks another cell, OK or a double click takes it.
#include <QDialog>
#include <QRect>
#include <cstdint>

class QLabel;
class QPushButton;

namespace quorrin {
class ColorCell;
}

class frmColorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBasicCount = 48;
    static constexpr int kMoreCount = 8;

    explicit frmColorDialog(QWidget* parent = nullptr);

    // Shows the form modally; true when a colour was taken.
    bool ShowColor();
    // The start colour before, the marked cell's colour after (red + 256 green + 65536 blue).
    int32_t Color() const { return m_color; }
    void setColor(int32_t c) { m_color = c; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool b) { m_cancel = b; }

    // Marks the start colour, as loading the form does.
    void MarkStartColor();
    // The marked cell: basic cells 0 to 47, further cells 48 to 55; -1 for none.
    int MarkedCell() const { return m_marked; }
    // The two marking frames, in twips; empty while no cell is marked.
    QRect InnerFrame() const;
    QRect OuterFrame() const;
    QWidget* basicCell(int i) const;
    QWidget* moreCell(int i) const;
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    static int32_t BasicColor(int i);
    static int32_t MoreColor(int i);
    // Where a cell lies, in twips.
    static QRect BasicCellRect(int i);
    static QRect MoreCellRect(int i);

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    friend class quorrin::ColorCell;
    void cellClick(int cell);
    void cellDblClick(int cell);
    // An arrow key in a cell marks the neighbouring cell; false for any other key.
    bool cellKey(int cell, int key);
    // The cell the Tab order and the heading's access key lead to.
    void SetTabCell(int cell);
    void onOk();

    QList<quorrin::ColorCell*> m_cells;
    QLabel* m_label1 = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    int32_t m_color = 0;
    bool m_cancel = false;
    int m_marked = -1;
    bool m_closingByCode = false;
};

// The public face of the colour picker.
class ColorDialog {
public:
    bool ShowColor();
    int32_t Color() const { return m_color; }
    void setColor(int32_t c) { m_color = c; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool b) { m_cancel = b; }

private:
    int32_t m_color = 0;
    bool m_cancel = false;
};
