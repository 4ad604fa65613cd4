#pragma once
// Small generated pictures shared by the editor's tests.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace fixture {
// 2 x 3, every pixel different: a b / c d / e f.
QImage Asymmetric();
QByteArray ReadAll(const QString& path);
} // namespace fixture
