/*
 * Runs the window where a user picks an optical drive, sees whether its disc can take the project,
 * and starts the burn. The constructor builds the widgets, connects them and calls Form_Load,
 * which fills the drive list and keeps a failure for Form_Activate to report once the window is
 * up. Picking a drive leads through cmbRecorders_Click and RefreshMediaStatus to
 * UpdateMediaStatus, which questions the burning service step by step and stops at the first
 * refusal. Service failures arrive as NumberedError and become a status text, a message or a
 * skipped drive. AutoPlay held off on the drives is given back, and the options are saved, on
 * closing or at the latest in the destructor.
 */
#include "discwriter/frmOmbrell.h"

#include "app/controls/BuddyBox.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modFormPlacement.h"
#include "app/shellforms/modViewFields.h"
#include "common/modExecLog.h"
#include "discwriter/modImapi2.h"
#include "discwriter/modOmbrell.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/Twips.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");
// The section all options of this window are read from and saved to; a different text here would
// make the stored options go unread.
const QString kSection = QStringLiteral("QXZOmbrell");
// Has no full stop at its end: the log takes it as it is, and the message boxes add the stop
// themselves.
const QString kNoDrivesInContext =
    QStringLiteral("There are no supported drives available in your security context. Check that your user account "
                   "may use the optical drives (the cdrom group)");
const QString kNoDiscWriter = QStringLiteral("No Disc Writer was Found");
const QString kCheckDriveAdvice =
    QStringLiteral("(Check that the drive is connected and that your user account may use it.)");

QString Setting(const QString& key, const QString& def)
{
    return platform::GetSetting(kOmbrellTitle, kSection, key, def);
}

// A stored whole number; anything else is the runtime's type mismatch.
int32_t ToWholeNumber(const QString& text)
{
    // Rounds halves away from zero: "2.5" gives 3 and "-2.5" gives -3. Empty text and words throw
    // error 13, which in Form_Load ends the loading.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 2147483647.0)
        throw NumberedError(13);
    return int32_t(std::lround(v));
}

// A stored Boolean: "True"/"False" or a number.
bool ToBoolean(const QString& text)
{
    // Case and blanks around the text don't matter. Any number other than zero is true, so "-1"
    // reads as true and "0" as false, while a word such as "yes" throws error 13.
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw NumberedError(13);
    return v != 0;
}

// Writes the two words that ToBoolean reads back, so saved options survive the round trip.
QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void Message(const QString& text, int32_t style = vbExclamation)
{
    Ui().MsgBox(text, style, kOmbrellWindowTitle);
}

// A message with the mouse pointer at the default, restored afterwards.
void MessageWithPointer(const QString& text)
{
    const int32_t saved = Ui().MousePointer();
    Ui().SetMousePointer(vbDefault);
    Message(text);
    Ui().SetMousePointer(saved);
}

// The window's body as a page that scrolls: it asks for what the body asks, its height held
// to what the screen's available area leaves beside the window's frame, a vertical scroll
// bar wider where it is held. It never scrolls sideways: the window is as wide as the body.
class BodyArea : public QScrollArea {
public:
    explicit BodyArea(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // A scroll area takes the focus by default, which would add a Tab stop that shows nothing.
        setFocusPolicy(Qt::NoFocus);
        // Lets the body grow with the window; without it the body would stay at its own size
        // inside the area.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    QSize sizeHint() const override { return Held(widget() ? widget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override { return Held(widget() ? widget()->minimumSizeHint() : QSize()); }

protected:
    // QScrollArea installs itself as event filter on the widget given to setWidget, so the body's
    // events arrive here unasked. The base class still has to see them, as it follows the body's
    // size by them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The body's new needs reach the window's layout.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // With 700 pixels available and a scroll bar 15 wide, a body asking for 300 x 900 gets 315 x
    // 700, while one asking for 300 x 600 is passed through. The extra width keeps the bar from
    // covering the body, since there is no sideways scrolling. With no body the invalid size also
    // passes through.
    QSize Held(QSize need) const
    {
        const int most = formmetrics::AvailableClientSize(window()).height();
        if (need.height() <= most)
            return need;
        return QSize(need.width() + verticalScrollBar()->sizeHint().width(), most);
    }
};

} // namespace

frmOmbrell::frmOmbrell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOmbrell"));
    // The panels lie on a body that fills the window; on a screen lower than the body it
    // scrolls up and down inside the window (see BodyArea).
    auto* window = new QVBoxLayout(this);
    // Read before the next line sets them to zero, because the body's layout takes them over
    // below.
    const QMargins margins = window->contentsMargins();
    window->setContentsMargins(0, 0, 0, 0);
    auto* area = new BodyArea(this);
    area->setObjectName(QStringLiteral("scrBody"));
    // Created without a parent: setWidget hands it to the scroll area, which then owns it.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("fraBody"));
    area->setWidget(body);
    body->installEventFilter(this);
    window->addWidget(area);
    m_body = area;
    // The body's layout keeps the margins the window's own layout would have.
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(margins);
    auto* left = new QWidget(body);
    // Only a starting width. FitWidth works from the same figure and widens the column when larger
    // fonts or long drive names need it.
    left->setFixedWidth(platform::TwipsToPixelsRounded(kNarrowTwips) - 24);
    auto* grid = new QGridLayout(left);
    grid->setContentsMargins(0, 0, 0, 0);
    // The row number moves on only with the last widget of a row, so a label and its field share
    // one. A new row has to keep to this or widgets will overlap.
    int row = 0;

    grid->addWidget(new QLabel(QStringLiteral("Drive:"), left), row, 0);
    cmbRecorders = new QComboBox(left);
    cmbRecorders->setObjectName(QStringLiteral("cmbRecorders"));
    // Makes the box ask for the width of its longest entry, which is how drive names found in
    // Form_Load reach FitWidth.
    cmbRecorders->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(cmbRecorders, row++, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Project:"), left), row, 0);
    bubSelectedProject = new BuddyBox(left, QStringLiteral("bubSelectedProject"));
    grid->addWidget(bubSelectedProject, row++, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Volume Label:"), left), row, 0);
    txtVolumeName = new QLineEdit(left);
    txtVolumeName->setObjectName(QStringLiteral("txtVolumeName"));
    bubSelectedProject->setFixedHeight(txtVolumeName->sizeHint().height());
    grid->addWidget(txtVolumeName, row++, 1, 1, 2);

    chkEjectWhenDone = new QCheckBox(QStringLiteral("Eject when Done"), left);
    chkDisableAutoPlay = new QCheckBox(QStringLiteral("Disable AutoPlay"), left);
    grid->addWidget(chkEjectWhenDone, row, 0, 1, 2);
    grid->addWidget(chkDisableAutoPlay, row++, 2);

    BuildGauge(left);
    grid->addWidget(picGauge, row++, 0, 1, 3);

    lblCurrentAction = new QLabel(left);
    grid->addWidget(lblCurrentAction, row++, 0, 1, 3);
    prgBurn = new QProgressBar(left);
    // The burn's progress bar and the item count start hidden, and a hidden widget takes no room
    // in the grid.
    prgBurn->setVisible(false);
    grid->addWidget(prgBurn, row++, 0, 1, 3);
    lblItemsRemainingLabel = new QLabel(QStringLiteral("Items Remaining:"), left);
    lblItemsRemaining = new QLabel(left);
    lblItemsRemainingLabel->setVisible(false);
    lblItemsRemaining->setVisible(false);
    grid->addWidget(lblItemsRemainingLabel, row, 0);
    grid->addWidget(lblItemsRemaining, row++, 1, 1, 2);

    auto* times = new QHBoxLayout();
    lblEstimatedTime = new QLabel(left);
    lblTimeRemaining = new QLabel(left);
    times->addWidget(new QLabel(QStringLiteral("Estimated Time:"), left));
    times->addWidget(lblEstimatedTime);
    times->addWidget(new QLabel(QStringLiteral("Time Remaining:"), left));
    times->addWidget(lblTimeRemaining);
    grid->addLayout(times, row++, 0, 1, 3);

    cmdShowSupportedMedia = new QPushButton(QStringLiteral("Show Supported Media"), left);
    grid->addWidget(cmdShowSupportedMedia, row++, 0, 1, 3);

    auto* buttons = new QHBoxLayout();
    chkProjectProperties = new QToolButton(left);
    // The button works as a switch: its checked state says whether the properties panel is open,
    // and that state is what gets saved as ShowProperties.
    chkProjectProperties->setCheckable(true);
    chkProjectProperties->setArrowType(Qt::RightArrow);
    chkProjectProperties->setToolTip(QStringLiteral("Project Properties"));
    optOptions = new QToolButton(left);
    optOptions->setArrowType(Qt::DownArrow);
    optOptions->setToolTip(QStringLiteral("Options"));
    cmdBurn = new QPushButton(QStringLiteral("Burn"), left);
    cmdClose = new QPushButton(QStringLiteral("Close"), left);
    cmdHelp = new QPushButton(QStringLiteral("Help"), left);
    buttons->addWidget(chkProjectProperties);
    buttons->addWidget(optOptions);
    buttons->addStretch();
    buttons->addWidget(cmdBurn);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);
    grid->addLayout(buttons, row++, 0, 1, 3);

    picFocus = new QWidget(left);
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    picFocus->setFixedSize(1, 1);
    grid->addWidget(picFocus, row++, 0);
    m_leftColumn = left;

    fraProperties = new QWidget(body);
    auto* props = new QVBoxLayout(fraProperties);
    props->setContentsMargins(0, 0, 0, 0);
    auto* propButtons = new QHBoxLayout();
    cmdDisplayHomePage = new QToolButton(fraProperties);
    cmdDisplayHomePage->setText(QStringLiteral("Home"));
    cmdDisplayHomePage->setToolTip(QStringLiteral("Display Project Home Page"));
    cmdOpenWebRoot = new QPushButton(QStringLiteral("WebRoot"), fraProperties);
    cmdOpenWebRoot->setToolTip(QStringLiteral("Open WebRoot (Output) Folder"));
    propButtons->addWidget(cmdDisplayHomePage);
    propButtons->addWidget(cmdOpenWebRoot);
    propButtons->addStretch();
    props->addLayout(propButtons);
    BuildSummaryPanel();
    props->addStretch();

    outer->addWidget(left);
    outer->addWidget(fraProperties, 1);

    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    // The order is part of the stored settings: the position of the marked entry is saved as
    // VolumeLabelDefault and handed to mnuOptionsOpts_Click. Moving an entry changes what an
    // already saved number selects.
    const QStringList sources{QStringLiteral("Project Name"),  QStringLiteral("Project Title"),
                              QStringLiteral("Prepared By"),   QStringLiteral("Project Date"),
                              QStringLiteral("Date Prepared"), QStringLiteral("Current Date")};
    for (const QString& s : sources) {
        QAction* a = mnuOptions->addAction(QStringLiteral("Volume Label -> ") + s);
        a->setCheckable(true);
        mnuOptionsOpts.push_back(a);
    }
    mnuOptions->addSeparator();
    mnuOptionsAbout = mnuOptions->addAction(QStringLiteral("&About"));

    // activated fires only for a choice made by the user, even of the same drive again, which
    // repeats the check. Filling the list or setting the index from code doesn't fire it, so
    // Form_Activate calls the handler itself.
    connect(cmbRecorders, qOverload<int>(&QComboBox::activated), this, [this] { cmbRecorders_Click(); });
    connect(chkEjectWhenDone, &QCheckBox::clicked, this, [this] { picFocus->setFocus(); });
    connect(chkDisableAutoPlay, &QCheckBox::clicked, this, [this] { chkDisableAutoPlay_Click(); });
    connect(chkProjectProperties, &QToolButton::clicked, this, [this] { chkProjectProperties_Click(); });
    connect(cmdBurn, &QPushButton::clicked, this, [this] { cmdBurn_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdShowSupportedMedia, &QPushButton::clicked, this, [this] { cmdShowSupportedMedia_Click(); });
    // Listens to pressed rather than clicked, so the handler runs as the button goes down and not
    // on release.
    connect(optOptions, &QToolButton::pressed, this, [this] { optOptions_MouseDown(); });
    connect(mnuOptions, &QMenu::aboutToShow, this, [this] { mnuOptions_Click(); });
    // The position is captured by value, so each entry keeps its own number after the loop has
    // ended.
    for (size_t i = 0; i < mnuOptionsOpts.size(); ++i)
        connect(mnuOptionsOpts[i], &QAction::triggered, this, [this, i] { mnuOptionsOpts_Click(int(i)); });
    connect(mnuOptionsAbout, &QAction::triggered, this, [this] { mnuOptionsAbout_Click(); });
    connect(bubSelectedProject, &BuddyBox::Click, this, [this](int32_t& part) { bubSelectedProject_Click(part); });
    connect(cmdDisplayHomePage, &QToolButton::clicked, this, [this] { cmdDisplayHomePage_Click(); });
    connect(cmdOpenWebRoot, &QPushButton::clicked, this, [this] { cmdOpenWebRoot_Click(); });
    connect(picUpdateButton, &clsUpdateButton::Click, this, [this] { picUpdateButton_Click(); });
    tmrUpdateButton = new QTimer(this);
    tmrUpdateButton->setInterval(100);
    connect(tmrUpdateButton, &QTimer::timeout, this, [this] { tmrUpdateButton_Timer(); });
    txtVolumeName->installEventFilter(this);
    // By value: the signal's text is the box's own, which the cleaning changes.
    connect(txtVolumeName, &QLineEdit::textEdited, this, [this](QString t) { txtVolumeName_Edited(t); });

    // Comes after every widget and connection exists, since it fills the widgets and lays the
    // window out. The timer starts only afterwards, so its ticks find a loaded window.
    Form_Load();
    tmrUpdateButton->start();
}

frmOmbrell::~frmOmbrell()
{
    // A window that was closed has already done both steps in closeEvent. One destroyed without a
    // close still gives AutoPlay back to the drives and saves its options here.
    if (!m_unloaded) {
        SetAutoPlay(false);
        Form_Unload();
    }
}

// A NumberedError that reaches the outer catch ends the loading at that point but not the
// constructor. For example, a stored EjectWhenDone of "maybe" throws error 13 before the drives
// are looked for, so the list stays empty and the error waits for Form_Activate.
void frmOmbrell::Form_Load()
{
    try {
        Ui().SetMousePointer(vbHourglass);
        m.mbFirstActivate = true;
        setWindowTitle(kOmbrellWindowTitle);
        m.msHelpFile = GetProgramDataPath() + QStringLiteral("tessaly.chm");
        m.msProjectsFolder = BuildProjectsFolderPath(0);
        LayoutUpdateButton();
        txtVolumeName->setMaxLength(15);
        cmbRecorders->clear();
        lblCurrentAction->clear();
        DrawCapacityGauge(0, 0, true);
        SetupBuddyBox(bubSelectedProject, 2, 0, 0);
        // A number outside the menu leaves every entry unmarked. Form_Unload relies on this when
        // it stores -99 for "none marked".
        CheckMenuOption(mnuOptionsOpts,
                        ToWholeNumber(Setting(QStringLiteral("VolumeLabelDefault"), QStringLiteral("0"))));
        chkEjectWhenDone->setChecked(ToBoolean(Setting(QStringLiteral("EjectWhenDone"), QStringLiteral("True"))));
        chkProjectProperties->setChecked(ToBoolean(Setting(QStringLiteral("ShowProperties"), QStringLiteral("False"))));
        // setChecked doesn't emit clicked, so the handler is called by hand to bring the panel,
        // the arrow and the width in line with the stored state.
        chkProjectProperties_Click();
        m.msProjectFullPath = App().ProjectFullPath();
        ShowProjectSummary(m.msProjectFullPath);
        // Empties the log first, so what Form_Activate offers to show comes from this loading
        // alone.
        ClearExecLog();
        m.mcolRecorders.clear();
        auto master = burning::Service().CreateDiscMaster();
        QStringList ids;
        // In an environment without support the list of ids stays empty, the loop below does
        // nothing, and the reason is left in the log.
        if (!master->IsSupportedEnvironment())
            AppendExecLog(kNoDrivesInContext);
        else
            ids = master->Items();
        // From here on single failures are passed over.
        int n = 0;
        // n counts every drive, the failing ones too, so the number in the log is the drive's
        // position in the service's list. If the second of three can't be opened, the log says
        // "Drive number [2]".
        for (const QString& id : ids) {
            ++n;
            try {
                auto recorder = burning::Service().CreateDiscRecorder();
                try {
                    recorder->InitializeDiscRecorder(id);
                } catch (const NumberedError& e) {
                    // The last argument keeps the status label out of it: one bad drive among
                    // several shouldn't decide what the label says.
                    AppendExecLog(DriveErrorText(e.Number(), n, false));
                    continue;
                }
                auto writer = burning::Service().CreateDataWriter();
                if (writer->IsRecorderSupported(*recorder)) {
                    // The entry starts with the id and a blank, the form DriveOfListEntry takes
                    // apart. The bare id goes along as item data, so opening the drive never
                    // depends on the displayed text.
                    const QString entry =
                        id + QLatin1Char(' ') + recorder->VendorId() + QLatin1Char(' ') + recorder->ProductId();
                    cmbRecorders->addItem(entry, id);
                    // Keeps the recorder object as well: SetAutoPlay goes through this collection,
                    // so only supported drives have their notifications switched.
                    m.mcolRecorders.push_back(recorder);
                }
            } catch (const NumberedError&) {}
        }
        if (cmbRecorders->count() == 0)
            lblMediaStatus->setText(kNoDiscWriter);
        // The drives' names are known now: the window as wide as they need.
        FitWidth();
        // Has its own try, so an unreadable DisableAutoPlay value is passed over instead of
        // becoming the load error. The drives are in the collection by now, which SetAutoPlay
        // needs.
        try {
            chkDisableAutoPlay->setChecked(
                ToBoolean(Setting(QStringLiteral("DisableAutoPlay"), QStringLiteral("True"))));
            SetAutoPlay(chkDisableAutoPlay->isChecked());
        } catch (const NumberedError&) {}
        Ui().SetMousePointer(vbDefault);
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        // Kept rather than shown, since the window isn't on screen while the constructor runs.
        m.mlLoadErrNumber = e.Number();
        m.msLoadErrDescription = e.Description();
        m.msLoadErrSource = e.Source();
    }
}

void frmOmbrell::showEvent(QShowEvent* e)
{
    FitHeight();
    QWidget::showEvent(e);
    // The frame the desktop gives the window is known once its showing is done with: the
    // window is held beside it then.
    QTimer::singleShot(0, this, [this] { FitHeight(); });
    // Queued, so the messages Form_Activate may open come after the showing is done and not in the
    // middle of it. Two quick showings can queue it twice, which is why Form_Activate tests the
    // flag again.
    if (m.mbFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmOmbrell::Form_Activate()
{
    if (!m.mbFirstActivate)
        return;
    // Cleared before anything else, because the message boxes and DoEvents below run the event
    // loop, and a second call could otherwise start the work again.
    m.mbFirstActivate = false;
    ShowExecLog(QStringLiteral("The following error(s) occurred initializing the disc-burning service."), kOmbrellTitle,
                QStringLiteral("One or more errors occurred initializing the disc-burning service.") + kCrLf2 +
                    QStringLiteral("Do you want to view the log?"));
    if (m.mlLoadErrNumber != 0)
        Message(m.msLoadErrDescription + QStringLiteral(" -- (") + QString::number(m.mlLoadErrNumber) +
                QStringLiteral(")"));
    // Gives the window a chance to paint before the drive is questioned, which can take a while.
    Ui().DoEvents();
    if (cmbRecorders->count() > 0) {
        // Setting the index from code doesn't emit activated, so the check of the first drive is
        // started by the direct call that follows.
        cmbRecorders->setCurrentIndex(0);
        cmbRecorders_Click();
    }
}

// Returning false refuses the close. On the way out AutoPlay is given back first, while the
// recorders are still held.
bool frmOmbrell::Form_QueryUnload()
{
    if (Busy())
        return false;
    SetAutoPlay(false);
    return true;
}

void frmOmbrell::Form_Unload()
{
    // Set first, so the destructor doesn't give AutoPlay back and save a second time.
    m_unloaded = true;
    // The options go into the settings file in one write, not one each.
    platform::SettingsBatch batch(kOmbrellTitle);
    // Each option is saved on its own, so one that fails doesn't keep the others from being
    // written.
    const auto save = [](const QString& key, const QString& value) {
        try {
            platform::SaveSetting(kOmbrellTitle, kSection, key, value);
        } catch (const NumberedError&) {}
    };
    // Stays -99 when nothing is marked, a number CheckMenuOption takes as "no entry" at the next
    // start. With the third entry marked, "2" is stored.
    int32_t marked = -99;
    for (size_t i = 0; i < mnuOptionsOpts.size(); ++i)
        if (mnuOptionsOpts[i]->isChecked()) {
            marked = int32_t(i);
            break;
        }
    save(QStringLiteral("VolumeLabelDefault"), QString::number(marked));
    save(QStringLiteral("EjectWhenDone"), BoolText(chkEjectWhenDone->isChecked()));
    save(QStringLiteral("ShowProperties"), BoolText(chkProjectProperties->isChecked()));
    save(QStringLiteral("DisableAutoPlay"), BoolText(chkDisableAutoPlay->isChecked()));
}

void frmOmbrell::closeEvent(QCloseEvent* e)
{
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// Opens drives by the id stored beside the entry. An index without an entry gives an empty string.
QString frmOmbrell::EntryId(int index) const
{
    return cmbRecorders->itemData(index).toString();
}

void frmOmbrell::cmbRecorders_Click()
{
    const int index = cmbRecorders->currentIndex();
    if (index < 0 || Busy())
        return;
    Ui().SetMousePointer(vbHourglass);
    DrawCapacityGauge(0, 0, true);
    try {
        // This first recorder only finds out whether the drive opens and can load media.
        // RefreshMediaStatus takes it by reference, and UpdateMediaStatus puts a new one in its
        // place.
        RecorderPtr recorder = burning::Service().CreateDiscRecorder();
        bool opened = true;
        try {
            recorder->InitializeDiscRecorder(EntryId(index));
        } catch (const NumberedError& e) {
            // Called for its effect on the status label; the text it returns isn't needed, as
            // picking a drive shows no message for this.
            DriveErrorText(e.Number(), index + 1, true);
            m.mbCanLoadMedia = false;
            opened = false;
        }
        if (opened) {
            try {
                m.mbCanLoadMedia = recorder->DeviceCanLoadMedia();
            } catch (const NumberedError&) {}
            // Not for a burn and quiet: the label and the gauge are brought up to date, while the
            // volume label and write protection go unchecked and no tray opens.
            RefreshMediaStatus(recorder, m.mobjWriter, false, true);
        }
    } catch (const NumberedError&) {}
    // Ejecting makes sense only on a drive that can load media. EjectDisc tests the same flag.
    chkEjectWhenDone->setEnabled(m.mbCanLoadMedia);
    Ui().SetMousePointer(vbDefault);
}

void frmOmbrell::chkDisableAutoPlay_Click()
{
    picFocus->setFocus();
    SetAutoPlay(chkDisableAutoPlay->isChecked());
}

void frmOmbrell::chkProjectProperties_Click()
{
    // Moves the focus off the button to the tiny picFocus widget.
    picFocus->setFocus();
    const bool wide = chkProjectProperties->isChecked();
    fraProperties->setVisible(wide);
    chkProjectProperties->setArrowType(wide ? Qt::LeftArrow : Qt::RightArrow);
    FitWidth();
}

void frmOmbrell::FitWidth()
{
    // The left column at its design width at the standard font, wider where its texts need
    // it; the gauge follows the column.
    const int leftWidth =
        std::max(platform::TwipsToPixelsRounded(kNarrowTwips) - 24, m_leftColumn->layout()->sizeHint().width());
    if (leftWidth != m_leftColumn->width()) {
        m_leftColumn->setFixedWidth(leftWidth);
        // The gauge is widened only when the column has really changed, so the repeated calls from
        // FitHeight cost little.
        WidenGauge(leftWidth);
    }
    // The window at its design width, or as wide as the column and the properties need,
    // what their boxes ask counted at once (not when the window next lays itself out).
    if (fraProperties->layout()) {
        // The layouts are worked through from the inside out, properties, body, scroll area,
        // window, because each one's size hint is built from those within it. In another order
        // minimumSizeHint below would answer with old sizes.
        fraProperties->layout()->activate();
        fraProperties->updateGeometry();
    }
    if (m_body->widget()->layout())
        m_body->widget()->layout()->activate();
    m_body->updateGeometry();
    if (layout())
        layout()->activate();
    const bool wide = chkProjectProperties->isChecked();
    const int width =
        std::max(platform::TwipsToPixelsRounded(wide ? kWideTwips : kNarrowTwips), minimumSizeHint().width());
    // Equal minimum and maximum fix the width, leaving the user only the height to drag. Both have
    // to be set anew at each change, or the old limits would hold the window back.
    setMinimumWidth(width);
    setMaximumWidth(width);
    resize(width, height());
}

void frmOmbrell::FitHeight()
{
    // What the screen leaves now decides whether the body scrolls, and so whether the
    // window is a scroll bar wider.
    FitWidth();
    const int most = formmetrics::AvailableClientSize(this).height();
    // Only ever shrinks: a window lower than the screen allows keeps the height it has. The frame
    // is moved afterwards, when the final size is known.
    if (height() > most)
        resize(width(), most);
    formmetrics::KeepFrameInWorkArea(this);
}

void frmOmbrell::cmdHelp_Click()
{
    ShowHelpTopic(0, m.msHelpFile, 2090);
}

void frmOmbrell::SetAutoPlay(bool bDisable)
{
    Ui().SetMousePointer(vbHourglass);
    // The flag remembers what the drives were last told, so a repeated request does nothing, and
    // giving AutoPlay back without having taken it is skipped. That lets the close, the destructor
    // and the checkbox all call this freely.
    if (bDisable != m.mbAutoPlayDisabled) {
        for (auto& r : m.mcolRecorders) {
            // A drive that refuses doesn't stop the others from being switched.
            try {
                if (bDisable)
                    r->DisableMcn();
                else
                    r->EnableMcn();
            } catch (const NumberedError&) {}
        }
        m.mbAutoPlayDisabled = bDisable;
    }
    Ui().SetMousePointer(vbDefault);
}

// Wraps UpdateMediaStatus so the window can't be used while the drive is being questioned, and
// brings it back afterwards whatever happened. An exception counts as a failed check.
bool frmOmbrell::RefreshMediaStatus(RecorderPtr& recorder, WriterPtr& writer, bool bForBurn, bool bQuiet)
{
    if (bForBurn)
        cmdBurn->setEnabled(false);
    setEnabled(false);
    // A count and not a flag, because checks can nest. If a burn holds it at 1, a check inside
    // raises it to 2 and back to 1, and the window stays disabled until the burn itself is done.
    ++m_busy;
    bool result = false;
    try {
        result = UpdateMediaStatus(recorder, writer, bForBurn, bQuiet);
    } catch (...) {}
    --m_busy;
    // A check that the burn's message pumping let through leaves the burn's window disabled.
    if (m_busy == 0) {
        setEnabled(true);
        cmdBurn->setEnabled(true);
    }
    return result;
}

// Goes from the cheap questions to those that need the disc: drive chosen, label typed,
// environment, drive opened, drive supported, disc blank or erasable, write protection, media
// type. The first refusal sets the status text, where it has one, and returns false. The opened
// recorder goes back through the reference, while the writer is kept in the form's own mobjWriter.
bool frmOmbrell::UpdateMediaStatus(RecorderPtr& recorder, WriterPtr&, bool bForBurn, bool bQuiet)
{
    // The common way out for refusals: without it the hourglass set below would stay.
    const auto fail = [] {
        Ui().SetMousePointer(vbDefault);
        return false;
    };
    try {
        Ui().SetMousePointer(vbHourglass);
        lblMediaStatus->setText(QStringLiteral("Estimated Disc Usage"));
        const int index = cmbRecorders->currentIndex();
        if (index < 0) {
            if (cmbRecorders->count() == 0)
                lblMediaStatus->setText(kNoDiscWriter);
            if (!bQuiet)
                Message(QStringLiteral("Please select a drive."));
            return fail();
        }
        const QString entry = cmbRecorders->itemText(index);
        const QString drivePath = DriveOfListEntry(entry, EntryId(index));
        const QString driveTag = QStringLiteral("[") + drivePath + QStringLiteral("]");
        // Asked only when a burn is to follow. A label made up entirely of characters that
        // CleanVolumeLabel removes counts as empty too.
        if (bForBurn &&
            (txtVolumeName->text().trimmed().isEmpty() || CleanVolumeLabel(txtVolumeName->text()).isEmpty())) {
            if (!bQuiet)
                Message(QStringLiteral("Please enter a Volume Label."));
            return fail();
        }
        auto master = burning::Service().CreateDiscMaster();
        if (!master->IsSupportedEnvironment()) {
            if (!bQuiet)
                Message(kNoDrivesInContext + QLatin1Char('.'));
            return fail();
        }
        recorder = burning::Service().CreateDiscRecorder();
        try {
            recorder->InitializeDiscRecorder(EntryId(index));
        } catch (const NumberedError& e) {
            // Built even when quiet, since the call also sets the status label.
            const QString text = DriveErrorText(e.Number(), drivePath, true);
            if (!bQuiet)
                Message(text);
            return fail();
        }
        // Has to be known before any refusal below, because EjectDisc does nothing while this is
        // false.
        m.mbCanLoadMedia = recorder->DeviceCanLoadMedia();
        m.mobjWriter = burning::Service().CreateDataWriter();
        if (!m.mobjWriter->IsRecorderSupported(*recorder)) {
            lblMediaStatus->setText(QStringLiteral("Drive not Supported - Please Select a Different Drive"));
            if (!bQuiet)
                Message(QStringLiteral("The selected drive '") + entry +
                        QStringLiteral("' is not supported by the disc-burning service."));
            return fail();
        }
        // The writer must have its recorder before it is asked about the disc. Whether it supports
        // the drive at all is settled just above, with the recorder passed in.
        m.mobjWriter->setRecorder(recorder);
        m.mobjWriter->setClientName(kOmbrellTitle);
        bool blank = false;
        if (!GetMediaBlankState(*m.mobjWriter, *recorder, blank, driveTag, bQuiet))
            return fail();
        // A rewritable disc that holds data can be written: the burn erases it, after asking.
        const bool holdsData = !blank && m.mobjWriter->MediaOverwritable();
        // Refuses only a disc that is written and can't be overwritten. The tray opens before the
        // message, so the disc can be changed while the message is still up.
        if (!blank && !holdsData) {
            lblMediaStatus->setText(QStringLiteral("Disc is not Blank - Insert Blank then Click Update"));
            if (!bQuiet) {
                EjectDisc(recorder.get());
                Message(QStringLiteral("Disc is already written. Please insert a blank disc in drive ") + driveTag +
                        QStringLiteral("."));
            }
            return fail();
        }
        if (bForBurn && IsWriteProtected(*recorder, driveTag, bQuiet))
            return fail();
        if (!m.mobjWriter->IsCurrentMediaSupported(*recorder)) {
            lblMediaStatus->setText(QStringLiteral("Current Media is not Supported"));
            if (!bQuiet) {
                EjectDisc(recorder.get());
                Message(QStringLiteral("The media in ") + driveTag + QStringLiteral(" drive is not supported."));
            }
            return fail();
        }
        lblMediaStatus->setText(QStringLiteral("Current Media: ") +
                                CurrentMediaTypeName(*m.mobjWriter, QStringLiteral("Unknown")) +
                                (holdsData ? QStringLiteral(" (Holds Data)") : QString()));
        DrawCapacityGauge(m.mdProjectSizeMB, m.mobjWriter->FreeSectorsOnMedia(), false);
        Ui().SetMousePointer(vbDefault);
        // The question comes last, when nothing else stands in the way of the burn. No is the
        // default button, so a stray Enter doesn't erase a disc. A quiet burn can't ask and is
        // refused. Without a burn, a rewritable disc with data simply passes as usable.
        if (holdsData && bForBurn &&
            (bQuiet || Ui().MsgBox(QStringLiteral("The disc in drive ") + driveTag +
                                       QStringLiteral(" holds data. Burning the project erases everything on it.") +
                                       kCrLf2 + QStringLiteral("Do you want to erase the disc?"),
                                   vbYesNo + vbExclamation + vbDefaultButton2, kOmbrellWindowTitle) != vbYes))
            return false;
        return true;
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        // Reached when the service fails at a step that has no handling of its own. Unlike the
        // refusals above, it is shown even when bQuiet is set.
        Message(QStringLiteral("Error 'updating' media and device status.") + kCrLf2 + ImapiErrorText(e.Number()));
        return false;
    }
}

// The result says whether the state could be read, not whether the disc is blank. bBlank is set
// only when true comes back; otherwise the label, and a message unless quiet, already tell the
// reason.
bool frmOmbrell::GetMediaBlankState(burning::DataWriter& writer, burning::DiscRecorder& recorder, bool& bBlank,
                                    const QString& sDriveTag, bool bQuiet)
{
    int32_t code = 0;
    try {
        bBlank = writer.MediaPhysicallyBlank();
        return true;
    } catch (const NumberedError& e) {
        code = e.Number();
    }
    QString status;
    QString text;
    bool tray = false;
    const QString compat = kCrLf2 + QStringLiteral("If media is already properly inserted, then it might not be "
                                                   "compatible with your drive.");
    // The codes have their top bit set and are negative as int32_t: 0xC0AA0202 is held as
    // -1062600190. The cast makes them match the unsigned constants.
    switch (uint32_t(code)) {
    case 0xC0AA0202u:
        status = QStringLiteral("Insert Disc then Click Update");
        // Marks the cases where the user has to handle the disc, so that the tray is opened for
        // them. A drive that isn't ready yet is left alone.
        tray = true;
        text = QStringLiteral("Please insert a disc in drive ") + sDriveTag + QStringLiteral(".") + compat;
        break;
    case 0xC0AA0204u:
        status = QStringLiteral("Check Disc for Proper Insertion then Click Update");
        tray = true;
        text = QStringLiteral("The media in drive ") + sDriveTag + QStringLiteral(" may be upside down.") + compat;
        break;
    case 0xC0AA0205u:
        status = QStringLiteral("Wait Until Drive is Ready then Click Update");
        text = QStringLiteral("Please wait for drive ") + sDriveTag + QStringLiteral(" to become ready.");
        break;
    // For a code without a case of its own, the service's error text is added, as the label alone
    // says nothing about the cause.
    default:
        status = QStringLiteral("Click Upate for More Information");
        text =
            QStringLiteral("The ") + sDriveTag + QStringLiteral(" drive is not ready.") + kCrLf2 + ImapiErrorText(code);
        break;
    }
    lblMediaStatus->setText(status);
    if (!bQuiet) {
        if (tray)
            EjectDisc(&recorder);
        MessageWithPointer(text);
    }
    return false;
}

// True means the burn must not go on, so it is also the answer when the state can't be read. Reads
// mobjWriter, which UpdateMediaStatus must have created and bound to the recorder before.
bool frmOmbrell::IsWriteProtected(burning::DiscRecorder& recorder, const QString& sDriveTag, bool bQuiet)
{
    int32_t value = 0;
    try {
        value = m.mobjWriter->WriteProtectStatus();
    } catch (const NumberedError& e) {
        Ui().SetMousePointer(vbDefault);
        if (!bQuiet)
            MessageWithPointer(QStringLiteral("Error testing media for write-protection. Check media for compatibility "
                                              "with drive, and make sure drive door is closed.") +
                               kCrLf2 + ImapiErrorText(e.Number()));
        return true;
    }
    if (value == 0)
        return false;
    QString status;
    QString text;
    // The value is a set of flags, but only single ones have a text of their own. 8 alone is
    // reported as software protection, while 8 and 16 together make 24 and get the general text.
    switch (value) {
    case 1:
        status = QStringLiteral("Click Upate for More Information");
        text = QStringLiteral("Power to drive ") + sDriveTag +
               QStringLiteral(" needs to be cycled before disc writes will be allowed.");
        break;
    case 4:
        status = QStringLiteral("Click Upate for More Information");
        text = QStringLiteral("Drive ") + sDriveTag +
               QStringLiteral(" is not allowing writes for media-specific reasons.");
        break;
    case 8:
    case 16:
        status = QStringLiteral("Current Disc is Software Write-Protected");
        text = QStringLiteral("The media in drive ") + sDriveTag + QStringLiteral(" is software Write-Protected.");
        break;
    case 0x4000:
        status = QStringLiteral("Current Disc is Read-Only");
        text = QStringLiteral("The media in drive ") + sDriveTag + QStringLiteral(" is Read-Only.");
        break;
    default: // 2, or several flags at once
        status = QStringLiteral("Current Disc is Write-Protected");
        text = QStringLiteral("The media in drive ") + sDriveTag + QStringLiteral(" is Write-Protected.");
        break;
    }
    lblMediaStatus->setText(status);
    if (!bQuiet) {
        EjectDisc(&recorder);
        MessageWithPointer(text);
    }
    return true;
}

QString frmOmbrell::CurrentMediaTypeName(burning::DataWriter& writer, const QString& sFallback)
{
    // A type that can't be read is no reason to refuse the disc; it only changes the name shown.
    try {
        return MediaTypeName(writer.CurrentPhysicalMediaType());
    } catch (const NumberedError&) {
        return sFallback;
    }
}

QString frmOmbrell::MediaTypeName(int32_t lType)
{
    // The type number is the index, so the order of the names is fixed: 2 gives "CD-R" and 19
    // gives "BD-RE". The range test below has to grow along with the table.
    static const char* const names[] = {"Media Unknown", "CD-ROM",     "CD-R",   "CD-RW",     "DVD-ROM",
                                        "DVD-RAM",       "DVD+R",      "DVD+RW", "DVD+R DL",  "DVD-R",
                                        "DVD-RW",        "DVD-R DL",   "RAMDOM", "DVD+RW DL", "HD DVD-ROM",
                                        "HD DVD-R",      "HD DVD-RAM", "BD-ROM", "BD-R",      "BD-RE"};
    if (lType < 0 || lType > 19)
        return QStringLiteral("Media Unknown");
    return QString::fromLatin1(names[lType]);
}

// Names a profile for the list of supported media and remembers between calls which shared names
// it has given. A new list must therefore start with a call where bReset is true, which only
// clears that memory and returns nothing.
QString frmOmbrell::MediaProfileName(int32_t lProfile, bool bReset)
{
    if (bReset) {
        m_profileFlags[0] = m_profileFlags[1] = m_profileFlags[2] = false;
        return {};
    }
    // Gives a name the first time and an empty string after that. When a drive reports 0x13 and
    // 0x14, the first yields "DVD-RW" and the second nothing, so the name appears once.
    const auto once = [this](int flag, const char* name) {
        if (m_profileFlags[flag])
            return QString();
        m_profileFlags[flag] = true;
        return QString::fromLatin1(name);
    };
    switch (lProfile) {
    case 0x09: return QStringLiteral("CD-R");
    case 0x0A: return QStringLiteral("CD-RW");
    case 0x12: return QStringLiteral("DVD-RAM");
    case 0x11: return QStringLiteral("DVD-R");
    case 0x15:
    case 0x16: return once(0, "DVD-R DL");
    case 0x13:
    case 0x14: return once(1, "DVD-RW");
    case 0x1B: return QStringLiteral("DVD+R");
    case 0x1A: return QStringLiteral("DVD+RW");
    case 0x2B: return QStringLiteral("DVD+R DL");
    case 0x2A: return QStringLiteral("DVD+RW DL");
    case 0x51: return QStringLiteral("HD DVD-R");
    case 0x52: return QStringLiteral("HD DVD-RAM");
    case 0x41:
    case 0x42: return once(2, "BD-R");
    case 0x43: return QStringLiteral("BD-RE");
    default: return {};
    }
}

void frmOmbrell::cmdShowSupportedMedia_Click()
{
    try {
        picFocus->setFocus();
        auto master = burning::Service().CreateDiscMaster();
        if (cmbRecorders->count() == 0) {
            if (!master->IsSupportedEnvironment())
                Message(kNoDrivesInContext + QLatin1Char('.'));
            else
                Message(QStringLiteral("No supported drives were found. Try again later. ") + kCheckDriveAdvice);
            return;
        }
        const int index = cmbRecorders->currentIndex();
        if (index < 0) {
            Message(QStringLiteral("Please select a drive from the drive list."));
            return;
        }
        Ui().SetMousePointer(vbHourglass);
        auto recorder = burning::Service().CreateDiscRecorder();
        // Without this reset, a second press of the button would leave out the names already given
        // at the first.
        MediaProfileName(0, true);
        QString list;
        try {
            recorder->InitializeDiscRecorder(EntryId(index));
            for (int32_t p : recorder->SupportedProfiles()) {
                const QString name = MediaProfileName(p, false);
                // Empty stands for an unknown profile or a name already in the list; skipping it
                // avoids stray commas.
                if (name.isEmpty())
                    continue;
                if (!list.isEmpty())
                    list += QStringLiteral(", ");
                list += name;
            }
        } catch (const NumberedError&) {}
        Ui().SetMousePointer(vbDefault);
        Message(QStringLiteral("The selected drive \"says\" it can burn the following media types: ") + kCrLf2 + list,
                vbInformation);
    } catch (const NumberedError&) {
        Ui().SetMousePointer(vbDefault);
    }
}

// Opening the tray is only a convenience, so a null recorder, a drive that can't load media and a
// failed eject are all passed over in silence.
void frmOmbrell::EjectDisc(burning::DiscRecorder* recorder)
{
    if (!recorder || !m.mbCanLoadMedia)
        return;
    try {
        recorder->EjectMedia();
    } catch (const NumberedError&) {}
}

namespace {
// The text for a drive's name ("The [/dev/sr0] drive", "Drive number [2]").
QString DriveErrorTextFor(const QString& name, int32_t lErrNumber)
{
    // Only the not-ready code speaks of another process; every other number gets the general text
    // with the advice on connection and rights.
    if (lErrNumber == burning::E_DRIVE_NOT_READY)
        return name + QStringLiteral(" is in use by another process or is not ready. Try again later.");
    return name + QStringLiteral(" could not be accessed. Try again later. ") + kCheckDriveAdvice;
}
} // namespace

// For a drive known by its path. The label is set only on request, so the text can be fetched
// without touching the window.
QString frmOmbrell::DriveErrorText(int32_t lErrNumber, const QString& sDrive, bool bShowStatus)
{
    if (bShowStatus)
        lblMediaStatus->setText(QStringLiteral("Drive In Use or Not Ready - Try Again Later"));
    return DriveErrorTextFor(QStringLiteral("The [") + sDrive + QStringLiteral("] drive"), lErrNumber);
}

// For a drive known only by its position, counted from 1. The type of the second argument picks
// between the two versions, so a position must be passed as a number and not as text.
QString frmOmbrell::DriveErrorText(int32_t lErrNumber, int32_t lDrive, bool bShowStatus)
{
    if (bShowStatus)
        lblMediaStatus->setText(QStringLiteral("Drive In Use or Not Ready - Try Again Later"));
    return DriveErrorTextFor(QStringLiteral("Drive number [") + QString::number(lDrive) + QStringLiteral("]"),
                             lErrNumber);
}

// Takes the drive's id off the front of a list entry. With id "/dev/sr0", the entry "/dev/sr0 ACME
// X1" gives "/dev/sr0". The id is compared first because it may contain blanks itself, and the
// blank after it keeps "/dev/sr1" from matching "/dev/sr10". Failing that, the first word counts,
// or the whole entry if it has no blank.
QString frmOmbrell::DriveOfListEntry(const QString& sEntry, const QString& sId)
{
    if (!sId.isEmpty() && (sEntry == sId || sEntry.startsWith(sId + QLatin1Char(' '))))
        return sId;
    const qsizetype blank = sEntry.indexOf(QLatin1Char(' '));
    return blank < 0 ? sEntry : sEntry.left(blank);
}

// Rounds halves up by way of decimal text, which hides binary residue. For 1.005 and 2 places, the
// product is 100.49999999999999; with 0.5 added and 15 digits written it becomes "101", and the
// result is 1.01. Cutting the double directly would give 1.
double frmOmbrell::ARound(double dValue, int16_t iDecimals)
{
    const double p = std::pow(10.0, iDecimals);
    const double t = p * dValue + 0.5;
    QString text = QString::number(t, 'g', 15);
    // From 1e15 on, the 'g' format writes an exponent, and cutting "1.5e+15" at its point would
    // leave just 1. Such a number is written out in full instead.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        text = QString::number(t, 'f', 0);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text = text.left(point);
    return text.toDouble() / p;
}

// Checks the folder before passing it on to the global function of the same name; the :: there
// keeps this method from calling itself. The empty test is needed because QDir takes an empty path
// for the working directory, which exists.
void frmOmbrell::OpenFolder(const QString& sFolder, int32_t hWnd, bool bPositioned)
{
    if (sFolder.isEmpty() || !QDir(sFolder).exists()) {
        Ui().MsgBox(QStringLiteral("Folder not found. ") + kCrLf2 + sFolder, vbExclamation,
                    QStringLiteral("Open Folder"));
        return;
    }
    ::OpenFolder(sFolder, hWnd, bPositioned);
}

// Clears the whole group first, so at most one entry is marked, and none when the index is out of
// range. setChecked doesn't emit triggered, so mnuOptionsOpts_Click isn't run by this.
void frmOmbrell::CheckMenuOption(std::vector<QAction*>& group, int32_t iIndex)
{
    for (QAction* a : group)
        a->setChecked(false);
    if (iIndex >= 0 && iIndex < int32_t(group.size()))
        group[size_t(iIndex)]->setChecked(true);
}
