/*
 * Stands in for the word processor and the spelling dialog, so that a check can run without a real
 * program or a window. FakeWordProcessor installs itself as the current processor and hands out
 * one shared FakeWordApplication, whose public fields are both the settings of a test and the
 * record of what was called. The documents and dictionaries made by it count themselves out
 * through pointers into that application. ScopedScriptedDialog does the same for the dialog: it
 * installs a factory whose dialogs take their answers from one script and log there what they were
 * shown with.
 */
#pragma once
// A fake word processor and a scripted spelling dialog for the check's tests.
#include "app/spelling/clsSpell.h"
#include "platform/core/NumberedError.h"
#include "platform/spelling/WordApplication.h"

#include <QMap>
#include <QSet>
#include <deque>

class FakeWordDictionary : public platform::WordDictionary {
public:
    explicit FakeWordDictionary(QString path, int32_t* count) : m_path(std::move(path)), m_count(count) {}
    QString Path() const override { return m_path; }
    void Delete() override
    {
        // The count drops on the first Delete only, so a second call can't push it below the true
        // number. The pointer leads into the application's customCount, which must still exist at
        // that time.
        if (!deleted)
            --*m_count;
        deleted = true;
    }
    bool deleted = false;

private:
    QString m_path;
    int32_t* m_count;
};

class FakeWordDocument : public platform::WordDocument {
public:
    explicit FakeWordDocument(int32_t* count) : m_count(count) {}
    void Close(int32_t) override
    {
        // Closing twice counts once, as with the dictionary; DocumentsCount then falls back to 0,
        // the value at which CloseSpellingTools quits.
        if (!closed)
            --*m_count;
        closed = true;
    }
    bool closed = false;

private:
    int32_t* m_count;
};

class FakeWordApplication : public platform::WordApplication {
public:
    QSet<QString> known;
    QMap<QString, QStringList> suggestions;
    QString throwOnCheck; // CheckSpelling of this word raises
    bool throwOnLanguage = false;
    bool throwOnAddDictionary = false;
    bool nullDictionary = false;
    int32_t language = 1033;
    int32_t documents = 0;
    int32_t customCount = 0;
    int32_t customMaximum = 10;
    int quits = 0;
    bool visible = true;
    QStringList checked;
    // Keeps a share of the dictionaries handed out, so a test can still read their deleted flag
    // after the code under test has let go of them.
    std::vector<std::shared_ptr<FakeWordDictionary>> dictionaries;
    platform::WordOptions options{true, true, true};

    bool Visible() const override { return visible; }
    void setVisible(bool b) override { visible = b; }
    std::shared_ptr<platform::WordDocument> DocumentsAdd() override
    {
        ++documents;
        return std::make_shared<FakeWordDocument>(&documents);
    }
    int32_t DocumentsCount() const override { return documents; }
    platform::WordOptions& Options() override { return options; }
    bool CheckSpelling(const QString& w) override
    {
        // Noted before the raise, so checked also holds the word whose check failed.
        checked << w;
        if (!throwOnCheck.isEmpty() && w == throwOnCheck)
            RaiseError(1234, QStringLiteral("Fake"), QStringLiteral("Check failed"));
        return known.contains(w);
    }
    platform::SpellingSuggestions GetSpellingSuggestions(const QString& w) override
    {
        platform::SpellingSuggestions s;
        s.SpellingErrorType = known.contains(w) ? 0 : 1;
        // A word without an entry gets an empty list; an unknown word can thus have error type 1
        // and no suggestions.
        s.Items = suggestions.value(w);
        return s;
    }
    int32_t Language() override
    {
        if (throwOnLanguage)
            RaiseError(5);
        return language;
    }
    QString LanguageNameLocal(int32_t) override { return QStringLiteral("English (U.S.)"); }
    int32_t CustomDictionariesCount() const override { return customCount; }
    int32_t CustomDictionariesMaximum() const override { return customMaximum; }
    std::shared_ptr<platform::WordDictionary> CustomDictionariesAdd(const QString& path) override
    {
        // The error wins when both switches are set, and neither failure changes customCount. The
        // maximum isn't tested here: that is left to the caller.
        if (throwOnAddDictionary)
            RaiseError(77, QStringLiteral("Fake"), QStringLiteral("Cannot add"));
        if (nullDictionary)
            return nullptr;
        ++customCount;
        dictionaries.push_back(std::make_shared<FakeWordDictionary>(path, &customCount));
        return dictionaries.back();
    }
    // Only counted: the application stays usable, so its state can be examined after the code
    // under test has quit it.
    void Quit(int32_t) override { ++quits; }
};

class FakeWordProcessor : public platform::WordProcessor {
public:
    // The processor is registered by its address and the destructor clears the registration
    // outright, so two of these must not overlap: the end of one would also remove the other.
    FakeWordProcessor() { platform::SetWordProcessor(this); }
    ~FakeWordProcessor() override { platform::SetWordProcessor(nullptr); }
    bool registered = true;
    int32_t code = 2;
    bool throwOnCreate = false;
    bool nullOnCreate = false;
    std::shared_ptr<FakeWordApplication> app = std::make_shared<FakeWordApplication>();
    int creates = 0;

    bool IsRegistered(int32_t& lErrCode) override
    {
        // The code is written on failure only; a registered processor leaves the caller's value as
        // it was.
        if (!registered)
            lErrCode = code;
        return registered;
    }
    std::shared_ptr<platform::WordApplication> Create() override
    {
        // Counts attempts, including those that raise or return null.
        ++creates;
        if (throwOnCreate)
            RaiseError(429, QStringLiteral("Fake"), QStringLiteral("Cannot create"));
        if (nullOnCreate)
            return nullptr;
        return app;
    }
};

// One answer of the scripted dialog: a return value and a replacement; a
// replacement of "*" takes the first suggestion offered.
struct DialogAnswer {
    int32_t returnValue;
    QString replacement;
};

// What the dialog was shown with, each time.
struct DialogShow {
    QString word;
    QString text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    bool addEnabled = false;
    QStringList suggestions;
    bool hadDictionary = false;
};

class ScriptedSpellingDialog : public abiSpellingDialog {
public:
    // Kept outside the dialog, so the answers left and the shows logged carry over from one dialog
    // object to the next.
    struct Script {
        std::deque<DialogAnswer> answers;
        std::vector<DialogShow> shows;
    };
    explicit ScriptedSpellingDialog(Script* script) : m_script(script) {}

    void setWordApplication(std::shared_ptr<platform::WordApplication>) override {}
    void setCustDictWordObj(std::shared_ptr<platform::WordDictionary> d) override { m_dict = std::move(d); }
    std::shared_ptr<platform::WordDictionary> CustDictWordObj() const override { return m_dict; }
    void setNotInDictionaryTheWord(const QString& w) override { m_show.word = w; }
    void setNotInDictionaryText(const QString& t) override { m_show.text = t; }
    void setAddEnabled(bool b) override { m_show.addEnabled = b; }
    void setSelStart(int32_t l) override { m_show.selStart = l; }
    void setSelLength(int32_t l) override { m_show.selLength = l; }
    void setSuggestions(const QStringList& s) override { m_show.suggestions = s; }
    void ShowModal(QWidget*) override
    {
        m_show.hadDictionary = m_dict != nullptr;
        m_script->shows.push_back(m_show);
        // When the answers run out the dialog returns rvCancel, so a check that asks more often
        // than scripted still gets a defined answer.
        m_answer = m_script->answers.empty() ? DialogAnswer{clsSpell::rvCancel, {}} : m_script->answers.front();
        if (!m_script->answers.empty())
            m_script->answers.pop_front();
        // Resolved at show time from the suggestions set before it; with none offered the
        // replacement is empty.
        if (m_answer.replacement == QLatin1String("*"))
            m_answer.replacement = m_show.suggestions.value(0);
    }
    int32_t ReturnValue() const override { return m_answer.returnValue; }
    QString ReplacementWord() const override { return m_answer.replacement; }

private:
    Script* m_script;
    DialogShow m_show;
    DialogAnswer m_answer{0, {}};
    std::shared_ptr<platform::WordDictionary> m_dict;
};

// Installs the scripted dialog for every check while it lives.
struct ScopedScriptedDialog {
    ScriptedSpellingDialog::Script script;
    ScopedScriptedDialog()
    {
        // The factory captures this object's address, so it must stay in place while installed;
        // the destructor puts in an empty factory before the script is gone.
        SetSpellingDialogFactory([this] { return std::make_unique<ScriptedSpellingDialog>(&script); });
    }
    ~ScopedScriptedDialog() { SetSpellingDialogFactory({}); }
};
