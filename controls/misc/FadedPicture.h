#pragma once
// The picture a button of pictures shows while disabled, made from its usual one.
#include <QPixmap>

// The picture faded to about a third over the button's face.
QPixmap FadedPicture(const QPixmap& pic);
