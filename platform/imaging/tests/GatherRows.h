#pragma once
// The rows of a row decode gathered into a picture, for the tests and the fuzzer.
#include "platform/imaging/Codecs.h"

#include <QImage>

#include <cstdint>

namespace imaging::fixtures {

class Gather : public codec::RowSink {
public:
    bool Begin(int width, int height) override
    {
        img = QImage(width, height, QImage::Format_RGB32);
        img.fill(0u);
        return !img.isNull();
    }
    uint32_t* Row(int y) override { return reinterpret_cast<uint32_t*>(img.scanLine(y)); }
    void RowDone(int) override {}
    QImage img;
};

} // namespace imaging::fixtures
