#pragma once
// The utility tool: small operations that the forms repeat everywhere (list, combo,
// menu and option-button helpers, window and mouse tests, text helpers, facts about
// the system, settings under a company/application/section path, the clipboard's
// file list), plus the tokenizer routines whose state the whole program shares.
//
// The library links Qt Core only. Controls are reached through the small adapter
// interfaces below; the visual tools library provides the adapters for Qt widgets
// and installs the desktop services (mouse, keyboard, clipboard, window order).
#include "platform/core/Collection.h"
#include "tools/clsStringParser.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

// What the utility tool needs of a combo box or list box.
class abiListControl {
public:
    virtual ~abiListControl() = default;
    virtual int32_t ListIndex() const = 0;    // -1 for no selection
    virtual void SetListIndex(int32_t i) = 0; // -1 clears the selection
    virtual int32_t ListCount() const = 0;
    virtual int32_t ItemData(int32_t i) const = 0; // raises 381 for a position outside the list
    // Placement in the form's units (twips).
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual int32_t Width() const = 0;
    // Moves the control's window, in pixels; for a combo box the height is that of
    // the closed box plus its drop-down list.
    virtual void MoveWindow(int32_t x, int32_t y, int32_t cx, int32_t cy, bool bRepaint) = 0;
    // The minimum width of a combo box's drop-down list, in pixels.
    virtual void SetDroppedWidth(int32_t cx) = 0;
};

// A check box: 0 unchecked, 1 checked, 2 grayed.
class abiCheckControl {
public:
    virtual ~abiCheckControl() = default;
    virtual int16_t Value() const = 0;
    virtual void SetValue(int16_t v) = 0;
};

// A control array of menu items (value = Checked) or option buttons (value = selected),
// walked by position in ascending Index order.
class abiControlArray {
public:
    virtual ~abiControlArray() = default;
    virtual int32_t Count() const = 0;
    virtual int16_t Index(int32_t pos) const = 0;
    virtual bool Value(int32_t pos) const = 0;
    virtual void SetValue(int32_t pos, bool b) = 0;
};

// The desktop facilities that need the GUI: installed by the visual tools library.
// Without them the members that use them give their neutral answers.
class abiUtilityDesktop {
public:
    virtual ~abiUtilityDesktop() = default;
    // Mouse pointer position in pixels of the widget `container`'s client area.
    virtual bool CursorPosIn(const QObject* container, QPoint& pos) = 0;
    // Sum of 1 Shift, 2 Ctrl, 4 Alt held now.
    virtual int32_t KeyModifiers() = 0;
    // Puts a list of files on the clipboard (1 copy, 2 move); false when it could not.
    virtual bool SetClipboardFiles(const QStringList& files, int32_t dropEffect) = 0;
    // Moves a window into or out of the topmost band; false when it is no window.
    virtual bool SetTopMost(QObject* window, bool bTopMost) = 0;
};

enum OSVersions_wv : int32_t {
    lcWin31 = 1,
    lcWin9xUnknown = 2,
    lcWin95 = 3,
    lcWin98 = 4,
    lcWinME = 5,
    lcWinNT = 6,
    lcWin2000 = 7,
    lcWinXP = 8,
    lcWinSvr2003 = 9,
    lcWinNewVersion = 10,
};

enum ERegistryLocation : int32_t {
    LocalMachineLevel = 0,
    CurrentUserLevel = 1,
};

// Scale modes of the forms runtime used by ScaleRect.
enum EScaleModes : int32_t {
    vbUser = 0,
    vbTwips = 1,
    vbPoints = 2,
    vbPixels = 3,
    vbCharacters = 4,
    vbInches = 5,
    vbMillimeters = 6,
    vbCentimeters = 7,
};

struct RECT {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const RECT&) const = default;
};

class clsUtilityTool {
public:
    static clsUtilityTool& instance();

    // Installs the desktop services (the caller keeps ownership); nullptr removes them.
    static void SetDesktop(abiUtilityDesktop* desktop);

    bool ShlwapiInstalled() const;
    int32_t GetCmbID(const abiListControl* Combo) const;
    void SetCmbID(abiListControl& Combo, const int32_t& CmbID, const bool& bDefToFirstItem = false) const;
    int16_t GetCmbIDIndex(const abiListControl* Combo, const int32_t& CmbID, const bool& bDefToFirstItem = false) const;
    bool bCheck(const abiCheckControl& chk) const;
    void bCheck(abiCheckControl& chk, bool b) const;
    bool ArrayIsEmpty(const QVariant& vArray) const;
    template <class T>
    bool ArrayIsEmpty(const std::vector<T>& vArray) const
    {
        return vArray.empty();
    }
    bool SetTopMostWindow(QObject* hWnd, const bool& bTopMost) const;
    Collection<QString> ParseList(const QString& sTarget, QString sDelims) const;
    Collection<QString> SplitEx(const QString& sTarget, QString sDelims) const;
    int32_t GetShiftStates() const;
    bool IsWinXPorLater() const;
    OSVersions_wv GetOsVersion() const;
    QString RemoveSpaces(QString sTarget) const;
    void SetFoc(QObject* Ctl) const;
    QString StrTokEx(const QString& sTarget, const QString& sDelims, const bool& bFirstTime = true);
    QString strtok(const QString& sTarget, const QString& sDelims);
    int16_t strspn(const QString& sTarget, const QString& sDelims, int16_t iBegin) const;
    int16_t strcspn(const QString& sTarget, const QString& sDelims, int16_t iBegin) const;
    QString Strip(QString sTarget, QString sStripChrs, int16_t iBegin = 1) const;
    bool MouseOver(const QObject* Control, const QObject* hContainer, const int16_t& TwipsPerPixelX,
                   const int16_t& TwipsPerPixelY) const;
    QString GetSettingExEX(ERegistryLocation eRegLoc, QString sCompanyName, QString sAppName, QString sSection,
                           QString sItemName, QString sDefault = {}) const;
    void SaveSettingExEx(ERegistryLocation eRegLoc, QString sCompanyName, QString sAppName, QString sSection,
                         QString sItemName, QString sItemValue) const;
    int16_t GetMEMenuOpt(abiControlArray& MenuOpts, bool bDefToBaseIdx = true, int16_t IdxIfErr = 0,
                         bool bRaiseError = true) const;
    void SetMEMenuOpt(abiControlArray& MenuOpts, int16_t Index, bool bDefToBaseIdx = true,
                      bool bRaiseError = true) const;
    int16_t GetSelOpt(abiControlArray& Opts, bool bDefToBaseIdx = true, int16_t IdxIfErr = 0,
                      bool bRaiseError = true) const;
    void SetComboIndex(abiListControl& Combo, int32_t Index, bool bDefToBaseIdx = true, bool bRaiseError = true) const;
    int32_t GetComboIndex(const abiListControl& Combo, bool bDefToBaseIdx = true, int16_t IdxIfErr = 0,
                          bool bRaiseError = true) const;
    QString ProperCase(QString& s) const;
    bool HitTest(float Left, float Top, float Width, float Height, float x, float Y) const;
    RECT ScaleRect(const RECT& Rec, int32_t FromScale, int32_t ToScale, const QObject* Container = nullptr) const;
    RECT GetScaledRect(const QObject* RectangularCtl, const int32_t& FromScale, const int32_t& ToScale,
                       const QObject* Container = nullptr) const;
    float oBottom(const QObject* obj) const;
    float oRight(const QObject* obj) const;
    void SelectText(QObject* txt) const;
    bool IsAlphaNum(QString sTarget) const;
    int16_t AlphaNumFilter(int16_t KeyAscii) const;
    void SetComboHt(abiListControl& Combo, int32_t lHeight, int32_t lTwipsPerPixelX, int32_t lTwipsPerPixelY,
                    bool bRepaint = true) const;
    void SetComboWd(abiListControl& hWndCombo, int32_t lWidth, int32_t lTwipsPerPixelX) const;
    bool CopyFilesToClipboard(const QString& file_string, int32_t lDropEffect, bool bRaiseError = false) const;

    // The version decision of GetOsVersion for a platform id and a major and minor
    // version. On Linux the system counts as a new NT-family version.
    static OSVersions_wv OsVersionFromRecord(int32_t platformId, int32_t major, int32_t minor);

private:
    clsUtilityTool() = default;
    int16_t GetArrayOpt(abiControlArray& arr, bool bDefToBaseIdx, int16_t IdxIfErr, bool bRaiseError) const;

    // Tokenizer state of strtok, shared by every caller in the program.
    stringscan::TokenizerState m_state;
};
