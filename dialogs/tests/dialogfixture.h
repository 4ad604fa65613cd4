#pragma once
// The dialogs' tests use the file-browsing controls' helpers: acting on the next
// modal window, and a fake list of volumes whose readiness a test switches.
#include "filecontrols/tests/folderfixture.h"

namespace quorrintest {
using pellorytest::FakeVolumes;
using pellorytest::ScopedVolumes;
using pellorytest::WhenModal;
} // namespace quorrintest
