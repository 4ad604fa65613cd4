#include "tools/clsUtilityTool.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"

#include <QSettings>
#include <algorithm>
#include <limits>

namespace {

const QString kAppTitle = QStringLiteral("Strovik");

abiUtilityDesktop* g_desktop = nullptr;

int32_t RoundEven(double v)
{
    return platform::RoundToInt32(v);
}

// Twips in one unit of a scale mode, horizontally or vertically.
double TwipsPerUnit(int32_t scale, bool vertical)
{
    switch (scale) {
    case vbPoints: return 20.0;
    case vbPixels: return 15.0;
    case vbCharacters: return vertical ? 240.0 : 120.0;
    case vbInches: return 1440.0;
    case vbMillimeters: return 1440.0 / 25.4;
    case vbCentimeters: return 1440.0 / 2.54;
    case vbTwips:
    case vbUser:
    default: return 1.0;
    }
}

// A control's placement in twips (Qt widgets measure in pixels at 15 twips each).
bool GeometryTwips(const QObject* obj, QRectF& r)
{
    if (!obj)
        return false;
    const QVariant g = obj->property("geometry");
    if (!g.isValid())
        return false;
    const QRect px = g.toRect();
    r = QRectF(px.x() * 15.0, px.y() * 15.0, px.width() * 15.0, px.height() * 15.0);
    return true;
}

QRectF GeometryOrRaise(const QObject* obj)
{
    QRectF r;
    if (!GeometryTwips(obj, r))
        RaiseError(438); // object doesn't support this property or method
    return r;
}

bool IsBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

clsUtilityTool& clsUtilityTool::instance()
{
    static clsUtilityTool tool;
    return tool;
}

void clsUtilityTool::SetDesktop(abiUtilityDesktop* desktop)
{
    g_desktop = desktop;
}

// The lightweight shell utilities this flag stood for are part of the platform here.
bool clsUtilityTool::ShlwapiInstalled() const
{
    return true;
}

int32_t clsUtilityTool::GetCmbID(const abiListControl* Combo) const
{
    try {
        if (!Combo)
            return 0;
        return Combo->ItemData(Combo->ListIndex());
    } catch (...) {
        return 0;
    }
}

void clsUtilityTool::SetCmbID(abiListControl& Combo, const int32_t& CmbID, const bool& bDefToFirstItem) const
{
    int32_t idx;
    try {
        idx = GetCmbIDIndex(&Combo, CmbID, bDefToFirstItem);
    } catch (...) {
        idx = -1;
    }
    Combo.SetListIndex(idx);
}

int16_t clsUtilityTool::GetCmbIDIndex(const abiListControl* Combo, const int32_t& CmbID,
                                      const bool& bDefToFirstItem) const
{
    try {
        if (!Combo)
            return -1;
        const int32_t count = Combo->ListCount();
        const int32_t last = count - 1;
        for (int32_t i = 0; i <= last; ++i) {
            if (Combo->ItemData(i) == CmbID) {
                if (i > std::numeric_limits<int16_t>::max())
                    RaiseError(6);
                return static_cast<int16_t>(i);
            }
        }
        return (bDefToFirstItem && count > 0) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

bool clsUtilityTool::bCheck(const abiCheckControl& chk) const
{
    return chk.Value() == 1;
}

void clsUtilityTool::bCheck(abiCheckControl& chk, bool b) const
{
    chk.SetValue(b ? 1 : 0);
}

bool clsUtilityTool::ArrayIsEmpty(const QVariant& vArray) const
{
    try {
        if (vArray.canConvert<QVariantList>() && vArray.typeId() != QMetaType::QString &&
            vArray.typeId() != QMetaType::QByteArray)
            return vArray.value<QVariantList>().isEmpty();
        return true;
    } catch (...) {
        return true;
    }
}

bool clsUtilityTool::SetTopMostWindow(QObject* hWnd, const bool& bTopMost) const
{
    if (!g_desktop || !hWnd)
        return false;
    return g_desktop->SetTopMost(hWnd, bTopMost);
}

Collection<QString> clsUtilityTool::ParseList(const QString& sTarget, QString sDelims) const
{
    Collection<QString> out;
    clsStringParser parser;
    bool done = false;
    QString field = parser.StrTokEx(sTarget, sDelims, done);
    while (!done) {
        out.Add(field);
        field = parser.StrTokEx(QString(), sDelims, done);
    }
    return out;
}

Collection<QString> clsUtilityTool::SplitEx(const QString& sTarget, QString sDelims) const
{
    if (sTarget.size() > std::numeric_limits<int16_t>::max())
        RaiseError(6);
    Collection<QString> out = ParseList(sTarget, sDelims);
    if (!sTarget.isEmpty() && strcspn(sTarget, sDelims, static_cast<int16_t>(sTarget.size())) > 0)
        out.Add(QString());
    return out;
}

int32_t clsUtilityTool::GetShiftStates() const
{
    return g_desktop ? (g_desktop->KeyModifiers() & 7) : 0;
}

bool clsUtilityTool::IsWinXPorLater() const
{
    return GetOsVersion() >= lcWinXP;
}

OSVersions_wv clsUtilityTool::OsVersionFromRecord(int32_t platformId, int32_t major, int32_t minor)
{
    switch (platformId) {
    case 0: return lcWin31;
    case 1:
        if (major == 4 && minor == 0)
            return lcWin95;
        if (major != 4)
            return lcWin9xUnknown;
        if (minor == 10)
            return lcWin98;
        if (minor == 90)
            return lcWinME;
        return lcWin9xUnknown;
    case 2:
        if (major == 5 && minor == 2)
            return lcWinSvr2003;
        if (major < 5)
            return lcWinNT;
        if (major > 5)
            return lcWinNewVersion;
        if (minor == 1)
            return lcWinXP;
        if (minor == 0)
            return lcWin2000;
        return lcWinNewVersion;
    default: return lcWinNewVersion;
    }
}

// A Linux system answers as a current NT-family version (platform 2, version 10.0).
OSVersions_wv clsUtilityTool::GetOsVersion() const
{
    return OsVersionFromRecord(2, 10, 0);
}

QString clsUtilityTool::RemoveSpaces(QString sTarget) const
{
    try {
        clsStringParser parser;
        const QString blank = QStringLiteral(" ");
        QString out;
        for (QString t = parser.strtok(sTarget, blank); !t.isEmpty(); t = parser.strtok(QString(), blank))
            out += t;
        return out;
    } catch (...) {
        return QString();
    }
}

void clsUtilityTool::SetFoc(QObject* Ctl) const
{
    if (!Ctl)
        return;
    QMetaObject::invokeMethod(Ctl, "setFocus", Qt::DirectConnection);
}

QString clsUtilityTool::StrTokEx(const QString& sTarget, const QString& sDelims, const bool& bFirstTime)
{
    if (bFirstTime && IsBlank(sTarget))
        return QString();
    return strtok(sTarget, sDelims);
}

QString clsUtilityTool::strtok(const QString& sTarget, const QString& sDelims)
{
    return stringscan::NextToken(m_state, sTarget, sDelims, stringscan::kIntegerLimit);
}

int16_t clsUtilityTool::strspn(const QString& sTarget, const QString& sDelims, int16_t iBegin) const
{
    return static_cast<int16_t>(stringscan::SpanOf(sTarget, sDelims, iBegin, stringscan::kIntegerLimit));
}

int16_t clsUtilityTool::strcspn(const QString& sTarget, const QString& sDelims, int16_t iBegin) const
{
    return static_cast<int16_t>(stringscan::SpanUntil(sTarget, sDelims, iBegin, stringscan::kIntegerLimit));
}

QString clsUtilityTool::Strip(QString sTarget, QString sStripChrs, int16_t iBegin) const
{
    if (sTarget.size() > std::numeric_limits<int16_t>::max())
        RaiseError(6);
    if (sTarget.isEmpty())
        return QString();
    if (iBegin < 1)
        RaiseError(5);
    QString out;
    for (int32_t i = iBegin; i <= sTarget.size(); ++i) {
        const QChar c = sTarget.at(i - 1);
        if (!sStripChrs.contains(c, Qt::CaseInsensitive))
            out.append(c);
    }
    return out;
}

bool clsUtilityTool::MouseOver(const QObject* Control, const QObject* hContainer, const int16_t& TwipsPerPixelX,
                               const int16_t& TwipsPerPixelY) const
{
    QPoint p;
    if (!g_desktop || !g_desktop->CursorPosIn(hContainer, p))
        return false;
    const double x = double(p.x()) * TwipsPerPixelX;
    const double y = double(p.y()) * TwipsPerPixelY;
    const QRectF r = GeometryOrRaise(Control);
    return r.left() <= x && x <= r.left() + r.width() && r.top() <= y && y <= r.top() + r.height();
}

namespace {
// The store of "SOFTWARE\company\application\section" under a root: the user's
// or the system's settings of that company and application. Nothing for an
// unknown root or a blank name.
bool OpenSection(ERegistryLocation eRegLoc, const QString& company, const QString& app, const QString& section,
                 QSettings::Scope& scope)
{
    if (eRegLoc == CurrentUserLevel)
        scope = QSettings::UserScope;
    else if (eRegLoc == LocalMachineLevel)
        scope = QSettings::SystemScope;
    else
        return false;
    return !IsBlank(company) && !IsBlank(app) && !IsBlank(section);
}
} // namespace

QString clsUtilityTool::GetSettingExEX(ERegistryLocation eRegLoc, QString sCompanyName, QString sAppName,
                                       QString sSection, QString sItemName, QString sDefault) const
{
    try {
        QSettings::Scope scope;
        if (!OpenSection(eRegLoc, sCompanyName, sAppName, sSection, scope))
            return sDefault;
        const platform::SettingsStore store(sCompanyName, sAppName, scope);
        if (!store.Contains(sSection, sItemName))
            return sDefault;
        QString text = store.Get(sSection, sItemName, sDefault);
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
        return text;
    } catch (...) {
        return sDefault;
    }
}

void clsUtilityTool::SaveSettingExEx(ERegistryLocation eRegLoc, QString sCompanyName, QString sAppName,
                                     QString sSection, QString sItemName, QString sItemValue) const
{
    try {
        QSettings::Scope scope;
        if (!OpenSection(eRegLoc, sCompanyName, sAppName, sSection, scope))
            return;
        platform::SettingsStore(sCompanyName, sAppName, scope).Save(sSection, sItemName, sItemValue);
    } catch (...) {}
}

int16_t clsUtilityTool::GetArrayOpt(abiControlArray& arr, bool bDefToBaseIdx, int16_t IdxIfErr, bool bRaiseError) const
{
    int16_t result = IdxIfErr;
    try {
        const int32_t n = arr.Count();
        for (int32_t pos = 0; pos < n; ++pos)
            if (arr.Value(pos))
                return arr.Index(pos);
        if (bDefToBaseIdx)
            result = n > 0 ? arr.Index(0) : 0;
        else
            result = IdxIfErr;
        modErrors::RaiseObjErrorEx(enuobeNoSelectionFound, kAppTitle, QStringLiteral("No Selection Found"));
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
    }
    return result;
}

int16_t clsUtilityTool::GetMEMenuOpt(abiControlArray& MenuOpts, bool bDefToBaseIdx, int16_t IdxIfErr,
                                     bool bRaiseError) const
{
    return GetArrayOpt(MenuOpts, bDefToBaseIdx, IdxIfErr, bRaiseError);
}

int16_t clsUtilityTool::GetSelOpt(abiControlArray& Opts, bool bDefToBaseIdx, int16_t IdxIfErr, bool bRaiseError) const
{
    return GetArrayOpt(Opts, bDefToBaseIdx, IdxIfErr, bRaiseError);
}

void clsUtilityTool::SetMEMenuOpt(abiControlArray& MenuOpts, int16_t Index, bool bDefToBaseIdx, bool bRaiseError) const
{
    try {
        bool found = false;
        int32_t previous = -1;
        const int32_t n = MenuOpts.Count();
        for (int32_t pos = 0; pos < n; ++pos) {
            if (MenuOpts.Value(pos))
                previous = pos;
            if (MenuOpts.Index(pos) == Index) {
                MenuOpts.SetValue(pos, true);
                found = true;
            } else {
                MenuOpts.SetValue(pos, false);
            }
        }
        if (!found) {
            if (previous >= 0)
                MenuOpts.SetValue(previous, true);
            else if (bDefToBaseIdx && n > 0)
                MenuOpts.SetValue(0, true);
            modErrors::RaiseObjErrorEx(enuobeControlArrayElementDoesNotExist, kAppTitle,
                                       QStringLiteral("Control array element %1 does not exist.").arg(Index));
        }
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
    }
}

void clsUtilityTool::SetComboIndex(abiListControl& Combo, int32_t Index, bool bDefToBaseIdx, bool bRaiseError) const
{
    const int32_t count = Combo.ListCount();
    if (Index >= 0 && Index < count) {
        Combo.SetListIndex(Index);
        return;
    }
    if (Combo.ListIndex() < 0 && count > 0 && bDefToBaseIdx)
        Combo.SetListIndex(0);
    if (bRaiseError)
        RaiseError(enuvbeSubscriptOutOfRange);
}

int32_t clsUtilityTool::GetComboIndex(const abiListControl& Combo, bool bDefToBaseIdx, int16_t IdxIfErr,
                                      bool bRaiseError) const
{
    int32_t result = IdxIfErr;
    try {
        result = Combo.ListIndex();
        if (result < 0) {
            result = bDefToBaseIdx ? 0 : IdxIfErr;
            modErrors::RaiseObjErrorEx(enuobeNoSelectionFound, kAppTitle, QStringLiteral("No Selection Found"));
        }
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
    }
    return result;
}

QString clsUtilityTool::ProperCase(QString& s) const
{
    if (s.isEmpty())
        return QString();
    s.replace(0, 1, s.at(0).toUpper());
    return s;
}

bool clsUtilityTool::HitTest(float Left, float Top, float Width, float Height, float x, float Y) const
{
    const float right = Left + Width;
    const float bottom = Top + Height;
    return Left <= x && x <= right && Top <= Y && Y <= bottom;
}

RECT clsUtilityTool::ScaleRect(const RECT& Rec, int32_t FromScale, int32_t ToScale, const QObject*) const
{
    auto conv = [&](int32_t v, bool vertical) {
        return RoundEven(double(v) * TwipsPerUnit(FromScale, vertical) / TwipsPerUnit(ToScale, vertical));
    };
    return RECT{conv(Rec.Left, false), conv(Rec.Top, true), conv(Rec.Right, false), conv(Rec.Bottom, true)};
}

RECT clsUtilityTool::GetScaledRect(const QObject* RectangularCtl, const int32_t& FromScale, const int32_t& ToScale,
                                   const QObject* Container) const
{
    const QRectF r = GeometryOrRaise(RectangularCtl);
    auto conv = [&](double v, bool vertical) {
        return RoundEven(v * TwipsPerUnit(FromScale, vertical) / TwipsPerUnit(ToScale, vertical));
    };
    (void)Container;
    return RECT{conv(r.left(), false), conv(r.top(), true), conv(r.left() + r.width(), false),
                conv(r.top() + r.height(), true)};
}

float clsUtilityTool::oBottom(const QObject* obj) const
{
    const QRectF r = GeometryOrRaise(obj);
    return float(r.top() + r.height());
}

float clsUtilityTool::oRight(const QObject* obj) const
{
    const QRectF r = GeometryOrRaise(obj);
    return float(r.left() + r.width());
}

void clsUtilityTool::SelectText(QObject* txt) const
{
    if (!txt)
        return;
    if (txt->inherits("QLineEdit") || txt->inherits("QTextEdit") || txt->inherits("QPlainTextEdit"))
        QMetaObject::invokeMethod(txt, "selectAll", Qt::DirectConnection);
}

namespace {
// The filter passes the letters and digits of every script, the blank and backspace.
bool PassesAlphaNum(char32_t c)
{
    return c == 32 || c == 8 || QChar::isLetterOrNumber(c);
}
} // namespace

bool clsUtilityTool::IsAlphaNum(QString sTarget) const
{
    for (const char32_t c : sTarget.toUcs4()) {
        if (!PassesAlphaNum(c)) {
            Ui().Beep();
            return false;
        }
    }
    return true;
}

int16_t clsUtilityTool::AlphaNumFilter(int16_t KeyAscii) const
{
    // The key is a character of the basic plane (held in 16 bits).
    if (PassesAlphaNum(char32_t(uint16_t(KeyAscii))))
        return KeyAscii;
    Ui().Beep();
    return 0;
}

void clsUtilityTool::SetComboHt(abiListControl& Combo, int32_t lHeight, int32_t lTwipsPerPixelX,
                                int32_t lTwipsPerPixelY, bool bRepaint) const
{
    // Each step that fails leaves its value at 0 and the next step still runs.
    auto step = [](auto f) {
        try {
            return f();
        } catch (...) {
            return int32_t(0);
        }
    };
    auto div = [](double a, int32_t b) {
        if (b == 0)
            RaiseError(11);
        return RoundEven(a / b);
    };
    const int32_t x = step([&] { return div(Combo.Left(), lTwipsPerPixelX); });
    const int32_t y = step([&] { return div(Combo.Top(), lTwipsPerPixelY); });
    const int32_t w = step([&] { return div(Combo.Width(), lTwipsPerPixelX); });
    const int32_t h = step([&] { return div(lHeight, lTwipsPerPixelY); });
    try {
        Combo.MoveWindow(x, y, w, h, bRepaint);
    } catch (...) {}
}

void clsUtilityTool::SetComboWd(abiListControl& hWndCombo, int32_t lWidth, int32_t lTwipsPerPixelX) const
{
    if (lTwipsPerPixelX == 0)
        RaiseError(11);
    hWndCombo.SetDroppedWidth(RoundEven(double(lWidth) / lTwipsPerPixelX));
}

bool clsUtilityTool::CopyFilesToClipboard(const QString& file_string, int32_t lDropEffect, bool bRaiseError) const
{
    try {
        QStringList files;
        for (const QString& f : file_string.split(QChar(0)))
            if (!f.isEmpty())
                files.append(f);
        if (!g_desktop)
            return false;
        return g_desktop->SetClipboardFiles(files, lDropEffect);
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
        return false;
    }
}
