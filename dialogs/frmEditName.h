#pragma once
// The name editor: asks for the name of one file or folder inside a parent folder,
// for a rename or for an item about to be created, and closes only on a name that
// passes the tests (valid, not taken, not too long) or on Cancel.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;

enum EValidateNameOptions : int32_t { ValidateRenamewv = 0, ValidateNewNamewv = 1 };

class frmEditName : public QDialog {
    Q_OBJECT
public:
    explicit frmEditName(QWidget* parent = nullptr);

    // Shows the window modally; the accepted name, or the empty text when cancelled.
    QString GetValidName(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile = false,
                         int32_t ValidateOption = ValidateRenamewv);
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    void setHelpFile(const QString& f) { m_helpFile = f; }

    // Fills the window for one call without showing it (GetValidName's first steps).
    void Prepare(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile,
                 int32_t ValidateOption);
    QString Name() const { return m_name; }
    QLineEdit* txtName() const { return m_txtName; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void onOk();

    QLineEdit* m_txtName = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QString m_name;
    QString m_parent;
    bool m_isFile = false;
    int32_t m_option = ValidateRenamewv;
    int32_t m_helpId = 0;
    QString m_helpFile;
    bool m_closingByCode = false;
};

// The public face of the name editor.
class EditName {
public:
    QString GetValidName(const QString& NameToEdit, const QString& Path, const QString& Caption, bool bIsFile = false,
                         int32_t ValidateOption = ValidateRenamewv);
    void setHelpContextId2(int32_t id) { m_helpId = id; }
    void setHelpFile(const QString& f) { m_helpFile = f; }

private:
    int32_t m_helpId = 0;
    QString m_helpFile;
};
