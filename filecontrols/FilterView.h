#pragma once
// FilterView: the file-type filter of the file dialogs. The caller hands it a filter
// string of description and extension-list pairs, all joined by "|"; the control
// lists the descriptions, keeps each entry's extension list, can put an "All
// Supported Files" entry first, and raises Change when the user picks an entry.
#include "filecontrols/PelloryTypes.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QComboBox;

class FilterView : public QWidget {
    Q_OBJECT
public:
    explicit FilterView(QWidget* parent = nullptr);

    int16_t FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int16_t i);
    // The first entry whose extension list equals sFilter (letter case ignored); 0 when none does.
    int16_t IndexOfFilter(const QString& sFilter) const;
    // The first extension of the selected entry in lower case ("jpg"); empty for "*.*".
    QString SelSaveType() const;
    // The selected entry's extension list as wildcard patterns ("*.JPG;*.JPEG").
    QString VBFilter() const;
    // The extension list of the selected entry; empty when none is selected.
    QString Filter() const;
    void setFilter(const QString& s);
    void setFileFilterFlag(int32_t flags) { m_flags = flags; }
    QString AllSupportedFmts() const { return m_allSupported; }
    void WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId);
    void StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId);
    bool bWhatsThisHelp() const { return m_whatsThisMode; }
    void setbWhatsThisHelp(bool b);

    QComboBox* combo() const { return m_combo; }
    // The extension list of each entry, in entry order.
    QStringList extensionTable() const { return m_table; }

    // The list's own size: a layout gives the control room for its widest entry.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetDefaultFilter();
    void onActivated(int index);
    QString selectedList() const;

    QComboBox* m_combo = nullptr;
    int16_t m_filterIndex = 0;
    int32_t m_flags = 0;
    QStringList m_table;
    QString m_allSupported = QStringLiteral("*.*");
    QString m_stdHelpFile;
    QString m_whatsThisHelpFile;
    bool m_whatsThisMode = false;
};
