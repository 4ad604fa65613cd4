/*
 * Fits an about box to its font: the stacking functions enlarge labels and buttons and push down
 * what would overlap, then return the bounds they fill. FitAboutBox needs such bounds, so it comes
 * after them. The title's shadow effect comes from two labels with the same text and font.
 */
#include "common/modAboutBox.h"

#include "TessalyVersion.h"
#include "visualtools/FormMetrics.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

void SetupAboutTitle(QLabel* shadow, QLabel* title, const QString& text)
{
    QFont font;
    // Qt takes the first of these families that is installed.
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")});
    font.setPointSizeF(20.25);
    font.setBold(true);
    const std::pair<QLabel*, QColor> labels[] = {{shadow, QColor(192, 192, 192)}, {title, QColor(64, 64, 64)}};
    for (const auto& [label, colour] : labels) {
        label->setFont(font);
        label->setText(text);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    }
    // The shadow is a decoration under the title: it takes no mouse.
    shadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->raise();
}

QString AboutVersionText()
{
    return QStringLiteral("v%1.%2.%3")
        .arg(tessalyversion::kMajor)
        .arg(tessalyversion::kMinor)
        .arg(tessalyversion::kPatch);
}

QRect StackAboutLabels(const std::vector<QLabel*>& labels)
{
    QRect used;
    int bottom = 0, right = 0;
    for (QLabel* l : labels) {
        // The labels must come in order from top to bottom. One at 10 that grows to a height of 30
        // moves a label designed at 35 down to 40, while one at 60 stays.
        l->move(l->x(), std::max(l->y(), bottom));
        const int width = std::max(l->width(), l->wordWrap() ? right - l->x() : l->sizeHint().width());
        const int height = std::max(l->height(), l->wordWrap() ? l->heightForWidth(width) : l->sizeHint().height());
        l->resize(width, height);
        bottom = l->geometry().bottom() + 1;
        right = std::max(right, l->geometry().right() + 1);
        used |= l->geometry();
    }
    return used;
}

QRect StackAboutButtons(const std::vector<QPushButton*>& buttons, int left, int gap)
{
    // Sizes are gathered from all buttons first, so that they come out equal.
    int width = 0, height = 0;
    for (QPushButton* b : buttons) {
        width = std::max({width, b->width(), b->sizeHint().width()});
        height = std::max({height, b->height(), b->sizeHint().height()});
    }
    QRect used;
    int bottom = 0;
    for (QPushButton* b : buttons) {
        // A null rectangle marks the first button, which keeps its designed top.
        const int top = used.isNull() ? b->y() : std::max(b->y(), bottom + gap);
        b->setGeometry(std::max(left, b->x()), top, width, height);
        bottom = b->geometry().bottom() + 1;
        used |= b->geometry();
    }
    return used;
}

void FitAboutBox(QWidget* box, QSize design, const QRect& used, int margin)
{
    // QRect's right() is the last pixel inside, hence the 1: a right edge of 299 and a margin of
    // 10 need a width of 310.
    formmetrics::FixFormSize(box, QSize(std::max(design.width(), used.right() + 1 + margin),
                                        std::max(design.height(), used.bottom() + 1 + margin)));
}
