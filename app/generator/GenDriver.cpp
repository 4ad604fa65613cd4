// The build driver: one build of the whole site in its fixed order.
#include "app/generator/GenImageJobs.h"
#include "app/generator/GenModelAdapter.h"
#include "app/generator/clsGenerate.h"

#include "app/imaging/clsImageEditor.h"
#include "app/shell/modOutputTree.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/shell/modValueFile.h"
#include "model/clsHomePage.h"
#include "model/modUtilityCode.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PixelMemory.h"
#include "tools/clsFileTool.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kStars5 = QStringLiteral("*****");

// The program around the generator when the caller names no host of its own.
class GenProgramHost : public abiGeneratorHost {
public:
    explicit GenProgramHost(clsImageEditor* editor) : m_editor(editor) {}
    QString GetRelativeUrl(const QString& target, const QString& fromFolder) override
    {
        return ::GetRelativeUrl(target, fromFolder);
    }
    QString GetOutLogPath() override { return ::GetOutLogPath(); }
    QString GetScaledSize(const QString& file, int32_t containerW, int32_t containerH, int32_t& w, int32_t& h,
                          int32_t& unscaledW, int32_t& unscaledH, bool bLimit, double dLimitFactor) override
    {
        if (!m_editor)
            return QStringLiteral("No image editor");
        return m_editor->GetScaledSize(file, containerW, containerH, w, h, unscaledW, unscaledH, bLimit, dLimitFactor);
    }
    void DoEvents() override { QCoreApplication::processEvents(); }

private:
    clsImageEditor* m_editor;
};

QString folderOf(const QString& s)
{
    return clsFileTool::instance().PreparePath(s);
}

// The stem with its suffix, the stem cut (at a character) so that the image's name
// and its picture page's name (".html") stay within the file system's 255 bytes.
QString fittedStem(const QString& stem, const QString& suffix, const QString& ext)
{
    constexpr qsizetype kNameMax = 255;
    constexpr qsizetype kPageExt = 5; // ".html"
    const qsizetype room = kNameMax - std::max(ext.toUtf8().size(), kPageExt) - suffix.toUtf8().size();
    QString s = stem;
    while (!s.isEmpty() && s.toUtf8().size() > room) {
        s.chop(1);
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s + suffix;
}

// The last part of a name that names folders too ("../../x.jpg" gives "x.jpg"):
// an output name is one file inside its folder, whatever the project file said.
QString plainName(const QString& name)
{
    QString s = name;
    s.remove(QChar(0));
    s = s.mid(std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\'))) + 1);
    return IsPlainFileName(s) ? s : QStringLiteral("image");
}

} // namespace

void clsGenerate::InitializeGenerator(abiGenerateParent* fParentForm, clsProject* cProject,
                                      clsImageEditor* cImageEditor, QProgressBar* oInnerProgress,
                                      QProgressBar* oOuterProgress, QLabel* lblOuterProcessLabel)
{
    mfrmMain = fParentForm;
    setProject(cProject);
    setImageEditor(cImageEditor);
    setInnerProgress(oInnerProgress);
    setOuterProgress(oOuterProgress);
    setOuterProcessLabel(lblOuterProcessLabel);
    mbLogWarnings = true;
    mbProjectIsDirty = false;
    mbCancelBuild = false;
}

QStringList clsGenerate::UniqueOutputNames(const QStringList& names, const QStringList& reservedPrefixes)
{
    QStringList reserved;
    for (const QString& p : reservedPrefixes)
        reserved << QRegularExpression::escape(p);
    const QRegularExpression pageName(QStringLiteral("^(") + reserved.join(QLatin1Char('|')) +
                                          QStringLiteral(")[0-9]*$"),
                                      QRegularExpression::CaseInsensitiveOption);
    QSet<QString> taken; // stems in folded case: the stem names the picture page too
    QStringList result;
    for (const QString& given : names) {
        const QString name = plainName(given);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString ext = dot > 0 ? name.mid(dot) : QString();
        QString candidate = fittedStem(stem, QString(), ext);
        for (int n = 2;
             taken.contains(candidate.toCaseFolded()) || (!reserved.isEmpty() && pageName.match(candidate).hasMatch());
             ++n)
            candidate = fittedStem(stem, QLatin1Char('_') + QString::number(n), ext);
        taken.insert(candidate.toCaseFolded());
        result << candidate + ext;
    }
    return result;
}

bool clsGenerate::Generate(int16_t iOuterProcessCnt, bool bOkToAutoSave)
{
    try {
        if (!mclsModel)
            RaiseError(91);
        // The page builders' picture of the project, unless the caller gave one:
        // taken anew at every build, so that a second build sees the model's changes.
        if (!mclsProject || mclsProject == &mcData) {
            mcData = GenDataFromProject(*mclsModel);
            mclsProject = &mcData;
        }
        GenProjectData& d = *mclsProject;
        if (!mHost) {
            mOwnHost = std::make_unique<GenProgramHost>(mclsImageEditor);
            mHost = mOwnHost.get();
        }
        if (!mfrmParent) {
            mfrmParent = mfrmMain ? mfrmMain->TextMeasurer() : nullptr;
            if (!mfrmParent) {
                mOwnMeasurer = std::make_unique<QtTextMeasurer>();
                mfrmParent = mOwnMeasurer.get();
            }
        }
        if (d.HomePage.OutFolder.isEmpty() && mclsModel->clsHomePage())
            d.HomePage.OutFolder = folderOf(mclsModel->clsHomePage()->OutFolder());
        if (d.HomePage.OutResourceFolder.isEmpty() && !d.HomePage.OutFolder.isEmpty())
            d.HomePage.OutResourceFolder = folderOf(d.HomePage.OutFolder) + QStringLiteral("WebSite/");
        if (d.HomePage.DefaultResourceFolder.isEmpty())
            d.HomePage.DefaultResourceFolder = modUtilityCode::TemplateResourceFolder();

        // Output names that cannot overwrite one another, written into the picture so
        // that every page links the files as they are on disc.
        QStringList prefixes{d.Catalog.OutPrefix, d.TripReport.OutPrefix};
        for (const ::GenGallery& g : std::as_const(d.Galleries))
            prefixes << g.OutPrefix;
        prefixes.removeAll(QString());
        prefixes.removeDuplicates();
        QStringList natural;
        for (const GenImage& img : std::as_const(d.Images))
            natural << img.FilenameConvt;
        const QStringList unique = UniqueOutputNames(natural, prefixes);
        for (int i = 0; i < unique.size(); ++i) {
            d.Images[i].FilenameConvt = unique.at(i);
            const qsizetype dot = unique.at(i).lastIndexOf(QLatin1Char('.'));
            d.Images[i].FilenameNoExt = dot > 0 ? unique.at(i).left(dot) : unique.at(i);
        }

        const bool finished = [&]() -> bool {
            auto yieldAndTest = [&]() {
                DoEvents();
                return !mbCancelBuild;
            };
            // 1 to 6
            m_page.msFilenameFontSize = QStringLiteral("10pt");
            mbOkToAutoSave = bOkToAutoSave;
            DeleteOutLog();
            StartOutLog();
            m_produced.clear();
            m_profilesChecked.clear();
            m_producedFolders.clear();
            platform::RescanForStaleTemporaries();
            // An output folder that leads elsewhere (a link to the home folder, say)
            // gets nothing written into it and nothing deleted from it.
            if (CanonicalOutputRoot().isEmpty()) {
                mbLogAlways = true;
                WriteOutLog(QStringLiteral("Could not build the site in '") + d.HomePage.OutFolder +
                                QStringLiteral("' -- ") + StandardErrorText(70) +
                                QStringLiteral(": it is no real folder inside the project's folder. (Generate)"),
                            2, true);
                mbLogAlways = false;
                return true;
            }
            mbShowDisabledNavButtons = true;
            InitOuterProgress(iOuterProcessCnt);
            LoadDefaultItemTemplates();
            ReadValueFile(d.DiscExtras.OutProjectRecoveryFile, mlRecoveryFlags);
            mbAnyPageOutputEnabled = d.SlideShow.UseTemplate || d.TripReport.UseTemplate || d.Catalog.UseTemplate;
            for (int i = 0; i < 3 && i < d.Galleries.size(); ++i)
                mbAnyPageOutputEnabled = mbAnyPageOutputEnabled || d.Galleries.at(i).UseTemplate;
            SetDisplayTitles();

            // 7: output images of every size
            mbLogAlways = true;
            StartImageJobs();
            // The outer bar counts the images stage by its outputs, finished in any size:
            // the workers make every size of a photo together.
            m_imageUnits = 0;
            for (const GenImageSize& z : std::as_const(d.ImageSizes))
                if (z.ImageIsUsed)
                    m_imageUnits += int32_t(d.Images.size());
            if (m_jobs)
                m_imageUnits = m_jobs->Total();
            m_imagesHandledHere = 0;
            if (moOuterProgress) {
                m_outerImageBase = moOuterProgress->value();
                // The window's steps count each size once; the bar counts its outputs instead.
                const int32_t otherSteps = std::max<int32_t>(iOuterProcessCnt - int32_t(d.ImageSizes.size()), 0);
                moOuterProgress->setMaximum(std::max<int32_t>(otherSteps + m_outerImageBase + m_imageUnits, 1));
            } else {
                m_outerImageBase = 0;
            }
            ShowImageProgress();
            for (int32_t i = 0; i < d.ImageSizes.size(); ++i) {
                GenerateSizeImages(i);
                if (!yieldAndTest())
                    return false;
                if (!d.ImageSizes.at(i).Generate)
                    RemoveUnusedImages(d.ImageSizes.at(i));
            }
            m_imagesHandledHere = m_imageUnits;
            ShowImageProgress();
            m_outerImageBase = -1;
            StopImageJobs();
            // The copies left unflushed go to the disc while the pages are built.
            StartSyncOutput();
            mbLogAlways = false;

            const QString tmpResources = modUtilityCode::TemplateResourceFolder();
            // One page output: banner, label, resources, builder; or the removal of a
            // switched-off output.
            auto pageOutput = [&](bool bGenerate, bool bUseTemplate, const QString& sOutFolder, const QString& sName,
                                  const QString& sBanner, const auto& build) {
                if (bGenerate && bUseTemplate) {
                    mbLogAlways = true;
                    WriteOutLog(QString(), 0, true);
                    WriteOutLog(kStars5 + QLatin1Char(' ') + sBanner + QLatin1Char(' '), 0, true);
                    SetProcessLabel(sBanner);
                    CopyFolder(tmpResources, sOutFolder, sName, false, true);
                    mbLogAlways = false;
                    build();
                    // Old pages go only now that their replacements are written.
                    mbLogAlways = true;
                    RemoveStaleFiles(sOutFolder, sName);
                    mbLogAlways = false;
                    StepOuterProgress();
                } else if (mbDeleteOutputForDisabledOptions && !bUseTemplate) {
                    DeleteOldFiles(sOutFolder, sName);
                }
            };
            // 8 to 11
            pageOutput(d.Catalog.Generate, d.Catalog.UseTemplate, d.Catalog.OutFolder, QStringLiteral("Project Index"),
                       QStringLiteral("Building Project Index..."), [&] { GenProjectIndex(); });
            if (!yieldAndTest())
                return false;
            pageOutput(d.TripReport.Generate, d.TripReport.UseTemplate, d.TripReport.OutFolder,
                       QStringLiteral("TripReport"), QStringLiteral("Building Trip Report..."),
                       [&] { GenTripReport(); });
            if (!yieldAndTest())
                return false;
            pageOutput(d.SlideShow.Generate, d.SlideShow.UseTemplate, d.SlideShow.OutFolder,
                       QStringLiteral("SlideShow (Flex)"), QStringLiteral("Building Slideshow (Flex)..."),
                       [&] { GenSlideShow(); });
            if (!yieldAndTest())
                return false;
            for (int i = 0; i < d.Galleries.size(); ++i) {
                ::GenGallery& g = d.Galleries[i];
                pageOutput(g.Generate, g.UseTemplate, g.OutFolder, g.Key + QStringLiteral(" Gallery"),
                           QStringLiteral("Building ") + g.Key + QStringLiteral("-Gallery..."), [&] { GenGallery(g); });
            }
            if (!yieldAndTest())
                return false;

            // 12: home page
            mbLogAlways = true;
            if (d.HomePage.Generate && d.HomePage.Enabled) {
                WriteOutLog(QString(), 0, true);
                WriteOutLog(kStars5 + QStringLiteral(" Building HomePage... "), 0, true);
                SetProcessLabel(QStringLiteral("Copying Home Page Folder..."));
                InitInnerProgress(2);
                StepInnerProgress();
                GenHomePage();
                DeleteHomePageFiles(d.HomePage);
                StepInnerProgress();
                StepOuterProgress();
            } else if (!d.HomePage.Enabled) {
                DeleteHomePageFiles(d.HomePage);
            }
            return true;
        }();
        // A cancelled build stops the workers' queue and waits for the running files.
        m_outerImageBase = -1;
        StopImageJobs();
        // Every copy is on the disc before the build says it is done.
        FinishSyncOutput();
        // What the pictures and decoders kept for the next photo goes back to the system:
        // the window holds after a build what it held before.
        imaging::ReleaseKeptMemory();
        // What the build wrote into its picture goes back into the model, once: the
        // disc extras save the project with it.
        WriteBackToProject(d, *mclsModel);
        if (finished) {
            // 13: disc extras
            WriteDiscExtras();
            mbLogAlways = false;
            DoEvents();
        }

        // 14: end steps
        HideOuterProgress();
        HideInnerProgress();
        EndOutLog();
        if (mlErrorCnt > 0 || (mbLogWarnings && mlWarningCnt > 0)) {
            if (mfrmMain)
                mfrmMain->ShowLogForm(false, 2);
        }
        return finished;
    } catch (const NumberedError& e) {
        Ui().MsgBox(QStringLiteral("Error Building Output -- ") + e.Description() +
                        QStringLiteral(". (clsGenerate.Generate)"),
                    vbExclamation, QStringLiteral("clsGenerate.Generate"));
        return false;
    }
}
