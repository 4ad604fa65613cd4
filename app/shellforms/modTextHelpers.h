#pragma once
// Text helpers of the program's forms: a long path shortened for display, the word
// at a position, wrapping, character tests, a number within bounds, the standard
// edit commands of a text box and which of them it allows now, the control-key
// filter and the file name of a path. A text box is a QLineEdit, QPlainTextEdit or
// QTextEdit ("locked" is read-only).
#include "platform/core/Variant.h"

#include <QString>
#include <cstdint>

class QWidget;

// The path (or, with bPathIsFile, its folder part) cut to about lMaxLen characters:
// the volume root, "/ ..", and as many of the innermost folders as fit (the
// innermost always). With both flags the file name is appended again.
QString ShortenPathForDisplay(const QString& sPath, int32_t lMaxLen, bool bPathIsFile, bool bAppendFileName);
// The word, or run of punctuation, at the 1-based position of the box's text;
// empty at a blank or outside the text. Letters and digits of every script count.
QString GetWordAt(const QWidget* textBox, int32_t lPos);
bool IsLetterOrDigit(const QString& sChar);
// Tab, line feed, vertical tab, form feed, carriage return, space, and the empty text.
bool IsWhiteSpaceChar(const QString& sChar);
bool ContainsWhitespace(const QString& sText);
// The text in pieces of iLen + 1 characters, each trimmed, joined by the separator.
QString WrapText(const QString& sText, int32_t iLen, const QString& sSeparator);
// The value rounded (halves to even) when it is numeric and from lMin to lMax; else the default.
int32_t ValueInRange(int32_t lMin, int32_t lMax, int32_t lDefault, const Variant& vValue);

// The box's single-step undo: an undo right after an undo takes the first back.
bool TextBoxUndo(QWidget* textBox);
bool TextBoxCanUndo(const QWidget* textBox);
void TextBoxCut(QWidget* textBox);
void TextBoxCopy(QWidget* textBox);
void TextBoxPaste(QWidget* textBox);
// Which edit commands the control allows now; all False for anything but a text box.
void GetTextBoxEditState(const QWidget* ctl, bool& bCanCut, bool& bCanCopy, bool& bCanPaste, bool& bCanSelectAll);
// Ctrl+A, C, V, X, Y and Z (1, 3, 22, 24, 25, 26) become 0.
int16_t SuppressCtrlKeys(int16_t& iKeyAscii);
// What follows the last "/" (the whole path when it has none).
QString FileNameFromPath(const QString& sPath);
