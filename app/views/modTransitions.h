#pragma once
// The slide show's transition catalogue ("Transitions.ini" in the program's
// "Templates" folder), the preview page built from "TransitionPreview.html", and
// the web browser that shows it.
#include <QRect>
#include <QString>
#include <memory>

class clsTransitions;

// The key of a catalogue entry: its name with every blank removed.
QString TransitionKey(const QString& sName);
// Reads the catalogue: "tCount" entries of "t<i>" (filter text) and "n<i>" (name);
// empty entries and names already taken (blanks not counting) are left out.
std::shared_ptr<clsTransitions> ReadTransitionCatalog(const QString& sIniPath);
// The template with every "<!--@TransitionList-->" replaced by one option line per
// transition (the first selected), names and filter texts entity-encoded.
QString BuildTransitionPreviewPage(const QString& sTemplate, const clsTransitions& transitions);

// Opens a page in the user's web browser.
class abiTransitionBrowser {
public:
    virtual ~abiTransitionBrowser() = default;
    virtual bool available() const = 0;
    // The rectangle (pixels) is where the page should stand; the browser may place it itself.
    virtual bool open(const QString& sFile, const QRect& rect) = 0;
};
// The browser in force (the desktop's opener unless one was installed).
abiTransitionBrowser& TransitionBrowser();
// Installs a browser (tests); nullptr restores the desktop's.
void SetTransitionBrowser(abiTransitionBrowser* browser);
