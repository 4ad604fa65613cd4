#pragma once
// The few user-interface services that the libraries need without depending on
// widgets: a message box by the platform's style number, the mouse pointer,
// letting pending events run, and a beep. Programs install the Qt implementation
// (QtUiServices); tests install a scripted one (ScriptedUiServices).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

// Message-box style numbers (combinable by addition) and answer numbers.
enum EMsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
};
enum EMsgBoxResult : int32_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};
// The screen's mouse pointer.
enum EMousePointer : int32_t { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };

class UiServices {
public:
    virtual ~UiServices() = default;
    // Shows a modal message box; returns an EMsgBoxResult number.
    virtual int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                           int32_t helpContext = 0) = 0;
    virtual void SetMousePointer(int32_t pointer) = 0;
    virtual int32_t MousePointer() const = 0;
    // Lets pending window messages run (DoEvents).
    virtual void DoEvents() = 0;
    virtual void Beep() = 0;
};

// The services in force for this process (a ScriptedUiServices until a program installs its own).
UiServices& Ui();
// Installs services; the caller keeps ownership. nullptr restores the default.
void SetUi(UiServices* services);
// Whether a program or a test installed services: false means there is nobody to ask.
bool UiInstalled();

// Test double: answers message boxes from a queue and records what was shown.
class ScriptedUiServices : public UiServices {
public:
    struct Shown {
        QString prompt;
        int32_t style = 0;
        QString title;
        int32_t pointerAtShow = 0;
    };
    // Answers to give, in order; when empty, the first button's answer is given.
    std::deque<int32_t> answers;
    std::vector<Shown> shown;
    std::vector<int32_t> pointerHistory;
    int beeps = 0;
    int doEventsCalls = 0;

    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                   int32_t helpContext = 0) override;
    void SetMousePointer(int32_t pointer) override;
    int32_t MousePointer() const override { return m_pointer; }
    void DoEvents() override { ++doEventsCalls; }
    void Beep() override { ++beeps; }

    // The answer the first button of a style gives (vbOK, vbAbort, vbYes, vbRetry).
    static int32_t FirstButtonAnswer(int32_t style);

private:
    int32_t m_pointer = vbDefault;
};

// Installs a ScriptedUiServices for the lifetime of the object (tests).
class ScopedScriptedUi {
public:
    ScopedScriptedUi() { SetUi(&ui); }
    ~ScopedScriptedUi() { SetUi(nullptr); }
    ScriptedUiServices ui;
};
