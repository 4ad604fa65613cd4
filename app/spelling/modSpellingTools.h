#pragma once
// The start-up and test of the spelling tools, and the program-wide objects they
// set: the program's one custom dictionary file and the spelling-available flag.
#include <cstdint>
#include <memory>

class clsDictionaryFile;
namespace platform {
class WordApplication;
class WordDictionary;
} // namespace platform

// The program's custom dictionary file object (replaced by every LoadSpellingTools;
// an empty, enabled one until the first).
std::shared_ptr<clsDictionaryFile> ProgramDictionaryFile();
void setProgramDictionaryFile(std::shared_ptr<clsDictionaryFile> cDictFile);
// The spelling-available flag: False until the main window stores its start-up result.
bool SpellingToolsAvailable();
void setSpellingToolsAvailable(bool bAvailable);

// Checks that the word processor is there, sets up the program's custom dictionary
// file and loads its words; with bStartWord also starts the word processor and
// adds the dictionary to it. True when the word processor is there (and started).
bool LoadSpellingTools(int32_t& hWndOwner, bool bQuiet, bool bStartWord);
// Detaches the dictionary and quits the word processor when it has no documents open.
void CloseSpellingTools(std::shared_ptr<platform::WordApplication>& objWord,
                        std::shared_ptr<platform::WordDictionary>& objDict);
