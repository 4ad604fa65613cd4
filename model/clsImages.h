#pragma once
// The ordered list of a project's source images, each under its key (unique,
// compared without case). The order is the order of the images in every output.
#include "model/clsImage.h"
#include "platform/core/Collection.h"

#include <memory>
#include <optional>

class clsProject;

enum EclsImagesConstants : int32_t {
    enuBatchImageMax = 32767,
};

enum eWVImageClassErrors : int32_t {
    CannotMoveAfterEnd_zqk = 6047,
    CannotMoveBeforeStart_zqk = 6048,
};

class clsImages {
public:
    using Items = Collection<std::shared_ptr<clsImage>>;

    ~clsImages();

    // The owning project; not owned.
    void setParent(clsProject* v) { m_parent = v; }
    clsProject* Parent() const { return m_parent; }
    // A new image at the end; a key already in the list raises 457.
    std::shared_ptr<clsImage> Add(const QString& Filename, const QString& InFullPath, const QString& ImageTitle,
                                  const QString& ImageDesc, const QString& sKey);
    // Rebuilds the order in one pass: called once per image in the new order
    // (by key or by its position before the pass), the first call with
    // bFirstKeyOrIdx, the last with bLastKeyOrIdx. The list changes only at the
    // last call; an image not named in the pass leaves the list.
    void Resequence(const CollectionRef& CurrentKeyOrIdx, bool bFirstKeyOrIdx, bool bLastKeyOrIdx);
    std::shared_ptr<clsImage> Item(const CollectionRef& sFilenameOrIdx) const { return m_items.Item(sFilenameOrIdx); }
    int32_t Count() const { return m_items.Count(); }
    // Moves the image up by MoveCnt places (-1: to the start); a count past the
    // start is cut and written back. 6048 for the first image, 5 for one not in the list.
    std::shared_ptr<clsImage> MoveUp(const std::shared_ptr<clsImage>& cImage, int16_t& MoveCnt);
    // The same downwards (6047 for the last image).
    std::shared_ptr<clsImage> MoveDown(const std::shared_ptr<clsImage>& cImage, int16_t& MoveCnt);
    std::shared_ptr<clsImage> UpOne(const std::shared_ptr<clsImage>& cImage);
    std::shared_ptr<clsImage> DownOne(const std::shared_ptr<clsImage>& cImage);
    void Remove(const CollectionRef& vntIndexKey) { m_items.Remove(vntIndexKey); }
    void RemoveAll();
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }
    // Inserts cImage directly after the image with key sAfterKey.
    std::shared_ptr<clsImage> AddAfter(const std::shared_ptr<clsImage>& cImage, const QString& sAfterKey);

private:
    // 1-based position of the image with that key, or 0.
    int32_t positionOf(const clsImage& cImage) const;
    void moveNextTo(const std::shared_ptr<clsImage>& cImage, const QString& neighbourKey, bool before);

    clsProject* m_parent = nullptr;
    Items m_items;
    std::optional<Items> m_resequence;
};
