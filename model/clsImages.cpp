/*
 * Keeps the images in order and moves them by taking one out and inserting it again beside a
 * neighbour found by key. The four move methods check the position, work out the neighbour and
 * leave the change to moveNextTo. Resequence instead collects a second list over several calls and
 * swaps it in at the end.
 */
#include "model/clsImages.h"

#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

namespace {
constexpr int32_t kInvalidArgument = 5;
const char* const kMoveUpText = "Cannot move item up before start of the list.";
const char* const kMoveDownText = "Cannot move item down below end of list.";
} // namespace

clsImages::~clsImages()
{
    // Images are shared and may outlive the list, so their back pointer is cleared. One that has
    // since been given another parent keeps it.
    for (const auto& image : m_items)
        if (image->Parent() == this)
            image->setParent(nullptr);
}

std::shared_ptr<clsImage> clsImages::Add(const QString& Filename, const QString& InFullPath, const QString& ImageTitle,
                                         const QString& ImageDesc, const QString& sKey)
{
    auto image = std::make_shared<clsImage>();
    image->Key = sKey;
    image->setFilename(Filename);
    image->setInFullPath(InFullPath);
    image->setTitle(ImageTitle);
    image->setDescription(ImageDesc);
    image->setParent(this);
    m_items.Add(image, image->Key);
    return image;
}

std::shared_ptr<clsImage> clsImages::AddAfter(const std::shared_ptr<clsImage>& cImage, const QString& sAfterKey)
{
    m_items.Add(cImage, cImage->Key, {}, sAfterKey);
    // Set only after the insertion, so an image whose insertion raises keeps its former parent.
    cImage->setParent(this);
    return cImage;
}

void clsImages::Resequence(const CollectionRef& CurrentKeyOrIdx, bool bFirstKeyOrIdx, bool bLastKeyOrIdx)
{
    // Starting a pass discards an unfinished one.
    if (bFirstKeyOrIdx)
        m_resequence.emplace();
    if (!m_resequence)
        RaiseError(kInvalidArgument);
    try {
        // The lookup uses the unchanged m_items, so positions keep their old meaning throughout
        // the pass.
        const auto image = m_items.Item(CurrentKeyOrIdx);
        m_resequence->Add(image, image->Key);
    } catch (...) {
        // A broken pass leaves the list as it was before it.
        m_resequence.reset();
        throw;
    }
    if (bLastKeyOrIdx) {
        m_items = std::move(*m_resequence);
        m_resequence.reset();
    }
}

int32_t clsImages::positionOf(const clsImage& cImage) const
{
    for (int32_t i = 1; i <= Count(); ++i)
        if (m_items.Item(i)->Key.compare(cImage.Key, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void clsImages::moveNextTo(const std::shared_ptr<clsImage>& cImage, const QString& neighbourKey, bool before)
{
    const auto moving = m_items.Item(cImage->Key);
    // Taken before the removal, as the rollback below needs the old place.
    const int32_t from = positionOf(*cImage);
    m_items.Remove(from);
    try {
        if (before)
            m_items.Add(moving, moving->Key, neighbourKey);
        else
            m_items.Add(moving, moving->Key, {}, neighbourKey);
    } catch (...) {
        // With five images, one from place 2 goes back before the present second; one from place 5
        // exceeds the remaining four and is appended.
        m_items.Add(moving, moving->Key, from <= Count() ? CollectionRef(from) : CollectionRef());
        throw;
    }
}

std::shared_ptr<clsImage> clsImages::MoveUp(const std::shared_ptr<clsImage>& cImage, int16_t& MoveCnt)
{
    const int32_t p = positionOf(*cImage);
    if (p == 0)
        RaiseError(kInvalidArgument);
    if (p == 1)
        modErrors::RaiseObjErrorEx(CannotMoveBeforeStart_zqk, QStringLiteral("clsImages.MoveUp"),
                                   QString::fromLatin1(kMoveUpText));
    if (MoveCnt == 0 || MoveCnt < -1)
        RaiseError(kInvalidArgument);
    // From place 4, a count of 2 targets place 2, while 10 is cut to 3 and targets place 1.
    if (MoveCnt == -1 || p - MoveCnt < 1)
        MoveCnt = static_cast<int16_t>(p - 1);
    const QString target = m_items.Item(p - MoveCnt)->Key;
    moveNextTo(cImage, target, true);
    return cImage;
}

std::shared_ptr<clsImage> clsImages::MoveDown(const std::shared_ptr<clsImage>& cImage, int16_t& MoveCnt)
{
    const int32_t n = Count();
    const int32_t p = positionOf(*cImage);
    if (p == 0)
        RaiseError(kInvalidArgument);
    if (p == n)
        modErrors::RaiseObjErrorEx(CannotMoveAfterEnd_zqk, QStringLiteral("clsImages.MoveDown"),
                                   QString::fromLatin1(kMoveDownText));
    if (MoveCnt == 0 || MoveCnt < -1)
        RaiseError(kInvalidArgument);
    // With five images, a count of 9 from place 2 is cut to 3, and the image lands after the
    // fifth.
    if (MoveCnt == -1 || p + MoveCnt > n)
        MoveCnt = static_cast<int16_t>(n - p);
    const QString target = m_items.Item(p + MoveCnt)->Key;
    moveNextTo(cImage, target, false);
    return cImage;
}

std::shared_ptr<clsImage> clsImages::UpOne(const std::shared_ptr<clsImage>& cImage)
{
    const int32_t p = positionOf(*cImage);
    // Position 0, an image not in the list, raises the same error as the first image here, unlike
    // in MoveUp.
    if (p <= 1)
        modErrors::RaiseObjErrorEx(CannotMoveBeforeStart_zqk, QStringLiteral("clsImages"),
                                   QString::fromLatin1(kMoveUpText));
    moveNextTo(cImage, m_items.Item(p - 1)->Key, true);
    return cImage;
}

std::shared_ptr<clsImage> clsImages::DownOne(const std::shared_ptr<clsImage>& cImage)
{
    const int32_t p = positionOf(*cImage);
    if (p == 0 || p == Count())
        modErrors::RaiseObjErrorEx(CannotMoveAfterEnd_zqk, QStringLiteral("clsImages"),
                                   QString::fromLatin1(kMoveDownText));
    moveNextTo(cImage, m_items.Item(p + 1)->Key, false);
    return cImage;
}

void clsImages::RemoveAll()
{
    // Running backwards keeps the positions still to be removed valid.
    for (int32_t i = Count(); i >= 1; --i)
        m_items.Remove(i);
}
