#pragma once
// The modeless find and replace dialog over the titles and descriptions of the
// project's images. It changes no caption and no control of the main window: every
// match, every replacement it wants and the return to the start go out through
// DisplayResult, whose handler applies them at once. The object outlives its
// window: Cancel only hides it, and the next ShowForm loads it again.
#include "app/workspace/clsComboMRU.h"
#include "app/workspace/clsFindEngine.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

class clsImages;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmFindText : public QDialog {
    Q_OBJECT
public:
    explicit frmFindText(QWidget* parent = nullptr);
    ~frmFindText() override;

    void ShowForm(QWidget* fOwner);
    void UpdateTextPos(int32_t eLocation, int32_t lTextPos, int32_t lImageNo);
    void UpdateImageNo(int32_t lImageNo);
    void setbShowReplace(bool b) { mbShowReplace = b; }
    void setSearchMRUBuffer(const MRUBuffer& b) { m_searchBuffer = b; }
    void setReplaceMRUBuffer(const MRUBuffer& b) { m_replaceBuffer = b; }
    void setcImages(std::shared_ptr<clsImages> images);
    void setInitialSearchStr(const QString& s) { msInitialSearch = s; }
    void setInitialImageNo(int32_t l) { mlInitialImageNo = l; }
    void setInitialLocationNo(int32_t l) { mlInitialLocationNo = l; }
    void setInitialTextPos(int32_t l) { mlInitialTextPos = l; }
    bool IsActive() const { return mbActive; }
    const FindOptions& Options() const { return m_engine.Options; }
    QString ModeCaption() const { return msModeCaption; }

    // The pattern help's text.
    static QString PatternHelpText();

    // The controls.
    QLabel* Label1 = nullptr;
    QComboBox* cmbSearch = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cmbReplace = nullptr;
    QFrame* fraSearchOptions = nullptr;
    std::array<QRadioButton*, 4> optLocation{};  // 1 to 3
    std::array<QRadioButton*, 3> optScope{};     // 1 and 2
    std::array<QCheckBox*, 4> chkSearchOpts{};   // 1 to 3
    QCheckBox* chkReturnToStart = nullptr;
    QCheckBox* chkAutoDetectLocation = nullptr;
    std::array<QPushButton*, 3> cmdSearch{};     // 1 Find Next, 2 Replace
    std::array<QPushButton*, 2> cmdHelp{};       // 0 Help, 1 Patterns
    QPushButton* cmdCancel = nullptr;

signals:
    void DisplayResult(const QString& sImageKey, int32_t Location, int32_t MatchTextPos, int32_t MatchLength,
                       bool bReplace, const QString& sReplacement, const QString& sNewText, const QString& sOldText);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Unload();
    void InitSearch();
    void SetDialogMode();
    void cmdSearch_Click(int iIndex);
    void UpdateFindButton();
    void ReadSearchOpts();

    clsFindEngine m_engine;
    std::unique_ptr<abiFindSource> m_source;
    std::unique_ptr<clsComboMRU> m_searchMRU;
    std::unique_ptr<clsComboMRU> m_replaceMRU;
    MRUBuffer m_searchBuffer;
    MRUBuffer m_replaceBuffer;
    QString msInitialSearch;
    int32_t mlInitialImageNo = 1;
    int32_t mlInitialLocationNo = 1;
    int32_t mlInitialTextPos = 1;
    QString msModeCaption = QStringLiteral("Find");
    bool mbShowReplace = false;
    bool mbActive = false;
    bool mbLoaded = false;
    bool mbLoading = false;
    bool mbBusy = false;
};
