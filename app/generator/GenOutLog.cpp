// The template output log "OutLog.txt": the problems of a build, with counts.
#include "app/generator/clsGenerate.h"

#include "app/project/clsOptions.h"
#include "platform/core/NumberedError.h"

#include <QDateTime>
#include <QFile>

namespace {
// Writes the text log of a build and keeps its error and warning counts. StartOutLog opens the log
// and must run first, since WriteOutLog raises error 91 without a log object; EndOutLog writes the
// totals and lets the object go. In between, lines pass through WriteOutLog, which may divert,
// drop or count them before it writes. LogWriteError takes the same path with the level filter
// switched off.
const QString kStars(150, QLatin1Char('*'));
const QString kMargin(7, QLatin1Char(' '));
} // namespace

void clsGenerate::DeleteOutLog()
{
    if (!mHost)
        return;
    const QString path = mHost->GetOutLogPath();
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

void clsGenerate::StartOutLog()
{
    mlErrorCnt = 0;
    mlWarningCnt = 0;
    mclsOutLog = std::make_unique<clsFile>();
    try {
        // A failed open is passed over and the object stays set, so the null check in WriteOutLog
        // still passes.
        mclsOutLog->OpenFile(mHost ? mHost->GetOutLogPath() : QString(), true, true);
    } catch (const NumberedError&) {}
    try {
        mclsOutLog->WriteFile(kStars, true);
    } catch (const NumberedError&) {}
    try {
        mclsOutLog->WriteFile(QStringLiteral(">>> Start of Template Output Log - ") +
                                  FormatGeneralDate(QDateTime::currentDateTime()) + QLatin1Char('.'),
                              true);
    } catch (const NumberedError&) {}
}

void clsGenerate::WriteOutLog(const QString& sText, int32_t lSeverity, bool bIndent)
{
    // Captured lines skip the filters and the counts; they meet both only when handed to this
    // method again.
    if (m_pLogCapture) {
        m_pLogCapture->append({sText, lSeverity, bIndent});
        return;
    }
    // The page set writers clear a level's flag after its first saved page, so later pages do not
    // repeat the same lines.
    const bool pass = mbLogAlways || (m_page.mbLogImageLevel && m_page.mlLevel == 2) ||
                      (m_page.mbLogIndexLevel && m_page.mlLevel == 0) ||
                      (m_page.mbLogPictureLevel && m_page.mlLevel == 1);
    if (!pass)
        return;
    if (lSeverity == 2)
        ++mlErrorCnt;
    else if (lSeverity == 1)
        ++mlWarningCnt;
    // This comes after the counting, so the totals include warnings that were not written.
    if (lSeverity == 1 && !mbLogWarnings)
        return;
    QString line = kMargin;
    if (bIndent)
        line += kMargin;
    if (lSeverity != 0)
        line += GetSeverityName(lSeverity) + QStringLiteral(" - ");
    line += sText;
    if (!mclsOutLog)
        RaiseError(91, QStringLiteral("WriteOutLog"));
    mclsOutLog->WriteFile(line, true);
}

void clsGenerate::LogWriteError(const QString& sText)
{
    const bool saved = mbLogAlways;
    mbLogAlways = true;
    WriteOutLog(sText, 2, true);
    mbLogAlways = saved;
}

QString clsGenerate::GetSeverityName(int32_t lSeverity)
{
    switch (lSeverity) {
    case 1: return QStringLiteral("Warning");
    case 2: return QStringLiteral("Error");
    default: return {};
    }
}

void clsGenerate::EndOutLog()
{
    if (!mclsOutLog)
        return;
    try {
        // Each write has its own try, so one that fails does not keep the rest from the log.
        mclsOutLog->WriteFile(QStringLiteral("\r\n") + kMargin + QStringLiteral("There were ") +
                                  QString::number(mlWarningCnt) + QStringLiteral(" Warnings and ") +
                                  QString::number(mlErrorCnt) + QStringLiteral(" Errors.") + QStringLiteral("\r\n"),
                              true);
    } catch (const NumberedError&) {}
    try {
        mclsOutLog->WriteFile(QStringLiteral(">>> End of Template Output Log  - ") +
                                  FormatGeneralDate(QDateTime::currentDateTime()) + QStringLiteral(".") +
                                  QStringLiteral("\r\n"),
                              true);
    } catch (const NumberedError&) {}
    try {
        mclsOutLog->WriteFile(kStars, true);
    } catch (const NumberedError&) {}
    mclsOutLog.reset();
}
