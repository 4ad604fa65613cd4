#pragma once
// A program's command line in parts: the arguments (blanks and tabs separate, double
// or single quotes hold an argument with blanks together), the switches among them
// ("/name" or "/name=value"), and one text naming a folder and the chosen files.
#include "platform/core/Collection.h"

#include <QString>
#include <memory>

class clsCmdLineSwitches {
public:
    int32_t SwitchCount() const;
    bool SwitchIsSet(const QString& sKey) const;
    bool SwitchIsSetEx(QString sSwitchName, QString& sSwitchValue, bool& bSwitchHasValue) const;

    // Moves the switch items of an argument collection into this list (the library's own use).
    void TakeSwitches(Collection<QString>& args);

private:
    std::unique_ptr<Collection<QString>> m_switches;
};

class clsCmdLine {
public:
    clsCmdLine();

    // Null for a blank command line; the caller's text is trimmed.
    std::shared_ptr<Collection<QString>> Parse(QString& sQuoteDelimitedCmdLine) const;
    clsCmdLineSwitches& ParseSwitchesASM(QString& sQuoteDelimitedSwitches);
    QString GetCmdLine(QString& CmdLine, QString sFilterString = QStringLiteral("*.*"));
    QString CreateFileStringEx(Collection<QString>* oFileCollection,
                               const QString& sFilterString = QStringLiteral("*.*"));
    QString CreateFileString(Collection<QString>* oFileCollection,
                             const QString& sFilterString = QStringLiteral("*.*"));
    clsCmdLineSwitches& CmdLineSwitches() { return *m_switches; }
    bool SwitchIsSet(const QString& sKey) const;
    bool SwitchIsSetEx(QString sSwitchName, QString& sSwitchValue, bool& bSwitchHasValue) const;

private:
    std::unique_ptr<clsCmdLineSwitches> m_switches;
};
