/*
 * Provides the changed data and the comparison for save-and-load tests. ChangedValue derives a new
 * value from a field's current one, AddEditedImages fills an image list, and ImagesText flattens
 * such a list so that the lists before and after a round trip can be compared as two strings. The
 * functions are inline because several test sources may include this header.
 */
#pragma once
// A project whose every saved field differs from its default: the value a field
// never takes by default, images with every picture setting switched on, and the
// images as text for comparing. Shared by the model's and the shell's round trips.
#include "model/clsCatalog.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "platform/core/Variant.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

// A value its field never takes by default, of the same type.
inline Variant ChangedValue(const QString& key, const Variant& v)
{
    // These keys are handled before the type rules, which would append text to the first two or
    // add 7 to the column format instead of choosing a named one.
    if (key == QLatin1String("PSSInterval"))
        return Variant(QStringLiteral("2.5"));
    // A project-relative path with a blank in it, the "./" form that IfAppendProjectPath resolves.
    if (key == QLatin1String("PHPInFullPath"))
        return Variant(QStringLiteral("./Site/Start page.html"));
    if (key == QLatin1String("PPISelColumnFmt"))
        return Variant(int32_t(ThreeColumn_kvq));
    switch (v.VarType()) {
    case vbBoolean: return Variant(!v.ToBoolean());
    // Adding 7 promotes the value to int; without the cast the result would no longer be built
    // from int16_t and the type would not be kept.
    case vbInteger: return Variant(int16_t(v.ToInteger() + 7));
    case vbLong: return Variant(v.ToLong() + 7); // column types stay distinct within their set
    // Halves and quarters are exact in binary, so the added amount brings no rounding error of its
    // own.
    case vbSingle: return Variant(v.ToSingle() + 0.5f);
    case vbDouble: return Variant(v.ToDouble() + 0.75);
    // Moves both the day and the time of day, so a loss of either part shows.
    case vbDate: return Variant::FromDateTime(v.ToDateTime().addDays(3).addSecs(3600));
    case vbString: {
        bool number = false;
        // Text that holds a whole number stays one: "10" becomes "17". Text such as "Fade" gets
        // the suffix instead, and so does an empty text, which does not parse as a number.
        const int n = v.ToString().toInt(&number);
        if (number)
            return Variant(QString::number(n + 7));
        // The suffix goes beyond ASCII, and its check mark is missing from Windows-1252, so it
        // does not survive being saved in that code page.
        return Variant(v.ToString() + QStringLiteral("Grüße ✓"));
    }
    // ADD_FAILURE marks the test as failed without ending it, so the value is returned unchanged
    // and the remaining fields are still tried. An empty Variant lands here too.
    default: ADD_FAILURE() << "unexpected type of " << key.toStdString(); return v;
    }
}

// Two images ("K1", "K2") with the given titles and every picture setting on.
inline void AddEditedImages(clsImages& images, const QStringList& titles, int32_t cropAlignment = BottomRight_zqk)
{
    for (int i = 1; i <= 2; ++i) {
        // Counting from 1 gives "Bild 1.jpg" with key "K1" and the first title. A titles list that
        // is too short yields empty titles, as value() does not fail out of range. The description
        // carries a line break, which must come back intact.
        auto img = images.Add(QStringLiteral("Bild %1.jpg").arg(i), QStringLiteral("./in/Bild %1.jpg").arg(i),
                              titles.value(i - 1), QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("K%1").arg(i));
        img->setBrightness(true);
        // The level depends on the image, 10 and 20, so settings that end up on the wrong image
        // are noticed.
        img->setBrightnessLevel(int16_t(10 * i));
        img->setContrast(true);
        // Negative levels, here and for green, show whether the sign is kept.
        img->setContrastLevel(-5);
        img->setColor(true);
        img->setColorRedLevel(3);
        img->setColorGreenLevel(-3);
        img->setColorBlueLevel(9);
        img->setSharpen(true);
        img->setSharpenLevel(4);
        img->setGamma(true);
        img->setGammaLevel(1.5f);
        img->setBlackAndWhite(true);
        img->setNegative(true);
        img->setCrop(true);
        img->setCropL(10);
        img->setCropT(20);
        img->setCropW(3000);
        img->setCropH(2000);
        img->setCropAlignment(cropAlignment);
        img->setMirrorHoriz(true);
        img->setFlipVert(true);
        img->setRotate(true);
        img->setRotateSelAngle(3);
        // A text and not a date value, with the colons that Exif uses between year, month and day.
        img->setDateTaken(QStringLiteral("2004:08:02 09:30:00"));
    }
}

// Every field of every image, one line per image.
inline QString ImagesText(const clsImages& images)
{
    // The on/off settings share the last column, each weighted with its own power of two, so the
    // sum tells exactly which are on: brightness and color alone give 1 + 4 = 5, and all eleven
    // give 2047. A new image field must be added here, or its loss goes unnoticed.
    QStringList lines;
    for (const auto& i : images)
        lines << QStringList{i->Key,
                             i->Filename(),
                             i->InFullPathRaw(),
                             i->Title(),
                             i->Description(),
                             i->DateTaken(),
                             QString::number(i->BrightnessLevel()),
                             QString::number(i->ContrastLevel()),
                             QString::number(i->ColorRedLevel()),
                             QString::number(i->ColorGreenLevel()),
                             QString::number(i->ColorBlueLevel()),
                             QString::number(i->SharpenLevel()),
                             QString::number(i->GammaLevel()),
                             QString::number(i->CropL()),
                             QString::number(i->CropT()),
                             QString::number(i->CropW()),
                             QString::number(i->CropH()),
                             QString::number(i->CropAlignment()),
                             QString::number(i->RotateSelAngle()),
                             QString::number(i->Brightness() + 2 * i->Contrast() + 4 * i->Color() + 8 * i->Sharpen() +
                                             16 * i->Gamma() + 32 * i->BlackAndWhite() + 64 * i->Negative() +
                                             128 * i->Crop() + 256 * i->MirrorHoriz() + 512 * i->FlipVert() +
                                             1024 * i->Rotate())}
                     .join(QLatin1Char('|'));
    // Lines follow the list's order, so images that come back in another order compare as
    // different.
    return lines.join(QLatin1Char('\n'));
}
