// Feeds arbitrary bytes to the record reader. A damaged input must be refused
// with 321 and nothing else; an accepted one must survive a write and a second
// read unchanged.
#include "model/clsPropertiesEx.h"
#include "model/modPropertyRecords.h"
#include "platform/core/NumberedError.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::shared_ptr<clsPropertiesEx> set;
    try {
        set = modPropertyRecords::DecodeRecords(bytes);
    } catch (const NumberedError& e) {
        if (e.Number() != 321)
            std::abort();
        return 0;
    }
    // A set read from any file can be saved again, and reads back as saved.
    QByteArray first;
    try {
        first = modPropertyRecords::EncodeRecords(*set);
    } catch (const NumberedError& e) {
        // Only a text that grew past a record's length when turned into UTF-8.
        if (e.Number() != 5)
            std::abort();
        return 0;
    }
    const QByteArray second = modPropertyRecords::EncodeRecords(*modPropertyRecords::DecodeRecords(first));
    if (second != first)
        std::abort();
    return 0;
}
