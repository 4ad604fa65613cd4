/*
 * Shows the marks for the next build and the commands that open what has been built. LoadData
 * keeps the shared project and copies its marks, switches and changed flags into the page; a click
 * on a mark then runs SelectionChanged, which saves in direct save mode, tells the hub and
 * redraws. The build itself is not done here: Build passes the request to the hub. The hub calls
 * back through ViewEnabled and ViewChanged, which only record a state for the next UpdateView.
 * While m_busy is set, loading, saving and change reports return at once.
 */
#include "app/build/ctlGenerate.h"

#include "app/build/modBuildOutputs.h"
#include "app/project/clsOptions.h"
#include "app/shell/modLaunch.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modFormPlacement.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <exception>

ctlGenerate::ctlGenerate(QWidget* parent) : QWidget(parent), m_launchOmbrell(&LaunchOmbrell)
{
    setObjectName(QStringLiteral("ctlGenerate"));
    // Held while the controls are made, so that nothing here is taken for a change by the user.
    m_busy = true;
    Command1 = new QPushButton(QStringLiteral("Build Project"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    fraGenBox = new QGroupBox(QStringLiteral("Select Items to Build:"), this);
    auto* marks = new QVBoxLayout(fraGenBox);
    for (const BuildOutput& o : BuildOutputs()) {
        auto* box = new QCheckBox(QString::fromLatin1(o.sLabel), fraGenBox);
        box->setObjectName(QStringLiteral("Check1_%1").arg(o.iCheck));
        // clicked comes from the user's action and not from setChecked, so filling the boxes by
        // code does not report a change.
        connect(box, &QCheckBox::clicked, this, [this] { SelectionChanged(); });
        // The array is indexed by the output's own number, 1 to 11; place 0 stays null and must
        // not be used.
        Check1[size_t(o.iCheck)] = box;
    }
    // The boxes are placed by number, whatever the order of the BuildOutputs table.
    for (int i = 1; i <= 11; ++i)
        marks->addWidget(Check1[size_t(i)]);
    cmdDisplayHomePage = new QPushButton(QStringLiteral("Display Project Home Page"), this);
    cmdOpenWebRootFolder = new QPushButton(QStringLiteral("Open WebRoot (Output) Folder"), this);
    optDropMenus = new QToolButton(this);
    optDropMenus->setArrowType(Qt::DownArrow);
    optDropMenus->setCheckable(true);
    optDropMenus->setToolTip(QStringLiteral("Other Project Output"));
    // The arrow as high as the button beside it.
    optDropMenus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    cmdOpenOmbrell = new QPushButton(QStringLiteral("Burn Output Disc"), this);
    cmdDisplayOtherFormats = new QPushButton(QStringLiteral("Other Project Output"), this);
    // Outside the page: it only takes the keyboard focus.
    picFocus = new QWidget(this);
    // Takes the focus from code only, never by Tab: the keyboard never lands on nothing.
    picFocus->setFocusPolicy(Qt::ClickFocus);
    picFocus->setGeometry(-10, -10, 1, 1);

    // From top to bottom: "Build Project", the marks, then the block of output buttons,
    // one close under the other, the web root folder's with the arrow of the other output
    // at its right. The page keeps the size its controls need whatever its host asks.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->addWidget(Command1);
    page->addWidget(fraGenBox);
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    block->addWidget(cmdDisplayHomePage);
    auto* webRoot = new QHBoxLayout;
    webRoot->setSpacing(0);
    webRoot->addWidget(cmdOpenWebRootFolder, 1);
    webRoot->addWidget(optDropMenus);
    block->addLayout(webRoot);
    block->addWidget(cmdOpenOmbrell);
    block->addWidget(cmdDisplayOtherFormats);
    page->addLayout(block);

    mnuHiddenDisplay = new QMenu(QStringLiteral("Hidden"), this);
    // Makes a menu entry that opens one output's first page. pick runs at the click and not here,
    // so the path comes from the project loaded at that moment.
    auto item = [this](const QString& caption, auto pick, const QString& name) {
        QAction* a = mnuHiddenDisplay->addAction(caption);
        connect(a, &QAction::triggered, this, [this, pick, name] {
            if (m_project)
                IgnoreErrors([&] { OpenOutputFile(pick(*m_project), 0, name); });
        });
        return a;
    };
    mnuHiddenDisplaySlideShow = item(
        QStringLiteral("&Slideshow"), [](clsProject& p) { return p.clsSlideShow()->OutFNamePage1(); },
        QStringLiteral("Slide Show"));
    mnuHiddenDisplayTripReport = item(
        QStringLiteral("&Trip Report"), [](clsProject& p) { return p.clsTripReport()->OutFNamePage1(); },
        QStringLiteral("Trip Report"));
    mnuHiddenDisplayHRGallery = item(
        QStringLiteral("&High Resolution Gallery"),
        [](clsProject& p) { return p.clsGalleries()->Item(QStringLiteral("HR"))->OutFNamePage1(); },
        QStringLiteral("High Resolution Gallery"));
    mnuHiddenDisplayMRGallery = item(
        QStringLiteral("&Medium Resolution Gallery"),
        [](clsProject& p) { return p.clsGalleries()->Item(QStringLiteral("MR"))->OutFNamePage1(); },
        QStringLiteral("Medium Resolution Gallery"));
    mnuHiddenDisplayLRGallery = item(
        QStringLiteral("&Low Resolution Gallery"),
        [](clsProject& p) { return p.clsGalleries()->Item(QStringLiteral("LR"))->OutFNamePage1(); },
        QStringLiteral("Low Resolution Gallery"));
    mnuHiddenDisplayProjectIndex = item(
        QStringLiteral("&Project Index"), [](clsProject& p) { return p.clsCatalog()->OutFNamePage1(); },
        QStringLiteral("Project Index"));
    mnuHiddenDisplay->addSeparator();
    const char* folders[4] = {"Full Size Images", "Large Images", "Medium Images", "Small Images"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mnuHiddenDisplay->addAction(QString::fromLatin1(folders[i]));
        // Item counts from 1 while i runs from 0 to 3, so "Small Images" with i = 3 opens the
        // folder of size 4. The index is captured by value because the loop is over when the click
        // comes.
        connect(a, &QAction::triggered, this, [this, i] {
            QString folder;
            IgnoreErrors([&] {
                if (m_project)
                    folder = m_project->clsImageSizes()->Item(i + 1)->OutFolder();
            });
            Focus();
            IgnoreErrors([&] { OpenFolder(folder, 0, true); });
        });
        mnuOpenImagesFolderItem[size_t(i)] = a;
    }

    connect(Command1, &QPushButton::clicked, this, &ctlGenerate::Build);
    connect(cmdDisplayHomePage, &QPushButton::clicked, this, [this] {
        Focus();
        if (m_project)
            IgnoreErrors(
                [&] { OpenOutputFile(m_project->clsHomePage()->OutFullPath(), 0, QStringLiteral("Home Page")); });
    });
    connect(cmdOpenWebRootFolder, &QPushButton::clicked, this, [this] {
        Focus();
        if (m_project)
            IgnoreErrors([&] { OpenFolder(m_project->clsHomePage()->OutFolder(), 0, true); });
    });
    connect(cmdDisplayOtherFormats, &QPushButton::clicked, this, [this] { ShowOutputMenu(cmdDisplayOtherFormats); });
    connect(optDropMenus, &QToolButton::clicked, this, [this] {
        ShowOutputMenu(optDropMenus);
        // The arrow is checkable, so a click leaves it pressed. ShowOutputMenu returns only after
        // the menu has closed, and then the arrow is released.
        optDropMenus->setChecked(false);
    });
    connect(cmdOpenOmbrell, &QPushButton::clicked, this, &ctlGenerate::OpenOmbrell);
    m_busy = false;
    setOmbrellButtonIsVisible(true);
    UpdateView();
}

ctlGenerate::~ctlGenerate() = default;

int32_t ctlGenerate::ButtonBoxTop() const
{
    return ctl::Top(*cmdDisplayHomePage);
}

int32_t ctlGenerate::ButtonBoxLeft() const
{
    return ctl::Left(*cmdDisplayHomePage);
}

int32_t ctlGenerate::ButtonBoxWidth() const
{
    return ctl::Width(*cmdDisplayHomePage);
}

int32_t ctlGenerate::ButtonBoxHeight() const
{
    // isHidden tells what was set on the button itself, so the choice is right even before the
    // page is on the screen. If the home page button starts at 3000 twips and the last shown
    // button at 3900 with a height of 375, the block is 3900 + 375 - 3000 = 1275 high.
    const QPushButton* last = cmdOpenOmbrell->isHidden() ? cmdDisplayOtherFormats : cmdOpenOmbrell;
    return ctl::Top(*last) + ctl::Height(*last) - ctl::Top(*cmdDisplayHomePage);
}

void ctlGenerate::setConnection(std::shared_ptr<clsConnection> hub)
{
    // The old subscription is given up before its hub is let go. A null hub leaves the page
    // unconnected, and the code that reports to the hub tests for that.
    m_subscription.reset();
    m_hub = std::move(hub);
    if (m_hub)
        m_subscription = m_hub->Subscribe(this);
}

bool ctlGenerate::CheckValue(int iCheck) const
{
    // The range is tested before the array is touched: 0 would reach the null place and 12 would
    // lie past the end. Both give False.
    return iCheck >= 1 && iCheck <= 11 && GetCheckValue(Check1[size_t(iCheck)]);
}

QString ctlGenerate::CheckCaption(int iCheck) const
{
    return iCheck >= 1 && iCheck <= 11 ? Check1[size_t(iCheck)]->text() : QString();
}

void ctlGenerate::LoadData(std::shared_ptr<clsProject>& project)
{
    // The page shares ownership of the project. A null one is stored too: the marks shown stay as
    // they were, but SaveData and the commands that open output then do nothing.
    m_project = project;
    if (project)
        LoadFromProject(*project);
}

void ctlGenerate::LoadFromProject(clsProject& project)
{
    if (m_busy)
        return;
    // From here to the end a change report is dropped by SelectionChanged, and SaveData cannot
    // write a half-loaded page back.
    m_busy = true;
    // The marks in the page's own order: sizes, slide show, trip report, home page,
    // then the galleries high to low and the index.
    for (int i : {1, 2, 3, 4, 5, 6, 11, 9, 8, 7, 10})
        IgnoreErrors([&] { SetCheckValue(Check1[size_t(i)], OutputGenerate(project, *OutputOfCheck(i))); });
    // Only outputs with a switch get their enabled state from the project, while the changed flag
    // is read for each output in the table. Every read is wrapped on its own, so that one that
    // fails does not hold up the others.
    for (const BuildOutput& o : BuildOutputs()) {
        if (OutputHasSwitch(o))
            IgnoreErrors([&] { m_enabled[size_t(o.iCheck)] = OutputSwitchedOn(project, o); });
        IgnoreErrors([&] { m_changed[size_t(o.iCheck)] = OutputChanged(project, o); });
    }
    IgnoreErrors([&] { UpdateOutputButtons(); });
    IgnoreErrors([&] { UpdateView(); });
    m_busy = false;
}

void ctlGenerate::SaveData()
{
    if (m_busy || !m_project)
        return;
    // Only the marks are written. The changed flags and the switches are read from the project by
    // this page and not saved here.
    for (const BuildOutput& o : BuildOutputs())
        IgnoreErrors([&] { SetOutputGenerate(*m_project, o, CheckValue(o.iCheck)); });
}

void ctlGenerate::SetDefaults(std::shared_ptr<clsProject>& project)
{
    if (!project)
        return;
    // What was marked changed stays marked: the reset gives fresh changed flags.
    for (const BuildOutput& o : BuildOutputs())
        IgnoreErrors([&] { SetOutputChanged(*project, o, m_changed[size_t(o.iCheck)]); });
    // Must come after the loop above, since loading reads the changed flags back into m_changed. A
    // flag that is True for the slide show is first put into the given project, then read again as
    // True, and its "*" stays.
    LoadFromProject(*project);
    // Treats the reset as a change by the user: in direct save mode the marks go into the loaded
    // project, which may be another object than the one passed in, and the hub is told.
    SelectionChanged();
}

void ctlGenerate::SelectionChanged()
{
    if (m_busy)
        return;
    IgnoreErrors([&] { UpdateOutputButtons(); });
    // Saved before the hub is told, so that whoever answers DataChanged finds the new marks in the
    // project. Without direct save mode they stay in the page until SaveData is called.
    if (m_directSave)
        SaveData();
    if (m_hub)
        IgnoreErrors([&] { m_hub->DataChanged(); });
    IgnoreErrors([&] { UpdateView(); });
}

void ctlGenerate::UpdateView()
{
    // The same test as the build's own save step: anything but 0 saves.
    IgnoreErrors([&] {
        Command1->setToolTip(QStringLiteral("Apply Changes and Build Project ") +
                             (clsOptions::instance().ProjectSaveOptions() != 0 ? QStringLiteral("(AutoSave)")
                                                                               : QStringLiteral("(PromptToSave)")));
    });
    // The sizes (1 to 4) and the home page (11) are left out, so their boxes stay usable whatever
    // m_enabled holds for them.
    for (int i : {5, 6, 9, 8, 7, 10})
        Check1[size_t(i)]->setEnabled(m_enabled[size_t(i)]);
    // The caption is built anew from the table's label each time; adding to the shown text would
    // put a second "*" behind it at the next call.
    for (const BuildOutput& o : BuildOutputs())
        Check1[size_t(o.iCheck)]->setText(QString::fromLatin1(o.sLabel) +
                                          (m_changed[size_t(o.iCheck)] ? QStringLiteral("*") : QString()));
    IgnoreErrors([&] { UpdateOutputButtons(); });
}

void ctlGenerate::ViewEnabled(int32_t eViewType, bool bEnabled)
{
    // A view that is no build output, or one without a switch, is passed over. The box itself
    // changes only at the next UpdateView.
    const BuildOutput* o = OutputOfView(eViewType);
    if (o && OutputHasSwitch(*o))
        m_enabled[size_t(o->iCheck)] = bEnabled;
}

void ctlGenerate::ViewChanged(int32_t ViewIndex)
{
    // This only sets the flag. It goes back to False when the project is loaded again and reports
    // the output as unchanged.
    if (const BuildOutput* o = OutputOfView(ViewIndex))
        m_changed[size_t(o->iCheck)] = true;
}

void ctlGenerate::UpdateOutputButtons()
{
    // All start as False, so a lookup that fails leaves the commands disabled.
    bool hr = false, mr = false, lr = false, show = false, trip = false, index = false;
    IgnoreErrors([&] { GetBuiltOutputs(m_project.get(), hr, mr, lr, show, trip, index); });
    const bool any = hr || mr || lr || show || trip || index;
    cmdDisplayOtherFormats->setEnabled(any);
    bool home = false;
    IgnoreErrors(
        [&] { home = m_project && clsFileTool::instance().FileExists(m_project->clsHomePage()->OutFullPath()); });
    cmdDisplayHomePage->setEnabled(home);
    bool built = false;
    // The recovery file in the output serves as the sign that the project has been built.
    IgnoreErrors(
        [&] { built = m_project && clsFileTool::instance().FileExists(m_project->OutProjectRecoveryFileFullPath()); });
    // The recorder is asked about only when the project is built, because && stops at the first
    // False.
    cmdOpenOmbrell->setEnabled(built && DiscRecorderIsAvailable());
    optDropMenus->setEnabled(any);
}

void ctlGenerate::Build()
{
    Focus();
    // A second click that arrives while the hub is still generating ends here, so two builds
    // cannot overlap from this page.
    if (m_building)
        return;
    m_building = true;
    Ui().SetMousePointer(vbHourglass);
    if (m_hub)
        IgnoreErrors([&] { m_hub->Generate(); });
    // The pointer and m_building are put back after the wrapped call, so that a build that fails
    // does not leave the button dead.
    Ui().SetMousePointer(vbDefault);
    m_building = false;
}

void ctlGenerate::UpdateMenuItems()
{
    // Asked again each time the menu is about to open, since output files may have come or gone
    // since the last redraw. The four image folder entries are not touched and stay enabled.
    bool hr = false, mr = false, lr = false, show = false, trip = false, index = false;
    IgnoreErrors([&] { GetBuiltOutputs(m_project.get(), hr, mr, lr, show, trip, index); });
    mnuHiddenDisplayHRGallery->setEnabled(hr);
    mnuHiddenDisplayMRGallery->setEnabled(mr);
    mnuHiddenDisplayLRGallery->setEnabled(lr);
    mnuHiddenDisplaySlideShow->setEnabled(show);
    mnuHiddenDisplayTripReport->setEnabled(trip);
    mnuHiddenDisplayProjectIndex->setEnabled(index);
}

void ctlGenerate::ShowOutputMenu(QWidget* ctl)
{
    if (!m_project)
        return;
    Focus();
    UpdateMenuItems();
    // The menu's top right corner on the control's bottom right corner.
    const QPoint corner = mapToGlobal(ctl->geometry().bottomRight() + QPoint(1, 1));
    // Measured after UpdateMenuItems, because the width is needed to set the menu by its right
    // edge.
    const QSize size = mnuHiddenDisplay->sizeHint();
    if (m_menuShown)
        m_menuShown(mnuHiddenDisplay);
    // exec takes the top left corner, so the width is subtracted. With the corner at (520, 374) on
    // the screen and a menu 150 wide, the menu starts at (370, 374). The call returns when the
    // menu is closed.
    mnuHiddenDisplay->exec(QPoint(corner.x() - size.width(), corner.y()));
}

void ctlGenerate::OpenOmbrell()
{
    Focus();
    if (!m_project)
        return;
    // Starts as True, so that a test that fails counts as not built and the disc writer is not
    // started.
    bool unbuilt = true;
    IgnoreErrors([&] { unbuilt = m_project->ProjectIsUnBuilt(QStringLiteral("Open Ombrell")); });
    if (!unbuilt && m_launchOmbrell)
        IgnoreErrors([&] { m_launchOmbrell(m_projectFullPath); });
}

bool ctlGenerate::OmbrellButtonIsVisible() const
{
    // Gives the setting and not what is on the screen: it is True for a page not yet shown, where
    // isVisible would say False.
    return !cmdOpenOmbrell->isHidden();
}

void ctlGenerate::setOmbrellButtonIsVisible(bool b)
{
    // With the disc button the other output is behind the arrow beside the web root
    // folder's button; without it, on a button of its own in the disc button's place.
    cmdOpenOmbrell->setVisible(b);
    optDropMenus->setVisible(b);
    // Exactly one of this button and the disc button is shown; ButtonBoxHeight depends on it to
    // find the bottom of the block.
    cmdDisplayOtherFormats->setVisible(!b);
}

void ctlGenerate::Focus()
{
    // Takes the keyboard focus away from the control that was clicked. Nothing happens while the
    // page is not on the screen.
    if (picFocus->isVisible() && picFocus->isEnabled())
        picFocus->setFocus();
}
