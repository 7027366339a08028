// The highlighter of the construction language: a line scanner that splits a
// line into tokens (comments, numbers, strings, symbols, the language's key
// words and the names the text defines itself) and the attributes they are
// shown with.  Qt Core only; VPSHighlighter shows its tokens in a text
// document.
#pragma once

#include "TPT.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace ravo {

// No colour: the editor's own colour shows.
constexpr TColor clNone = 0x1FFFFFFF;

enum TFontStyleFlag : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// How one kind of token is shown; the storage name is its key in the
// settings, the display name the one the user sees.
struct TSynHighlighterAttributes {
    QString StorageName;
    QString DisplayName;
    TColor Foreground = clNone;
    TColor Background = clNone;
    unsigned Style = 0;  // TFontStyleFlag bits
};

enum TtkTokenKind {
    tkComment,
    tkIdentifier,
    tkKey,
    tkUserKey,
    tkNull,
    tkNumber,
    tkPreprocessor,
    tkSpace,
    tkString,
    tkSymbol,
    tkUnknown,
};

// The attributes a host asks for by their general role.
enum TSynDefaultAttribute {
    SYN_ATTR_COMMENT,
    SYN_ATTR_IDENTIFIER,
    SYN_ATTR_KEYWORD,
    SYN_ATTR_STRING,
    SYN_ATTR_WHITESPACE,
    SYN_ATTR_SYMBOL,
};

struct TSynToken {
    TtkTokenKind Kind;
    int Pos;  // index of the first character in the line
    int Length;
    bool operator==(const TSynToken &) const = default;
};

class TSynPSSyn {
public:
    static const QString DefaultIdentifierChars;

    TSynPSSyn();

    // The eight attributes, in their order of creation.
    TSynHighlighterAttributes CommentAttri;
    TSynHighlighterAttributes IdentifierAttri;
    TSynHighlighterAttributes KeyAttri;
    TSynHighlighterAttributes UserKeyAttri;
    TSynHighlighterAttributes NumberAttri;
    TSynHighlighterAttributes SpaceAttri;
    TSynHighlighterAttributes StringAttri;
    TSynHighlighterAttributes SymbolAttri;
    std::vector<TSynHighlighterAttributes *> Attributes();
    std::vector<const TSynHighlighterAttributes *> Attributes() const;

    // Called when what the scanner finds or shows has changed, so that the
    // editors show the text again.
    std::function<void()> OnChange;

    // Sorted, upper-cased, without repetitions; searched ignoring case.
    const QStringList &KeyWords() const { return keyWords_; }
    const QStringList &UserKeyWords() const { return userKeyWords_; }
    void SetKeyWords(const QStringList &words);
    void SetUserKeyWords(const QStringList &words);
    // Adds a name the text defines (a word already there changes nothing).
    void AddUserKeyword(const QString &word);

    const QString &IdentifierChars() const { return identifierChars_; }
    void SetIdentifierChars(const QString &chars) { identifierChars_ = chars; }
    bool DetectPreprocessor() const { return detectPreprocessor_; }
    void SetDetectPreprocessor(bool detect);

    // The pack's options of the editor's instance.
    QString DefaultFilter;
    bool AutoDetectEnabled = true;
    int AutoDetectLineLimit = 0;
    bool Visible = true;

    static QString GetLanguageName() { return QStringLiteral("General"); }
    static QString GetFriendlyLanguageName();
    static QString SampleSource() { return {}; }

    bool IsIdentChar(QChar c) const { return identifierChars_.contains(c); }
    bool IsWordBreakChar(QChar c) const;
    bool IsKeyword(const QString &word) const;
    bool IsUserKeyword(const QString &word) const;

    // Scanning: SetLine, then Next until GetEol.  The token is the null
    // token at the end of the line.
    void SetLine(const QString &line);
    void Next();
    bool GetEol() const { return kind_ == tkNull; }
    TtkTokenKind GetTokenKind() const { return kind_; }
    int GetTokenPos() const { return start_; }
    QString GetToken() const { return line_.mid(start_, run_ - start_); }
    // None for the null and the preprocessor token.
    const TSynHighlighterAttributes *GetTokenAttribute() const;
    const TSynHighlighterAttributes *GetDefaultAttribute(TSynDefaultAttribute index) const;
    // Every token of a line up to the end, the null token left out.
    std::vector<TSynToken> ScanLine(const QString &line);

    // The user's settings under a key of the user scope: the value
    // "KeyWords", and each attribute under the key's subkey of its storage
    // name.  False when nothing is stored under the key, or when it cannot
    // be written.
    bool LoadFromRegistry(const std::string &key);
    bool SaveToRegistry(const std::string &key) const;

private:
    QChar at(int i) const { return i < line_.size() ? line_[i] : QChar(); }
    void changed();
    void scanString();
    void scanNumber();
    void scanIdentifier();

    QStringList keyWords_;
    QStringList userKeyWords_;
    QString identifierChars_;
    bool detectPreprocessor_ = false;

    QString line_;
    int start_ = 0;
    int run_ = 0;
    TtkTokenKind kind_ = tkNull;
};

// The construction editor's settings of its highlighter: the filter of its
// files, the pack's options, the colours and the language's key words.
void ConfigureConstructionHighlighter(TSynPSSyn &highlighter);

} // namespace ravo
