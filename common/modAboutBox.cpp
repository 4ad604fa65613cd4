#include "common/modAboutBox.h"

#include "TessalyVersion.h"

#include <QLabel>

void SetupAboutTitle(QLabel* shadow, QLabel* title, const QString& text)
{
    QFont font;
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
