/*
 * Works on text and text boxes: shortening paths, finding words, cutting text into pieces,
 * checking numbers, and running the edit commands. The text box functions accept three Qt widget
 * kinds and do nothing for others; undo goes through a table of callables, cut, copy and paste
 * through a template. TextBoxUndo keeps its only memory as a property on the widget itself, and
 * TextBoxCanUndo reads the same property, so the two must agree on its meaning.
 */
#include "app/shellforms/modTextHelpers.h"

#include "app/shellforms/modControlHelpers.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "tools/clsFileTool.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <optional>

namespace {

// Name of the dynamic property that holds the box's text as it stood right after our undo.
const char* const kUndoneText = "tessalyUndoneText";

bool isLetterOrDigit(QChar c)
{
    // Combining marks count too, so a letter followed by a separate accent stays one word.
    return c.isLetterOrNumber() || c.isMark();
}
bool isWhite(QChar c)
{
    const ushort u = c.unicode();
    // Tab to carriage return (9 to 13) and the blank; a no-break space isn't white here.
    return (u >= 9 && u <= 13) || u == 32;
}

// The undo and redo of the three kinds of text box.
struct UndoOps {
    std::function<bool()> canUndo, canRedo;
    std::function<void()> undo, redo;
    std::function<QString()> text;
};
std::optional<UndoOps> undoOps(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return UndoOps{[e] { return e->isUndoAvailable(); }, [e] { return e->isRedoAvailable(); }, [e] { e->undo(); },
                       [e] { e->redo(); }, [e] { return e->text(); }};
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return UndoOps{[e] { return e->document()->isUndoAvailable(); },
                       [e] { return e->document()->isRedoAvailable(); }, [e] { e->undo(); }, [e] { e->redo(); },
                       [e] { return e->toPlainText(); }};
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return UndoOps{[e] { return e->document()->isUndoAvailable(); },
                       [e] { return e->document()->isRedoAvailable(); }, [e] { e->undo(); }, [e] { e->redo(); },
                       [e] { return e->toPlainText(); }};
    return std::nullopt;
}

// True when the last thing done to the box was our undo (nothing typed since).
bool lastWasUndo(const QWidget* w, const UndoOps& ops)
{
    const QVariant undone = w->property(kUndoneText);
    // All three must hold: an undo was recorded, the text is still what it left, and there is
    // something to redo. Typing normally changes the text and ends the match.
    return undone.isValid() && undone.toString() == ops.text() && ops.canRedo();
}

} // namespace

QString ShortenPathForDisplay(const QString& sPath, int32_t lMaxLen, bool bPathIsFile, bool bAppendFileName)
{
    const clsFileTool& ft = clsFileTool::instance();
    QString work = sPath;
    QString fileName;
    int32_t maxLen = lMaxLen;
    if (bPathIsFile) {
        const TPath_Spec spec = ft.parsePath(sPath);
        work = spec.Dir;
        fileName = spec.FName;
        // The file name is appended whole, so its length is taken from the room left for the
        // folder.
        if (bAppendFileName)
            maxLen -= int32_t(fileName.size());
    }
    const QString suffix = bPathIsFile && bAppendFileName ? fileName : QString();
    if (work.size() <= maxLen)
        return work + suffix;
    QString root;
    try {
        root = ft.GetRoot(work, true);
    } catch (const NumberedError&) {
        return work + suffix;
    }
    const QString drive = root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;
    // The 4 is the length of "/ ..", the mark for the names left out.
    const qsizetype budget = maxLen - (drive.size() + 4);
    const QStringList names = work.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString tail = QStringLiteral("/");
    qsizetype i = names.size() - 1;
    // Names are added from the end while they fit; the last one is kept even when it is too long.
    // With root "/" and a limit of 20, "/home/user/projects/demo" has a budget of 16:
    // "/projects/demo/" takes 15, adding "user" would take 20, so the result is "/
    // ../projects/demo/".
    for (bool first = true; i >= 0; --i, first = false) {
        const QString candidate = QLatin1Char('/') + names[i] + tail;
        if (!first && candidate.size() > budget)
            break;
        tail = candidate;
    }
    // When the loop took every name, i is -1 and no mark is put in.
    return drive + (i >= 0 ? QStringLiteral("/ ..") : QString()) + tail + suffix;
}

bool IsLetterOrDigit(const QString& sChar)
{
    return sChar.size() == 1 && isLetterOrDigit(sChar[0]);
}

bool IsWhiteSpaceChar(const QString& sChar)
{
    // An empty string counts as white space, unlike in IsLetterOrDigit, which answers False for
    // it.
    return sChar.isEmpty() || (sChar.size() == 1 && isWhite(sChar[0]));
}

bool ContainsWhitespace(const QString& sText)
{
    for (const QChar c : sText)
        if (isWhite(c))
            return true;
    return false;
}

QString GetWordAt(const QWidget* textBox, int32_t lPos)
{
    const auto text = ControlText(textBox);
    // lPos counts from 1; a position outside the text, or a control without text, gives an empty
    // string.
    if (!text || lPos < 1 || lPos > text->size())
        return {};
    const QString& t = *text;
    const qsizetype at = lPos - 1;
    if (isWhite(t[at]))
        return {};
    const bool word = isLetterOrDigit(t[at]);
    // The character at the position decides which kind of run is collected: letters and digits, or
    // other signs. In "foo += bar" position 5 gives "+=", position 1 gives "foo".
    const auto same = [&](QChar c) { return word ? isLetterOrDigit(c) : !isLetterOrDigit(c) && !isWhite(c); };
    qsizetype start = at, end = at;
    while (start > 0 && same(t[start - 1]))
        --start;
    while (end + 1 < t.size() && same(t[end + 1]))
        ++end;
    return t.mid(start, end - start + 1);
}

QString WrapText(const QString& sText, int32_t iLen, const QString& sSeparator)
{
    QString out;
    // A piece is iLen + 1 characters long, cut without regard to words: iLen 4 turns "abcdefghij"
    // into "abcde" and "fghij". The minimum of 1 keeps the loop moving when iLen is negative.
    const qsizetype piece = std::max<qsizetype>(1, qsizetype(iLen) + 1);
    for (qsizetype pos = 0; pos < sText.size(); pos += piece) {
        if (pos > 0)
            out += sSeparator;
        out += sText.mid(pos, piece).trimmed();
    }
    return out;
}

int32_t ValueInRange(int32_t lMin, int32_t lMax, int32_t lDefault, const Variant& vValue)
{
    if (!vValue.IsNumeric() || vValue.IsEmpty())
        return lDefault;
    try {
        const double v = vValue.ToDouble();
        // The range is tested before rounding: with a maximum of 10, the value 10.4 gives the
        // default, although it would round to 10.
        if (v < lMin || v > lMax)
            return lDefault;
        return platform::RoundToInt32(v);
    } catch (const NumberedError&) {
        return lDefault;
    }
}

bool TextBoxUndo(QWidget* textBox)
{
    const auto ops = undoOps(textBox);
    if (!ops)
        return false;
    // A second call right after an undo redoes it, so repeated calls switch between two states.
    // Clearing the property makes the next call an undo again.
    if (lastWasUndo(textBox, *ops)) {
        ops->redo();
        textBox->setProperty(kUndoneText, QVariant());
        return true;
    }
    if (!ops->canUndo())
        return false;
    ops->undo();
    // The text must be read after the undo, since lastWasUndo compares against that result.
    textBox->setProperty(kUndoneText, ops->text());
    return true;
}

bool TextBoxCanUndo(const QWidget* textBox)
{
    // The cast is only needed to build the table; nothing called here changes the box.
    const auto ops = undoOps(const_cast<QWidget*>(textBox));
    return ops && (ops->canUndo() || lastWasUndo(textBox, *ops));
}

namespace {
// Runs the same edit command on whichever kind of text box it is.
template <class Command>
void onTextBox(QWidget* w, Command command)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        command(e);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        command(p);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        command(t);
}
} // namespace

// A locked box keeps its text: Cut only copies, Paste does nothing.
void TextBoxCut(QWidget* textBox)
{
    onTextBox(textBox, [](auto* e) {
        if (e->isReadOnly())
            e->copy();
        else
            e->cut();
    });
}

void TextBoxCopy(QWidget* textBox)
{
    onTextBox(textBox, [](auto* e) { e->copy(); });
}

void TextBoxPaste(QWidget* textBox)
{
    onTextBox(textBox, [](auto* e) {
        if (!e->isReadOnly())
            e->paste();
    });
}

void GetTextBoxEditState(const QWidget* ctl, bool& bCanCut, bool& bCanCopy, bool& bCanPaste, bool& bCanSelectAll)
{
    // Cleared first, so that a null pointer or another kind of control leaves all four False.
    bCanCut = bCanCopy = bCanPaste = bCanSelectAll = false;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const bool clipText = mime && mime->hasText();
    bool locked = false;
    qsizetype selLength = 0, textLength = 0;
    if (auto* e = qobject_cast<const QLineEdit*>(ctl)) {
        locked = e->isReadOnly();
        selLength = e->selectedText().size();
        textLength = e->text().size();
    } else if (auto* p = qobject_cast<const QPlainTextEdit*>(ctl)) {
        locked = p->isReadOnly();
        selLength = p->textCursor().selectedText().size();
        textLength = p->toPlainText().size();
    } else if (auto* t = qobject_cast<const QTextEdit*>(ctl)) {
        locked = t->isReadOnly();
        selLength = t->textCursor().selectedText().size();
        textLength = t->toPlainText().size();
    } else {
        return;
    }
    const bool enabled = ctl->isEnabled();
    // A locked box still allows copying and selecting; cutting and pasting also need it to be
    // unlocked.
    bCanCut = enabled && !locked && selLength > 0;
    bCanCopy = enabled && selLength > 0;
    bCanPaste = enabled && !locked && clipText;
    bCanSelectAll = enabled && textLength > 0;
}

int16_t SuppressCtrlKeys(int16_t& iKeyAscii)
{
    // These are the ASCII control codes of Ctrl+A, C, V, X, Y and Z. They become 0 in the caller's
    // variable as well as in the result; other keys pass unchanged.
    switch (iKeyAscii) {
    case 1:
    case 3:
    case 22:
    case 24:
    case 25:
    case 26: iKeyAscii = 0; break;
    default: break;
    }
    return iKeyAscii;
}

QString FileNameFromPath(const QString& sPath)
{
    // Without a slash lastIndexOf gives -1, so the copy starts at 0 and returns the whole text; a
    // path ending in a slash gives an empty name.
    return sPath.mid(sPath.lastIndexOf(QLatin1Char('/')) + 1);
}
