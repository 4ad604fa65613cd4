#include "app/build/frmGenerate.h"

#include "app/build/ctlGenerate.h"
#include "app/build/ctlGenerateOptions.h"
#include "app/build/frmLogDisplay.h"
#include "app/build/modBuildLayout.h"
#include "app/build/modBuildOutputs.h"
#include "app/project/clsOptions.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "app/views/ctlLinkViews.h"
#include "app/views/ctlSettingViews.h"
#include "common/modExecLog.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <algorithm>
#include <exception>
#include <numeric>
#include <vector>

namespace {

// The pages' area asks for all the pages ask, however large: the dialog's size decides how
// much of it shows.
class PageArea : public QScrollArea {
public:
    PageArea(QWidget* parent, std::function<QSize()> need) : QScrollArea(parent), m_need(std::move(need)) {}
    QSize sizeHint() const override { return m_need() + QSize(2 * frameWidth(), 2 * frameWidth()); }

private:
    std::function<QSize()> m_need;
};

const QString kCaption = QStringLiteral("Build Dialog");
const QString kSection = QStringLiteral("BuildDialog");
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

int32_t numberOf(const std::exception& e)
{
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    return ne ? ne->Number() : 0;
}

QString descriptionOf(const std::exception& e)
{
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    return ne ? ne->Description() : QString::fromUtf8(e.what());
}

int32_t topicOfView(int32_t view)
{
    if (view >= 1 && view <= 3)
        return 1002;
    if (view >= 6 && view <= 8)
        return 1005;
    switch (view) {
    case 4: return 1003;
    case 5: return 1004;
    case 9: return 2021;
    default: return 5014;
    }
}

} // namespace

// What the generator asks of the window that starts a build: the main window's save,
// and the build log window.
class frmGenerate::GenerateParent : public abiGenerateParent {
public:
    GenerateParent(frmGenerate& dlg, std::function<bool()> save) : m_dlg(dlg), m_save(std::move(save)) {}
    bool SaveProjectCallBack() override { return m_save ? m_save() : true; }
    // Thumbnail texts are measured with the generator's own font metrics.
    abiTextMeasurer* TextMeasurer() override { return nullptr; }
    // File operations need no owner window here.
    int32_t hWnd() const override { return 0; }
    bool ShowLogForm(bool bAllowContinue, int16_t iShowTab) override
    {
        frmLogDisplay log(&m_dlg);
        return log.ShowForm(bAllowContinue, iShowTab);
    }

private:
    frmGenerate& m_dlg;
    std::function<bool()> m_save;
};

frmGenerate::frmGenerate(std::function<bool()> saveCallBack, QWidget* parent)
    : QDialog(parent), m_parent(std::make_unique<GenerateParent>(*this, std::move(saveCallBack)))
{
    setObjectName(QStringLiteral("frmGenerate"));
    // A title, a system menu and a close button: no maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    UpdateCaption(false);

    TabStrip1 = new QTabBar(this);
    scrPages = new PageArea(this, [this] { return PagesNeed(true); });
    scrPages->setObjectName(QStringLiteral("scrPages"));
    picPages = new QWidget(scrPages);
    picPages->setObjectName(QStringLiteral("picPages"));
    TabStrip1->addTab(QStringLiteral("Build"));
    TabStrip1->addTab(QStringLiteral("Optional Settings"));
    for (auto& page : picTabs) {
        page = new QWidget(picPages);
        page->hide();
    }
    ctlGenerate1 = new ctlGenerate(picTabs[0]);
    fraGenOptions = new QGroupBox(picTabs[0]);
    ctlGenerateOptions1 = new ctlGenerateOptions(fraGenOptions);
    ctlLinkViews1 = new ctlLinkViews(picTabs[1]);
    ctlSettingViews1 = new ctlSettingViews(picTabs[1]);

    fraButtonStrip = new QFrame(this);
    auto button = [this](const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, fraButtonStrip);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    cmdOk = button(QStringLiteral("Close"), QStringLiteral("Apply Changes and Close Dialog (without Saved to File)"));
    cmdApply = button(QStringLiteral("Apply"), QStringLiteral("Apply Changes (without Save to File)"));
    cmdCancel = button(QStringLiteral("Cancel"), QStringLiteral("Cancel Changes"));
    cmdHelp = button(QStringLiteral("Help"), QString());
    cmdSaveToFile = button(QStringLiteral("Save"), QStringLiteral("Apply Changes and Save to File"));
    cmdSaveToFile->setObjectName(QStringLiteral("cmdSaveToFile"));
    // Leaving a field for Cancel would check it first: Cancel takes no focus.
    cmdCancel->setFocusPolicy(Qt::NoFocus);
    tglOptions = new ToggleButton(fraButtonStrip);
    tglOptions->setCaption(QStringLiteral("Options"));
    picFocus = new QWidget(this);
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    picFocus->setGeometry(-10, -10, 1, 1);

    // The panel takes the output buttons' place inside the Build page while a build runs.
    picProgress = new QFrame(ctlGenerate1);
    picProgress->setFrameShape(QFrame::Box);
    pgbInnerProgress = new QProgressBar(picProgress);
    pgbOuterProgress = new QProgressBar(picProgress);
    for (QProgressBar* bar : {pgbInnerProgress, pgbOuterProgress})
        bar->setTextVisible(false);
    lblOuterProcessLabel = new QLabel(picProgress);
    cmdCancelBuild = new QPushButton(QStringLiteral("Cancel Build"), picProgress);
    cmdCancelBuild->setAutoDefault(false);
    picProgress->hide();

    mnuDefaults = new QMenu(this);
    const char* viewItems[4] = {"Save as [User] Defaults", nullptr, "Reset to [User] Defaults",
                                "Reset to Original Defaults"};
    for (int i = 0; i < 4; ++i)
        mnuDefaultOpts[size_t(i)] =
            viewItems[i] ? mnuDefaults->addAction(QString::fromLatin1(viewItems[i])) : mnuDefaults->addSeparator();
    mnuProjectLvlDefaults = new QMenu(this);
    const char* allItems[6] = {
        "Save All Settings as [User] Defaults",    nullptr, "Reset All Settings to [User] Defaults",
        "Reset All Settings to Original Defaults", nullptr, "Display Build Execution Log"};
    for (int i = 0; i < 6; ++i)
        mnuProjectLvlDefaultOpts[size_t(i)] = allItems[i]
                                                  ? mnuProjectLvlDefaults->addAction(QString::fromLatin1(allItems[i]))
                                                  : mnuProjectLvlDefaults->addSeparator();
    mnuDefaultsShowOmbrell = mnuProjectLvlDefaults->addAction(QStringLiteral("Show Burn Disc Button"));
    mnuDefaultsShowOmbrell->setCheckable(true);

    LayOut();

    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { SelectTab(i); });
    connect(ctlLinkViews1, &ctlLinkViews::LinkSelected, this,
            [this](int32_t& view) { IgnoreErrors([&] { ctlSettingViews1->SelectView(view); }); });
    connect(ctlSettingViews1, &ctlSettingViews::ViewSelectedBySettingViews, this,
            [this](int32_t& view) { ctlLinkViews1->setSelected(view); });
    connect(ctlSettingViews1, &ctlSettingViews::GotoSettingsTab, this, [this] { TabStrip1->setCurrentIndex(1); });
    // As in every tabbed dialog, the keys that change pages work wherever the focus is.
    const struct {
        QKeyCombination keys;
        int step;
    } pageKeys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                    {Qt::CTRL | Qt::Key_PageDown, 1},
                    // Ctrl+Shift+Tab in both the forms platforms deliver it in.
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                    {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& k : pageKeys)
        connect(new QShortcut(QKeySequence(k.keys), this), &QShortcut::activated, this,
                [this, step = k.step] { StepPage(step); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        try {
            if (ApplyChanges()) {
                mbCancel = false;
                QueryClose(CloseBy::Code);
            }
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral(" - "));
        }
    });
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        try {
            ApplyChanges();
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral(" - "));
        }
    });
    connect(cmdSaveToFile, &QPushButton::clicked, this, &frmGenerate::SaveToFile);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mbCancel = true;
        QueryClose(CloseBy::Code);
    });
    connect(cmdHelp, &QPushButton::clicked, this, &frmGenerate::ShowHelp);
    connect(tglOptions, &ToggleButton::Click, this, &frmGenerate::OptionsMenu);
    connect(mnuDefaultsShowOmbrell, &QAction::triggered, this, [this](bool checked) {
        if (!mbLoading)
            ctlGenerate1->setOmbrellButtonIsVisible(checked);
    });
    connect(cmdCancelBuild, &QPushButton::clicked, this, [this] {
        Focus();
        m_run.CancelBuild();
    });

    FormLoad();
}

frmGenerate::~frmGenerate()
{
    m_subscription.reset();
}

void frmGenerate::LayOut()
{
    // The tabs over the page area, the button strip under it. Both pages share one place
    // in the area, the hidden one keeping its room: the dialog is as large as its largest
    // page needs whichever shows, and keeps that size from tab to tab; the user does not
    // resize it.
    // On a screen too small for the pages at the font, the page area scrolls between the
    // tabs and the button strip, which stay in sight.
    auto* dialog = new QVBoxLayout(this);
    dialog->addWidget(TabStrip1);
    auto* area = new QGridLayout(picPages);
    area->setContentsMargins(0, 0, 0, 0);
    for (QWidget* page : picTabs) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        area->addWidget(page, 0, 0);
    }
    scrPages->setFrameShape(QFrame::NoFrame);
    scrPages->setFocusPolicy(Qt::NoFocus);
    scrPages->setWidgetResizable(true);
    scrPages->setWidget(picPages);
    picPages->installEventFilter(this);
    dialog->addWidget(scrPages, 1);
    dialog->addWidget(fraButtonStrip);

    // Page 0: the Build page at the left, the Build Options frame beside it, each as large
    // as its controls need.
    auto* build = new QHBoxLayout(picTabs[0]);
    build->addWidget(ctlGenerate1, 0, Qt::AlignTop);
    build->addWidget(fraGenOptions, 0, Qt::AlignTop);
    build->addStretch(1);
    auto* options = new QVBoxLayout(fraGenOptions);
    options->addWidget(ctlGenerateOptions1);

    // Page 1: the link list at the left over the page's full height, the view host
    // filling the rest, at least as wide as its shown view asks.
    auto* settings = new QHBoxLayout(picTabs[1]);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(ctlLinkViews1);
    settings->addWidget(ctlSettingViews1, 1);

    // Options and Save at the left, Close, Apply, Cancel and Help at the right.
    auto* strip = new QHBoxLayout(fraButtonStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(tglOptions);
    strip->addWidget(cmdSaveToFile);
    strip->addStretch(1);
    for (QPushButton* b : {cmdOk, cmdApply, cmdCancel, cmdHelp})
        strip->addWidget(b);

    FitToFont();
    FixSize(false);
}

void frmGenerate::FixSize(bool bGrowOnly)
{
    // A fixed size, which every window manager honours, rather than only no maximise button.
    // A settings view taller than the room scrolls in its host; pages larger than the screen
    // leaves scroll in the page area.
    const QSize pages = PagesNeed(false);
    if (bGrowOnly && pages == m_pagesNeed)
        return; // a layout request of the size's own making, or of nothing that changed
    m_pagesNeed = pages;
    scrPages->setMinimumSize(pages);
    const QSize least = minimumSizeHint();
    const QSize design(ctl::TwipsToPixelsRounded(kDesignWidth), ctl::TwipsToPixelsRounded(kDesignHeight));
    const QSize want = bGrowOnly ? size().expandedTo(least) : sizeHint().expandedTo(least).expandedTo(design);
    const QSize held = formmetrics::FixFormSize(this, want);
    if (held != want) {
        // The screen is too small: the page area takes what the tabs and the button strip
        // leave and scrolls, its scroll bars beside the pages where the screen has room.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QSize given = formmetrics::FixFormSize(
            this, want + QSize(held.height() < want.height() ? bar : 0, held.width() < want.width() ? bar : 0));
        scrPages->setMinimumSize((given - (least - pages)).expandedTo(QSize(0, 0)));
    }
}

QSize frmGenerate::PagesNeed(bool bHint) const
{
    // The pages share one place, each keeping its room while hidden: the place is as large as
    // the largest asks, whichever shows.
    QSize need(0, 0);
    for (const QWidget* page : picTabs)
        need = need.expandedTo(bHint ? page->sizeHint().expandedTo(page->minimumSizeHint()) : page->minimumSizeHint());
    return need;
}

void frmGenerate::FitToFont()
{
    // The strip's buttons all as large as the largest caption needs, and never smaller
    // than their design size.
    QSize button(ctl::TwipsToPixelsRounded(1050), ctl::TwipsToPixelsRounded(345));
    for (QPushButton* b : {cmdSaveToFile, cmdOk, cmdApply, cmdCancel, cmdHelp})
        button = button.expandedTo(b->sizeHint());
    button = button.expandedTo(buildlayout::CaptionButtonSize(*tglOptions, tglOptions->Caption()));
    for (QPushButton* b : {cmdSaveToFile, cmdOk, cmdApply, cmdCancel, cmdHelp})
        b->setMinimumSize(button);
    tglOptions->setFixedSize(button);
    // The link list as wide as its links and its scroll bar; the host's scroll bar as wide
    // as the style's.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ctlSettingViews1->vsbViewLinks->resize(bar, ctlSettingViews1->vsbViewLinks->height());
    ctlSettingViews1->updateGeometry();
    ctlLinkViews1->setFixedWidth(std::max(ctl::TwipsToPixelsRounded(2600), ctlLinkViews1->ContentWidth() + bar));
}

void frmGenerate::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if ((e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && layout()) {
        FitToFont();
        FixSize(false);
    }
}

bool frmGenerate::eventFilter(QObject* watched, QEvent* e)
{
    // A page that now needs more room than the fixed size gives: the size grows to it.
    if (watched == picPages && e->type() == QEvent::LayoutRequest && layout())
        QMetaObject::invokeMethod(
            this, [this] { FixSize(true); }, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, e);
}

void frmGenerate::showEvent(QShowEvent* e)
{
    // What the pages were given before the dialog showed counts now.
    FixSize(true);
    QDialog::showEvent(e);
    // The frame the desktop has given it is known now: a size held to the screen before is
    // held again beside it.
    const QSize room = formmetrics::AvailableClientSize(this);
    if (width() > room.width() || height() > room.height()) {
        formmetrics::FixFormSize(this, size());
        KeepPagesRoom();
    }
    // Centred over a window that reaches past the screen's edge, the frame is brought back.
    formmetrics::KeepFrameInWorkArea(this);
}

void frmGenerate::FormLoad()
{
    mbLoading = true;
    try {
        Ui().SetMousePointer(vbHourglass);
        ctlSettingViews1->setDirectSaveMode(false);
        ctlGenerate1->setDirectSaveMode(false);
        ctlGenerateOptions1->setDirectSaveMode(false);
        ctlSettingViews1->setHideScrollBar(true);
        ctlSettingViews1->setCommonDialog(this);
        mclsConnection = clsConnection::Create();
        m_subscription = mclsConnection->Subscribe(this);
        ctlSettingViews1->setConnection(mclsConnection);
        ctlGenerate1->setConnection(mclsConnection);
        ctlGenerateOptions1->setConnection(mclsConnection);
        const bool showOmbrell =
            platform::GetSetting(ShellAppTitle(), kSection, QStringLiteral("ShowOmbrell"), QStringLiteral("True"))
                .compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0;
        mnuDefaultsShowOmbrell->setChecked(showOmbrell);
        ctlGenerate1->setOmbrellButtonIsVisible(showOmbrell);
        int32_t view =
            platform::GetSetting(ShellAppTitle(), kSection, QStringLiteral("InitialView"), QStringLiteral("4")).toInt();
        if (view < 1 || view > 10)
            view = 4;
        ctlSettingViews1->SelectView(view, true);
        ctlLinkViews1->setHasFocus(false);
        miCurrentTab = TabStrip1->currentIndex();
        picTabs[size_t(miCurrentTab)]->show();
        picTabs[size_t(miCurrentTab)]->raise();
        KeepPagesRoom();
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        m_loadError = {numberOf(e), descriptionOf(e), QStringLiteral("frmGenerate.Form_Load")};
        Ui().SetMousePointer(vbDefault);
    }
    mbLoading = false;
}

void frmGenerate::ShowForm(QWidget* owner)
{
    mfrmOwner = owner;
    // Every opening starts afresh: a failed opening does not fail the next one.
    m_loadError = {};
    LoadDialog();
    if (m_loadError.number != 0) {
        Ui().MsgBox(m_loadError.description, vbExclamation, windowTitle());
        mbCancel = true;
        return;
    }
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    // A later opening where the last one left it, as a window shown again stays put; only
    // the first is centred over the owner.
    if (m_lastPlace)
        move(*m_lastPlace);
    exec();
}

void frmGenerate::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (!e->spontaneous())
        m_lastPlace = pos();
}

void frmGenerate::LoadDialog()
{
    try {
        Ui().SetMousePointer(vbHourglass);
        if (!m_project)
            throw NumberedError(91, QStringLiteral("frmGenerate.LoadDialog"),
                                QStringLiteral("There is no open project."));
        LoadPages();
        UpdateShownPage();
        SetChangesPending(false);
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        m_loadError = {numberOf(e), descriptionOf(e), QStringLiteral("frmGenerate.LoadDialog")};
        Ui().SetMousePointer(vbDefault);
    }
}

void frmGenerate::LoadPages()
{
    IgnoreErrors([&] { ctlSettingViews1->LoadSettingViews(m_project); });
    IgnoreErrors([&] { ctlGenerate1->LoadData(m_project); });
    IgnoreErrors([&] { ctlGenerate1->setProjectFullPath(m_projectFullPath); });
    IgnoreErrors([&] { ctlGenerateOptions1->LoadData(m_project); });
}

void frmGenerate::UpdateShownPage()
{
    if (miCurrentTab == 0) {
        IgnoreErrors([&] { ctlGenerate1->UpdateView(); });
        IgnoreErrors([&] { ctlGenerateOptions1->UpdateView(); });
    } else {
        IgnoreErrors([&] { ctlSettingViews1->UpdateCurrentView(); });
    }
}

void frmGenerate::SelectTab(int iTab)
{
    if (iTab < 0 || iTab > 1 || iTab == miCurrentTab)
        return;
    picTabs[size_t(iTab)]->show();
    picTabs[size_t(iTab)]->raise();
    picTabs[size_t(miCurrentTab)]->hide();
    miCurrentTab = iTab;
    KeepPagesRoom();
    UpdateShownPage();
}

void frmGenerate::KeepPagesRoom()
{
    // The Build page keeps its room while the settings show only where the page area does not
    // scroll: where it does (a screen too small for the pages), the settings take the area's
    // visible height and their view scrolls in its host alone, not in a second scrolling page.
    QWidget* build = picTabs[0];
    const bool scrolls = scrPages->viewport()->height() < PagesNeed(false).height();
    QSizePolicy policy = build->sizePolicy();
    const bool keep = miCurrentTab == 0 || !scrolls;
    if (policy.retainSizeWhenHidden() != keep) {
        policy.setRetainSizeWhenHidden(keep);
        build->setSizePolicy(policy);
    }
}

void frmGenerate::StepPage(int iStep)
{
    if (!TabStrip1->isEnabled())
        return;
    // The Build page, then the views in the order the link list shows them, top to bottom.
    std::vector<int32_t> order(size_t(ctlLinkViews1->ViewCount()));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
        return ctlLinkViews1->Links[size_t(a)]->y() < ctlLinkViews1->Links[size_t(b)]->y();
    });
    order.insert(order.begin(), 0);
    const int pages = int(order.size());
    const int32_t view = std::clamp(int32_t(ctlSettingViews1->GetCurrentViewIdx()), 1, pages - 1);
    const int32_t at = TabStrip1->currentIndex() == 0 ? 0 : view;
    const int here = int(std::find(order.begin(), order.end(), at) - order.begin());
    const int32_t next = order[size_t(((here + iStep) % pages + pages) % pages)];
    if (next == 0) {
        TabStrip1->setCurrentIndex(0);
        return;
    }
    TabStrip1->setCurrentIndex(1);
    if (next != ctlSettingViews1->GetCurrentViewIdx())
        ctlLinkViews1->ChooseLink(next);
}

void frmGenerate::SetChangesPending(bool bPending)
{
    mbChangesPending = bPending;
    cmdApply->setEnabled(bPending);
    cmdCancel->setEnabled(bPending);
    if (bPending)
        setProjectIsDirty(true);
}

void frmGenerate::setProjectIsDirty(bool bDirty)
{
    mbProjectIsDirty = bDirty;
    cmdSaveToFile->setEnabled(bDirty);
    UpdateCaption(bDirty);
}

void frmGenerate::UpdateCaption(bool bDirty)
{
    setWindowTitle(kCaption + QStringLiteral(" - ") +
                   (bDirty ? QStringLiteral("(Unsaved)") : QStringLiteral("(Saved)")));
}

int32_t frmGenerate::HelpTopic() const
{
    return miCurrentTab == 0 ? kBuildTopic : topicOfView(ctlSettingViews1->GetCurrentViewIdx());
}

void frmGenerate::ShowHelp()
{
    IgnoreErrors([&] { ShowHelpTopic(0, GetHelpFilePath(), HelpTopic()); });
}

void frmGenerate::Focus()
{
    picFocus->setFocus();
}

void frmGenerate::MarkProjectChanged()
{
    setProjectIsDirty(true);
    if (m_host)
        m_host->ProjectIsDirty();
}

// ---- hub events ----

void frmGenerate::PreviewSize(int32_t& lWidth, int32_t& lHeight, bool& bSuccess)
{
    if (m_host)
        IgnoreErrors([&] { bSuccess = m_host->PreviewSize(lWidth, lHeight); });
}

void frmGenerate::SpellCheck(QString& sTargetText, bool& bCancel)
{
    if (m_host)
        IgnoreErrors([&] { m_host->SpellCheck(sTargetText, bCancel); });
}

void frmGenerate::TransitionsDlgClosed()
{
    fraButtonStrip->update();
}

void frmGenerate::ViewEnabled(int32_t eViewType, bool bEnabled)
{
    ctlLinkViews1->setViewLinkEnabled(eViewType, bEnabled);
}

void frmGenerate::ViewChanged(int32_t)
{
    SetChangesPending(true);
}

void frmGenerate::DataChanged()
{
    SetChangesPending(true);
}

void frmGenerate::ShowDefaultsMenu(int32_t X, int32_t Y, int32_t& SelectedMenu)
{
    SelectedMenu = 0;
    IgnoreErrors([&] {
        const QSize size = mnuDefaults->sizeHint();
        QAction* chosen = mnuDefaults->exec(QPoint(X - size.width(), Y));
        if (chosen == mnuDefaultOpts[0])
            SelectedMenu = 1;
        else if (chosen == mnuDefaultOpts[2])
            SelectedMenu = 2;
        else if (chosen == mnuDefaultOpts[3])
            SelectedMenu = 3;
    });
}

// ---- the options menu ----

void frmGenerate::OptionsMenu()
{
    try {
        const QPoint at = fraButtonStrip->mapToGlobal(tglOptions->geometry().bottomLeft() + QPoint(0, 1));
        QAction* chosen = mnuProjectLvlDefaults->exec(at);
        tglOptions->setValue(false);
        if (chosen == mnuProjectLvlDefaultOpts[0])
            SaveAllAsUserDefaults();
        else if (chosen == mnuProjectLvlDefaultOpts[2])
            ResetAllSettings(true);
        else if (chosen == mnuProjectLvlDefaultOpts[3])
            ResetAllSettings(false);
        else if (chosen == mnuProjectLvlDefaultOpts[5])
            ShowBuildLog();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral(" -- "));
    }
}

void frmGenerate::SaveAllAsUserDefaults()
{
    if (Ui().MsgBox(QStringLiteral("Are you sure you want to save 'All Current Settings' as [User] Defaults?"),
                    vbYesNo + vbExclamation, kCaption) == vbNo)
        return;
    clsProject fresh;
    ctlSettingViews1->GetCurrentSettings(fresh);
    ctlGenerateOptions1->GetCurrentSettings(fresh);
    fresh.SaveAllAsDefaults();
}

void frmGenerate::ResetAllSettings(bool bUser)
{
    auto fresh = AskForDefaultsProject(
        QStringLiteral("Are you sure you want to reset the 'All Setting' to @ Defaults?"), bUser, kCaption);
    if (!fresh)
        return;
    ctlSettingViews1->SetDefaults(*fresh);
    ctlGenerate1->SetDefaults(fresh);
    ctlGenerateOptions1->SetDefaults(*fresh);
}

void frmGenerate::ShowBuildLog()
{
    Focus();
    frmLogDisplay log(this);
    log.ShowForm(false, 2);
}

// ---- applying and saving ----

bool frmGenerate::ApplyChanges()
{
    Ui().SetMousePointer(vbDefault);
    if (!ctlSettingViews1->SettingViewsAreValid())
        return false;
    Ui().SetMousePointer(vbHourglass);
    try {
        // The pages write into the shared project: from here on it counts as changed,
        // also when a later page fails.
        if (mbChangesPending)
            MarkProjectChanged();
        ctlSettingViews1->SaveSettingViews();
        ctlGenerate1->SaveData();
        ctlGenerateOptions1->SaveData();
        if (m_host)
            m_host->UpdateDisplayedAR();
        SetChangesPending(false);
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        if (numberOf(e) == 13)
            Ui().MsgBox(QStringLiteral("Please check your entries, a required numeric field is missing or invalid."),
                        vbExclamation, kCaption);
        else
            Ui().MsgBox(QStringLiteral("Please check your entries, a required field is missing or invalid.") + kCrLf2 +
                            descriptionOf(e) + QStringLiteral(" (") + QString::number(numberOf(e)) +
                            QStringLiteral(")"),
                        vbExclamation, kCaption);
        return false;
    }
    Ui().SetMousePointer(vbDefault);
    return true;
}

void frmGenerate::SaveToFile()
{
    try {
        Focus();
        if (!ApplyChanges())
            return;
        if (!m_host)
            return;
        m_host->SaveProjectToFile();
        setProjectIsDirty(m_host->IsProjectDirty());
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral(" - "));
    }
}

bool frmGenerate::ValidateBuild()
{
    try {
        clsProject& p = *m_project;
        if (p.clsImages()->Count() == 0) {
            Ui().MsgBox(QStringLiteral("The project has no images to build."), vbExclamation, kCaption);
            return false;
        }
        bool anyOn =
            p.clsSlideShow()->UseTemplate() || p.clsTripReport()->UseTemplate() || p.clsCatalog()->UseTemplate();
        for (const auto& g : *p.clsGalleries())
            anyOn = anyOn || g->UseTemplate();
        if (!anyOn) {
            Ui().MsgBox(
                QStringLiteral("At least one output format (in addition to the home page), must be enabled.") + kCrLf2 +
                    QStringLiteral("Please use the 'Optional Settings' tab to enable one or more output formats."),
                vbExclamation, kCaption);
            return false;
        }

        ClearExecLog();
        const auto sizes = p.clsImageSizes();
        const auto images = p.clsImages();
        bool rebuild = false;
        for (const auto& s : *sizes)
            if (p.ImageIsUsed(s->ImageSizeIdx()) && s->Generate()) {
                rebuild = true;
                break;
            }
        const clsFileTool& ft = clsFileTool::instance();
        QString header;
        if (rebuild) {
            header = QStringLiteral("The following input image files were not found:");
            for (const auto& img : *images)
                if (!ft.FileExists(img->InFullPath()))
                    AppendExecLog(QStringLiteral("Input Image Not Found: ") + img->InFullPath());
        } else {
            header = QStringLiteral("The following images need to be built, but their input files could not be found:");
            for (const auto& s : *sizes) {
                if (!p.ImageIsUsed(s->ImageSizeIdx()))
                    continue;
                for (const auto& img : *images)
                    if (!ft.FileExists(ft.PreparePath(s->OutFolder()) + img->FilenameConvt()) &&
                        !ft.FileExists(img->InFullPath()))
                        AppendExecLog(QStringLiteral("The ") + s->Key() +
                                      QStringLiteral(" size output image needs to be built from input image, '") +
                                      img->InFilename() + QStringLiteral("', but this image could not be found. "));
            }
        }
        if (!ExecLogIsEmpty()) {
            ShowExecLog(header, QStringLiteral("Building Project:"),
                        QStringLiteral("Missing Input Image File(s) -- Somebody moved or deleted one or more of the "
                                       "project's input image files.") +
                            kCrLf2 + QStringLiteral("Click the Help button, for Possible Solutions.") + kCrLf2 +
                            QStringLiteral("Do you want to view the Log?"),
                        GetHelpFilePath(), 9000);
            return false;
        }

        auto ready = [&](int32_t view) { return ctlSettingViews1->ReadyToGenerate(view); };
        for (const auto& s : *sizes) {
            const BuildOutput* o = OutputOfImageSize(s->ImageSizeIdx());
            if (p.ImageIsUsed(s->ImageSizeIdx()) && o && o->lView != 0 && !ready(o->lView))
                return false;
        }
        if (p.clsSlideShow()->UseTemplate() && p.clsSlideShow()->Generate() && !ready(svSlideShow))
            return false;
        if (p.clsTripReport()->UseTemplate() && p.clsTripReport()->Generate() && !ready(svTripReport))
            return false;
        for (const auto& g : *p.clsGalleries()) {
            const BuildOutput* o = OutputOfGalleryType(g->GalleryType());
            if (o && g->UseTemplate() && g->Generate() && !ready(o->lView))
                return false;
        }
        if (p.clsCatalog()->UseTemplate() && p.clsCatalog()->Generate() && !ready(svProjectIndex))
            return false;
        if (p.clsHomePage()->Enabled() && p.clsHomePage()->Generate() && !ready(svHomePage))
            return false;
        return !p.WriteAutoRunInfToProjectOutFolder() || CheckAutoRunTarget();
    } catch (const std::exception& e) {
        Ui().MsgBox(descriptionOf(e) + QStringLiteral(" (") + QString::number(numberOf(e)) + QStringLiteral(")"),
                    vbExclamation, QStringLiteral("Validation"));
        return false;
    }
}

bool frmGenerate::CheckAutoRunTarget()
{
    const int32_t target = m_project->AutoRunTarget();
    QString name = QStringLiteral("chosen output");
    for (const AutoRunTarget& t : AutoRunTargets())
        if (t.lTarget == target) {
            if (t.switchedOn(*m_project))
                return true;
            name = QString::fromLatin1(t.sName);
        }
    QString msg = QStringLiteral("Please select a valid Auto-Run-Target, the @ is Disabled");
    msg.replace(QLatin1Char('@'), name);
    Ui().MsgBox(msg, vbExclamation, kCaption);
    return false;
}

// ---- the build ----

void frmGenerate::Generate()
{
    if (mbBuilding)
        return;
    mbBuilding = true;
    EnableControls(false);
    try {
        if (ApplyChanges() && ValidateBuild())
            BuildProject();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral(" - "));
    }
    EnableControls(true);
    mbBuilding = false;
    Ui().SetMousePointer(vbDefault);
}

void frmGenerate::EnableControls(bool bEnable)
{
    // The Build page itself stays enabled for the progress panel and its "Cancel Build".
    for (QWidget* w : std::initializer_list<QWidget*>{TabStrip1, picTabs[1], fraGenOptions, ctlGenerate1->Command1,
                                                      ctlGenerate1->fraGenBox, fraButtonStrip})
        w->setEnabled(bEnable);
}

void frmGenerate::BuildProject()
{
    if (m_host)
        m_host->EnableAutoBackupTimer(false);
    auto restartTimer = [this] {
        if (m_host)
            IgnoreErrors([&] { m_host->EnableAutoBackupTimer(true); });
    };
    int16_t steps = 0;
    try {
        steps = clsBuildRun::OuterStepCount(*m_project);
    } catch (const std::exception& e) {
        restartTimer();
        throw;
    }
    if (steps == 0) {
        restartTimer();
        return;
    }
    bool okToAutoSave = false;
    bool generatorDirty = false;
    try {
        if (clsOptions::instance().ProjectSaveOptions() != 0) {
            okToAutoSave = true;
            if (m_host && !m_host->SaveProjectToFile()) {
                if (Ui().MsgBox(QStringLiteral("The project could not be saved to its file.") + kCrLf2 +
                                    QStringLiteral("Do you want to build it anyway?"),
                                vbYesNo + vbExclamation, kCaption) != vbYes) {
                    restartTimer();
                    return;
                }
                okToAutoSave = false;
            }
        } else if (m_host) {
            bool saved = false;
            if (!m_host->ConditionalSave(saved)) {
                restartTimer();
                return;
            }
            okToAutoSave = saved;
        }
        if (m_host)
            setProjectIsDirty(m_host->IsProjectDirty());
        Ui().SetMousePointer(vbHourglass);
        ShowProgressPanel(true);
        m_run.BuildProject(m_parent.get(), *m_project, m_editor, m_projectFullPath, okToAutoSave, pgbInnerProgress,
                           pgbOuterProgress, lblOuterProcessLabel, generatorDirty);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral(" "));
    }
    // The wrap-up runs whatever happened above.
    if (m_host)
        IgnoreErrors([&] { m_host->ShowProjectStats(); });
    IgnoreErrors([&] { LoadPages(); });
    IgnoreErrors([&] { UpdateShownPage(); });
    IgnoreErrors([&] { ShowProgressPanel(false); });
    restartTimer();
    if (m_host)
        IgnoreErrors([&] { m_host->ReloadPreviewImage(); });
    // What the build changed in the model and did not save stays unsaved.
    if (generatorDirty)
        IgnoreErrors([&] { MarkProjectChanged(); });
    if (m_host)
        IgnoreErrors([&] {
            const bool hostDirty = m_host->IsProjectDirty();
            setProjectIsDirty(generatorDirty || hostDirty);
        });
    Ui().SetMousePointer(vbDefault);
}

void frmGenerate::ShowProgressPanel(bool bShow)
{
    if (bShow) {
        // Over the output buttons, or higher where the step label, "Cancel Build" and two
        // thin bars need more room at the font: the texts as high as they ask, the bars
        // sharing the rest.
        constexpr int margin = 2;
        const std::initializer_list<QWidget*> rows{pgbInnerProgress, pgbOuterProgress, lblOuterProcessLabel,
                                                   cmdCancelBuild};
        const auto least = [this](QWidget* c) {
            return qobject_cast<QProgressBar*>(c) ? std::max(6, fontMetrics().height() / 2) : c->sizeHint().height();
        };
        int need = 2 * margin;
        for (QWidget* c : rows)
            need += least(c);
        const int boxTop = ctl::TwipsToPixelsRounded(ctlGenerate1->ButtonBoxTop());
        const int boxHeight = ctl::TwipsToPixelsRounded(ctlGenerate1->ButtonBoxHeight());
        const int height = std::max(boxHeight, need);
        picProgress->setGeometry(ctl::TwipsToPixelsRounded(ctlGenerate1->ButtonBoxLeft()),
                                 std::max(0, boxTop + boxHeight - height),
                                 ctl::TwipsToPixelsRounded(ctlGenerate1->ButtonBoxWidth()), height);
        const int spare = height - need;
        int y = margin;
        for (QWidget* c : rows) {
            // The bars take what the texts leave over.
            const int h = least(c) + (qobject_cast<QProgressBar*>(c) ? spare / 2 : 0);
            c->setGeometry(margin, y, picProgress->width() - 2 * margin, h);
            y += h;
        }
        // What the panel covers is hidden while it shows: no button is drawn or reached under it.
        // It keeps its room on the page meanwhile, so that the page keeps its size.
        for (QObject* o : ctlGenerate1->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && w != picProgress && !w->isHidden() && w->geometry().intersects(picProgress->geometry())) {
                QSizePolicy keep = w->sizePolicy();
                keep.setRetainSizeWhenHidden(true);
                w->setSizePolicy(keep);
                w->hide();
                m_coveredByProgress.emplace_back(w);
            }
        picProgress->raise();
    } else {
        for (const QPointer<QWidget>& w : m_coveredByProgress)
            if (w) {
                w->show();
                QSizePolicy policy = w->sizePolicy();
                policy.setRetainSizeWhenHidden(false);
                w->setSizePolicy(policy);
            }
        m_coveredByProgress.clear();
    }
    cmdCancelBuild->setVisible(bShow);
    picProgress->setVisible(bShow);
    // Where the pages scroll (a screen too small for them), the progress and "Cancel Build"
    // are brought into view.
    if (bShow)
        scrPages->ensureWidgetVisible(picProgress, 0, 0);
    QCoreApplication::processEvents();
}

void frmGenerate::ShowError(const std::exception& e, const QString& sSeparator)
{
    Ui().MsgBox(descriptionOf(e) + sSeparator + QStringLiteral("(") + QString::number(numberOf(e)) +
                    QStringLiteral(")"),
                vbExclamation, kCaption);
}

// ---- closing ----

bool frmGenerate::QueryClose(CloseBy by)
{
    if (m_loadError.number == 0) {
        if (mbBuilding)
            return false;
        if (by == CloseBy::User)
            mbCancel = true;
        if (isVisible() && mbCancel && mbChangesPending) {
            const int32_t answer =
                Ui().MsgBox(QStringLiteral("Do you want to Apply changes?"),
                            vbYesNoCancel + vbExclamation + vbDefaultButton2, QStringLiteral("Unapplied Changes"));
            if (answer == vbCancel)
                return false;
            if (answer == vbYes && !ApplyChanges())
                return false;
        }
    }
    IgnoreErrors([&] {
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("InitialView"),
                              QString::number(ctlSettingViews1->GetCurrentViewIdx()));
    });
    IgnoreErrors([&] {
        platform::SaveSetting(ShellAppTitle(), kSection, QStringLiteral("ShowOmbrell"),
                              mnuDefaultsShowOmbrell->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    });
    QDialog::done(mbCancel ? QDialog::Rejected : QDialog::Accepted);
    return true;
}

void frmGenerate::reject()
{
    QueryClose(CloseBy::User);
}

void frmGenerate::closeEvent(QCloseEvent* e)
{
    e->ignore();
    QueryClose(CloseBy::User);
}

void frmGenerate::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelp();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmGenerate::mousePressEvent(QMouseEvent* e)
{
    Focus();
    QDialog::mousePressEvent(e);
}
