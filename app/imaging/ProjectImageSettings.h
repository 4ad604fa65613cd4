/*
 * Hands the settings of a clsImage to code that works on the EditorImage interface. Each getter
 * goes straight to the image when it is called and nothing is cached, so the editor reads the
 * image as it stands at that moment, including changes made since this object was built. The
 * object has no state beyond its reference to the image.
 */
#pragma once
// The picture settings of a project image, read by the image editor's preview and
// crop-window operations: ed.ShowImage(ProjectImageSettings(image)).
#include "app/imaging/EditorImage.h"
#include "model/clsImage.h"

class ProjectImageSettings : public EditorImage {
public:
    explicit ProjectImageSettings(const clsImage& image) : m(image) {}
    QString InFullPath() const override { return m.InFullPath(); }
    QString Key() const override { return m.Key; }
    bool Crop() const override { return m.Crop(); }
    int32_t CropL() const override { return m.CropL(); }
    int32_t CropT() const override { return m.CropT(); }
    int32_t CropW() const override { return m.CropW(); }
    int32_t CropH() const override { return m.CropH(); }
    bool Negative() const override { return m.Negative(); }
    bool BlackAndWhite() const override { return m.BlackAndWhite(); }
    bool Rotate() const override { return m.Rotate(); }
    int16_t RotateSelAngle() const override { return m.RotateSelAngle(); }
    bool MirrorHoriz() const override { return m.MirrorHoriz(); }
    bool FlipVert() const override { return m.FlipVert(); }
    bool Brightness() const override { return m.Brightness(); }
    int16_t BrightnessLevel() const override { return m.BrightnessLevel(); }
    bool Contrast() const override { return m.Contrast(); }
    int16_t ContrastLevel() const override { return m.ContrastLevel(); }
    bool Color() const override { return m.Color(); }
    int16_t ColorRedLevel() const override { return m.ColorRedLevel(); }
    int16_t ColorGreenLevel() const override { return m.ColorGreenLevel(); }
    int16_t ColorBlueLevel() const override { return m.ColorBlueLevel(); }
    bool Sharpen() const override { return m.Sharpen(); }
    int16_t SharpenLevel() const override { return m.SharpenLevel(); }
    bool Gamma() const override { return m.Gamma(); }
    float GammaLevel() const override { return m.GammaLevel(); }

private:
    // A reference, not a copy: the image must outlive this object. A temporary built in the
    // argument list of an editor call lasts until that call has returned, which is long enough.
    const clsImage& m;
};
