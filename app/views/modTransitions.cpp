/*
 * Turns an ini file of slide show transitions into a list and a preview page, and picks the
 * browser that displays it. ReadTransitionCatalog builds the catalogue, and
 * BuildTransitionPreviewPage writes its entries, in order, into an HTML template. Neither opens a
 * page: that goes through TransitionBrowser, which returns what SetTransitionBrowser last stored
 * in the one static pointer behind installed, or a desktop opener when that pointer is null.
 */
#include "app/views/modTransitions.h"

#include "model/clsPropertyIniIOEx.h"
#include "model/clsStartUp.h"
#include "model/clsTransitions.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>
#include <exception>

namespace {

class DesktopBrowser : public abiTransitionBrowser {
public:
    bool available() const override { return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty(); }
    bool open(const QString& sFile, const QRect&) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(sFile));
    }
};

abiTransitionBrowser*& installed()
{
    static abiTransitionBrowser* browser = nullptr;
    return browser;
}

QString escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

} // namespace

QString TransitionKey(const QString& sName)
{
    QString key = sName;
    key.remove(QLatin1Char(' '));
    return key;
}

std::shared_ptr<clsTransitions> ReadTransitionCatalog(const QString& sIniPath)
{
    std::shared_ptr<clsTransitions> catalog;
    {
        ScopedOriginalDefaults original(true);
        catalog = std::make_shared<clsTransitions>();
    }
    // Drops whatever the constructor put in, so that the result holds entries of this ini file
    // alone.
    catalog->Clear();
    clsPropertyIniIOEx store;
    store.setFilename(sIniPath);
    store.setSection(QStringLiteral("Transitions"));
    int count = 0;
    try {
        bool ok = false;
        const int n =
            store.ReadProperty(QStringLiteral("tCount"), Variant(QStringLiteral("0"))).ToString().trimmed().toInt(&ok);
        // A count that is not a number, is negative or is above the limit leaves count at 0, so
        // the catalogue comes back empty.
        if (ok && n > 0 && n <= 32767)
            count = n;
    } catch (const std::exception&) {}
    for (int i = 1; i <= count; ++i) {
        // Caught per entry: a failing read skips that entry and the loop goes on.
        try {
            const QString tran = store.ReadProperty(QStringLiteral("t%1").arg(i), Variant(QString())).ToString();
            const QString name = store.ReadProperty(QStringLiteral("n%1").arg(i), Variant(QString())).ToString();
            if (tran.trimmed().isEmpty() || name.trimmed().isEmpty())
                continue;
            const QString key = TransitionKey(name);
            bool taken = false;
            // "Fade In" gives the key "FadeIn"; a later "fadein" matches it ignoring case and is
            // dropped, so the first entry wins.
            for (const auto& t : *catalog)
                if (t->Key.compare(key, Qt::CaseInsensitive) == 0)
                    taken = true;
            if (!taken)
                catalog->Add(name, tran, key);
        } catch (const std::exception&) {}
    }
    return catalog;
}

QString BuildTransitionPreviewPage(const QString& sTemplate, const clsTransitions& transitions)
{
    QString options;
    bool first = true;
    for (const auto& t : transitions) {
        options += QStringLiteral("<option value=\"") + escaped(t->Tran()) + QStringLiteral("\"") +
                   (first ? QStringLiteral(" selected ") : QString()) + QStringLiteral(">") + escaped(t->Name()) +
                   QStringLiteral("</option>\r\n");
        first = false;
    }
    QString page = sTemplate;
    page.replace(QStringLiteral("<!--@TransitionList-->"), options, Qt::CaseSensitive);
    return page;
}

abiTransitionBrowser& TransitionBrowser()
{
    static DesktopBrowser desktop;
    return installed() ? *installed() : desktop;
}

void SetTransitionBrowser(abiTransitionBrowser* browser)
{
    // Stores the bare pointer without taking ownership, so the browser must outlive its
    // installation.
    installed() = browser;
}
