// The home page, the disc extras and the folder operations every output uses.
#include "app/generator/GenModelAdapter.h"
#include "app/generator/clsGenerate.h"

#include "app/shell/modOutputTree.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shell/modValueFile.h"
#include "common/modProjectStats.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/clsOrviFileTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Callers append a file name straight to the result, so it has to end with a separator.
QString prepared(const QString& s)
{
    return clsFileTool::instance().PreparePath(s);
}

// Throws the error and catches it again, so a caller gets the description that belongs to a number
// without an exception leaving this function.
NumberedError errorOf(int32_t number, const QString& description = {})
{
    try {
        RaiseError(number, QString(), description);
    } catch (const NumberedError& e) {
        return e;
    }
}

// Removes one entry; a symbolic link goes itself and a folder with what it holds.
void removeEntry(const QString& path)
{
    // With an error code, remove_all reports failures here instead of throwing its own exception
    // type, which the callers do not catch. A path that does not exist is no error. When it fails
    // midway, what was already deleted stays deleted.
    std::error_code ec;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ec);
    if (ec)
        modErrors::RaiseErrno(ec.value(), path);
}

// True when both paths name one existing file or folder.
bool sameEntry(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The canonical path resolves links and is empty for a missing entry. The test for empty keeps
    // two missing paths from counting as the same.
    const QString ca = QFileInfo(QDir::cleanPath(a)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(QDir::cleanPath(b)).canonicalFilePath();
}

// Copies a file through the atomic writer (the old file is replaced whole, never
// truncated or written through a link); raises the file error met.
void copyFileOver(const QString& src, const QString& dst)
{
    // A folder or a missing source is reported as not found before the target is touched. A link
    // to a file passes, as isFile follows it.
    if (!QFileInfo(src).isFile())
        modErrors::RaiseErrno(ENOENT, src);
    // The result is 0, an errno value or kSourceChanged. The last has its own error and is tested
    // first, as it must not be turned into an errno text. The remaining errors name the target.
    const int err = platform::CopyFileAtomic(src, dst);
    if (err == platform::kSourceChanged)
        platform::RaiseChangedWhileRead(src);
    if (err != 0)
        modErrors::RaiseErrno(err, dst);
}
} // namespace

// Empty without a project. The checks below rely on this and refuse each folder when there is no
// root.
QString clsGenerate::CanonicalOutputRoot() const
{
    return mclsProject ? OutputTreeRoot(mclsProject->HomePage.OutFolder) : QString();
}

// The root itself does not count as inside; CheckOutputFolder is the test that accepts it too.
bool clsGenerate::IsInsideOutputRoot(const QString& sFolder) const
{
    return IsRealFolderInside(sFolder, CanonicalOutputRoot());
}

// The strict test, used before clearing a folder: it raises error 70 for the output root as well
// as for folders elsewhere.
void clsGenerate::CheckInsideOutputRoot(const QString& sFolder) const
{
    if (!IsInsideOutputRoot(sFolder))
        RaiseError(70, QString(),
                   QStringLiteral("The folder is not inside the project's output folder '") +
                       (mclsProject ? mclsProject->HomePage.OutFolder : QString()) + QLatin1Char('\''));
}

// The test before writing: the output root or a real folder inside it passes, and anything else
// raises error 70.
void clsGenerate::CheckOutputFolder(const QString& sFolder) const
{
    const QString root = CanonicalOutputRoot();
    // The trailing slash goes first, because a path ending in one stands for the target of a link
    // and not for the link itself.
    const QString named = UnslashedPath(sFolder);
    // The root is compared by canonical path, so another spelling of the same folder passes too.
    // An empty root matches nothing.
    const bool isRoot = !root.isEmpty() && IsRealFolder(named) && QFileInfo(named).canonicalFilePath() == root;
    if (!isRoot && !IsInsideOutputRoot(sFolder))
        RaiseError(70, QString(),
                   QStringLiteral("The folder '") + sFolder +
                       QStringLiteral("' is no real folder inside the project's output folder '") +
                       (mclsProject ? mclsProject->HomePage.OutFolder : QString()) + QLatin1Char('\''));
}

// Name and folder must both pass. The name comes first, so a bad name is reported even when the
// folder is fine.
void clsGenerate::CheckOutputFile(const QString& sPath) const
{
    const QFileInfo file(sPath);
    if (!IsPlainFileName(file.fileName()))
        RaiseError(70, QString(),
                   QStringLiteral("The file '") + sPath +
                       QStringLiteral("' is no plain file name inside the project's output folder '") +
                       (mclsProject ? mclsProject->HomePage.OutFolder : QString()) + QLatin1Char('\''));
    CheckOutputFolder(file.path());
}

// Records an output so that the later clean-up keeps it. Lookups compare plain strings, so the
// path is stored without a trailing slash and must be looked up in that same form. Marking a
// folder also covers what lies in it, see ClearOutputFolder. For "/out/Flex/a.js" the folders
// "/out/Flex" and "/out" are noted. The loop stops at the first folder already known, since those
// above it were added together with it.
void clsGenerate::Produced(const QString& sPath)
{
    const QString path = UnslashedPath(sPath);
    m_produced.insert(path);
    // Each folder above it, so that a folder holding new output is kept too.
    for (QString p = QFileInfo(path).path(); p.size() > 1 && !m_producedFolders.contains(p); p = QFileInfo(p).path())
        m_producedFolders.insert(p);
}

// Meant to run after the new output has been made and recorded: it removes only what this build
// did not produce.
void clsGenerate::RemoveStaleFiles(const QString& sFolder, const QString& sName)
{
    ClearOutputFolder(sFolder, sName, true);
}

// Empties the folder whatever this build has recorded, so it belongs before the new output is
// written.
void clsGenerate::DeleteOldFiles(const QString& sFolder, const QString& sName)
{
    ClearOutputFolder(sFolder, sName, false);
}

// Removes the direct entries of a folder inside the output root. Failures are logged and not
// passed on, so the build continues; the first entry that cannot be removed ends the loop and the
// ones after it stay.
void clsGenerate::ClearOutputFolder(const QString& sFolder, const QString& sName, bool bKeepProduced)
{
    const clsFileTool& ft = clsFileTool::instance();
    // Nothing to clear is no error and leaves no message.
    if (sFolder.isEmpty() || !ft.DirExists(sFolder))
        return;
    try {
        // Never the output root itself: only a folder strictly inside it is cleared.
        CheckInsideOutputRoot(sFolder);
        // The separator at the end lets the entry names be appended directly below.
        const QString folder = prepared(sFolder);
        // A folder copied whole by this build keeps all it holds.
        for (QString p = UnslashedPath(folder); bKeepProduced && p.size() > 1; p = QFileInfo(p).path())
            if (m_produced.contains(p))
                return;
        // Hidden brings in dot files, and System brings in links whose target is gone, which Qt
        // would otherwise leave out. The list is complete before the first deletion.
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& e : entries) {
            const QString path = UnslashedPath(folder + e);
            // A folder is kept as a whole once it holds something new: with "Flex/a.js" produced,
            // "Flex" stays with all its contents, since the loop does not descend into it.
            if (!bKeepProduced || (!m_produced.contains(path) && !m_producedFolders.contains(path)))
                removeEntry(folder + e);
        }
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Couldn't delete old '") + sName + QStringLiteral("' files from '") + sFolder +
                        QStringLiteral("' -- ") + e.Description() +
                        (bKeepProduced ? QStringLiteral(". (RemoveStaleFiles)") : QStringLiteral(". (DeleteOldFiles)")),
                    2, true);
    }
}

// Copies a folder into the destination under its own name or, with bFilesOnly, just the files
// directly in it. Returns false after logging when a check or the copy raises an error.
bool clsGenerate::CopyFolder(const QString& sSrc, const QString& sDest, const QString& sName, bool bFilesOnly,
                             bool bIncludeSubFolders)
{
    try {
        // Comes before links are removed or anything is recorded, so a refused destination is left
        // untouched.
        CheckOutputFolder(sDest);
        // What the copy puts into the destination: the source folder itself, or what it holds.
        const QStringList names = bFilesOnly ? QDir(sSrc).entryList(QDir::Files | QDir::Hidden | QDir::System)
                                             : QStringList{QFileInfo(UnslashedPath(sSrc)).fileName()};
        // Copying "/res/Flex" to "/out/WebSite" gives the one name "Flex" and so the target
        // "/out/WebSite/Flex". With bFilesOnly each file gets a target of its own.
        for (const QString& n : names) {
            const QString target = prepared(sDest) + n;
            // A link in the copy's way goes itself: the copy never writes through it.
            if (QFileInfo(target).isSymLink() && ::unlink(QFile::encodeName(target).constData()) != 0)
                modErrors::RaiseErrno(errno, target);
            // Recorded before the copy runs, so that older files at the target survive the
            // clean-up even if the copy fails.
            Produced(target);
        }
        // Without a main window the copy gets 0 as its window handle.
        return CopyFolderFiles(sSrc, sDest, mfrmMain ? mfrmMain->hWnd() : 0, bFilesOnly, bIncludeSubFolders);
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not copy the '") + sName + QStringLiteral("' resources folder '") + sSrc +
                        QStringLiteral("' -- ") + e.Description() + QStringLiteral(". (CopyFolder)"),
                    2, true);
        return false;
    }
}

// Clears away an older home page. It has to run after GenHomePage, because it tells old from new
// by what that build recorded.
void clsGenerate::DeleteHomePageFiles(const ::GenHomePage& cHomePage)
{
    const QString page = prepared(cHomePage.OutFolder) + cHomePage.OutFilename;
    // A custom page taken from the built site itself (an edited "index.html" and its
    // "WebSite" folder) is the user's own file: it is kept, never deleted.
    const bool custom = cHomePage.HomePageIsCustom;
    // What this build wrote of the home page stays; the rest of the old one goes.
    if (!(custom && sameEntry(cHomePage.InResourceFolder, cHomePage.OutResourceFolder)))
        RemoveStaleFiles(cHomePage.OutResourceFolder, QStringLiteral("HomePage"));
    // exists follows links and reports false for one whose target is gone, so isSymLink is asked
    // as well. Nothing is deleted when no page is there, when the page is the user's own custom
    // source, or when this build has just written it.
    const QFileInfo fi(page);
    if ((!fi.exists() && !fi.isSymLink()) || (custom && sameEntry(cHomePage.InFullPath, page)) ||
        m_produced.contains(QDir::cleanPath(page)))
        return;
    // Without a resolvable output root there is no telling where the page lies, so it stays.
    if (CanonicalOutputRoot().isEmpty())
        return;
    QFile f(page);
    // On a link this removes the link and not the file it points to. A folder sitting at the
    // page's path cannot be removed this way and is reported with error 75 instead of 70.
    if (!f.remove()) {
        const int32_t number = fi.isDir() ? 75 : 70;
        WriteOutLog(QStringLiteral("Couldn't delete HomePage files from '") + cHomePage.OutFolder +
                        QStringLiteral("' -- ") + StandardErrorText(number) + QStringLiteral(". (DeleteHomePageFiles)"),
                    2, true);
    }
}

// Makes the home page in one of three ways: copied from the user's own page, written from the
// default text when some page output is on, or not at all. Each step logs its own failure and the
// next still runs. It must come before WriteDiscExtras, which stores the flag word and the project
// state set here.
void clsGenerate::GenHomePage()
{
    ::GenHomePage& hp = mclsProject->HomePage;
    const QString outFullPath = prepared(hp.OutFolder) + hp.OutFilename;
    if (hp.HomePageIsCustom) {
        // The lowest bit says that the home page is a custom one. Both other branches clear it and
        // leave the remaining bits as they are.
        mlRecoveryFlags |= 1;
        // A page that already is the target is not copied onto itself. It is then not recorded as
        // produced either, which is why DeleteHomePageFiles makes the same comparison before
        // deleting.
        if (!sameEntry(hp.InFullPath, outFullPath))
            copyHomePageFile(hp.InFullPath, outFullPath, QStringLiteral("Custom-HomePage"));
        // The resource folder is optional. It is copied as a whole into the output folder and
        // keeps its own name there.
        if (!hp.InResourceFolder.isEmpty() && clsFileTool::instance().DirExists(hp.InResourceFolder) &&
            !sameEntry(hp.InResourceFolder, hp.OutResourceFolder))
            CopyFolder(hp.InResourceFolder, hp.OutFolder, QStringLiteral("Custom-HomePage"), false, true);
    } else if (mbAnyPageOutputEnabled) {
        mlRecoveryFlags &= ~1;
        WriteTextFile(GetDefaultHomePage(), outFullPath, QStringLiteral("Default-HomePage"));
        // Created before the copy, since CopyFolder accepts only a real folder as its destination.
        CreateHomePageResourceFolder(hp.OutResourceFolder, QStringLiteral("Default-HomePage"));
        CopyFolder(hp.DefaultResourceFolder, hp.OutResourceFolder, QStringLiteral("Default-HomePage"), false, true);
    } else {
        mlRecoveryFlags &= ~1;
    }
    // The page's change mark is handed over to the project, so that WriteDiscExtras can save it
    // with the project.
    if (hp.IsDirty) {
        hp.IsDirty = false;
        mbProjectIsDirty = true;
    }
}

// Checks the target's folder, copies, then records the page. An error ends up in the log and the
// build goes on.
void clsGenerate::copyHomePageFile(const QString& sSrc, const QString& sTarget, const QString& sName)
{
    try {
        CheckOutputFolder(QFileInfo(sTarget).path());
        copyFileOver(sSrc, sTarget);
        Produced(sTarget);
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not copy the '") + sName + QStringLiteral("' file '") + sSrc +
                        QStringLiteral("' -- ") + e.Description() + QStringLiteral(". (copyHomePageFile)"),
                    2, true);
    }
}

void clsGenerate::CreateHomePageResourceFolder(const QString& sFolder, const QString& sName)
{
    bool ok = false;
    try {
        // The parent is checked and not the folder itself, which may not exist yet.
        CheckOutputFolder(QFileInfo(UnslashedPath(sFolder)).path());
        // The folder is not emptied first: its files are replaced one by one as the
        // copy makes them, and what this build did not make goes afterwards
        // (DeleteHomePageFiles), so a copy that fails (a full disc) keeps the old ones.
        ok = clsOrviFileTool::instance().CreateFolderExxx(sFolder, QString(), mfrmMain ? mfrmMain->hWnd() : 0,
                                                          DoNotRemoveFolderOrContents, false, false, true, QString(),
                                                          mclsProject->HomePage.OutFolder);
    } catch (const NumberedError&) {
        ok = false;
    }
    // A false result and a raised error both end here and are logged with the text of error 17.
    if (!ok)
        WriteOutLog(QStringLiteral("Could not create the '") + sName + QStringLiteral("' resource folder '") + sFolder +
                        QStringLiteral("' -- ") + errorOf(17).Description() + QStringLiteral(". (copyHomePageFile)"),
                    2, true);
}

// Writes the text as UTF-8 with a line end added, so callers leave the last line open. Returns
// true only once the file is in place; otherwise the error is logged and the result is false.
bool clsGenerate::WriteTextFile(const QString& sText, const QString& sPath, const QString& sName)
{
    try {
        CheckOutputFolder(QFileInfo(sPath).path());
        platform::AtomicFileWriter f(sPath, platform::Remakeable);
        // The folder was checked above, so what fails here concerns the file itself, such as
        // missing rights.
        if (const int err = f.Open())
            modErrors::RaiseErrno(err, sPath);
        int err = f.Write((sText + CRLF).toUtf8());
        // Committed only after a complete write, so a failed write leaves the old file in place.
        // The variable keeps the first error met.
        if (err == 0)
            err = f.Commit();
        // A full disc and a used-up quota both become error 61, other write errors 57.
        if (err != 0)
            RaiseError(err == ENOSPC || err == EDQUOT ? 61 : 57);
        Produced(sPath);
        return true;
    } catch (const NumberedError& e) {
        Produced(sPath); // the last good file of that name stays
        LogWriteError(QStringLiteral("Couldn't write the ") + sName + QStringLiteral(" file to disk: ") + sPath +
                      QStringLiteral(" - ") + e.Description() + QStringLiteral(" (") + QString::number(e.Number()) +
                      QStringLiteral(")"));
        return false;
    }
}

// Builds the page as one string, top to bottom. Which sections appear depends on the outputs
// switched on in the project. Links are relative to the output folder, so the page works only from
// there. Texts typed by the user go through EncodeHtml, as a "<" in a title would otherwise be
// read as markup.
QString clsGenerate::GetDefaultHomePage() const
{
    const GenProjectData& p = *mclsProject;
    const ::GenHomePage& hp = p.HomePage;
    const bool recs = hp.ShowBrowserRecs;
    // Gives the requirement notes, or an empty string when they are switched off, so the lines
    // below need no test of their own.
    auto suffix = [&](const char* s) { return recs ? QString::fromUtf8(s) : QString(); };
    QString h;
    auto line = [&](const QString& s) { h += s + CRLF; };
    // Added without a line end, so the comment that follows stands on the same line as the
    // document type.
    h += QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                        "\"http://www.w3.org/TR/html4/loose.dtd\">");
    // Internet Explorer treats a local page with this mark like one from the Internet zone. The
    // number is the length of the address after it: "about:internet" has 14 characters.
    line(QStringLiteral("<!-- saved from url=(0014)about:internet -->"));
    line(QStringLiteral("<html lang=\"en\">"));
    line(QStringLiteral("<head>"));
    line(QStringLiteral("<meta charset=\"utf-8\">"));
    line(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    line(QStringLiteral("<meta name=\"generator\" Content=\"Tessaly\">"));
    line(QStringLiteral("<title>") + EncodeHtml(p.ProjectTitleDisplay) + QStringLiteral("</title>"));
    line(QStringLiteral(
        "<script type=\"text/javascript\" language=\"JavaScript\" src=\"WebSite/Resources/tools.js\"></script>"));
    line(QStringLiteral(
        "<script type=\"text/javascript\" language=\"JavaScript\" src=\"WebSite/Resources/popup.js\"></script>"));
    line(QStringLiteral("<script type=\"text/javascript\" language=\"JavaScript\">"));
    // The comment marks hide the script from browsers that know no scripts; the closing one starts
    // with "//" so that the script itself skips it.
    line(QStringLiteral("<!--"));
    // Uses the tools object, so tools.js has to be loaded before this runs. The id must match that
    // of the div further down.
    line(QStringLiteral("function centerFrame() {tools.centerElem(\"framewrap\",3);};"));
    line(QStringLiteral("window.onresize = centerFrame;"));
    line(QStringLiteral("window.onload = centerFrame;"));
    line(QStringLiteral("//-->"));
    line(QStringLiteral("</script>"));
    line(QStringLiteral("<style type=\"text/css\">"));
    line(QStringLiteral("<!--"));
    line(QStringLiteral("a:link {color:#4F4F4F;}"));
    line(QStringLiteral("a:visited {color:#4F4F4F;}"));
    line(QStringLiteral("a:active {color:#4F4F4F;}"));
    line(QStringLiteral("a:hover {color:#0000FF;}"));
    line(QStringLiteral(".frame {border-top:1px solid #4F4F4F;border-right:2px solid #4F4F4F;border-bottom:2px solid "
                        "#4F4F4F;border-left:1px solid #4F4F4F;padding:22px;text-align:left;margin:8px 6px 8px "
                        "6px;background-color:#FFFFFD;overflow-wrap:break-word;}"));
    line(QStringLiteral(".projectdesc{font-family:Arial,Helvetica,sans-serif;color:#4F4F4F;font-size:12pt;}"));
    line(QStringLiteral(
        ".projecttitle{font-family:Arial,Helvetica,sans-serif;color:#4F4F4F;font-size:16pt;font-weight:bold;}"));
    line(QStringLiteral("li{list-style:disc inside}"));
    line(QStringLiteral(".hptext{font-family:Arial,Helvetica,sans-serif;color:#4F4F4F;font-size:12pt;}"));
    line(QStringLiteral(
        ".requirements,.projectdates{font-family:Arial,Helvetica,sans-serif;color:#4F4F4F;font-size:7pt;}"));
    line(QStringLiteral("-->"));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("</head>"));
    line(QStringLiteral("<body>"));
    line(QStringLiteral("<script type=\"text/javascript\" language=\"JavaScript\" "
                        "src=\"WebSite/Resources/ssviewmetrics.js\"></script>"));
    line(QStringLiteral("<div align=\"center\">"));
    // At most 560 pixels wide: a narrower window (a phone) gets the whole frame at its width.
    line(QStringLiteral("<div id=\"framewrap\" style=\"width:100%;max-width:560px;\">"));
    line(QStringLiteral("<div class=\"frame\">"));
    line(QStringLiteral("<span class=\"projecttitle\">") + EncodeHtml(p.ProjectTitleDisplay) +
         QStringLiteral("</span>"));
    line(QStringLiteral(
        "<table class=\"projectdesc\" border=\"0\" style=\"width:100%;max-width:500px;\"><tr><td align=\"left\">"));
    // A description is followed by two breaks. Without one, a title still gets a single break, and
    // with neither the cell stays empty.
    if (!p.ProjectDesc.trimmed().isEmpty())
        line(EncodeHtml(p.ProjectDesc) + QStringLiteral("<br><br>"));
    else if (!p.ProjectTitleDisplay.trimmed().isEmpty())
        line(QStringLiteral("<br>"));
    line(QStringLiteral("</td></tr></table>"));
    line(QStringLiteral("<table border=\"0\"><tr><td class=\"hptext\" align=\"left\">"));
    if (p.SlideShow.UseTemplate) {
        line(QStringLiteral("<b><u>Slideshows:</u></b>"));
        // With scripts on, the click opens the viewer and "return false" keeps the browser from
        // following the link. Without them, the link leads to the page saying that a script is
        // required.
        line(QStringLiteral(
                 "<li><a href=\"WebSite/Resources/script_required.html\" onclick=\"pageViewer('Flex/index.html'); "
                 "return false\">SlideShow - Scroll to Pan</a> ") +
             suffix("&nbsp;&nbsp;<span class=\"requirements\">(JavaScript and Cookies Required)</span>"));
        line(QStringLiteral("<li><a href=\"WebSite/Resources/script_required.html\" "
                            "onclick=\"pageViewer('Flex/index.html?NoScrollBars'); return false\">SlideShow - Drag to "
                            "Pan</a>") +
             suffix("&nbsp;&nbsp;&nbsp;<span class=\"requirements\">(JavaScript and Cookies Required)</span>"));
        line(QStringLiteral("<br><br>"));
    }
    // The list may hold fewer than three galleries, and a missing one counts as switched off.
    // Index 0 is the high, 1 the medium and 2 the low resolution.
    auto galleryOn = [&](int i) { return i < p.Galleries.size() && p.Galleries.at(i).UseTemplate; };
    // The heading and the closing breaks appear only when at least one gallery is on.
    if (galleryOn(0) || galleryOn(1) || galleryOn(2)) {
        line(QStringLiteral("<b><u>Thumbnail Galleries:</u></b>"));
        // Unlike the slideshow links, these name the gallery page itself, so they also work
        // without scripts.
        if (galleryOn(0))
            line(QStringLiteral("<li><a href=\"HighRes/index.html\" onclick=\"pageViewer('HighRes/index.html'); return "
                                "false\" target=\"_blank\"> High Resolution</a>") +
                 suffix("&nbsp; &nbsp;<span class=\"requirements\">(XGA 1024 x 768 pixels or Better)</span>"));
        if (galleryOn(1))
            line(QStringLiteral("<li><a href=\"MedRes/index.html\" onclick=\"pageViewer('MedRes/index.html'); return "
                                "false\" target=\"_blank\"> Medium Resolution</a>") +
                 suffix("&nbsp; &nbsp;<span class=\"requirements\">(Super VGA 800 x 600 pixels)</span>"));
        if (galleryOn(2))
            line(QStringLiteral("<li><a href=\"LowRes/index.html\" onclick=\"pageViewer('LowRes/index.html'); return "
                                "false\" target=\"_blank\"> Low Resolution</a>") +
                 suffix("&nbsp; &nbsp;<span class=\"requirements\">(VGA 640 x 480 pixels)</span>"));
        line(QStringLiteral("<br><br>"));
    }
    if (p.TripReport.UseTemplate) {
        line(QStringLiteral("<b><u>Trip Report:</u></b>"));
        line(QStringLiteral("<li><a href=\"TripReports/index.html\" onclick=\"pageViewer('TripReports/index.html'); "
                            "return false\" target=\"_blank\">Trip Report</a>"));
        line(QStringLiteral("<br><br>"));
    }
    if (p.Catalog.UseTemplate) {
        line(QStringLiteral("<b><u>Project Index:</u></b>"));
        line(QStringLiteral("<li><a href=\"Index/index.html\" onclick=\"pageViewer('Index/index.html'); return false\" "
                            "target=\"_blank\">Project Index</a>"));
        line(QStringLiteral("<br><br>"));
    }
    line(QStringLiteral("</td></tr></table>"));
    line(QStringLiteral("<span class=\"projectdates\"><br><b>Project Date:</b> ") + FormatOptionDate(p.ProjectDate, 2) +
         QStringLiteral("&nbsp;-&nbsp;<b>Prepared By:</b> ") + EncodeHtml(p.PreparedBy) + QStringLiteral(" on ") +
         FormatOptionDate(p.DatePrepared, 3) + QStringLiteral("</span>"));
    // Three divs are open here: the frame, its wrapper and the centring one.
    line(QStringLiteral("</div>"));
    line(QStringLiteral("</div>"));
    line(QStringLiteral("</div>"));
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    return h;
}

// Writes what belongs on the disc beside the pages, in a fixed order: the start file depends on
// the program, and the project copy depends on the save before it. Each step logs its own failure
// and the later ones still run.
void clsGenerate::WriteDiscExtras()
{
    const clsFileTool& ft = clsFileTool::instance();
    const QString root = prepared(mclsProject->HomePage.OutFolder);
    // 1: the start program
    const QString autoRunSrc = GetProgramDataPath() + QStringLiteral("AutoRun/AutoRun.exe");
    const QString autoRunDst = root + QStringLiteral("AutoRun.exe");
    const GenDiscExtras& x = mclsProject->DiscExtras;
    const bool autoRun = x.WriteAutoRunInf;
    // A start file that is switched off goes; one that cannot go is an error, since
    // the disc would still start by itself.
    auto removeOld = [&](const QString& path, const QString& sName) {
        // unlink removes a link itself and leaves its target alone. A file that is already missing
        // counts as removed.
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return;
        try {
            // Raised and caught on the spot, only to turn the error number into the text for the
            // log.
            modErrors::RaiseErrno(errno, path);
        } catch (const NumberedError& e) {
            WriteOutLog(QStringLiteral("Could not delete the old '") + sName + QStringLiteral("' file '") + path +
                            QStringLiteral("' -- ") + e.Description() + QStringLiteral(". (WriteDiscExtras)"),
                        2, true);
        }
    };
    if (autoRun) {
        try {
            CheckOutputFolder(root);
            copyFileOver(autoRunSrc, autoRunDst);
            Produced(autoRunDst);
        } catch (const NumberedError& e) {
            WriteOutLog(QStringLiteral("Could not copy the 'AutoRun' program '") + autoRunSrc +
                            QStringLiteral("' -- ") + e.Description() + QStringLiteral(". (WriteDiscExtras)"),
                        2, true);
        }
    } else {
        // With the program removed, step 2 removes the start file as well.
        removeOld(autoRunDst, QStringLiteral("AutoRun"));
    }
    // 2: AUTORUN.INF, only beside its program
    const QString inf = root + QStringLiteral("AUTORUN.INF");
    const bool readMe = x.WriteReadMeText;
    // Asks for the program on the disc and not for the success of the copy. If the copy failed but
    // an earlier program is still there, the start file is written all the same.
    if (autoRun && ft.FileExists(autoRunDst))
        WriteTextFile(GetAutoRunInfText(readMe), inf, QStringLiteral("AutoRun"));
    else
        removeOld(inf, QStringLiteral("AutoRun"));
    // 3: ReadMe.txt
    const QString readMeFile = root + QStringLiteral("ReadMe.txt");
    // The same switch decides about the menu entry in the start file, so the entry and the file it
    // opens come and go together.
    if (readMe)
        WriteTextFile(GetReadMeText(), readMeFile, QStringLiteral("ReadMe"));
    else
        removeOld(readMeFile, QStringLiteral("ReadMe"));
    // 4: the project saved as it is now
    if (mbOkToAutoSave && mbProjectIsDirty && mfrmMain)
        mbProjectIsDirty = mfrmMain->SaveProjectCallBack();
    // 5: the copy of the project file
    const QString filesFolder = prepared(x.OutProjectFilesFolder);
    // Comes after the save in step 4, so the copied file holds the latest state. With the switch
    // off nothing is recorded here, and the deletion after this block takes earlier copies too.
    if (x.CopyProjectFiles) {
        const QString target = filesFolder + ft.parsePath(msProjectFullPath).FName;
        try {
            // A project that was not yet saved has no file to copy. The error is raised first, so
            // that no target without a file name gets recorded.
            if (msProjectFullPath.isEmpty())
                RaiseError(53, QString(), QStringLiteral("The project has not been saved to a file"));
            CheckOutputFolder(filesFolder);
            Produced(target); // written now, or the last good copy kept
            copyFileOver(msProjectFullPath, target);
        } catch (const NumberedError& e) {
            WriteOutLog(QStringLiteral("Could not copy the project file '") + msProjectFullPath +
                            QStringLiteral("' to '") + target + QStringLiteral("' -- ") + e.Description() +
                            QStringLiteral(". (WriteDiscExtras)"),
                        2, true);
        }
    }
    // Older copies go once the new one is there.
    DeleteFilesMatching(filesFolder + QStringLiteral("*") + QStringLiteral(".qxz"));
    // 6: the recovery flag word, checked after writing
    const QString recovery = x.OutProjectRecoveryFile;
    bool written = false;
    try {
        CheckOutputFolder(QFileInfo(recovery).path());
        // The word holds the custom page bit that GenHomePage has set or cleared.
        WriteValueFile(recovery, mlRecoveryFlags);
        written = true;
    } catch (const NumberedError&) {}
    int32_t stored = 0;
    // The file is read back only after a successful write, so an older file that happens to hold
    // the same word cannot pass for the new one. Each kind of failure ends in the same message.
    if (!written || !ReadValueFile(recovery, stored) || stored != mlRecoveryFlags)
        WriteOutLog(QStringLiteral("Could not write the project recovery file '") + recovery +
                        QStringLiteral("'. (WriteDiscExtras)"),
                    2, true);
}

// Deletes the files in one folder that match a pattern, such as "*.qxz", and that this build did
// not produce. The folder must lie inside the output root; for the root itself or a folder
// elsewhere nothing happens.
void clsGenerate::DeleteFilesMatching(const QString& sPattern)
{
    const TPath_Spec spec = clsFileTool::instance().parsePath(sPattern);
    if (!IsInsideOutputRoot(spec.Dir))
        return;
    for (const QString& name : GetFileList(spec.Dir, spec.FName)) {
        const QFileInfo fi(spec.Dir + name);
        // A folder stays even if its name matches. A link is removed itself, also when its target
        // is gone, which isFile alone would miss.
        if ((fi.isFile() || fi.isSymLink()) && !m_produced.contains(QDir::cleanPath(spec.Dir + name)))
            QFile::remove(spec.Dir + name);
    }
}

// Gives the page the disc opens, relative to the output folder. With the output in "/out" and the
// page "/out/Flex/index.html" the result is "Flex\index.html". An unknown choice gives an empty
// string.
QString clsGenerate::GetAutoRunTarget() const
{
    QString page;
    switch (mclsProject->DiscExtras.AutoRunTarget) {
    // The home page path is put together here from the project, while the other targets share the
    // path stored in AutoRunPage.
    case eHomePage: page = prepared(mclsProject->HomePage.OutFolder) + mclsProject->HomePage.OutFilename; break;
    case eSlideShow:
    case eTripReport:
    case eHiResGallery:
    case eMeResGallery:
    case eLoResGallery:
    case eProjectIndex: page = mclsProject->DiscExtras.AutoRunPage; break;
    default: return {};
    }
    // The disc's start file is read on Windows, which separates folders with "\".
    return GetRelativePath(page, prepared(mclsProject->HomePage.OutFolder))
        .replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Builds the Windows start file. OPEN names the program to run with the page as its argument. Each
// menu entry takes two lines tied together by the word after "shell\": one with the command, one
// with the text shown.
QString clsGenerate::GetAutoRunInfText(bool bReadMe) const
{
    const QString T = GetAutoRunTarget();
    QStringList lines{QStringLiteral("[AutoRun]"), QStringLiteral("OPEN=AutoRun ") + T};
    if (bReadMe)
        lines << QStringLiteral("shell\\readme\\command=notepad readme.txt")
              << QStringLiteral("shell\\readme=Display Slideshow ReadMe");
    lines << QStringLiteral("shell\\software\\command=AutoRun ") + T
          << QStringLiteral("shell\\software=Display Slideshow Start Page");
    // The last line has no line end, as WriteTextFile adds it.
    return lines.join(CRLF);
}

QString clsGenerate::GetReadMeText() const
{
    const ::GenHomePage& hp = mclsProject->HomePage;
    // Starts with the bracket, so that the same text can be numbered 1 or 2.
    const QString print = QStringLiteral(
        ") To create high quality printouts, use the full-size images located in the 'Images\\FullSize' folder.");
    // Mentions the page only when it is enabled and GenHomePage has a reason to make one, either a
    // custom page or some page output. Otherwise the hint on printing is the only point and
    // becomes number 1.
    if (hp.Enabled && (mbAnyPageOutputEnabled || hp.HomePageIsCustom))
        return QStringLiteral("1") + QStringLiteral(") Double-click the '") +
               GetRelativePath(prepared(hp.OutFolder) + hp.OutFilename, prepared(hp.OutFolder)) +
               QStringLiteral("' file, to display a slideshow of the images on this disk.") + CRLF + CRLF +
               QStringLiteral("2") + print;
    return QStringLiteral("1") + print;
}
