#pragma once
// A message box with one to three buttons (OK; Yes and No; Yes, No and Cancel) and an
// optional check box under the prompt. Lengths are twips.
#include <QDialog>
#include <QPoint>
#include <cstdint>
#include <vector>

class MsgLabelEx;
class QCheckBox;
class QLabel;
class QPushButton;

// Where the parts of the box go, in twips of the outer window.
struct CheckedMsgBoxLayout {
    int32_t labelLeft = 750;
    QPoint checkBox;
    int32_t checkWidth = 0;  // CW: the check box's width, 0 without a check box
    int32_t checkHeight = 0; // CH
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    std::vector<QPoint> buttons;
};

class frmCheckedMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmCheckedMsgBox(QWidget* parent = nullptr);
    ~frmCheckedMsgBox() override;

    int32_t ShowMsg(const QString& Prompt, int32_t Buttons = 0, bool* bChecked = nullptr,
                    const QString& CheckBoxCaption = {}, const QString& Title = {}, const QString& HelpFile = {},
                    int32_t Context = 0);
    bool Checked() const { return m_checked; }

    // The number of buttons a style shows.
    static int ButtonCount(int32_t style);
    // The layout arithmetic for the label's size and offset, the check box's measured
    // caption width and height (0 and 0 without a check box), button 0's size and the style.
    static CheckedMsgBoxLayout ComputeLayout(int32_t style, double labelWidth, double labelHeight, int16_t offset,
                                             double captionWidth, double checkHeight, bool hasBox, double buttonWidth,
                                             double buttonHeight);

    MsgLabelEx* mlbPrompt() const { return m_prompt; }
    QCheckBox* chkCheckBox() const { return m_check; }
    QPushButton* Button(int i) const { return i < int(m_buttons.size()) ? m_buttons[size_t(i)] : nullptr; }
    int ButtonCount() const { return int(m_buttons.size()); }
    const CheckedMsgBoxLayout& Layout() const { return m_layout; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void done(int r) override;

private:
    void Form_Activate();
    void Button_Click(int index);
    int32_t ClosingAnswer() const;

    MsgLabelEx* m_prompt = nullptr;
    QCheckBox* m_check = nullptr;
    QLabel* m_measure = nullptr;
    QLabel* m_image = nullptr;
    std::vector<QPushButton*> m_buttons;
    QString m_title;
    QString m_sPrompt;
    QString m_checkCaption;
    int32_t m_style = 0;
    int32_t m_result = 1;
    bool m_checked = false;
    bool m_answered = false;
    bool m_laidOut = false;
    CheckedMsgBoxLayout m_layout;
};
