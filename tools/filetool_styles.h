#pragma once
// The failure styles of the file tool, written once.
#include "platform/core/NumberedError.h"

#include <cstdint>

namespace filetool {

// Number-or-raise: 0 on success, else the error's number, raised again when asked.
template <class F>
int32_t NumberOrRaise(bool bRaise, F&& body)
{
    try {
        body();
        return 0;
    } catch (const NumberedError& e) {
        if (bRaise)
            throw;
        return e.Number();
    }
}

// Quiet-or-raise: the body's result, or the neutral value (raised again when asked).
template <class T, class F>
T QuietOrRaise(bool bRaise, T neutral, F&& body)
{
    try {
        return body();
    } catch (const NumberedError&) {
        if (bRaise)
            throw;
        return neutral;
    }
}

// Swallowing: the body's result, or the neutral value.
template <class T, class F>
T Swallow(T neutral, F&& body)
{
    try {
        return body();
    } catch (const NumberedError&) {
        return neutral;
    }
}

} // namespace filetool
