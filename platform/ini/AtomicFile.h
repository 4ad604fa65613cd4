#pragma once
// The atomic file replace now lives in platform/core.
#include "platform/core/AtomicWrite.h"
