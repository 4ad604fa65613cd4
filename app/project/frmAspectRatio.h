#pragma once
// frmAspectRatio: the window "Image Size and Aspect Ratio Analysis" that shows the
// result of the main window's image-size analysis: one row a distinct image size,
// with how many images have it, its aspect ratio and orientation and the first image
// of that size. The most frequent size is marked "*" as the suggested aspect ratio.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

class clsImage;
class QTreeWidget;

// One group of images of the same size (after rotation).
class clsSizeCount {
public:
    int32_t count = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::shared_ptr<clsImage> cImage;
};
using SizeCountList = std::vector<std::shared_ptr<clsSizeCount>>;

class frmAspectRatio : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kHelpTopic = 1;
    explicit frmAspectRatio(QWidget* parent = nullptr);

    // The groups, in the order each size first occurs; read once when the window loads.
    SizeCountList SizeCounts;
    // Fills the list from SizeCounts (the window's loading steps).
    void LoadForm();
    // Shows the window modally over its owner.
    void ShowForm();

    static QString GetOrientation(double dAR);
    // The position in SizeCounts of the most frequent size: the first of equal counts; -1 for none.
    static int MostFrequent(const SizeCountList& counts);

    QTreeWidget* ListView1 = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
