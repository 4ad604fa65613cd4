#pragma once
// The extended message box: a modal dialog with Yes, Yes To All, No and Cancel that
// sizes itself to its prompt. Lengths are twips.
#include <QDialog>
#include <QPoint>
#include <array>
#include <cstdint>

class MsgLabelEx;
class QLabel;
class QPushButton;

enum EMsgBoxExResults : int32_t {
    Yeswv = 6,
    YesToAllwv = -16,
    Nowv = 7,
    Cancelwv = 2,
    NoToAllwv = -32,
};

enum EMsgBoxExStyles : int32_t {
    ApplicationModalwv = 0,
    SystemModalwv = 4096,
    DefaultButton1wv = 0,
    DefaultButton2wv = 256,
    DefaultButton3wv = 512,
    DefaultButton4wv = 768,
    Criticalwv = 16,
    Exclamationwv = 48,
    Yes_YesToAll_No_Cancelwv = 4,
    Yes_YesToAll_No_NoToAll_Cancelwv = 3,
    MsgBoxHelpButtonwv = 16384,
};

// Where the parts of the box go, in twips of the outer window.
struct MsgBoxExLayout {
    enum Icon { NoIcon, Exclamation, Critical };
    Icon icon = NoIcon;
    int32_t labelLeft = 0;
    int32_t formWidth = 0;
    int32_t formHeight = 0;
    std::array<QPoint, 4> buttons{};
};

class frmMsgBoxEx : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBoxEx(QWidget* parent = nullptr);
    ~frmMsgBoxEx() override;

    int32_t ShowMsg(const QString& Prompt, int32_t Buttons = 0, const QString& Title = {}, const QString& HelpFile = {},
                    int32_t Context = 0);

    // The layout arithmetic for a style, the label's size after its caption was set,
    // the size of button 0 and the window's non-client height.
    static MsgBoxExLayout ComputeLayout(int32_t style, double labelWidth, double labelHeight, double buttonWidth,
                                        double buttonHeight, int32_t nonClientHeight);

    MsgLabelEx* mlbPrompt() const { return m_prompt; }
    QLabel* Image1() const { return m_image; }
    QPushButton* Button(int i) const { return m_buttons.at(size_t(i)); }
    const MsgBoxExLayout& Layout() const { return m_layout; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Form_Activate();
    void Button_Click(int index);

    MsgLabelEx* m_prompt = nullptr;
    QLabel* m_image = nullptr;
    std::array<QPushButton*, 4> m_buttons{};
    QString m_sPrompt;
    int32_t m_style = 0;
    int32_t m_result = Cancelwv;
    int16_t m_labelLeft = 960;
    bool m_byButton = false;
    bool m_laidOut = false;
    MsgBoxExLayout m_layout;
};
