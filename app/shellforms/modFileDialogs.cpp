/*
 * Runs Qt's own file dialogs from filters written with bars and semicolons. Both the open and the
 * save path build a QFileDialog, hand it to prepare for title and filters, set mode and starting
 * file, and then call matchWithoutCase just before exec. That last step swaps the patterns in the
 * dialog's file model for case-free ones, while the filter list the user sees keeps its plain
 * text. No state outlives a call.
 */
#include "app/shellforms/modFileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

// The patterns of one Qt name filter.
QStringList patternsOf(const QString& nameFilter)
{
    // Takes the last pair of parentheses at the end of the text, so "Images (old) (*.png *.jpg)"
    // gives "*.png" and "*.jpg". A filter without parentheses is read as a bare pattern list.
    static const QRegularExpression lastParens(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const auto m = lastParens.match(nameFilter);
    return (m.hasMatch() ? m.captured(1) : nameFilter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Makes the dialog's file list match the selected filter without regard to case.
void matchWithoutCase(QFileDialog& dialog)
{
    const auto apply = [&dialog](const QString& nameFilter) {
        QStringList patterns;
        for (const QString& p : patternsOf(nameFilter))
            patterns << CaseFreePattern(p);
        // The patterns go straight to the model, so the bracketed forms don't appear in the
        // dialog's filter box.
        for (auto* model : dialog.findChildren<QFileSystemModel*>())
            model->setNameFilters(patterns);
    };
    // The patterns are applied again after a filter change or a folder change, and once at the end
    // for the filter already selected. The dialog is the context object, so the connections end
    // with it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                     [&dialog, apply](const QString&) { apply(dialog.selectedNameFilter()); });
    apply(dialog.selectedNameFilter());
}

// The native dialog must stay off: matchWithoutCase looks for a QFileSystemModel among the
// dialog's children, which Qt's widget dialog has.
void prepare(QFileDialog& dialog, const QString& sTitle, const QString& sFilter)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(sTitle);
    const QStringList filters = FileDialogNameFilters(sFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
}

} // namespace

QString CaseFreePattern(const QString& sPattern)
{
    QString out;
    for (const QChar c : sPattern) {
        // Only characters with two distinct cases become a bracket pair; digits, points and
        // wildcards pass through unchanged.
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QStringList FileDialogNameFilters(const QString& sFilter)
{
    QStringList out;
    const QStringList parts = sFilter.split(QLatin1Char('|'));
    // Parts are read in pairs, and a last part without a partner is dropped. An empty filter
    // splits into one part and so gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // A description that names its patterns already shows them once.
        static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        // "Images (*.png)|*.png;*.jpg" thus becomes "Images (*.png *.jpg)", with the list rebuilt
        // from the pattern part.
        description.remove(trailing);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // "*.*" is every file here, also those without a point.
        for (QString& p : patterns)
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool ShowOpenFileDialog(QString& sFileName, const QString& sTitle, const QString& sFilter, const QString& sInitFolder,
                        QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog, sTitle, sFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!sInitFolder.isEmpty())
        dialog.setDirectory(sInitFolder);
    if (!sFileName.trimmed().isEmpty())
        dialog.selectFile(sFileName.trimmed());
    matchWithoutCase(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Assigned only after acceptance, so the caller's variable survives a Cancel.
    sFileName = dialog.selectedFiles().constFirst().trimmed();
    return true;
}

bool ShowOpenFileDialogEx(QString& sFileName, const QString& sTitle, const QString& sFilter, const QString& sInitFolder,
                          QWidget* parent)
{
    return ShowOpenFileDialog(sFileName, sTitle, sFilter, sInitFolder, parent);
}

QString ShowSaveFileDialog(const QString& sFileName, const QString& sTitle, const QString& sFilter,
                           const QString& sDefExt, QWidget* parent)
{
    QFileDialog dialog(parent);
    prepare(dialog, sTitle, sFilter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QString ext = sDefExt.trimmed();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    // The suffix goes in without its point: ".txt" and "txt" both give "txt". An empty one means
    // nothing is appended.
    dialog.setDefaultSuffix(ext);
    if (!sFileName.trimmed().isEmpty())
        dialog.selectFile(sFileName.trimmed());
    matchWithoutCase(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().trimmed();
}
