#pragma once
// The dialogs' tests use the file-browsing controls' helpers: acting on the next
// modal window, and a fake list of volumes whose readiness a test switches.
#include "filecontrols/tests/folderfixture.h"

#include <QLineEdit>
#include <QTest>

namespace quorrintest {
using pellorytest::FakeVolumes;
using pellorytest::ScopedVolumes;
using pellorytest::WhenModal;

// Clicks into a name box, as a user does before typing there, and types the text.
inline void TypeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    box->clear();
    QTest::keyClicks(box, text);
}
} // namespace quorrintest
