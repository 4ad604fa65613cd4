#pragma once
// The custom folder button editor: the caption and target folder of a file form's
// fifth shortcut button, or the choice to hide it. It stores nothing itself.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmCustomFolderButton : public QDialog {
    Q_OBJECT
public:
    explicit frmCustomFolderButton(QWidget* parent = nullptr);

    // Shows the editor modally; true unless the user cancelled.
    bool ShowForm(QWidget* fOwner);
    void setHelpFile(const QString& s) { m_helpFile = s; }
    void setHelpContextIdCustomFolderButton2(int32_t id) { m_helpId = id; }
    void setHelpContextIdBrowseForFolder2(int32_t id) { m_browseHelpId = id; }
    void setAttrExclusionMask(int32_t m) { m_mask = m; }
    void setFilterIndex(int16_t i) { m_filterIndex = i; }
    void setFilter(const QString& s) { m_filter = s; }
    QString ButtonCaption() const { return m_caption; }
    void setButtonCaption(const QString& s) { m_caption = s; }
    QString CustomFolderPath() const { return m_folder; }
    void setCustomFolderPath(const QString& s) { m_folder = s; }
    bool ShowButton() const { return m_show; }

    // What loading the form does: the boxes take the properties.
    void Load();
    bool Cancelled() const { return m_cancel; }
    QLineEdit* txtButtonCaption() const { return m_txtCaption; }
    QLineEdit* txtCustomFolderPath() const { return m_txtFolder; }
    QLabel* lblButtonCaption() const { return m_lblCaption; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdHide() const { return m_cmdHide; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool ValidateInput();
    void onBrowse();
    void onShow();
    void onHide();

    QLabel* m_lblCaption = nullptr;
    QLineEdit* m_txtCaption = nullptr;
    QLineEdit* m_txtFolder = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdHide = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QString m_helpFile;
    int32_t m_helpId = 0;
    int32_t m_browseHelpId = 0;
    int32_t m_mask = 0;
    int16_t m_filterIndex = 0;
    QString m_filter;
    QString m_caption;
    QString m_folder;
    bool m_cancel = false;
    bool m_show = false;
    bool m_changed = false;
    bool m_closingByCode = false;
};
