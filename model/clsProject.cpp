/*
 * Builds the object tree of a project, lays out its output folders, checks what has been built and
 * moves the settings through a property store. Reading and writing go through ReadImpl and
 * WriteImpl, where the mode decides whether the sub levels and the project's own texts and dates
 * take part. InitOutFolders has to run before ProjectIsUnBuilt, which looks for files in the
 * folders it sets. The owned objects are shared pointers that can be null, so they are tested
 * before use.
 */
#include "model/clsProject.h"

#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsHomePage.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "model/modUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

using namespace modPropertyIO;

// The two steps are caught separately, so the defaults are still loaded when creating the children
// failed halfway. Only a NumberedError is swallowed; another exception leaves the constructor.
clsProject::clsProject()
{
    // Creation goes on past a failing step, as far as it can.
    try {
        createChildren();
    } catch (const NumberedError&) {}
    try {
        InitDefaults();
    } catch (const NumberedError&) {}
}

clsProject::~clsProject()
{
    // Callers may still hold these shared objects after the project is gone, so the back link is
    // cleared. The comparison leaves a link alone that already points to another project.
    if (m_images && m_images->Parent() == this)
        m_images->setParent(nullptr);
    if (m_homePage && m_homePage->Parent() == this)
        m_homePage->setParent(nullptr);
    m_tripReport.reset();
    m_homePage.reset();
    m_slideShow.reset();
    m_galleries.reset();
    m_images.reset();
    m_imageSizes.reset();
    m_catalog.reset();
}

void clsProject::createChildren()
{
    // The leading :: is needed because the accessors of the same names hide these types inside the
    // class.
    m_images = std::make_shared<::clsImages>();
    m_images->setParent(this);
    m_imageSizes = std::make_shared<::clsImageSizes>();
    m_slideShow = std::make_shared<::clsSlideShow>();
    m_tripReport = std::make_shared<::clsTripReport>();
    m_galleries = std::make_shared<::clsGalleries>();
    m_catalog = std::make_shared<::clsCatalog>();
    m_homePage = std::make_shared<::clsHomePage>();
    m_homePage->setParent(this);
}

// The codes become part of the stored keys: in the file store, level "IS" below section "P" has
// section "PIS". Changing a code would make values saved under the old one fall back to their
// defaults. The pointers are borrowed, may be null, and hold only while the project keeps the
// objects. The images are not in the list, so they are not read or written from here.
std::vector<std::pair<QString, abiSettingsLevel*>> clsProject::subLevels() const
{
    return {
        {QStringLiteral("IS"), m_imageSizes.get()}, {QStringLiteral("SS"), m_slideShow.get()},
        {QStringLiteral("TR"), m_tripReport.get()}, {QStringLiteral("GA"), m_galleries.get()},
        {QStringLiteral("PI"), m_catalog.get()},    {QStringLiteral("HP"), m_homePage.get()},
    };
}

bool clsProject::ImageIsUsed(int32_t eImageSize) const
{
    if (eImageSize == Full_wv)
        return true;
    if (m_galleries)
        for (const auto& g : *m_galleries)
            if (g->ShowsImageSize(eImageSize))
                return true;
    // The casts give the three pointers one common type, which the braced list needs. A null
    // pointer stays null and is skipped.
    for (const clsPageSettings* page :
         {static_cast<const clsPageSettings*>(m_tripReport.get()),
          static_cast<const clsPageSettings*>(m_slideShow.get()), static_cast<const clsPageSettings*>(m_catalog.get())})
        if (page && page->ShowsImageSize(eImageSize))
            return true;
    return false;
}

void clsProject::InitOutFolders(const QString& sProjectFolder)
{
    // Raised before any folder is set, so a missing object leaves the previous layout whole.
    if (!m_homePage || !m_slideShow || !m_tripReport || !m_catalog || !m_galleries || !m_imageSizes)
        RaiseError(91);
    const clsFileTool& ft = clsFileTool::instance();
    // Names are appended below without a separator, so the layout relies on PreparePath ending
    // each folder with one.
    m_outFolder = ft.PreparePath(sProjectFolder);
    m_homePage->SetOutFolder(ft.PreparePath(m_outFolder + OutputFolderName()));
    // Read back from the home page, so its folder must be set first; the remaining folders all lie
    // below it.
    const QString web = m_homePage->OutFolder();
    m_tripReport->SetOutFolder(ft.PreparePath(web + QStringLiteral("TripReports")));
    m_catalog->SetOutFolder(ft.PreparePath(web + QStringLiteral("Index")));
    m_imagesOutFolder = ft.PreparePath(web + QStringLiteral("Images"));
    const char* sizeFolders[] = {"FullSize", "Large", "Medium", "Small"};
    // Items count from 1 and the array from 0, so item 2 gets "Large". With fewer than four sizes
    // the loop stops early; sizes past the fourth keep the folder they had.
    for (int32_t i = 1; i <= 4 && i <= m_imageSizes->Count(); ++i)
        m_imageSizes->Item(i)->setOutFolder(ft.PreparePath(m_imagesOutFolder + QLatin1String(sizeFolders[i - 1])));
    const char* galleryFolders[] = {"HighRes", "MedRes", "LowRes"};
    // With two galleries this starts at 2 and sets "MedRes", then "HighRes"; with none it does not
    // run.
    for (int32_t i = std::min<int32_t>(3, m_galleries->Count()); i >= 1; --i)
        m_galleries->Item(i)->SetOutFolder(ft.PreparePath(web + QLatin1String(galleryFolders[i - 1])));
    m_slideShow->SetOutFolder(ft.PreparePath(web + QStringLiteral("Flex")));
    m_outProjectFilesFolder = ft.PreparePath(web + QStringLiteral("ProjectFiles"));
    // Set last, so a failure on the first run leaves it false.
    m_outFoldersInitialized = true;
}

bool clsProject::ProjectIsUnBuilt(const QString& sCaption)
{
    const int32_t savedPointer = Ui().MousePointer();
    try {
        // The check switches to the default pointer before it asks the user, hence the restore
        // after it.
        const bool stop = checkProjectIsUnBuilt(sCaption);
        Ui().SetMousePointer(savedPointer);
        return stop;
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QStringLiteral("%1 -- (%2)").arg(e.Description()).arg(e.Number()), vbOKOnly, sCaption);
        // A project that could not be checked counts as unbuilt: the caller stops.
        return true;
    }
}

bool clsProject::checkProjectIsUnBuilt(const QString& sCaption)
{
    // Galleries 1 to 3 are fetched by number below, so fewer than three is an error here.
    // ProjectIsUnBuilt turns it into a message and the answer "stop".
    if (!m_homePage || !m_slideShow || !m_tripReport || !m_catalog || !m_galleries || !m_imageSizes ||
        m_galleries->Count() < 3)
        RaiseError(91);
    const clsFileTool& ft = clsFileTool::instance();
    const bool homeBuilt = ft.FileExists(m_homePage->OutFullPath());
    bool pagesBuilt = false;
    // One existing first page is enough to count the output formats as built, even when the other
    // five are missing.
    for (const QString& page : {m_slideShow->OutFNamePage1(), m_tripReport->OutFNamePage1(), m_catalog->OutFNamePage1(),
                                m_galleries->Item(1)->OutFNamePage1(), m_galleries->Item(2)->OutFNamePage1(),
                                m_galleries->Item(3)->OutFNamePage1()})
        if (ft.FileExists(page)) {
            pagesBuilt = true;
            break;
        }
    bool imagesBuilt = false;
    // Likewise, pictures in the folder of a single size are enough.
    for (const auto& size : *m_imageSizes)
        if (modUtilityCode::FolderHasFiles(size->OutFolder(), QStringLiteral("*.*"),
                                           QStringLiteral(".jpg.gif.png.jif.jpeg."))) {
            imagesBuilt = true;
            break;
        }
    if (homeBuilt && pagesBuilt && imagesBuilt)
        return false;

    // Example: with the home page and a gallery built but no images, the text reads "The selected
    // project has not been fully built. There is a project home page, but no images have been
    // generated."
    QString first = QStringLiteral("The selected project has not been ");
    if (homeBuilt || pagesBuilt || imagesBuilt)
        first += QStringLiteral("fully ");
    first += QStringLiteral("built.");
    QString clause;
    if (!imagesBuilt || !pagesBuilt) {
        clause = QStringLiteral("no ");
        if (!imagesBuilt)
            clause += QStringLiteral("images ");
        if (!imagesBuilt && !pagesBuilt)
            clause += QStringLiteral("or ");
        if (!pagesBuilt)
            clause += QStringLiteral("output formats ");
        clause += QStringLiteral("have been generated.");
    }
    QString msg;
    // Here the clause is never empty, because a project with all three parts has already returned.
    // The last branch is reached when only the home page is missing.
    if (homeBuilt)
        msg = first + QStringLiteral(" There is a project home page, but ") + clause;
    else if (!clause.isEmpty())
        msg = first + QStringLiteral(" The project home page is missing and ") + clause;
    else
        msg = first + QStringLiteral(" The project home page has not been generated.");
    msg += QStringLiteral("\r\n\r\nDo you want to CONTINUE ANYWAY?");

    Ui().SetMousePointer(vbDefault);
    // The second button, No, is the default, so pressing Enter stops; any answer other than Yes
    // does too.
    const int32_t answer = Ui().MsgBox(msg, vbYesNo + vbExclamation + vbDefaultButton2, sCaption);
    return answer != vbYes;
}

void clsProject::ResetAllDefaults(bool bOriginal)
{
    // In this mode ReadImpl covers the sub levels as well but leaves the project's texts and dates
    // alone.
    ResetDefaultsImpl(bOriginal, enuModeAllDefaults);
}

void clsProject::ReadProperties(abiPropertyIO& cPropertyIO)
{
    // The section must be set before reading, since the store and its sub levels form their keys
    // from it.
    cPropertyIO.setSection(QStringLiteral("P"));
    ReadImpl(cPropertyIO, enuModeProject);
}

void clsProject::SaveAllAsDefaults()
{
    SaveAsDefaultsImpl(enuModeAllDefaults);
}

void clsProject::WriteProperties(abiPropertyIO& cPropertyIO)
{
    cPropertyIO.setSection(QStringLiteral("P"));
    WriteImpl(cPropertyIO, enuModeProject);
}

// The options are read in each mode, the sub levels only for a whole project or all defaults, and
// the texts and dates only for a whole or new project.
void clsProject::ReadImpl(abiPropertyIO& s, int32_t mode)
{
    if (mode == enuModeProject || mode == enuModeAllDefaults)
        for (const auto& [code, level] : subLevels())
            if (level)
                level->ReadImpl(*SubLevel(s, code), mode);

    // The names must match those in WriteImpl, and some differ from their fields: "CopyReadMeFile"
    // feeds m_writeReadMe. The fallbacks equal the initial values in the header, so change both
    // together.
    m_convertToJpg = ReadBoolean(s, QStringLiteral("ConvertToJpg"), false);
    m_copyProjectFiles = ReadBoolean(s, QStringLiteral("CopyProjectFile"), true);
    m_writeReadMe = ReadBoolean(s, QStringLiteral("CopyReadMeFile"), true);
    m_writeAutoRun = ReadBoolean(s, QStringLiteral("CopyAutoRunFile"), true);
    m_autoRunTarget = ReadLong(s, QStringLiteral("AutoRunTarget"), eHomePage);
    m_limitScaling = ReadBoolean(s, QStringLiteral("LimitScaling"), true);
    m_scalingLimitPercent = ReadDouble(s, QStringLiteral("ScalingLimitPercent"), 1.0);
    m_overRideTitleCaps = ReadBoolean(s, QStringLiteral("OverRideTitleCaps"), false);
    m_titleCaps = ReadLong(s, QStringLiteral("TitleCaps"), CapitalizeEachWord);
    m_leaveExistingCaps = ReadBoolean(s, QStringLiteral("LeaveExistingCaps"), true);
    m_replaceSpaces = ReadBoolean(s, QStringLiteral("ReplaceSpacesWithUnderScores"), false);
    m_lowerCaseFilenames = ReadBoolean(s, QStringLiteral("LowerCaseFilenames"), false);
    m_deleteUnusedOutput = ReadBoolean(s, QStringLiteral("DeleteUnusedOutput"), true);

    // A new project takes fixed starting values here instead of asking the store, so saved texts
    // cannot leak into it.
    if (mode == enuModeNewProject) {
        const QDateTime now = QDateTime::currentDateTime();
        m_useProjectName = false;
        m_referenceImageKey.clear();
        m_projectName = QStringLiteral("NewProjectName");
        m_projectTitle.clear();
        m_projectDesc.clear();
        m_projectDate = now;
        m_preparedBy = QStringLiteral("Tessaly");
        m_datePrepared = now;
    } else if (mode == enuModeProject) {
        // Taken once, so that two missing dates get the same moment.
        const QDateTime now = QDateTime::currentDateTime();
        m_useProjectName = ReadBoolean(s, QStringLiteral("UseProjectName"), false);
        m_referenceImageKey = ReadString(s, QStringLiteral("ReferenceImageKey"), QString());
        m_projectName = ReadString(s, QStringLiteral("ProjectName"), QStringLiteral("NewProjectName"));
        m_projectTitle = ReadString(s, QStringLiteral("ProjectTitle"), QString());
        m_projectDesc = ReadString(s, QStringLiteral("ProjectDesc"), QString());
        m_projectDate = ReadDate(s, QStringLiteral("ProjectDate"), now);
        m_preparedBy = ReadString(s, QStringLiteral("PreparedBy"), QStringLiteral("Tessaly"));
        m_datePrepared = ReadDate(s, QStringLiteral("DatePrepared"), now);
        // Raised last, so handlers see the project fully read. It needs a variable because
        // handlers take the value by reference.
        Variant progress;
        ReadPropertiesEvent.Raise(progress);
    }
}

// Mirrors ReadImpl: a setting added to one needs the same name, level and mode in the other, or it
// will not survive saving and loading.
void clsProject::WriteImpl(abiPropertyIO& s, int32_t mode)
{
    if (mode == enuModeProject || mode == enuModeAllDefaults)
        for (const auto& [code, level] : subLevels())
            if (level)
                level->WriteImpl(*SubLevel(s, code), mode);

    s.WriteProperty(QStringLiteral("ConvertToJpg"), Variant(m_convertToJpg));
    s.WriteProperty(QStringLiteral("CopyProjectFile"), Variant(m_copyProjectFiles));
    s.WriteProperty(QStringLiteral("CopyReadMeFile"), Variant(m_writeReadMe));
    s.WriteProperty(QStringLiteral("CopyAutoRunFile"), Variant(m_writeAutoRun));
    s.WriteProperty(QStringLiteral("AutoRunTarget"), Variant(m_autoRunTarget));
    s.WriteProperty(QStringLiteral("LimitScaling"), Variant(m_limitScaling));
    s.WriteProperty(QStringLiteral("ScalingLimitPercent"), Variant(m_scalingLimitPercent));
    s.WriteProperty(QStringLiteral("OverRideTitleCaps"), Variant(m_overRideTitleCaps));
    s.WriteProperty(QStringLiteral("TitleCaps"), Variant(m_titleCaps));
    s.WriteProperty(QStringLiteral("LeaveExistingCaps"), Variant(m_leaveExistingCaps));
    s.WriteProperty(QStringLiteral("ReplaceSpacesWithUnderScores"), Variant(m_replaceSpaces));
    s.WriteProperty(QStringLiteral("LowerCaseFilenames"), Variant(m_lowerCaseFilenames));
    s.WriteProperty(QStringLiteral("DeleteUnusedOutput"), Variant(m_deleteUnusedOutput));

    // Kept to whole projects, so that saving the options as defaults does not carry over one
    // project's name, texts or dates.
    if (mode == enuModeProject) {
        s.WriteProperty(QStringLiteral("UseProjectName"), Variant(m_useProjectName));
        s.WriteProperty(QStringLiteral("ReferenceImageKey"), Variant(m_referenceImageKey));
        s.WriteProperty(QStringLiteral("ProjectName"), Variant(m_projectName));
        s.WriteProperty(QStringLiteral("ProjectTitle"), Variant(m_projectTitle));
        s.WriteProperty(QStringLiteral("ProjectDesc"), Variant(m_projectDesc));
        s.WriteProperty(QStringLiteral("ProjectDate"), Variant::FromDateTime(m_projectDate));
        s.WriteProperty(QStringLiteral("PreparedBy"), Variant(m_preparedBy));
        s.WriteProperty(QStringLiteral("DatePrepared"), Variant::FromDateTime(m_datePrepared));
        Variant progress;
        WritePropertiesEvent.Raise(progress);
    }
}
