/*
 * Answers two requests of the workspace: to crop the selected image and to check the folder that
 * images are added from. A crop goes through ManualCrop, which guards and reports, to
 * ShowCropWindow, whose window calls back into SaveCroppedImage when a copy is wanted; that copies
 * the source file under a free name and then inserts the new image behind its source. The folder
 * check judges path and drive, asks the user where needed and may replace the caller's names and
 * folder with those of the copies. In both flows the file is copied before an image refers to it.
 */
#include "app/workspace/clsCropWorkspace.h"

#include "app/imaging/clsImageEditor.h"
#include "app/project/frmCopyInputFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/workspace/clsCropUndo.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/frmCustomCrop.h"
#include "common/modExecLog.h"
#include "common/modProjectStats.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsUtilityCode.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"
#include "visualtools/clsOrviFileTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <tuple>

namespace {
const QString kCropped = QStringLiteral("CroppedSourceImages");
const QString kCached = QStringLiteral("CachedSourceImages");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Ignores case, as the search in InsertImageAfter does, so "Photo" and "photo" count as the same
// key.
bool HasKey(const clsImages& images, const QString& key)
{
    for (const auto& img : images)
        if (img->Key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Copies into a file that must not exist yet; a partial copy is removed.
bool CopyFileExclusive(const QString& sSource, const QString& sTarget)
{
    QFile in(sSource);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(sTarget);
    // NewOnly makes the open fail when the target exists. That return comes before the remove
    // below, so a file that was already there is neither overwritten nor deleted.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray buf;
    bool ok = true;
    while (ok && !in.atEnd()) {
        buf = in.read(1 << 20);
        // An empty block before the end of the file means a failed read. An empty block at the end
        // is no error.
        ok = !buf.isEmpty() || in.atEnd();
        ok = ok && out.write(buf) == buf.size();
    }
    // Buffered data may fail to reach the disk only here, so the flush decides the result before
    // the copy is reported as good.
    ok = ok && out.flush();
    out.close();
    if (!ok)
        out.remove();
    return ok;
}

// True when the file of that name would lie directly inside the folder.
bool InsideFolder(const QString& sFolder, const QString& sName)
{
    // Both paths are cleaned first, so "../x" resolves to the parent folder and fails the
    // comparison. The dummy name "x" makes absolutePath return the folder itself in the same form
    // as for the tested file.
    const QString folder = QDir::cleanPath(sFolder);
    const QString path = QDir::cleanPath(sFolder + QLatin1Char('/') + sName);
    return QFileInfo(path).absolutePath() == QFileInfo(folder + QStringLiteral("/x")).absolutePath();
}

QString NumberText(const NumberedError& e)
{
    return QStringLiteral("(") + QString::number(e.Number()) + QStringLiteral(")");
}
} // namespace

clsCropWorkspace::clsCropWorkspace(abiWorkspaceWindow& host, clsImageWorkspace& workspace, clsImageEditor& editor,
                                   QTreeWidget* list, QObject* parent)
    : QObject(parent), m_host(host), m_ws(workspace), m_editor(editor), m_list(list)
{
    connect(&m_ws, &clsImageWorkspace::ManualCropRequested, this, [this] { ManualCrop(); });
    // The check may rewrite names and folder in place; the returned flag tells the workspace
    // whether to go on with them.
    m_ws.setSourceFolderCheck([this](QStringList& names, QString& folder) {
        bool ok = false;
        CheckImageSourceFolder(names, folder, ok);
        return ok;
    });
    AskInputFiles = [this](int32_t lMode) {
        frmCopyInputFiles dlg(m_host.OwnerWindow());
        dlg.setHelpFile(m_host.HelpFile());
        // Starts as cancel, so a dialog that sets no choice adds no images.
        int32_t choice = 3;
        dlg.ShowForm(m_host.OwnerWindow(), lMode, choice);
        return choice;
    };
}

std::shared_ptr<clsProject> clsCropWorkspace::Project() const
{
    return m_host.WorkspaceProject();
}

QString clsCropWorkspace::SourceFolder(const QString& sName) const
{
    // The name is appended without a separator, so this relies on PreparePath ending the path with
    // one.
    return clsFileTool::instance().PreparePath(Project()->OutFolder()) + sName + QLatin1Char('/');
}

QString clsCropWorkspace::SafeFileComponent(const QString& sName)
{
    // Turns "a/b\c" into "a_b_c". The names ".", ".." and the empty one get a leading underscore,
    // because they would otherwise stand for a folder and not for a file.
    QString s = sName;
    s.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (s == QLatin1String(".") || s == QLatin1String("..") || s.isEmpty())
        s.prepend(QLatin1Char('_'));
    return s;
}

// ---- the crop window ----

bool clsCropWorkspace::ManualCrop()
{
    // A selected row whose image the project lacks is a failure the user is told of.
    if (!Project() || (!m_ws.SelectedImage() && !(m_list && m_list->currentItem())))
        return false;
    // A second request that arrives while the crop window is still open is refused here, before
    // the timer is touched.
    const OneWindowAtATime one(m_cropWindowOpen);
    if (!one.Granted())
        return false;
    // The backup timer rests while the window works on the image. Exceptions are caught below so
    // that the timer is switched on again after a failed crop too.
    m_host.EnableAutoBackupTimer(false);
    bool saved = false;
    try {
        saved = ShowCropWindow();
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(DescriptionWithNumber(e), vbExclamation, QStringLiteral("Display Crop Dialog"));
    }
    m_host.EnableAutoBackupTimer(true);
    return saved;
}

bool clsCropWorkspace::ShowCropWindow()
{
    const auto image = m_ws.SelectedImage();
    // ManualCrop lets a selected row without an image through on purpose; the error raised here
    // ends up in its message box.
    if (!image)
        RaiseError(5, QStringLiteral("DisplayCropDialog"),
                   QStringLiteral("Selected image not found in image collection."));
    frmCustomCrop form(m_host.OwnerWindow());
    form.setcImage(image);
    form.setclsImageEditor(&m_editor);
    form.setBGroundImageCtl(m_editor.mimxBGroundImageCtl);
    form.setHelpFile(m_host.HelpFile());
    // The window saves a copy through this call. The image reference is replaced by the new image
    // on success, which is how the window comes to end on another image than it started with.
    form.SaveCroppedImage = [this](std::shared_ptr<clsImage>& img, const clsCoordinates& crop, bool& saved) {
        SaveCroppedImage(img, crop, saved);
    };
    if (BeforeShowCropWindow)
        BeforeShowCropWindow(form);
    const auto cropOf = [](const clsImage& img) {
        return std::make_tuple(img.Crop(), img.CropL(), img.CropT(), img.CropW(), img.CropH());
    };
    // The window works on the shared image object itself, so the crop values must be taken before
    // it opens to tell afterwards whether they changed.
    const auto before = cropOf(*image);
    form.ShowForm(m_host.OwnerWindow());
    const bool saved = form.ImageSaved();
    if (saved) {
        m_host.SetDirty(true);
        // Compares the objects, not their keys: a different pointer means that a cropped copy was
        // made.
        const bool copied = form.cImage() && form.cImage() != image;
        if (copied || cropOf(*image) != before) {
            // A crop saved as it was changes no output.
            m_ws.UpdateReferenceImage();
            m_ws.MarkImageSizesChanged(false);
            m_ws.MarkOutputsImageDirty();
        }
        // The image the window ended on (the new image after a cropped copy) is shown.
        const QString key = form.cImage() ? form.cImage()->Key : image->Key;
        // Rows carry their image's key in the user role. The row of a new copy is already in the
        // list, because InsertImageAfter added it while the window was open.
        for (int i = 0; m_list && i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = m_list->topLevelItem(i);
            if (row->data(0, Qt::UserRole).toString() == key) {
                m_list->setCurrentItem(row);
                m_ws.ShowImageSettings(row, true);
                break;
            }
        }
    }
    return saved;
}

// ---- cropped copies ----

std::shared_ptr<clsImage> clsCropWorkspace::InsertImageAfter(const std::shared_ptr<clsImage>& image, int16_t iLayerNo,
                                                             const QString& sKey)
{
    const auto images = Project()->clsImages();
    // Counts up to the one-based place of the image with the key. If that is the third image,
    // position ends at 3 and the new row is asked for at 4, which keeps the list in step with the
    // project.
    int position = 0;
    for (const auto& img : *images) {
        ++position;
        if (img->Key.compare(sKey, Qt::CaseInsensitive) == 0)
            break;
    }
    image->setLayerNo(iLayerNo);
    images->AddAfter(image, sKey);
    m_ws.InsertListRow(*image, false, position + 1);
    // A new image in the list ends what Undo Merge Sort could put back.
    m_ws.EnableMergeSort(true);
    return image;
}

QString clsCropWorkspace::GetUniqueImageKey(const QString& sBaseKey) const
{
    const auto images = Project()->clsImages();
    QString candidate = sBaseKey;
    // The number goes on the base key each time, not on the last candidate: "a", then "a(1)", then
    // "a(2)".
    for (int16_t i = 1; HasKey(*images, candidate); ++i)
        candidate = sBaseKey + QStringLiteral("(%1)").arg(i);
    return candidate;
}

void clsCropWorkspace::SaveCroppedImage(std::shared_ptr<clsImage>& image, const clsCoordinates& crop, bool& bSaved)
{
    bSaved = false;
    // Records how far the work has come, so that the handler below can tell a failed copy (6) from
    // a failed insertion (7).
    int step = 0;
    Ui().SetMousePointer(vbHourglass);
    try {
        // Keeps hold of the source, since image is pointed at the copy at the end.
        const auto source = image;
        auto fresh = std::make_shared<clsImage>();
        // The edits are copied first and the crop is set over them; in the other order the
        // source's crop could replace the new one.
        fresh->CopyImageEdits(*source);
        fresh->setCrop(true);
        fresh->setCropL(crop.Left);
        fresh->setCropT(crop.Top);
        fresh->setCropW(crop.Width);
        fresh->setCropH(crop.Height);
        const QString folder = SourceFolder(kCropped);
        Ui().SetMousePointer(vbDefault);
        if (!clsOrviFileTool::instance().CreateFolderExxx(folder, QString(), 0, DoNotRemoveFolderOrContents, false,
                                                          false, false, QString()))
            return;
        Ui().SetMousePointer(vbHourglass);
        // The copy keeps the source's own extension: its bytes are the source's.
        const QString base =
            SafeFileComponent(clsUtilityCode::instance().GetFileNoExt(SafeFileComponent(source->FilenameConvt())));
        const QString ext = clsFileTool::instance().GetFileExtEx(SafeFileComponent(source->InFilename()), true);
        QString key = GetUniqueImageKey(base);
        // The key's name must also be free in the folder (a file left by a deleted image is kept).
        for (int16_t i = 1; QFileInfo::exists(folder + SafeFileComponent(key + ext)); ++i)
            key = GetUniqueImageKey(base + QStringLiteral("(%1)").arg(i));
        const QString fileName = SafeFileComponent(key + ext);
        if (!InsideFolder(folder, fileName))
            RaiseError(75, QStringLiteral("SaveCroppedImage"));
        fresh->Key = key;
        fresh->setInFullPath(QStringLiteral("./") + kCropped + QLatin1Char('/') + fileName);
        fresh->setFilename(fileName);
        step = 6;
        // A missing source is reported as 53, any other failure of the copy as 75.
        if (!CopyFileExclusive(source->InFullPath(), folder + fileName))
            RaiseError(QFileInfo::exists(source->InFullPath()) ? 75 : 53, QStringLiteral("SaveCroppedImage"));
        SyncFileTime(source->InFullPath(), folder + fileName);
        step = 7;
        // The batch number serves as the layer number and is raised only after the insertion has
        // succeeded, so the next addition gets a number of its own.
        InsertImageAfter(fresh, m_ws.miNextAddBatch, source->Key);
        ++m_ws.miNextAddBatch;
        // Set last, so a failure at any earlier step leaves the caller with its own image and a
        // false result.
        image = fresh;
        bSaved = true;
        Ui().SetMousePointer(vbDefault);
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        QString msg;
        if (step == 6)
            msg = QStringLiteral("The following error occurred saving the cropped image.") + kCrLf2 + e.Description() +
                  NumberText(e);
        else if (step == 7)
            msg = QStringLiteral("The following error occurred inserting the cropped image in the image list.") +
                  kCrLf2 + e.Description() + NumberText(e);
        else
            msg = e.Description() + QStringLiteral(" ") + NumberText(e);
        Ui().MsgBox(msg, vbExclamation, QStringLiteral("SaveCroppedImage()"));
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(DescriptionWithNumber(e), vbExclamation, QStringLiteral("SaveCroppedImage()"));
    }
}

// ---- the folder of added images ----

void clsCropWorkspace::CheckImageSourceFolder(QStringList& names, QString& folder, bool& bOk)
{
    bOk = false;
    const QString projects = GetProjectsFolder();
    // The output folder's name is searched for only behind the projects folder, so an equally
    // named folder further up the path does not count. The added slash keeps "Output2/" from
    // matching "Output".
    const int at = folder.indexOf(projects, 0, Qt::CaseInsensitive);
    const bool inOutput = !projects.isEmpty() && at >= 0 &&
                          folder.indexOf(Project()->OutputFolderName() + QLatin1Char('/'), at + int(projects.size()),
                                         Qt::CaseInsensitive) >= 0;
    const auto drive = filetool::DriveOf(filetool::AbsolutePath(folder));
    // A path without a recognised drive is treated like a removable one and leads to the question.
    const bool safe = drive.present && (drive.info.kind == filetool::EDriveKind::Fixed ||
                                        drive.info.kind == filetool::EDriveKind::Network);
    int32_t choice = 1;
    // The output folder is tested before the drive, so a folder that meets both conditions brings
    // up question 1. Without a dialog hook the answer is cancel.
    if (inOutput)
        choice = AskInputFiles ? AskInputFiles(1) : 3;
    else if (!safe)
        choice = AskInputFiles ? AskInputFiles(2) : 3;
    else {
        bOk = true;
        return;
    }
    if (choice == 1)
        bOk = true;
    else if (choice == 2)
        CopyImagesToProjectFolder(names, folder, bOk);
    else
        bOk = false;
}

void clsCropWorkspace::CopyImagesToProjectFolder(QStringList& names, QString& folder, bool& bOk)
{
    bOk = false;
    const QString cache = SourceFolder(kCached);
    if (!clsOrviFileTool::instance().CreateFolderExxx(cache, QString(), 0, DoNotRemoveFolderOrContents, false, false,
                                                      false, QString()))
        return;
    Ui().SetMousePointer(vbHourglass);
    try {
        ClearExecLog();
        if (ShowStatusProgress)
            ShowStatusProgress(true, 0, int32_t(names.size()), 0);
        QStringList copied;
        const QString from = clsFileTool::instance().PreparePath(folder);
        for (const QString& name : names) {
            const QString safe = SafeFileComponent(name);
            const QString base = clsUtilityCode::instance().GetFileNoExt(safe);
            const QString ext = clsFileTool::instance().GetFileExtEx(safe, true);
            QString target = base + ext;
            // Tries "photo.jpg", "photo(1).jpg" and so on, which also separates two names that
            // became equal when their slashes were replaced.
            for (int16_t i = 1; QFileInfo::exists(cache + target); ++i)
                target = base + QStringLiteral("(%1)").arg(i) + ext;
            // The source is read under its original name; only the target uses the cleaned one.
            const bool ok = InsideFolder(cache, target) && CopyFileExclusive(from + name, cache + target);
            if (ok) {
                SyncFileTime(from + name, cache + target);
                copied << target;
            } else {
                // One failed file does not stop the rest; it is logged and the loop goes on.
                AppendExecLog(QStringLiteral("Could not copy image ") + from + name);
            }
            if (StepStatusProgress)
                StepStatusProgress();
        }
        // Only the copies are added; what could not be copied is in the log.
        names = copied;
        // Names and folder change together and only after the loop, so an exception while copying
        // leaves the caller's values as they were.
        folder = QStringLiteral("./") + kCached + QLatin1Char('/');
        if (!ExecLogIsEmpty())
            ShowExecLog(QString(), QStringLiteral("CopyImagesToProjectFolder"),
                        QStringLiteral("Not all of the image files could be copied.") + kCrLf2 +
                            QStringLiteral("Do you want to view the log?"));
        // One copied image is enough to go on; the result is false only when none could be copied.
        bOk = !names.isEmpty();
    } catch (const std::exception& e) {
        const auto* n = dynamic_cast<const NumberedError*>(&e);
        Ui().MsgBox(QStringLiteral("Could not copy the selected images to the project folder.") + kCrLf2 +
                        (n ? n->Description() + NumberText(*n) : QString::fromUtf8(e.what())),
                    vbExclamation, QStringLiteral("CopyImagesToProjectFolder"));
        bOk = false;
    }
    // Stands after the handler so that the progress display and the pointer are reset on failure
    // as well.
    if (ShowStatusProgress)
        ShowStatusProgress(false, 0, 0, 0);
    Ui().SetMousePointer(vbDefault);
}
