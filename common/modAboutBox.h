#pragma once
// What the about boxes of both programs share: the title drawn twice, a light
// shadow behind the dark title, and the version text.
#include <QRect>
#include <QString>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

// Both labels show the text in the title font (the comic face, 20.25 points, bold);
// the shadow light grey, the title dark grey in front of it. The caller places them.
void SetupAboutTitle(QLabel* shadow, QLabel* title, const QString& text);
// "v" and the programs' version, major.minor.patch.
QString AboutVersionText();

// The boxes' controls sit at their design places at the standard font; at a larger font
// each grows to its text and what lies below it moves down by as much.
// Labels one under another: each as wide and high as its text (a word-wrapped one as wide
// as the widest above it); returns the column's bounds.
QRect StackAboutLabels(const std::vector<QLabel*>& labels);
// Buttons one under another at left (at least their design left), each at least its design
// size and as large as the widest caption, gap apart at least; returns the column's bounds.
QRect StackAboutButtons(const std::vector<QPushButton*>& buttons, int left, int gap);
// The box at its design size, or as large as its controls and a margin need.
void FitAboutBox(QWidget* box, QSize design, const QRect& used, int margin);
