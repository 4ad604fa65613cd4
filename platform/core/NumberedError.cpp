/*
 * Builds, throws and formats errors that carry a number, a source and a description. A table of
 * standard texts supplies the description when the raiser gives none. RaiseError throws the type;
 * the formatting functions take a caught std::exception and look for a NumberedError behind it, so
 * they accept other exceptions too. The text for what() is composed ahead of time, in the
 * constructor and again in setDescription, because what() itself is noexcept and only returns a
 * pointer.
 */
#include "NumberedError.h"

#include <QHash>

namespace {
const QHash<int32_t, QString>& standardTexts()
{
    // Built once, at the first call, under the language's thread-safe initialization of local
    // statics; callers share it by reference and cannot change it.
    static const QHash<int32_t, QString> texts = {
        {3, QStringLiteral("Return without GoSub")},
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {14, QStringLiteral("Out of string space")},
        {28, QStringLiteral("Out of stack space")},
        {35, QStringLiteral("Sub or Function not defined")},
        {48, QStringLiteral("Error in loading DLL")},
        {51, QStringLiteral("Internal error")},
        {52, QStringLiteral("Bad file name or number")},
        {53, QStringLiteral("File not found")},
        {54, QStringLiteral("Bad file mode")},
        {55, QStringLiteral("File already open")},
        {57, QStringLiteral("Device I/O error")},
        {58, QStringLiteral("File already exists")},
        {59, QStringLiteral("Bad record length")},
        {61, QStringLiteral("Disk full")},
        {62, QStringLiteral("Input past end of file")},
        {63, QStringLiteral("Bad record number")},
        {67, QStringLiteral("Too many files")},
        {68, QStringLiteral("Device unavailable")},
        {70, QStringLiteral("Permission denied")},
        {71, QStringLiteral("Disk not ready")},
        {74, QStringLiteral("Can't rename with different drive")},
        {75, QStringLiteral("Path/File access error")},
        {76, QStringLiteral("Path not found")},
        {91, QStringLiteral("Object variable or With block variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {93, QStringLiteral("Invalid pattern string")},
        {94, QStringLiteral("Invalid use of Null")},
        {298, QStringLiteral("System DLL could not be loaded")},
        {321, QStringLiteral("Invalid file format")},
        {322, QStringLiteral("Can't create necessary temporary file")},
        {325, QStringLiteral("Invalid format in resource file")},
        {380, QStringLiteral("Invalid property value")},
        {381, QStringLiteral("Invalid property array index")},
        {382, QStringLiteral("Set not supported at runtime")},
        {383, QStringLiteral("Set not supported (read-only property)")},
        {387, QStringLiteral("Set not permitted")},
        {393, QStringLiteral("Get not supported at runtime")},
        {394, QStringLiteral("Get not supported (write-only property)")},
        {423, QStringLiteral("Property or method not found")},
        {424, QStringLiteral("Object required")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {440, QStringLiteral("Automation error")},
        {445, QStringLiteral("Object doesn't support this action")},
        {449, QStringLiteral("Argument not optional")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {457, QStringLiteral("This key is already associated with an element of this collection")},
        {458, QStringLiteral("Variable uses an Automation type not supported")},
        {482, QStringLiteral("Printer error")},
        {483, QStringLiteral("Printer driver does not support specified property")},
        {484, QStringLiteral(
                  "Problem getting printer information from the system. Make sure the printer is set up correctly")},
        {486, QStringLiteral("Can't print form image to this type of printer")},
        {31001, QStringLiteral("Out of memory")},
    };
    return texts;
}
} // namespace

QString StandardErrorText(int32_t number)
{
    const auto& t = standardTexts();
    // One lookup serves both the test and the result: 76 gives "Path not found", while 77 is not
    // in the table and falls through to the general text.
    const auto it = t.constFind(number);
    if (it != t.constEnd())
        return *it;
    return QStringLiteral("Application-defined or object-defined error");
}

NumberedError::NumberedError(int32_t number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    // Tests the member, as the parameter has been moved from by now. With no description, number 6
    // becomes "Overflow" and an unlisted number gets the general text, so a new error never has an
    // empty description.
    if (m_description.isEmpty())
        m_description = StandardErrorText(number);
    // The number goes in first; the two-string arg then fills %2 and %3 in one pass, so a "%3"
    // inside the source text is not taken for a place marker. Number 53 with source "Load" gives
    // "53 (Load): File not found".
    m_what = QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toStdString();
}

// Unlike the constructor, this keeps an empty text as it is. A pointer taken from what() earlier
// must not be used afterwards, since the string behind it is replaced.
void NumberedError::setDescription(const QString& d)
{
    m_description = d;
    m_what = QStringLiteral("%1 (%2): %3").arg(m_number).arg(m_source, m_description).toStdString();
}

QString ErrorDescription(const std::exception& e)
{
    // The pointer form of the cast gives null for any other exception type, where the reference
    // form would throw.
    const auto* n = dynamic_cast<const NumberedError*>(&e);
    // A numbered error yields its bare description, since its what() would bring in the number and
    // source as well.
    return n ? n->Description() : QString::fromUtf8(e.what());
}

// Number 76 with its standard text reads "Path not found - (76)"; a std::runtime_error("x") reads
// "x - (0)".
QString DescriptionAndNumber(const std::exception& e)
{
    const auto* n = dynamic_cast<const NumberedError*>(&e);
    return ErrorDescription(e) + QStringLiteral(" - (") + QString::number(n ? n->Number() : 0) + QStringLiteral(")");
}

QString DescriptionWithNumber(const std::exception& e)
{
    const auto* n = dynamic_cast<const NumberedError*>(&e);
    return ErrorDescription(e) + QStringLiteral(" (") + QString::number(n ? n->Number() : 0) + QStringLiteral(")");
}

void RaiseError(int32_t number, const QString& source, const QString& description)
{
    // Thrown by value; a handler must catch it by reference, as a std::exception caught by value
    // would lose the number.
    throw NumberedError(number, source, description);
}
