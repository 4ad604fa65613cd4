#pragma once
// Running the steps of an operation that offers Retry: a failed step asks its error
// handler whether to run it again, to skip it or to give the whole operation up.
#include "platform/core/NumberedError.h"

namespace retrysteps {

enum class Next { Retry, Skip, Abort };
// Thrown by RunStep when the handler gives up.
struct Aborted {};

template <class Step, class Handler>
void RunStep(Step step, Handler& handle)
{
    for (;;) {
        try {
            step();
            return;
        } catch (const NumberedError& e) {
            switch (handle(e)) {
            case Next::Retry: continue;
            case Next::Skip: return;
            case Next::Abort: throw Aborted{};
            }
        }
    }
}

} // namespace retrysteps
