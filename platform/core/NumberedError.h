#pragma once
// The raised numbered error that crosses every boundary of the system: a 32-bit
// signed number, a source text and a description text.
#include <QString>
#include <cstdint>
#include <exception>
#include <string>

class NumberedError : public std::exception {
public:
    // A description left empty takes the standard text of the number, as the
    // forms runtime did for its own numbers.
    explicit NumberedError(int32_t number, QString source = {}, QString description = {});

    int32_t Number() const noexcept { return m_number; }
    const QString& Source() const noexcept { return m_source; }
    const QString& Description() const noexcept { return m_description; }
    void setSource(const QString& s) { m_source = s; }
    void setDescription(const QString& d);

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int32_t m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// Throws a NumberedError.
[[noreturn]] void RaiseError(int32_t number, const QString& source = {}, const QString& description = {});

// The description of a caught error: a numbered error's own, else its text.
QString ErrorDescription(const std::exception& e);

// A caught error as the message boxes show it: its description, " - (", its number
// and ")"; an error without a number shows its text and 0.
QString DescriptionAndNumber(const std::exception& e);

// A caught error as the windows' own traps show it: its description, a blank and its
// number in parentheses ("Path not found (76)"); an error without a number shows 0.
QString DescriptionWithNumber(const std::exception& e);

// The runtime's standard text for its own error numbers (5, 6, 7, 9, 13, 52, 53, ...);
// "Application-defined or object-defined error" for any other number.
QString StandardErrorText(int32_t number);
