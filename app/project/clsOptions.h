#pragma once
// The program-wide options of the main program: date and time patterns of the built
// pages, the spelling switches, the automatic backup, saving before a build and the
// start-up choices. One object for the whole run, loaded from the per-user settings
// store (section "Options").
#include <QDateTime>
#include <QString>
#include <cstdint>

class clsOptions {
public:
    // The one options object of the program.
    static clsOptions& instance();

    bool OpenMRUOnStartup() const { return mbOpenMRUOnStartup; }
    void setOpenMRUOnStartup(bool b) { mbOpenMRUOnStartup = b; }
    bool RetainMetaData() const { return mbRetainMetaData; }
    void setRetainMetaData(bool b) { mbRetainMetaData = b; }
    int32_t ProjectDateFmt() const { return mlProjectDateFmt; }
    void setProjectDateFmt(int32_t l) { mlProjectDateFmt = l; }
    int32_t DatePreparedFmt() const { return mlDatePreparedFmt; }
    void setDatePreparedFmt(int32_t l) { mlDatePreparedFmt = l; }
    int32_t DateTakenFmt() const { return mlDateTakenFmt; }
    void setDateTakenFmt(int32_t l) { mlDateTakenFmt = l; }
    int32_t TimeTakenFmt() const { return mlTimeTakenFmt; }
    void setTimeTakenFmt(int32_t l) { mlTimeTakenFmt = l; }
    // The date pattern of a date type: 1 date taken, 2 project date, 3 date prepared.
    QString DateTypeFormatString(int32_t eDateType) const;
    // The pattern of a date-format index 0..10; empty for any other index.
    static QString DateFormatString(int32_t eKVQDateFmt);
    QString TimeTakenFmtString() const;
    // The pattern of a time-format index 0..3; empty for any other index.
    static QString TimeFmtString(int32_t eKVQTimeFmt);
    bool SpellUseCustDict() const { return mbSpellUseCustDict; }
    void setSpellUseCustDict(bool b) { mbSpellUseCustDict = b; }
    bool SpellIgnoreInternetAndFileAddresses() const { return mbSpellIgnoreInternetAndFileAddresses; }
    void setSpellIgnoreInternetAndFileAddresses(bool b) { mbSpellIgnoreInternetAndFileAddresses = b; }
    bool SpellIgnoreAllCaps() const { return mbSpellIgnoreAllCaps; }
    void setSpellIgnoreAllCaps(bool b) { mbSpellIgnoreAllCaps = b; }
    int32_t SpellWordsWithNumbers() const { return mlSpellWordsWithNumbers; }
    void setSpellWordsWithNumbers(int32_t l) { mlSpellWordsWithNumbers = l; }
    int32_t ProjectSaveOptions() const { return mlProjectSaveOptions; }
    void setProjectSaveOptions(int32_t l) { mlProjectSaveOptions = l; }
    int32_t AutoBackupInterval() const { return mlAutoBackupInterval; }
    void setAutoBackupInterval(int32_t l) { mlAutoBackupInterval = l; }
    bool AutoBackupEnabled() const { return mbAutoBackupEnabled; }
    void setAutoBackupEnabled(bool b) { mbAutoBackupEnabled = b; }
    bool MaximizeOnStartUp() const { return mbMaximizeOnStartUp; }
    void setMaximizeOnStartUp(bool b) { mbMaximizeOnStartUp = b; }
    // Writes every option to the settings store; never fails.
    void SaveSettings();
    // Reads every option from the settings store; a text that does not convert leaves
    // its field as it was; never fails.
    void GetSettings();

    // The application name under which the options are stored (the program's title).
    static QString AppTitle();

private:
    bool mbOpenMRUOnStartup = false;
    bool mbRetainMetaData = false;
    int32_t mlProjectDateFmt = 0;
    int32_t mlDatePreparedFmt = 0;
    int32_t mlDateTakenFmt = 0;
    int32_t mlTimeTakenFmt = 0;
    bool mbSpellUseCustDict = false;
    bool mbSpellIgnoreInternetAndFileAddresses = false;
    bool mbSpellIgnoreAllCaps = false;
    int32_t mlSpellWordsWithNumbers = 0;
    int32_t mlProjectSaveOptions = 0;
    int32_t mlAutoBackupInterval = 0;
    bool mbAutoBackupEnabled = false;
    bool mbMaximizeOnStartUp = false;
};

// Writes a date-time with one of the option patterns ("ddd, dd-mmm-yyyy", "Hh:Nn:Ssam/pm",
// ...): d, m, y, h, n, s runs and "am/pm" (letters without regard to case), "/" the
// user's date separator, ":" the user's time separator, anything else as it stands.
// A date-time that is not valid gives an empty text.
QString FormatDatePattern(const QDateTime& dt, const QString& sPattern);
// The locale's named formats "General Date" (date, and the time unless it is midnight)
// and "Long Date".
QString FormatGeneralDate(const QDateTime& dt);
QString FormatLongDate(const QDateTime& dt);
