/*
 * Fills a combo box with volumes, the current folder's chain and shortcuts, and turns the user's
 * choice back into a path. FillPathList rebuilds the rows, storing a depth, a tag and an image in
 * each. onActivated uses the depth to find the row where the path starts, joins the tags from
 * there on, then refills the list and raises PathChange. Until the first show event sets m_shown,
 * a new path is only stored. A path set by code goes through FillPathList too, but raises no
 * PathChange.
 */
#include "PathView.h"

#include "tools/clsFileTool.h"
#include "tools/filetool_volumes.h"
#include "visualtools/clsOrviFileTool.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The roles start one above Qt::UserRole because QComboBox keeps its own item data there.
constexpr int kIndentRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;
constexpr int kIndentPixels = 10;

clsFileTool& FT()
{
    return clsFileTool::instance();
}

// Draws each entry of the open list moved right by its depth.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the rows of the open list go through the delegate, so the closed box shows its entry
    // without an indent. A folder at depth 3 starts 30 pixels further right; the right edge stays,
    // so its text has that much less room.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.setLeft(o.rect.left() + index.data(kIndentRole).toInt() * kIndentPixels);
        QStyledItemDelegate::paint(p, o, index);
    }
};

// Any kind without a picture of its own is shown as a fixed drive.
int ImageOfKindImpl(filetool::EDriveKind kind)
{
    switch (kind) {
    case filetool::EDriveKind::Removable: return PathView::kRemovable;
    case filetool::EDriveKind::Network: return PathView::kNetwork;
    case filetool::EDriveKind::Optical: return PathView::kOptical;
    default: return PathView::kFixed;
    }
}

// A special folder worth a shortcut: set, existing, and not the home folder itself.
QString ShortcutFolder(int32_t csidl)
{
    const QString p = FT().GetSpecialFolder(csidl, 0, false);
    if (p.isEmpty() || !QFileInfo(p).isDir())
        return {};
    // Both sides are cleaned so that a trailing slash does not hide that the folders are the same.
    if (QDir::cleanPath(p) == QDir::cleanPath(QDir::homePath()))
        return {};
    return p;
}

} // namespace

// The list stays empty here; showEvent fills it. The path is already set, so CurrPath has a value
// before the control is shown.
PathView::PathView(QWidget* parent) : QWidget(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setItemDelegate(new IndentDelegate(m_combo));
    m_combo->installEventFilter(this);
    m_combo->setIconSize(QSize(16, 16));
    // The bar's width follows the font, not its longest path: a long one shows shortened.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(16);
    // A drop-down list of its own, so that the greatest height holds (the default style's
    // pop-up would list every entry that fits on the screen).
    m_combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setFocusProxy(m_combo);
    // activated is raised by the user's choice only, so the setCurrentIndex in FillPathList does
    // not lead back into onActivated.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, &PathView::onActivated);
    // A row is as high as the 16-pixel icon or the font, whichever is greater, plus 2. With a font
    // height of 15 that gives 18, and a greatest list height of 144.
    m_itemHeight = std::max(16, QFontMetrics(m_combo->font()).height()) + 2;
    m_maxListHeight = 8 * m_itemHeight;
    m_currPath = DefaultFolder();
    resize(m_combo->sizeHint());
}

QList<filetool::VolumeInfo> PathView::OrderedVolumes()
{
    QList<filetool::VolumeInfo> volumes = filetool::Volumes().Volumes();
    std::sort(volumes.begin(), volumes.end(), [](const filetool::VolumeInfo& a, const filetool::VolumeInfo& b) {
        const QString ra = QDir::cleanPath(a.root), rb = QDir::cleanPath(b.root);
        // When just one of the two is "/", it goes first. Two equal roots fall through to the
        // plain comparison and give false, as std::sort requires.
        if ((ra == "/") != (rb == "/"))
            return ra == "/";
        return ra < rb;
    });
    return volumes;
}

QString PathView::VolumeText(const QString& mountPoint)
{
    // Cleaning drops a trailing slash, which would otherwise leave an empty last name:
    // "/media/usb/" becomes "/media/usb" and then "(usb)".
    const QString root = QDir::cleanPath(mountPoint);
    return '(' + (root == "/" ? QStringLiteral("/") : root.mid(root.lastIndexOf('/') + 1)) + ')';
}

int32_t PathView::VolumeImage(filetool::EDriveKind kind)
{
    return ImageOfKindImpl(kind);
}

QString PathView::DefaultFolder()
{
    return clsOrviFileTool::instance().GetValidDefaultFolder({}, false, {}, 0, 0);
}

// The two tables run parallel to EPathIcon, so a new image needs an entry in both at the same
// place. An index outside 1 to kPathIconCount gives a null icon. The desktop theme's icon is
// preferred, with the built-in picture as its fallback; an empty theme name selects the built-in
// picture directly.
QIcon PathView::Image(int32_t index)
{
    static const char* files[] = {"pv_openfolder", "pv_removable", "pv_fixed",   "pv_network",
                                  "pv_cd",         "pv_unused",    "pv_folder",  "pv_desktop",
                                  "pv_recent",     "pv_documents", "pv_pictures"};
    static const char* theme[] = {
        "folder-open", "drive-removable-media", "drive-harddisk",       "network-server",   "drive-optical",  "",
        "folder",      "user-desktop",          "document-open-recent", "folder-documents", "folder-pictures"};
    if (index < 1 || index > kPathIconCount)
        return {};
    const QIcon own(QStringLiteral(":/pellory/pictures/%1.xpm").arg(QLatin1String(files[index - 1])));
    const QString name = QString::fromLatin1(theme[index - 1]);
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

int32_t PathView::ListHeightMax() const
{
    return ctl::PixelsToTwips(m_maxListHeight);
}

// The height is kept in whole pixels, so the value read back may differ slightly from the one set.
void PathView::setListHeightMax(int32_t twips)
{
    m_maxListHeight = ctl::TwipsToPixelsRounded(twips);
    sizeList();
}

void PathView::setCurrPath(const QString& v)
{
    // Paths that begin with two slashes are turned away as well, although they are absolute.
    if (!FT().IsFullPath(v) || v.startsWith(QLatin1String("//")))
        return;
    const QString path = FT().PreparePath(v);
    // The same path causes no refill, but propertyChanged is raised even then.
    if (path != m_currPath) {
        if (m_shown)
            FillPathList(path);
        else
            m_currPath = path;
    }
    emit propertyChanged(QStringLiteral("CurrPath"));
}

// The setters for the most recent folder and the host's own folder only store their values, so
// this must be called for a visible list to show them. Before the first show it does nothing, as
// showEvent fills the list anyway.
void PathView::UpdatePathList()
{
    if (m_shown)
        FillPathList(m_currPath);
}

// The tag of a row at depth 0 is a full path; that of a deeper row is just its folder name.
// onActivated depends on this difference.
void PathView::addEntry(const QString& text, int image, int indent, const QString& tag)
{
    m_combo->addItem(Image(image), text);
    const int i = m_combo->count() - 1;
    m_combo->setItemData(i, indent, kIndentRole);
    m_combo->setItemData(i, tag, kTagRole);
    m_combo->setItemData(i, image, kImageRole);
}

// Rebuilds every row for the path and then makes it the current one. The combo's signals are
// blocked meanwhile, but those of this control still go out. If no volume matches, m_currentEntry
// stays -1 and the box shows no entry.
void PathView::FillPathList(QString path)
{
    path = FT().PreparePath(path);
    m_combo->blockSignals(true);
    m_combo->clear();
    m_currentEntry = -1;
    // Read before m_currPath is replaced, to tell whether the volume changes.
    const QString previousDrive = filetool::DriveOf(m_currPath).root;
    const QString drive = filetool::DriveOf(path).root;

    for (const filetool::VolumeInfo& v : OrderedVolumes()) {
        const QString root = QDir::cleanPath(v.root);
        addEntry(VolumeText(root), VolumeImage(v.kind), 0, root);
        if (root == QDir::cleanPath(drive)) {
            // For the root "/media/usb" and the path "/media/usb/a/b/", "a/b/" remains, which
            // gives "a" at depth 1 and "b" at depth 2. These rows must directly follow their
            // volume's row, each one deeper than the last, or onActivated cannot find the start.
            const QString below = path.mid(FT().PreparePath(root).size());
            int depth = 0;
            for (const QString& part : below.split('/', Qt::SkipEmptyParts))
                addEntry(part, kOpenFolder, ++depth, part);
            // The deepest folder of the chain, or the volume's own row when the path is its root.
            m_currentEntry = m_combo->count() - 1;
        }
    }

    auto tagOf = [](const QString& folder) { return FT().UnPreparePath(folder, true); };
    const QString desktop = ShortcutFolder(CSIDL_DESKTOP);
    if (!desktop.isEmpty())
        addEntry(QStringLiteral("Goto -> DeskTop"), kDesktop, 0, tagOf(desktop));
    const QString documents = ShortcutFolder(CSIDL_PERSONAL);
    if (!documents.isEmpty())
        addEntry(QStringLiteral("Goto -> My Documents"), kDocuments, 0, tagOf(documents));
    const QString pictures = ShortcutFolder(CSIDL_MYPICTURES);
    if (!pictures.isEmpty())
        addEntry(QStringLiteral("Goto -> My Pictures"), kPictures, 0, tagOf(pictures));
    if (m_mostRecentVisible)
        addEntry(QStringLiteral("Goto -> Most Recent"), kRecent, 0, tagOf(m_mostRecent));
    if (m_myFolderVisible)
        addEntry(QStringLiteral("Goto -> ") + m_myFolderCaption, kClosedFolder, 0, tagOf(m_myFolder));

    // On the first fill DriveChange goes out whatever the volume, as m_shown is still false. It
    // comes before m_currPath is set, so a handler that reads CurrPath still gets the old path.
    if (!m_shown || drive != previousDrive)
        emit DriveChange(FT().PreparePath(drive));
    m_currPath = path;
    m_combo->setCurrentIndex(m_currentEntry);
    m_combo->blockSignals(false);
    sizeList();
    m_combo->update();
}

void PathView::onActivated(int index)
{
    m_combo->update();
    if (index == m_currentEntry || index < 0)
        return;
    const int indent = m_combo->itemData(index, kIndentRole).toInt();
    // Depth counts the rows back to the volume: "b" at row 3 with depth 2 leads to row 1, and the
    // loop below joins "/media/usb/", "a/" and "b/". A shortcut has depth 0 and is its own start.
    const int top = index - indent;
    if (top < 0)
        return;
    QString path = m_combo->itemData(top, kTagRole).toString();
    path = path.isEmpty() ? QStringLiteral("/") : FT().PreparePath(path);
    for (int k = top + 1; k <= index; ++k)
        path += m_combo->itemData(k, kTagRole).toString() + '/';
    // Pending events run before the list is rebuilt. The path is already complete, so it no longer
    // depends on the rows if one of them refills the list.
    QApplication::processEvents();
    FillPathList(path);
    emit PathChange(FT().IsRootDirectory(m_currPath));
}

int PathView::visibleRows() const
{
    return m_combo->maxVisibleItems();
}

// Allows as many rows as fit the greatest height, at least one, but no more than one above the
// number of entries. With 144 pixels and rows of 18, eight fit; four entries make it five.
void PathView::sizeList()
{
    const int rows = std::min(m_combo->count() + 1, std::max(1, m_maxListHeight / std::max(1, m_itemHeight)));
    m_combo->setMaxVisibleItems(rows);
}

int PathView::entryCount() const
{
    return m_combo->count();
}

// An index outside the list gives an empty text. Likewise entryTag gives an empty string, and
// entryIndent and entryImage give 0.
QString PathView::entryText(int i) const
{
    return m_combo->itemText(i);
}

QString PathView::entryTag(int i) const
{
    return m_combo->itemData(i, kTagRole).toString();
}

int PathView::entryIndent(int i) const
{
    return m_combo->itemData(i, kIndentRole).toInt();
}

int PathView::entryImage(int i) const
{
    return m_combo->itemData(i, kImageRole).toInt();
}

void PathView::WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId)
{
    m_whatsThisHelpFile = sWhatsThisHelpFile;
    m_whatsThisId = lWhatsThisHelpId;
    if (m_whatsThisMode)
        setProperty("HelpFile", m_whatsThisHelpFile);
    m_combo->setProperty("WhatsThisHelpID", lWhatsThisHelpId);
    setProperty("WhatsThisHelpID", lWhatsThisHelpId);
}

// While the What's This mode is on, the file is only stored; setbWhatsThisHelp publishes it when
// the mode is turned off.
void PathView::StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId)
{
    m_stdHelpFile = sStdHelpFile;
    if (!m_whatsThisMode)
        setProperty("HelpFile", m_stdHelpFile);
    m_combo->setProperty("HelpContextID", lHelpContextId);
    setProperty("HelpContextID", lHelpContextId);
}

// Turning the mode off publishes the id 0 but keeps m_whatsThisId, so turning it on again brings
// the id back.
void PathView::setbWhatsThisHelp(bool b)
{
    m_whatsThisMode = b;
    const int32_t id = b ? m_whatsThisId : 0;
    m_combo->setProperty("WhatsThisHelpID", id);
    setProperty("WhatsThisHelpID", id);
    setProperty("HelpFile", b ? m_whatsThisHelpFile : m_stdHelpFile);
}

// Only stores the path, without a refill or a signal; the list follows at the next fill.
void PathView::readProperties(const ctl::PropertyBag& bag)
{
    m_currPath = ctl::ReadProperty(bag, QStringLiteral("CurrPath"), DefaultFolder());
    m_whatsThisId = 0;
}

void PathView::writeProperties(ctl::PropertyBag& bag) const
{
    ctl::WriteProperty(bag, QStringLiteral("CurrPath"), m_currPath, DefaultFolder());
}

void PathView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, such as when a minimized window is restored,
    // and need no refill.
    if (e->spontaneous())
        return;
    FillPathList(m_currPath);
    // Set after the fill, because FillPathList takes a false m_shown as the sign of the first
    // fill.
    m_shown = true;
}

void PathView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The combo takes the full width but keeps its own height at the top, however high the control
    // is.
    if (width() > 0)
        m_combo->setGeometry(0, 0, width(), m_combo->sizeHint().height());
}

// The combo is not in a layout, so its size must be passed on by hand.
QSize PathView::sizeHint() const
{
    return m_combo->sizeHint();
}

QSize PathView::minimumSizeHint() const
{
    return m_combo->sizeHint();
}

bool PathView::eventFilter(QObject* o, QEvent* e)
{
    // The path bar is chosen from with the mouse only; the keys that move between the
    // window's controls or answer the window (Tab, Shift+Tab, Escape, Enter) go on.
    if (o == m_combo &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride)) {
        // Returning true drops the key before the combo sees it, so arrows and letters cannot
        // change the entry. The base filter returns false, which lets the event through.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: return QWidget::eventFilter(o, e);
        default: return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
