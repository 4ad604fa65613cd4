// The project part of frmOmbrell: reading a project file, the summary panel with
// the output's size, and the volume label (its key filter and the proposed label).
#include "app/controls/BuddyBox.h"
#include "app/shell/modOutputTree.h"
#include "app/shell/modValueFile.h"
#include "common/modProjectStats.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/modFormat.h"

#include <QAction>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

// The frame fraProperties must already have a box layout when this runs: the form is added through
// an unchecked static_cast. ShowProjectSummary later fills or clears the fields made here, and
// FitSummaryBoxes sets their widths.
void frmOmbrell::BuildSummaryPanel()
{
    auto* form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    // Makes one labelled row and returns its box. Read-only still lets the user select and copy
    // the text, which a disabled box would not.
    const auto box = [this, form](const QString& label, const char* name) {
        auto* t = new QLineEdit(fraProperties);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        form->addRow(label, t);
        return t;
    };
    txtProjectName = box(QStringLiteral("Project Name:"), "txtProjectName");
    txtProjectTitle = box(QStringLiteral("Title:"), "txtProjectTitle");
    txtPreparedBy = box(QStringLiteral("Prepared By:"), "txtPreparedBy");
    txtProjectDate = box(QStringLiteral("Project Date:"), "txtProjectDate");
    txtDatePrepared = box(QStringLiteral("Date Prepared:"), "txtDatePrepared");
    txtProjectOutputSize = box(QStringLiteral("Output Size:"), "txtProjectOutputSize");
    txtProjectDesc = new QPlainTextEdit(fraProperties);
    txtProjectDesc->setObjectName(QStringLiteral("txtProjectDesc"));
    txtProjectDesc->setReadOnly(true);
    txtProjectDesc->setMaximumHeight(90);
    form->addRow(QStringLiteral("Description:"), txtProjectDesc);
    lblImageCnt = new QLabel(fraProperties);
    lblImageCnt->setObjectName(QStringLiteral("lblImageCnt"));
    form->addRow(QString(), lblImageCnt);
    static_cast<QBoxLayout*>(fraProperties->layout())->addLayout(form);
}

// The reading policy depends on the host title held by App(), which Main sets before it creates
// the window. Error number, file version and image count come back through the reference
// parameters.
std::shared_ptr<clsProject> frmOmbrell::OpenProject2New(const QString& sFilename, bool bQuiet, bool bReadImages,
                                                        int32_t& lErrorRetVal, QString& sFileVersionInfo,
                                                        int32_t& iImageCnt)
{
    ProjectFilePolicy policy = OmbrellProjectFilePolicy(App().HostAppTitle());
    policy.readImages = bReadImages;
    return ReadProjectFileWithMessages(sFilename, policy, QStringLiteral("Select Project"), bQuiet, bReadImages,
                                       lErrorRetVal, sFileVersionInfo, iImageCnt, m_reader);
}

// A blank file name and a project that could not be read end the same way: cleared fields and a
// null return. Otherwise the caller gets the project that the panel now shows.
std::shared_ptr<clsProject> frmOmbrell::ShowProjectSummary(const QString& sFilename)
{
    std::shared_ptr<clsProject> project;
    // The buttons go off before the read, so that a failed read does not leave them open for the
    // site of the project shown before.
    cmdDisplayHomePage->setEnabled(false);
    cmdOpenWebRoot->setEnabled(false);
    m.mdProjectSizeMB = 0;
    m.mlFileCount = 0;
    m.mlFolderCount = 0;
    // Stays negative unless the read delivers a count, and a negative count leaves the image label
    // blank. A count of 0 is shown as such.
    int32_t imageCnt = -1;
    if (!sFilename.trimmed().isEmpty()) {
        int32_t err = 0;
        QString version;
        // Read quietly and without the images: the panel needs only the texts, the dates and the
        // image count.
        project = OpenProject2New(sFilename, true, false, err, version, imageCnt);
    }
    if (!project) {
        bubSelectedProject->SetText(QString(), false);
        for (QLineEdit* t :
             {txtProjectName, txtProjectTitle, txtPreparedBy, txtProjectOutputSize, txtProjectDate, txtDatePrepared})
            t->clear();
        txtProjectDesc->clear();
        lblImageCnt->clear();
        // Without a project only source 5, today's date, can still give a label; sources 0 to 4
        // are read from the project.
        txtVolumeName->setText(MarkedLabelSource() == 5 ? CleanVolumeLabel(VolumeDate(Today())) : QString());
        FitSummaryBoxes();
        return nullptr;
    }
    const clsFileTool& ft = clsFileTool::instance();
    // Each step on its own: one that fails leaves its field as it was.
    const auto step = [](auto&& f) {
        // Only NumberedError is held back here; an exception of another type still leaves
        // ShowProjectSummary.
        try {
            f();
        } catch (const NumberedError&) {}
    };
    // Comes before the steps that ask the project for its output paths, and hands it the folder of
    // the project file as the base.
    step([&] { project->InitOutFolders(ft.parsePath(sFilename).Dir); });
    step([&] {
        int32_t flags = 0;
        // Only the lowest bit counts: a value of 3 means a custom home page, a value of 2 does
        // not. The flags are looked at only after a successful read, so an unreadable file gives
        // false.
        m.mbCustomHomePage = ReadValueFile(project->OutProjectRecoveryFileFullPath(), flags) && (flags & 1) != 0;
    });
    // Declared outside the step because the size count below needs it too. It stays empty when the
    // step throws early, and the web root button then stays disabled.
    QString webRoot;
    step([&] {
        m.msHomePageFullPath = project->clsHomePage()->OutFullPath();
        cmdDisplayHomePage->setEnabled(ft.FileExists(m.msHomePageFullPath));
        // Only a site the Burn button would write is measured and opened.
        webRoot = OutputTreeRoot(project->clsHomePage()->OutFolder()).isEmpty() ? QString()
                                                                                : project->clsHomePage()->OutFolder();
        cmdOpenWebRoot->setEnabled(!webRoot.isEmpty());
    });
    // Quiet, so a failed count raises no message box while a project is being shown; the size then
    // keeps the zero set at the top.
    UpdateProjectStats(webRoot, m.mdProjectSizeMB, true);
    bubSelectedProject->SetText(project->ProjectName(), false);
    txtProjectName->setText(project->ProjectName());
    txtProjectTitle->setText(project->ProjectTitle());
    txtPreparedBy->setText(project->PreparedBy());
    txtProjectDate->setText(FormatDate(project->ProjectDate(), QStringLiteral("Short Date")));
    txtDatePrepared->setText(FormatDate(project->DatePrepared(), QStringLiteral("Short Date")));
    lblImageCnt->setText(
        imageCnt >= 0 ? QStringLiteral("[Image Count: ") + QString::number(imageCnt) + QStringLiteral("]") : QString());
    txtProjectDesc->setPlainText(project->ProjectDesc());
    txtVolumeName->setText(DefaultVolumeLabel(*project));
    FitSummaryBoxes();
    return project;
}

// Has to run after each change of the texts, cleared ones included, because a minimum width does
// not follow the text by itself. Short texts let the boxes shrink again.
void frmOmbrell::FitSummaryBoxes()
{
    const QList<QLineEdit*> boxes = {txtProjectName, txtProjectTitle, txtPreparedBy,
                                     txtProjectDate, txtDatePrepared, txtProjectOutputSize};
    // No wider than the screen leaves beside the left column.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // Half of the available width, so 960 on a screen 1920 wide. With no screen known the limit is
    // too large to matter.
    const int most = shown ? shown->availableGeometry().width() / 2 : 16777215;
    for (QLineEdit* box : boxes) {
        QStyleOptionFrame opt;
        opt.initFrom(box);
        // The style adds the frame to the text's size and reads its width from this option, so it
        // has to be set before sizeFromContents is asked.
        opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        const QMargins margins = box->textMargins();
        // The box keeps two pixels free at each side of its text.
        const QSize text(box->fontMetrics().horizontalAdvance(box->text()) + 4 + margins.left() + margins.right(),
                         box->fontMetrics().height());
        const int need = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, box).width();
        box->setMinimumWidth(std::min(need, most));
        // A text longer than its box then shows its beginning instead of its end.
        box->setCursorPosition(0);
    }
    FitWidth();
}

// Writes the size through dSizeMB, the file and folder counts into m, and the text into the size
// box. A NumberedError ends the count, with a message only when bQuiet is false.
void frmOmbrell::UpdateProjectStats(const QString& sFolder, double& dSizeMB, bool bQuiet)
{
    try {
        clsStats stats;
        double bytes = 0;
        int32_t files = 0;
        // Counted as the burn adds it, so that the progress of the burn runs to its end.
        GetFolderStats(sFolder, bytes, files, stats, StaysOffTheDisc);
        m.mlFileCount = files;
        m.mlFolderCount = stats.FolderCount();
        // 734003200 bytes give 700.0 MB and 0.684 GB. The gigabytes are worked out from the bytes,
        // not from the rounded megabytes, so the rounding does not add up.
        dSizeMB = ARound(bytes / (1024.0 * 1024.0), 1);
        const QString mb = FormatNumber(dSizeMB, QStringLiteral("###,###,##0.0"));
        const QString gb =
            FormatNumber(ARound(bytes / (1024.0 * 1024.0 * 1024.0), 3), QStringLiteral("###,###,##0.000"));
        txtProjectOutputSize->setText(mb + QStringLiteral("MB (") + gb + QStringLiteral("GB) "));
    } catch (const NumberedError& e) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("Could not calculate project Statistics. ") + QStringLiteral("\r\n\r\n") +
                            e.Description(),
                        vbExclamation, QStringLiteral("UpdateProjectStats"));
    }
}

// The position of the checked menu entry is the source number that DefaultVolumeLabel switches on,
// so the order of mnuOptionsOpts must match its cases. With no entry checked, -99 matches no case
// and the label is made from an empty text.
int frmOmbrell::MarkedLabelSource() const
{
    for (size_t i = 0; i < mnuOptionsOpts.size(); ++i)
        if (mnuOptionsOpts[i]->isChecked())
            return int(i);
    return -99;
}

// With English month names 5 March 2024 gives "Mar_05_2024". The month follows the user's locale,
// so callers pass the result through CleanVolumeLabel. An invalid date gives an empty text.
QString frmOmbrell::VolumeDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QLocale().monthName(date.month(), QLocale::ShortFormat) + QLatin1Char('_') +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) + QLatin1Char('_') +
           QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

// The source is cut to 15 characters before it is cleaned: "Quarterly Report 2024" goes to
// CleanVolumeLabel as "Quarterly Repor".
QString frmOmbrell::DefaultVolumeLabel(const clsProject& project)
{
    QString source;
    switch (MarkedLabelSource()) {
    case 0: source = project.ProjectName(); break;
    case 1: source = project.ProjectTitle(); break;
    case 2: source = project.PreparedBy(); break;
    case 3: source = VolumeDate(project.ProjectDate().date()); break;
    case 4: source = VolumeDate(project.DatePrepared().date()); break;
    case 5: source = VolumeDate(Today()); break;
    default: break;
    }
    return CleanVolumeLabel(source.left(15));
}

// Gives the character to type instead of the one received, or 0 to refuse it. Small letters become
// capitals ('c' is 99 - 97 + 65 = 67, 'C'); capitals, digits, the underscore and backspace (8)
// pass unchanged.
int16_t frmOmbrell::txtVolumeName_KeyPress(int16_t KeyAscii)
{
    if (KeyAscii >= 'a' && KeyAscii <= 'z')
        return int16_t(KeyAscii - 'a' + 'A');
    if ((KeyAscii >= 'A' && KeyAscii <= 'Z') || (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '_' ||
        KeyAscii == 8)
        return KeyAscii;
    return 0;
}

// A text set by the program with setText clears the undo history, so it has no edit to take back
// and is left alone here.
void frmOmbrell::txtVolumeName_Edited(const QString& sText)
{
    // Text that came in by a paste, a drop or the selection's middle click is turned
    // into the label it gives: the box shows what will be written on the disc.
    if (m_cleaningLabel || CleanVolumeLabel(sText) == sText || !txtVolumeName->isUndoAvailable())
        return;
    // The undo and the insert below change the text again; the flag makes a nested call return at
    // once.
    m_cleaningLabel = true;
    // The edit is taken back and its new text put in cleaned: still one undo step.
    txtVolumeName->undo();
    const QString before = txtVolumeName->text();
    // Finds the edited stretch as what lies between the common beginning and the common end of
    // both texts. With "AB_CD" before and "ABx y_CD" after, head is 2 and tail 3, which leaves "x
    // y" as the new part.
    qsizetype head = 0;
    while (head < before.size() && head < sText.size() && before.at(head) == sText.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into the head, or repeated letters would count twice: from "AA" to
    // "AAA" head is 2, tail 0 and the new part one "A".
    while (tail < before.size() - head && tail < sText.size() - head &&
           before.at(before.size() - 1 - tail) == sText.at(sText.size() - 1 - tail))
        ++tail;
    const QString added = CleanVolumeLabel(sText.mid(head, sText.size() - head - tail));
    // When cleaning leaves nothing, the text from before the edit simply stays. Otherwise the
    // selection covers what the edit had replaced, and insert puts the cleaned part in its place.
    if (!added.isEmpty()) {
        txtVolumeName->setSelection(int(head), int(before.size() - head - tail));
        txtVolumeName->insert(added);
    }
    m_cleaningLabel = false;
}

// The height is fitted through a queued call because a filter sees the event before the body does;
// by then the body has handled its layout request.
bool frmOmbrell::eventFilter(QObject* watched, QEvent* event)
{
    // The body asks for more or less room (a burn's progress shows or goes): the window is
    // held to the screen again, a scroll bar wider where the body now scrolls.
    if (watched == m_body->widget() && event->type() == QEvent::LayoutRequest && isVisible())
        QMetaObject::invokeMethod(
            this, [this] { FitHeight(); }, Qt::QueuedConnection);
    if (watched == txtVolumeName && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type no character (arrows, Home, Delete, Tab, Enter) and shortcuts
        // (Ctrl+A, Ctrl+Z, Ctrl+C) are the box's own; only typing is filtered.
        const bool shortcut =
            (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !(key->modifiers() & Qt::AltModifier);
        // Ctrl together with Alt is not taken as a shortcut, since AltGr characters can arrive
        // that way and must be filtered like other typing.
        if (text.size() != 1 || key->key() == Qt::Key_Delete || shortcut ||
            (text.at(0).unicode() < 0x20 && key->key() != Qt::Key_Backspace))
            return QWidget::eventFilter(watched, event);
        const char16_t c = text.at(0).unicode();
        // Characters from 0x8000 up would turn negative in 16 bits, so they become 0 and are
        // refused. A Backspace that arrives as 0x7F also gives 0 here and is turned into 8 on the
        // next line by its key.
        const int16_t in = c == 0x7F ? 0 : int16_t(c < 0x8000 ? c : 0);
        const int16_t out = txtVolumeName_KeyPress(in == 0 && key->key() == Qt::Key_Backspace ? 8 : in);
        // Returning true swallows the key, so a refused character never reaches the box.
        if (out == 0)
            return true;
        // An unchanged character is left to the box itself. Only a changed one, 'a' to 'A', is
        // inserted by hand, and its key event is then swallowed so that it is not typed twice.
        if (out == 8 || out == in)
            return QWidget::eventFilter(watched, event);
        txtVolumeName->insert(QString(QChar(char16_t(out))));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
