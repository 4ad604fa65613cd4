/*
 * Readies the program's custom dictionary file and, on request, starts the word processor once as
 * a trial. A load first puts a new dictionary object in the program-wide slot, then works through
 * registration, start, path, attaching and reading the words. A step that fails throws a Failure
 * to one handler at the end, which marks the dictionary as failed, closes what was opened and
 * shows the message unless quiet. The availability flag lives in a slot of its own that the load
 * leaves alone: it only returns its result.
 */
#include "app/spelling/modSpellingTools.h"

#include "app/project/clsOptions.h"
#include "app/shell/modLaunch.h"
#include "app/shell/modProgramFolders.h"
#include "app/spelling/clsDictionary.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/spelling/WordApplication.h"

namespace {

std::shared_ptr<clsDictionaryFile>& DictionaryFileSlot()
{
    static std::shared_ptr<clsDictionaryFile> file = std::make_shared<clsDictionaryFile>();
    return file;
}

bool& AvailableSlot()
{
    static bool available = false;
    return available;
}

// One failure of the start-up: what the user is told, and the error behind it.
struct Failure {
    QString head;
    int32_t number = 5;
    QString description;
};

const QString kDic = QStringLiteral("QXZ.dic");

} // namespace

std::shared_ptr<clsDictionaryFile> ProgramDictionaryFile()
{
    return DictionaryFileSlot();
}
void setProgramDictionaryFile(std::shared_ptr<clsDictionaryFile> cDictFile)
{
    // A null argument becomes a fresh dictionary object, so ProgramDictionaryFile never hands out
    // null.
    DictionaryFileSlot() = cDictFile ? std::move(cDictFile) : std::make_shared<clsDictionaryFile>();
}
bool SpellingToolsAvailable()
{
    return AvailableSlot();
}
void setSpellingToolsAvailable(bool bAvailable)
{
    AvailableSlot() = bAvailable;
}

bool LoadSpellingTools(int32_t& hWndOwner, bool bQuiet, bool bStartWord)
{
    bool result = false;
    const int32_t pointer = Ui().MousePointer();
    Ui().SetMousePointer(vbHourglass);

    auto dictFile = std::make_shared<clsDictionaryFile>();
    dictFile->setEnabled(clsOptions::instance().SpellUseCustDict());
    // Stored before the steps that can fail: the slot and dictFile share one object, so the path,
    // the words or the load error set below show through ProgramDictionaryFile.
    setProgramDictionaryFile(dictFile);

    std::shared_ptr<platform::WordApplication> objWord;
    std::shared_ptr<platform::WordDictionary> objDict;
    try {
        platform::WordProcessor& processor = platform::CurrentWordProcessor();
        int32_t code = 0;
        if (!processor.IsRegistered(code))
            throw Failure{QStringLiteral("Could Not Locate Hunspell."), code, GetSystemErrorText(code)};

        if (bStartWord) {
            try {
                objWord = processor.Create();
            } catch (const NumberedError& e) {
                throw Failure{QStringLiteral("Could Not Open Hunspell."), e.Number(), e.Description()};
            }
            // Create can fail by an error or by a null result; both give the same heading, the
            // null one with number 5.
            if (!objWord)
                throw Failure{QStringLiteral("Could Not Open Hunspell."), 5, QStringLiteral("Error Loading Hunspell")};
        }
        // From here on the result stays true: trouble with the path or the dictionary is told by
        // setErrorOnLoad and the message, not by the return value.
        result = true;

        Ui().SetMousePointer(vbDefault);
        QString path;
        try {
            path = GetCustomDictionaryPath(hWndOwner, true).trimmed();
        } catch (const NumberedError& e) {
            Ui().SetMousePointer(vbHourglass);
            throw Failure{QStringLiteral("Could Not Access the Custom Dictionary Path."), e.Number(), e.Description()};
        }
        Ui().SetMousePointer(vbHourglass);
        if (path.isEmpty())
            throw Failure{QStringLiteral("Could Not Access the Custom Dictionary Path."), 5,
                          QStringLiteral("Error Accessing Dictionary Path")};
        dictFile->setFilePath(path);

        if (bStartWord) {
            // With a maximum of 10, a count of 9 lets the dictionary in and a count of 10 is
            // refused before the add is tried.
            if (objWord->CustomDictionariesCount() >= objWord->CustomDictionariesMaximum())
                throw Failure{QStringLiteral("Could Not Add Custom Dictionary ") + kDic +
                                  QStringLiteral(" to Hunspell -- Would Exceed Maximum."),
                              5, QStringLiteral("Maximum Dictionaries")};
            const QString head =
                QStringLiteral("Could Not Add Custom Dictionary ") + kDic + QStringLiteral(" to Hunspell.");
            try {
                objDict = objWord->CustomDictionariesAdd(path);
            } catch (const NumberedError& e) {
                throw Failure{head, e.Number(), e.Description()};
            }
            if (!objDict)
                throw Failure{head, 5, QStringLiteral("Error Adding Custom Dictionary")};
        }

        try {
            dictFile->LoadDictionary(true);
        } catch (const NumberedError& e) {
            throw Failure{QStringLiteral("Could Not Load the ") + kDic + QStringLiteral(" Custom Dictionary File."),
                          e.Number(), e.Description()};
        }
        if (bStartWord)
            CloseSpellingTools(objWord, objDict);
    } catch (const Failure& f) {
        dictFile->setErrorOnLoad(true);
        // The failure may have come before either object was made; CloseSpellingTools accepts null
        // for both.
        if (bStartWord)
            CloseSpellingTools(objWord, objDict);
        Ui().SetMousePointer(vbDefault);
        if (!bQuiet)
            Ui().MsgBox(f.head + QStringLiteral("\r\n\r\n") + f.description + QStringLiteral(" (") +
                            QString::number(f.number) + QStringLiteral(")"),
                        vbExclamation, QStringLiteral("Spelling Tools"));
    }
    Ui().SetMousePointer(pointer);
    return result;
}

void CloseSpellingTools(std::shared_ptr<platform::WordApplication>& objWord,
                        std::shared_ptr<platform::WordDictionary>& objDict)
{
    // Detaching comes before Quit, while the application is still held, and an error in it is
    // swallowed so that the rest of the clean-up still runs.
    try {
        if (objDict)
            objDict->Delete();
    } catch (const NumberedError&) {}
    objDict.reset();
    if (!objWord)
        return;
    try {
        if (objWord->DocumentsCount() == 0)
            objWord->Quit(0);
    } catch (const NumberedError&) {}
    objWord.reset();
}
