#include "app/generator/clsGenerate.h"

#include "app/generator/GenImageJobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <atomic>

clsGenerate::clsGenerate() = default;

clsGenerate::~clsGenerate()
{
    if (m_sync.joinable())
        m_sync.join();
}

const GenImage* clsGenerate::ImageAt(int32_t lPos) const
{
    if (!mclsProject || lPos < 1 || lPos > mclsProject->Images.size())
        return nullptr;
    return &mclsProject->Images.at(lPos - 1);
}

GenImage* clsGenerate::ImageAtMutable(int32_t lPos)
{
    if (!mclsProject || lPos < 1 || lPos > mclsProject->Images.size())
        return nullptr;
    return &mclsProject->Images[lPos - 1];
}

int32_t clsGenerate::ImageCount() const
{
    return mclsProject ? static_cast<int32_t>(mclsProject->Images.size()) : 0;
}

const GenImageSize* clsGenerate::PresetOf(const GenSelImageSize& sel) const
{
    if (!mclsProject)
        return nullptr;
    for (const GenImageSize& s : mclsProject->ImageSizes) {
        if (s.ImageSizeIdx == sel.ImageSizeIdx)
            return &s;
    }
    if (sel.ImageSizeIdx >= 1 && sel.ImageSizeIdx <= mclsProject->ImageSizes.size())
        return &mclsProject->ImageSizes.at(sel.ImageSizeIdx - 1);
    return nullptr;
}

void clsGenerate::DoEvents()
{
    // While the images are made, every yield shows how far they have come.
    ShowImageProgress();
    if (mHost)
        mHost->DoEvents();
    else
        QCoreApplication::processEvents();
}

// ---- display titles ----------------------------------------------------------------

void clsGenerate::SetDisplayTitles()
{
    if (!mclsProject)
        return;
    for (GenImage& image : mclsProject->Images) {
        const QString title = image.Title.trimmed();
        image.TitleDisplay = mclsProject->OverRideTitleCaps
                                 ? CapitalizeTitle(title, mclsProject->TitleCaps, mclsProject->LeaveExistingCaps)
                                 : title;
    }
}

QString clsGenerate::CapitalizeTitle(const QString& sText, int32_t lMode, bool bLeaveExistingCaps)
{
    const QLocale loc;
    switch (lMode) {
    case CapitalizeAllLetters: return loc.toUpper(sText);
    case CapitalizeNone: return loc.toLower(sText);
    case CapitalizeFirstWord:
    case CapitalizeEachWord: break;
    default: return sText;
    }
    auto isSeparator = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || u == '\t' || u == 10 || u == 12 || u == 11 || u == 13;
    };
    const QString text = bLeaveExistingCaps ? sText : loc.toLower(sText);
    QString result;
    bool afterSeparator = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isSeparator(c)) {
            result += c;
            afterSeparator = true;
            continue;
        }
        result += (afterSeparator || i == 0) ? loc.toUpper(QString(c)) : QString(c);
        afterSeparator = false;
        if (lMode == CapitalizeFirstWord) {
            result += text.mid(i + 1);
            break;
        }
    }
    return result;
}

// ---- progress ----------------------------------------------------------------------

namespace {
// Counts the builds that showed the outer bar: a hide still pending from one build
// leaves the bar of the next alone.
std::atomic<uint64_t> g_outerShown{0};
} // namespace

void clsGenerate::InitOuterProgress(int32_t n)
{
    ++g_outerShown;
    if (moOuterProgress) {
        moOuterProgress->setVisible(true);
        moOuterProgress->setRange(0, n);
        moOuterProgress->setValue(0);
        moOuterProgress->repaint();
    }
    if (mlblOuterProcessLabel) {
        mlblOuterProcessLabel->setVisible(moOuterProgress ? moOuterProgress->isVisible() : true);
        mlblOuterProcessLabel->clear();
        mlblOuterProcessLabel->repaint();
    }
    DoEvents();
}

void clsGenerate::StepOuterProgress()
{
    if (moOuterProgress) {
        if (moOuterProgress->value() < moOuterProgress->maximum())
            moOuterProgress->setValue(moOuterProgress->value() + 1); // painted by the bar itself
    }
    DoEvents();
}

void clsGenerate::SetProcessLabel(const QString& sText)
{
    if (mlblOuterProcessLabel) {
        mlblOuterProcessLabel->setText(sText);
        mlblOuterProcessLabel->repaint();
    }
    DoEvents();
}

void clsGenerate::HideOuterProgress()
{
    // The bar and its label stay 50 ms as the build left them, so that its end is seen;
    // the build does not wait for that.
    const uint64_t shown = g_outerShown.load();
    for (QWidget* w : {static_cast<QWidget*>(moOuterProgress), static_cast<QWidget*>(mlblOuterProcessLabel)}) {
        if (w)
            QTimer::singleShot(50, w, [w, shown] {
                if (g_outerShown.load() == shown)
                    w->setVisible(false);
            });
    }
    DoEvents();
}

void clsGenerate::InitInnerProgress(int32_t n)
{
    mlInnerValue = 0;
    if (moInnerProgress) {
        moInnerProgress->setVisible(true);
        moInnerProgress->setRange(0, n);
        moInnerProgress->setValue(0);
        moInnerProgress->repaint();
        mInnerPainted.start();
    }
    if (mInnerLate)
        mInnerLate->stop();
    DoEvents();
}

void clsGenerate::StepInnerProgress()
{
    if (moInnerProgress) {
        mlInnerValue = std::min(mlInnerValue + 1, moInnerProgress->maximum());
        // The bar moves on screen as often as a screen shows it, about sixty times a
        // second, and at its end: painting it at every page would take a build of a
        // hundred photos a second.
        // A step that comes sooner is shown by a timer once its time has come, so that
        // the bar never stays behind while a slow photo is made.
        const qint64 since = mInnerPainted.elapsed();
        if (mlInnerValue == moInnerProgress->maximum() || since >= kInnerPaintInterval) {
            ShowInnerValue();
        } else if (!mInnerLate || !mInnerLate->isActive()) {
            if (!mInnerLate) {
                mInnerLate = std::make_unique<QTimer>();
                mInnerLate->setSingleShot(true);
                mInnerLate->setTimerType(Qt::PreciseTimer);
                QObject::connect(mInnerLate.get(), &QTimer::timeout, [this] { ShowInnerValue(); });
            }
            mInnerLate->start(int(kInnerPaintInterval - since));
        }
    }
    DoEvents();
}

void clsGenerate::ShowInnerValue()
{
    if (mInnerLate)
        mInnerLate->stop();
    if (moInnerProgress && moInnerProgress->value() != mlInnerValue)
        moInnerProgress->setValue(mlInnerValue); // painted by the bar itself
    mInnerPainted.start();
}

void clsGenerate::HideInnerProgress()
{
    if (moInnerProgress)
        moInnerProgress->setVisible(false);
    DoEvents();
}
