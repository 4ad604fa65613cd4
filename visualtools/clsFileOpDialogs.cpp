#include "visualtools/clsFileOpDialogs.h"

#include "platform/core/UiServices.h"
#include "visualtools/clsMsgBoxEx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The item's name: a path longer than the label is shortened in its middle, so both the
// folder it starts in and the file's own name show; text() keeps the whole path.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&p, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }
};

} // namespace

frmFileOpProgress::frmFileOpProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileOpProgress"));
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(360);

    m_item = new PathLabel(this);
    m_item->setObjectName(QStringLiteral("lblItem"));
    m_item->setTextFormat(Qt::PlainText);
    // A long path must not widen the window: the label shortens it.
    m_item->setMinimumWidth(1);
    m_item->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("barProgress"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &frmFileOpProgress::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_item);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
}

void frmFileOpProgress::SetShowNames(bool b)
{
    m_showNames = b;
    m_item->setVisible(b);
}

void frmFileOpProgress::SetProgress(const QString& item, int32_t done)
{
    if (m_showNames)
        m_item->setText(item);
    if (m_total > 0 && done <= m_total) {
        m_bar->setRange(0, m_total);
        m_bar->setValue(done);
    } else {
        m_bar->setRange(0, 0);
    }
}

void frmFileOpProgress::reject()
{
    // The window stays up until the operation has stopped.
    m_cancelled = true;
    m_cancel->setEnabled(false);
}

clsFileOpDialogs::~clsFileOpDialogs()
{
    if (m_progress && QApplication::instance())
        delete m_progress.data();
}

int32_t clsFileOpDialogs::Confirm(int32_t, const QString& prompt, const QString& title, bool bAllowAll)
{
    if (bAllowAll) {
        switch (clsMsgBoxEx::instance().MsgBoxEx(prompt, Exclamationwv, title)) {
        case Yeswv: return Yes;
        case YesToAllwv: return YesToAll;
        case Nowv: return No;
        default: return Cancel;
        }
    }
    // Only Yes or No makes sense here: the platform's own box.
    return Ui().MsgBox(prompt, vbYesNo + vbExclamation, title) == vbYes ? Yes : No;
}

void clsFileOpDialogs::BeginProgress(int32_t, const QString& title, bool bShowNames, int32_t total)
{
    EndProgress();
    m_progress = new frmFileOpProgress(QApplication::activeWindow());
    m_progress->setWindowTitle(title);
    m_progress->SetShowNames(bShowNames);
    m_progress->SetTotal(total);
    m_progress->show();
    QApplication::processEvents();
}

bool clsFileOpDialogs::StepProgress(const QString& item, int32_t done)
{
    if (!m_progress) {
        QApplication::processEvents();
        return true;
    }
    m_progress->SetProgress(item, done);
    // Lets the window repaint and the Cancel button take its click.
    QApplication::processEvents();
    return !m_progress || !m_progress->Cancelled();
}

void clsFileOpDialogs::EndProgress()
{
    if (!m_progress)
        return;
    m_progress->hide();
    delete m_progress.data();
}

void InstallFileOpDialogs()
{
    static clsFileOpDialogs dialogs;
    SetFileOpUi(&dialogs);
}
