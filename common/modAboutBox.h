#pragma once
// What the about boxes of both programs share: the title drawn twice, a light
// shadow behind the dark title, and the version text.
#include <QString>

class QLabel;

// Both labels show the text in the title font (the comic face, 20.25 points, bold);
// the shadow light grey, the title dark grey in front of it. The caller places them.
void SetupAboutTitle(QLabel* shadow, QLabel* title, const QString& text);
// "v" and the programs' version, major.minor.patch.
QString AboutVersionText();
