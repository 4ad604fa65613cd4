// The aspect-ratio analysis and the reference image: every image measured and grouped
// by size, the suggested ratio of the most common size, the reference image's ratio,
// the crop text of the status bar, and the reset of the workspace after an open.
#include "app/workspace/clsImageWorkspace.h"

#include "app/imaging/clsImageEditor.h"
#include "app/project/frmAspectRatio.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <map>

// Sizes read before, by path, file size and modification time: the analysis runs on
// every reference-image update and an unchanged file is measured once.
class clsImageSizeCache {
public:
    // The size is kept as the file holds it, before any rotation. It counts as current just while
    // both the byte count and the modification time match the file.
    struct Entry {
        qint64 bytes = -1;
        QDateTime modified;
        int32_t width = 0, height = 0;
    };
    std::map<QString, Entry> entries;
};

namespace {
// The screen pointer saved, the hourglass, and the saved pointer back.
struct CursorScope {
    // A member initializer runs before the constructor body, so this holds the pointer from before
    // the hourglass.
    int32_t saved = Ui().MousePointer();
    CursorScope() { Ui().SetMousePointer(vbHourglass); }
    ~CursorScope() { Ui().SetMousePointer(saved); }
};

// Runs f and drops a std::exception it throws, so a failing step does not stop the steps after it.
// What f did before the throw stays done.
template <class F>
void Step(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {}
}
} // namespace

// Gives the size as the image is shown: the cached or freshly read file size, with the sides
// swapped for a quarter turn. Both values are 0 until a size is known.
void clsImageWorkspace::MeasureImage(const clsImage& image, int32_t& lWidth, int32_t& lHeight)
{
    lWidth = lHeight = 0;
    const auto p = Project();
    // The cleaned path is the cache key, so two spellings such as a/./b.jpg and a/b.jpg share one
    // entry.
    const QString path = QDir::cleanPath(
        clsUtilityCode::instance().IfAppendProjectPath(image.InFullPath(), p ? p->OutFolder() : QString()));
    if (!m_sizeCache)
        m_sizeCache = std::make_shared<clsImageSizeCache>();
    const QFileInfo fi(path);
    // A missing file gets -1, which fails the test for a cache hit below and drops an old entry
    // for that path.
    const qint64 bytes = fi.exists() ? fi.size() : -1;
    const QDateTime modified = fi.exists() ? fi.lastModified() : QDateTime();
    auto it = m_sizeCache->entries.find(path);
    if (it != m_sizeCache->entries.end() && bytes >= 0 && it->second.bytes == bytes &&
        it->second.modified == modified) {
        lWidth = it->second.width;
        lHeight = it->second.height;
    } else {
        ++mlImagesMeasured;
        m_editor.GetImageSize(path, lWidth, lHeight); // an unreadable image counts with what it reports
        if (bytes >= 0)
            m_sizeCache->entries[path] = {bytes, modified, lWidth, lHeight};
        else
            m_sizeCache->entries.erase(path);
    }
    // Angle codes 1 and 3 are 90 and 270 degrees, so a 4000 x 3000 file counts as 3000 x 4000.
    // Swapping after the cache is written lets the rotation change without a new read.
    if (image.Rotate() && (image.RotateSelAngle() == 1 || image.RotateSelAngle() == 3))
        std::swap(lWidth, lHeight);
}

// Groups the images by shown size and writes the ratio of the most frequent group into the image
// sizes. An empty list, or a best group with height 0, writes 0.0 and returns no image.
std::shared_ptr<clsImage> clsImageWorkspace::AnalyzeAspectRatios(double& dAR, bool bShowDialog)
{
    CursorScope busy;
    dAR = 0.0;
    std::shared_ptr<clsImage> result;
    const auto p = Project();
    if (!p)
        return nullptr;
    if (m_w.ListView1->topLevelItemCount() > 0) {
        SizeCountList groups;
        std::map<std::pair<int32_t, int32_t>, std::shared_ptr<clsSizeCount>> byKey;
        Step([&] { m_host.SetLoadCheck(p->ProjectName(), 1); });
        for (const auto& img : *p->clsImages()) {
            // One Step for each image: an image that throws is left out of the groups and the loop
            // goes on with the next.
            Step([&] {
                auto sc = std::make_shared<clsSizeCount>();
                MeasureImage(*img, sc->Width, sc->Height);
                sc->count = 1;
                sc->cImage = img;
                const auto key = std::make_pair(sc->Width, sc->Height);
                // A size seen before just raises its group's count, so cImage stays the first
                // image of that size in project order.
                if (auto found = byKey.find(key); found != byKey.end()) {
                    ++found->second->count;
                } else {
                    byKey.emplace(key, sc);
                    groups.push_back(sc);
                }
            });
        }
        Step([&] { m_host.SetLoadCheck(QString(), 2); });
        const int best = frmAspectRatio::MostFrequent(groups);
        if (bShowDialog) {
            // The dialog gets the pointer from before the analysis; the hourglass returns for the
            // rest of the work.
            Ui().SetMousePointer(busy.saved);
            Step([&] {
                frmAspectRatio dlg(m_host.OwnerWindow());
                dlg.SizeCounts = groups;
                dlg.ShowForm();
            });
            Ui().SetMousePointer(vbHourglass);
        }
        if (best >= 0 && groups[best]->Height > 0) {
            dAR = double(groups[best]->Width) / double(groups[best]->Height);
            result = groups[best]->cImage;
        }
    }
    bool changed = false;
    for (const auto& size : *p->clsImageSizes()) {
        // The project becomes dirty when a stored ratio differs from the new one, so repeating the
        // analysis with the same result leaves it unmarked.
        if (size->RecommendedAR() != dAR)
            changed = true;
        if (changed)
            m_host.SetDirty(true);
        size->setRecommendedAR(dAR);
    }
    return result;
}

// Refreshes the suggested ratio first, because its image becomes the reference when the stored key
// is empty or yields no image. The reference is then measured, its ratio stored in the image sizes
// and its row marked.
void clsImageWorkspace::UpdateReferenceImage()
{
    const auto p = Project();
    if (!p) {
        ShowCropStatus();
        return;
    }
    CursorScope busy;
    double dAR = 0.0;
    std::shared_ptr<clsImage> suggested;
    Step([&] { suggested = AnalyzeAspectRatios(dAR, false); });
    std::shared_ptr<clsImage> ref;
    Step([&] {
        if (!p->ReferenceImageKey().isEmpty())
            ref = p->clsImages()->Item(p->ReferenceImageKey());
    });
    if (!ref && suggested) {
        ref = suggested;
        p->setReferenceImageKey(ref->Key);
    }
    double dRef = 0.0;
    if (ref) {
        int32_t w = 0, h = 0;
        Step([&] { MeasureImage(*ref, w, h); });
        // A height of 0 gives ratio 0.0, which AspectRatioText shows as undefined.
        dRef = h > 0 ? double(w) / double(h) : 0.0;
    }
    for (const auto& size : *p->clsImageSizes()) {
        if (size->ReferenceAR() != dRef)
            m_host.SetDirty(true);
        size->setReferenceAR(dRef);
    }
    const QString key = ref ? ref->Key : QString();
    // Rows are matched by the key in their user data, and the other rows are reset, so an earlier
    // mark disappears.
    for (int i = 0; i < m_w.ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_w.ListView1->topLevelItem(i);
        const bool isRef =
            !key.isEmpty() && row->data(0, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0;
        row->setText(0, isRef ? QStringLiteral("*") : QString());
        QFont f = row->font(0);
        f.setBold(isRef);
        for (int c = 0; c < m_w.ListView1->columnCount(); ++c)
            row->setFont(c, f);
    }
    ShowCropStatus();
}

void clsImageWorkspace::SetReferenceImage(const QString& sKey)
{
    if (const auto p = Project()) {
        p->setReferenceImageKey(sKey);
        UpdateReferenceImage();
        // Marked here as well, since the update marks nothing when the new reference has the same
        // ratio as the old one.
        m_host.SetDirty(true);
    }
}

// The text comes from image size 4, as does the frame in ShowCropFrame. Without a project, or when
// a step throws, the text is still empty and clears the panel.
void clsImageWorkspace::ShowCropStatus()
{
    QString text;
    Step([&] {
        if (const auto p = Project()) {
            const auto small = p->clsImageSizes()->Item(4);
            text = CropOptionText(small->CropOptions()) + AspectRatioText(small->AspectRatio()) + QStringLiteral(" ");
        }
    });
    m_host.SetStatusPanelText(QStringLiteral("CropOption"), text);
}

void clsImageWorkspace::ClearCropStatus()
{
    m_host.SetStatusPanelText(QStringLiteral("CropOption"), QString());
}

QString clsImageWorkspace::CropOptionText(int32_t lCropOption)
{
    switch (lCropOption) {
    case CropToContainerAR: return QStringLiteral("Auto Crop: Target");
    case CropToReferenceAR: return QStringLiteral("Auto Crop: Reference");
    case CropToRecommendedAR: return QStringLiteral("Auto Crop: Suggested");
    default: return QString();
    }
}

QString clsImageWorkspace::AspectRatioText(double dAR)
{
    if (dAR == 0.0)
        return QStringLiteral(" [Undefined]");
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    QString s = loc.toString(dAR, 'f', 3);
    const QString point = loc.decimalPoint();
    // "###0.0##": one to three decimals.
    while (s.endsWith(loc.zeroDigit()) && s.indexOf(point) < s.size() - 1 - 1)
        s.chop(1);
    const char* word = dAR > 1.0 ? " Landscape]" : (dAR < 1.0 ? " Portrait]" : " Square]");
    return QStringLiteral(" [") + s + QString::fromUtf8(word);
}

// Three separate steps, so the list is refilled even when clearing the preview or the captions
// throws.
void clsImageWorkspace::ResetImageWorkspace()
{
    Step([&] { ClearPreview(); });
    Step([&] { ClearCaptionBoxes(); });
    Step([&] { RefillImageList(); });
}

void clsImageWorkspace::ShowImageNo(int32_t lImageNo)
{
    // topLevelItem returns null for a number outside the list, which makes the call do nothing.
    if (QTreeWidgetItem* row = m_w.ListView1->topLevelItem(lImageNo - 1))
        SelectRow(row, true);
}

// Ask before navigating, while the focus is still where the user left it.
QWidget* clsImageWorkspace::GetReturnFocusControl(QWidget* fDefault) const
{
    QWidget* active = QApplication::focusWidget();
    if (active == m_w.ListView1 || active == m_w.txtImageTitle || active == m_w.txtImageDesc)
        return active;
    return fDefault;
}
