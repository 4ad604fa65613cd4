/*
 * Offers a list of file filters in a drop-down box and answers what the selected one stands for.
 * setFilter splits a string of descriptions and patterns into the rows of m_combo and the entries
 * of m_table. The two run in parallel, so a row number is valid in both, and the query methods
 * look up the current row in the table. The help methods keep two sets of help data and publish
 * the one that the current mode calls for.
 */
#include "FilterView.h"

#include <QComboBox>
#include <QResizeEvent>

FilterView::FilterView(QWidget* parent) : QWidget(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setEditable(false);
    // As wide as its font asks, not as its longest filter: the list it opens shows them whole.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(20);
    // Tag holds the What's This id as text; setbWhatsThisHelp reads it back when that mode is
    // switched on.
    m_combo->setProperty("Tag", QStringLiteral("0"));
    // Only a pick by the user raises Change; the control's own selections do not.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, &FilterView::onActivated);
    setFocusProxy(m_combo);
    // An empty filter installs the default row, so the list is filled from the start.
    setFilter(QString());
    resize(m_combo->sizeHint());
}

// Replaces the table but appends to the combo box, so the box must be empty beforehand or rows and
// patterns no longer match.
void FilterView::SetDefaultFilter()
{
    m_table = {QStringLiteral("*.*")};
    m_combo->addItem(QStringLiteral("All Files (*.*)"));
    m_allSupported = QStringLiteral("*.*");
}

void FilterView::setFilter(const QString& s)
{
    m_combo->clear();
    m_table.clear();
    const QStringList pieces = s.split('|');
    // Descriptions and patterns come in pairs: "Text|.txt|Web|.htm.html" has four pieces and makes
    // two rows. An odd count falls back to the default.
    if (s.isEmpty() || pieces.size() < 2 || pieces.size() % 2 != 0) {
        SetDefaultFilter();
    } else {
        const bool autoFilter = m_flags & UseAutoFilter;
        // Row 0 is reserved first to keep both lists aligned; its pattern is filled in once the
        // others are known.
        if (autoFilter) {
            m_combo->addItem(QStringLiteral("All Supported Files"));
            m_table.append(QString());
        }
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
            m_combo->addItem(pieces[i].trimmed());
            m_table.append(pieces[i + 1].trimmed());
        }
        m_allSupported.clear();
        // Patterns with an asterisk stay out of the sum. The rest are simply joined: .jpg.gif and
        // .png give .jpg.gif.png.
        for (qsizetype i = autoFilter ? 1 : 0; i < m_table.size(); ++i)
            if (!m_table[i].isEmpty() && !m_table[i].contains('*'))
                m_allSupported += m_table[i];
        if (autoFilter)
            m_table[0] = m_allSupported;
        if (m_combo->count() == 0)
            SetDefaultFilter();
    }
    // A remembered index that does not fit shows row 0 but is kept for the next filter string.
    if (m_filterIndex >= 0 && m_filterIndex < m_combo->count())
        m_combo->setCurrentIndex(m_filterIndex);
    else if (m_combo->count() > 0)
        m_combo->setCurrentIndex(0);
}

// Negative values are ignored. An index beyond the last row is remembered and applied by a later
// setFilter that has enough rows.
void FilterView::setFilterIndex(int16_t i)
{
    if (i < 0)
        return;
    m_filterIndex = i;
    if (m_combo->count() > 0 && i < m_combo->count())
        m_combo->setCurrentIndex(i);
}

void FilterView::onActivated(int index)
{
    m_filterIndex = int16_t(index);
    m_combo->update();
    emit Change();
}

// Compares the whole pattern without regard to case. Returns 0 for the first row and also when
// nothing matches.
int16_t FilterView::IndexOfFilter(const QString& sFilter) const
{
    for (qsizetype i = 0; i < m_table.size(); ++i)
        if (m_table[i].compare(sFilter, Qt::CaseInsensitive) == 0)
            return int16_t(i);
    return 0;
}

QString FilterView::selectedList() const
{
    const int i = m_combo->currentIndex();
    return i >= 0 && i < m_table.size() ? m_table[i] : QString();
}

QString FilterView::Filter() const
{
    return selectedList();
}

// Turns the dotted list into wildcards: .jpg.gif becomes *.jpg;*.gif. Splitting leaves an empty
// piece before the first dot, which is skipped.
QString FilterView::VBFilter() const
{
    const int i = m_combo->currentIndex();
    if (i < 0 || i >= m_table.size())
        return {};
    QStringList patterns;
    for (const QString& p : m_table[i].split('.'))
        if (!p.isEmpty())
            patterns << QStringLiteral("*.") + p;
    return patterns.join(';');
}

// Takes the first extension only, in lower case: .JPG.gif gives jpg. For *.* there is no single
// type, so the result is empty.
QString FilterView::SelSaveType() const
{
    const int i = m_combo->currentIndex();
    if (i < 0 || i >= m_table.size())
        return {};
    const QStringList pieces = m_table[i].split('.');
    if (pieces.size() < 2)
        return {};
    const QString ext = pieces[1].toLower();
    return ext.trimmed() == QLatin1String("*") ? QString() : ext;
}

void FilterView::WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId)
{
    m_whatsThisHelpFile = sWhatsThisHelpFile;
    m_combo->setProperty("Tag", QString::number(lWhatsThisHelpId));
    m_combo->setProperty("WhatsThisHelpID", lWhatsThisHelpId);
    setProperty("WhatsThisHelpID", lWhatsThisHelpId);
    // The file name is kept in either mode but published only in its own, so it does not displace
    // the standard help file.
    if (m_whatsThisMode)
        setProperty("HelpFile", m_whatsThisHelpFile);
}

void FilterView::StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId)
{
    m_stdHelpFile = sStdHelpFile;
    m_combo->setProperty("HelpContextID", lHelpContextId);
    setProperty("HelpContextID", lHelpContextId);
    if (!m_whatsThisMode)
        setProperty("HelpFile", m_stdHelpFile);
}

void FilterView::setbWhatsThisHelp(bool b)
{
    m_whatsThisMode = b;
    // Switching off publishes 0 but leaves Tag alone, so switching on again restores the id.
    const int32_t id = b ? m_combo->property("Tag").toString().toInt() : 0;
    m_combo->setProperty("WhatsThisHelpID", id);
    setProperty("WhatsThisHelpID", id);
    setProperty("HelpFile", b ? m_whatsThisHelpFile : m_stdHelpFile);
}

void FilterView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The box takes the full width but keeps its own height, at the top of the control.
    if (width() > 0)
        m_combo->setGeometry(0, 0, width(), m_combo->sizeHint().height());
}

QSize FilterView::sizeHint() const
{
    return m_combo->sizeHint();
}
