#pragma once
// The search cycle of the find and replace dialog, over the captions of a list of
// images. It changes no caption itself: each match, each wanted replacement and the
// return to the starting point go to the DisplayResult callback, whose handler
// replaces a caption at once, since the search goes on over the changed text.
// Positions are 1-based UTF-16 indexes into the caption as a text box shows it
// (line breaks as LF).
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class clsImages;

// What is searched: the images in order, each with a key and two fields (1 title,
// 2 description).
class abiFindSource {
public:
    virtual ~abiFindSource() = default;
    virtual int32_t Count() const = 0;
    // iImage is 1-based.
    virtual QString Key(int32_t iImage) const = 0;
    virtual QString FieldText(int32_t iImage, int32_t iField) const = 0;
};

// The project's images, read afresh at every call; descriptions with LF line breaks.
std::unique_ptr<abiFindSource> ImagesFindSource(std::shared_ptr<clsImages> images);

// The pattern of a search text: literal unless bPatternMatch ("*" a run of word
// characters, "#" any text), between word bounds with bWholeWords.
QString BuildSearchPattern(const QString& sSearch, bool bPatternMatch, bool bWholeWords);

struct FindOptions {
    int32_t Location = 3; // 1 titles, 2 descriptions, 3 both
    int32_t Scope = 2;    // 1 the current image, 2 all images
    bool WholeWords = false;
    bool MatchCase = false;
    bool PatternMatch = false;
    bool ReturnToStart = false;
    bool AutoDetectLocation = true;
};

class clsFindEngine {
public:
    // sImageKey, Location, MatchTextPos, MatchLength, bReplace, sReplacement (the
    // field's whole new text), sNewText (the replacement), sOldText (the match).
    using DisplayResultHandler = std::function<void(const QString&, int32_t, int32_t, int32_t, bool, const QString&,
                                                    const QString&, const QString&)>;
    enum EClickResult : int32_t { crFound = 0, crNotFound = 1, crRegionSearched = 2 };

    explicit clsFindEngine(const abiFindSource* source = nullptr) : m_source(source) {}
    void setSource(const abiFindSource* source) { m_source = source; }
    FindOptions Options;
    DisplayResultHandler DisplayResult;
    // Raised when Auto Detect Location changes the Location option.
    std::function<void(int32_t)> LocationChanged;

    // The starting point of a new opening; lShownLen is the initial search text's length.
    void InitSearch(int32_t lImageNo, int32_t lLocationNo, int32_t lTextPos, int32_t lShownLen);
    void UpdateTextPos(int32_t eLocation, int32_t lTextPos, int32_t lImageNo);
    void UpdateImageNo(int32_t lImageNo);
    void SetLocationOption(int32_t eLocation);
    // The user's choice of Location or Scope: the next click starts a cycle.
    void SetLocation(int32_t eLocation)
    {
        Options.Location = eLocation;
        mlTextPos = 1;
        mbNewCycle = true;
    }
    void SetScope(int32_t eScope)
    {
        Options.Scope = eScope;
        mbNewCycle = true;
    }
    // A change of the search text or of an option: the next click starts a cycle.
    void setNewCycle() { mbNewCycle = true; }
    // One click of Find Next (bReplaceButton False) or Replace (True): a replacement is
    // made only when a match is shown. bReplaced tells whether one was made.
    EClickResult Click(const QString& sSearch, const QString& sReplace, bool bReplaceButton, bool& bReplaced);

    int32_t ImageNo() const { return mlImageNo; }
    int32_t FieldIndex() const { return mlFieldIdx; }
    int32_t TextPos() const { return mlTextPos; }
    bool MatchShown() const { return mbMatchShown; }
    int32_t MatchCount() const { return mlMatchCount; }

private:
    bool DoSearch(const QString& sSearch, const QString& sReplace, bool bReplace);
    int32_t FieldOf(int32_t lFieldIdx) const { return Options.Location == 3 ? lFieldIdx : Options.Location; }
    bool EndCycle();
    // Whether the shown match is still the text of its image at its place.
    bool ShownMatchStands() const;
    void RestartAtShownMatch();

    const abiFindSource* m_source = nullptr;
    QRegularExpression m_pattern;
    int32_t mlImageNo = 1, mlFieldIdx = 1, mlTextPos = 1;
    int32_t mlMatchLen = 0;
    QString msMatchText;
    QString msMatchKey;
    int32_t mlStartImage = 1, mlStartField = 1, mlStartTextPos = 1, mlLastField = 1;
    int32_t mlLastImage = 1, mlLastFieldIdx = 1, mlLastTextPos = 1;
    int32_t mlShownMatchLen = 0;
    int32_t mlMatchCount = 0, mlPassCount = 0;
    int32_t mlStartShift = 0;
    bool mbNewCycle = true;
    bool mbMatchShown = false;
};
