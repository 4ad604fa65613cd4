#pragma once
// A shown host form with one BuddyBox whose inner area (inside its sunken border) is
// 100 x 20 pixels, and an event log of everything the box raises.
#include "app/controls/BuddyBox.h"
#include "app/controls/UpDownControl.h"
#include "platform/core/UiServices.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class BuddyFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records the box's events as short texts ("Change:12:code", "MouseDown:1:4", ...).
    void LogEvents();
    // Gives the box an inner area of w x h pixels (its border kept).
    void SetInnerSize(int w, int h);
    // A point of the inner area in the box's own coordinates.
    QPoint Inner(int x, int y) const;

    ScopedScriptedUi ui;
    QWidget* host = nullptr;
    BuddyBox* box = nullptr;
    QStringList log;
};
