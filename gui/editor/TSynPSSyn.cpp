/*
 * Splits a line of text into tokens, finds the display attribute of each, and keeps keywords and
 * attributes in the registry. SetLine stores a line and scans its first token; each Next moves on,
 * with the current token running from start_ up to run_ and its kind in kind_, until tkNull marks
 * the end. Nothing is carried from one line to the next. Both keyword lists stay upper-cased and
 * sorted, because lookups use a binary search. Changes made through the setters reach OnChange,
 * while direct writes to the attributes do not.
 */
#include "TSynPSSyn.h"

#include "NumberText.h"
#include "RegistryStore.h"
#include "Translator.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace ravo {

namespace {

using platform::RegistryStore;

const char kKeyWordsValue[] = "KeyWords";

// Sorting, inserting and searching must all use this same order, or the binary search would miss
// words that are in the list.
bool lessIgnoringCase(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Upper-cased, sorted ignoring case, each word once.
QStringList keywordList(const QStringList &words)
{
    QStringList list;
    for (const QString &word : words)
        if (!word.isEmpty())
            list.append(word.toUpper());
    // Sorting has to come before std::unique, which removes only neighbouring duplicates. The
    // words "mul", "Add", "ADD" and an empty one end as ADD, MUL.
    std::sort(list.begin(), list.end(), lessIgnoringCase);
    list.erase(std::unique(list.begin(), list.end(),
                           [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
    return list;
}

bool containsIgnoringCase(const QStringList &sorted, const QString &word)
{
    // Valid only for a list in lessIgnoringCase order, as keywordList makes it; the word itself
    // may be in any case.
    return std::binary_search(sorted.begin(), sorted.end(), word, lessIgnoringCase);
}

// These tests accept ASCII only, so digits and letters of other scripts do not start a number or
// an identifier.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNumberChar(QChar c) { return isDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'x'; }
// The blank and the control characters, line ends and NUL apart.
bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

TSynHighlighterAttributes attribute(const char *storage, const char *display, unsigned style)
{
    TSynHighlighterAttributes a;
    // The storage name stays untranslated because it forms the registry subkey; settings saved
    // under one language are found again under another.
    a.StorageName = QString::fromLatin1(storage);
    a.DisplayName = TranslateText(QString::fromLatin1(display));
    a.Style = style;
    return a;
}

std::string attributeKey(const std::string &key, const TSynHighlighterAttributes &a)
{
    return key + '\\' + a.StorageName.toStdString();
}

// The three values of an attribute that a stored setting gives.
bool loadAttribute(const std::string &key, TSynHighlighterAttributes &a)
{
    bool found = false;
    const std::string subkey = attributeKey(key, a);
    // Each value is read on its own. One that is absent or not a whole number leaves the
    // attribute's present setting, and does not stop the others from loading.
    const auto read = [&](const char *name, auto assign) {
        std::int32_t value = 0;
        if (auto text = RegistryStore::readString(RegistryStore::Scope::User, subkey, name);
            text && platform::tryParseInt32(*text, value)) {
            assign(value);
            found = true;
        }
    };
    read("Foreground", [&](std::int32_t v) { a.Foreground = v; });
    read("Background", [&](std::int32_t v) { a.Background = v; });
    // The mask drops any stored bits that are not one of the four font styles.
    read("Style", [&](std::int32_t v) { a.Style = static_cast<unsigned>(v) & (fsBold | fsItalic | fsUnderline | fsStrikeOut); });
    return found;
}

} // namespace

const QString TSynPSSyn::DefaultIdentifierChars =
    QStringLiteral("_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

TSynPSSyn::TSynPSSyn()
    : CommentAttri(attribute("Comment", "Comment", fsItalic)),
      IdentifierAttri(attribute("Identifier", "Identifier", 0)),
      KeyAttri(attribute("ReservedWord", "Reserved Word", fsBold)),
      UserKeyAttri(attribute("UserFunctions", "User Functions", fsBold)),
      NumberAttri(attribute("Number", "Number", 0)), SpaceAttri(attribute("Space", "Space", 0)),
      StringAttri(attribute("String", "String", 0)), SymbolAttri(attribute("Symbol", "Symbol", 0)),
      identifierChars_(DefaultIdentifierChars)
{
}

std::vector<TSynHighlighterAttributes *> TSynPSSyn::Attributes()
{
    // Loading and saving both walk this list, so an attribute left out of it would not be stored.
    // The pointers lead into this object and are valid only while it lives.
    return {&CommentAttri, &IdentifierAttri, &KeyAttri,    &UserKeyAttri,
            &NumberAttri,  &SpaceAttri,      &StringAttri, &SymbolAttri};
}

std::vector<const TSynHighlighterAttributes *> TSynPSSyn::Attributes() const
{
    return {&CommentAttri, &IdentifierAttri, &KeyAttri,    &UserKeyAttri,
            &NumberAttri,  &SpaceAttri,      &StringAttri, &SymbolAttri};
}

QString TSynPSSyn::GetFriendlyLanguageName() { return TranslateText(QStringLiteral("General")); }

void TSynPSSyn::changed()
{
    if (OnChange)
        OnChange();
}

void TSynPSSyn::SetKeyWords(const QStringList &words)
{
    // Replaces the whole list. OnChange runs even if the new words equal the old ones.
    keyWords_ = keywordList(words);
    changed();
}

void TSynPSSyn::SetUserKeyWords(const QStringList &words)
{
    userKeyWords_ = keywordList(words);
    changed();
}

void TSynPSSyn::AddUserKeyword(const QString &word)
{
    const QString upper = word.toUpper();
    // An empty word or one already present, in whatever case, changes nothing and does not run
    // OnChange.
    if (upper.isEmpty() || containsIgnoringCase(userKeyWords_, upper))
        return;
    // Inserting at the upper bound keeps the list sorted without a new sort: "mul" goes between
    // ADD and SUB.
    userKeyWords_.insert(std::upper_bound(userKeyWords_.begin(), userKeyWords_.end(), upper, lessIgnoringCase), upper);
    changed();
}

void TSynPSSyn::SetDetectPreprocessor(bool detect)
{
    if (detect == detectPreprocessor_)
        return;
    detectPreprocessor_ = detect;
    changed();
}

bool TSynPSSyn::IsWordBreakChar(QChar c) const
{
    static const QString kBreaks = QString::fromUtf8(".,;:\"'\u00B4`\u00B0^!?&$@\u00A7%#~[](){}<>-=+*/\\|");
    // Identifier characters take precedence: a character of the break list that IsIdentChar
    // accepts does not break a word.
    return (c.unicode() <= 32 || kBreaks.contains(c)) && !IsIdentChar(c);
}

bool TSynPSSyn::IsKeyword(const QString &word) const { return containsIgnoringCase(keyWords_, word); }

bool TSynPSSyn::IsUserKeyword(const QString &word) const { return containsIgnoringCase(userKeyWords_, word); }

void TSynPSSyn::SetLine(const QString &line)
{
    line_ = line;
    run_ = 0;
    // The first token is ready on return, so a loop must use the current token before it calls
    // Next.
    Next();
}

void TSynPSSyn::Next()
{
    start_ = run_;
    const QChar c = at(run_);
    // A NUL inside the line ends it as well. run_ does not move here, so further calls keep giving
    // tkNull.
    if (run_ >= line_.size() || c.isNull()) {
        kind_ = tkNull;
        return;
    }
    // Taking the first character before the branches gives every token a length of at least 1, so
    // scanning always advances. The scan helpers therefore start at the second character.
    ++run_;
    if (c == u'(') {
        scanString();
    } else if (c == u'\n') {
        kind_ = tkSpace;
    } else if (c == u'\r') {
        kind_ = tkSpace;
        // A carriage return and the line feed after it form one token.
        if (at(run_) == u'\n')
            ++run_;
    } else if (isBlank(c)) {
        kind_ = tkSpace;
        while (run_ < line_.size() && isBlank(line_[run_]))
            ++run_;
    } else if (c == u'#') {
        // With detection on, the rest of the line is one preprocessor token. Otherwise # and the
        // digits after it count as a string, so "#65" is one token of length 3.
        if (detectPreprocessor_) {
            kind_ = tkPreprocessor;
            run_ = static_cast<int>(line_.size());
        } else {
            kind_ = tkString;
            while (isDigit(at(run_)))
                ++run_;
        }
    } else if (c == u'$') {
        kind_ = tkNumber;
        while (isHexDigit(at(run_)))
            ++run_;
    } else if (c == u'%') {
        kind_ = tkComment;
        run_ = static_cast<int>(line_.size());
    } else if (c == u'/' || c == u';' || c == u'{') {
        // Other punctuation falls through to tkUnknown, which GetTokenAttribute shows with the
        // same attribute as a symbol.
        kind_ = tkSymbol;
    } else if (isDigit(c)) {
        scanNumber();
    } else if (isLetter(c) || c == u'_') {
        // Tested after the digits: a word may contain digits but not begin with one.
        scanIdentifier();
    } else {
        kind_ = tkUnknown;
    }
}

void TSynPSSyn::scanString()
{
    kind_ = tkString;
    while (run_ < line_.size() && line_[run_] != u')')
        ++run_;
    // Steps over the closing parenthesis only if there is one; an unclosed string ends with the
    // line. In "(ab) show" the token is "(ab)", length 4.
    if (run_ < line_.size())
        ++run_;
}

void TSynPSSyn::scanNumber()
{
    kind_ = tkNumber;
    while (isNumberChar(at(run_))) {
        // Two dots in a row end the number before them: "1..5" gives "1" and leaves both dots for
        // the next tokens.
        if (at(run_) == u'.' && at(run_ + 1) == u'.')
            break;
        // After an x only hexadecimal digits are taken, and then the number ends: "0x1F.5" gives
        // "0x1F" and stops at the dot.
        if (at(run_) == u'x') {
            ++run_;
            while (isHexDigit(at(run_)))
                ++run_;
            break;
        }
        ++run_;
    }
}

void TSynPSSyn::scanIdentifier()
{
    while (run_ < line_.size() && IsIdentChar(line_[run_]))
        ++run_;
    const QString word = GetToken();
    // GetToken needs the final run_, so the lookup comes after the loop. A word in both lists
    // counts as a keyword, not as a user keyword.
    kind_ = IsKeyword(word) ? tkKey : IsUserKeyword(word) ? tkUserKey : tkIdentifier;
}

const TSynHighlighterAttributes *TSynPSSyn::GetTokenAttribute() const
{
    switch (kind_) {
    case tkComment:
        return &CommentAttri;
    case tkIdentifier:
        return &IdentifierAttri;
    case tkKey:
        return &KeyAttri;
    case tkUserKey:
        return &UserKeyAttri;
    case tkNumber:
        return &NumberAttri;
    case tkSpace:
        return &SpaceAttri;
    case tkString:
        return &StringAttri;
    case tkSymbol:
    case tkUnknown:
        return &SymbolAttri;
    case tkNull:
    case tkPreprocessor:
        break;
    }
    // The end of the line and preprocessor text have no attribute, so callers must be ready for
    // null.
    return nullptr;
}

const TSynHighlighterAttributes *TSynPSSyn::GetDefaultAttribute(TSynDefaultAttribute index) const
{
    switch (index) {
    case SYN_ATTR_COMMENT:
        return &CommentAttri;
    case SYN_ATTR_IDENTIFIER:
        return &IdentifierAttri;
    case SYN_ATTR_KEYWORD:
        return &KeyAttri;
    case SYN_ATTR_STRING:
        return &StringAttri;
    case SYN_ATTR_WHITESPACE:
        return &SpaceAttri;
    case SYN_ATTR_SYMBOL:
        return &SymbolAttri;
    }
    return nullptr;
}

std::vector<TSynToken> TSynPSSyn::ScanLine(const QString &line)
{
    std::vector<TSynToken> tokens;
    // Uses the object's own scanning position, so a call in the middle of another scan loses that
    // scan's place. With mul as a keyword, "2 mul" gives a number at 0 of length 1, a space at 1
    // of length 1 and a keyword at 2 of length 3.
    for (SetLine(line); !GetEol(); Next())
        tokens.push_back(TSynToken{kind_, start_, run_ - start_});
    return tokens;
}

bool TSynPSSyn::LoadFromRegistry(const std::string &key)
{
    bool found = false;
    // A missing value keeps the present keywords, while a stored one replaces them all.
    // SetKeyWords already runs OnChange here, before the attributes are read.
    if (auto words = RegistryStore::readString(RegistryStore::Scope::User, key, kKeyWordsValue)) {
        // One word after the other, blanks or line ends between them.
        SetKeyWords(QString::fromStdString(*words).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                         Qt::SkipEmptyParts));
        found = true;
    }
    // loadAttribute must stand to the left of the ||; with found first, the short circuit would
    // skip the remaining attributes after one success.
    for (TSynHighlighterAttributes *a : Attributes())
        found = loadAttribute(key, *a) || found;
    // The attributes were written directly, so the change has to be announced here.
    if (found)
        changed();
    return found;
}

bool TSynPSSyn::SaveToRegistry(const std::string &key) const
{
    try {
        // The words are joined with blanks, which LoadFromRegistry splits on. The user keywords
        // are not stored.
        RegistryStore::writeUserString(key, kKeyWordsValue, keyWords_.join(u' ').toStdString());
        for (const TSynHighlighterAttributes *a : Attributes()) {
            const std::string subkey = attributeKey(key, *a);
            RegistryStore::writeUserString(subkey, "Foreground", std::to_string(a->Foreground));
            RegistryStore::writeUserString(subkey, "Background", std::to_string(a->Background));
            RegistryStore::writeUserString(subkey, "Style", std::to_string(a->Style));
        }
    } catch (const std::exception &) {
        // An exception midway becomes false, and the values written before it remain in the
        // registry.
        return false;
    }
    return true;
}

void ConfigureConstructionHighlighter(TSynPSSyn &h)
{
    // The class library's colours, red in the low byte; the window text and
    // grey text of the system as their usual black and grey.
    constexpr TColor clSkyBlue = 0xF0CAA6, clWindowText = 0x000000, clGrayText = 0x808080, clBlue = 0xFF0000,
                     clRed = 0x0000FF, clPurple = 0x800080;
    h.DefaultFilter = QStringLiteral("Postscript Files (*.ps)|*.ps");
    h.AutoDetectEnabled = false;
    h.AutoDetectLineLimit = 0;
    h.Visible = false;
    h.SetDetectPreprocessor(false);
    h.CommentAttri.Foreground = clSkyBlue;
    h.KeyAttri.Foreground = clWindowText;
    h.UserKeyAttri.Foreground = clGrayText;
    h.NumberAttri.Foreground = clBlue;
    h.StringAttri.Foreground = clRed;
    h.SymbolAttri.Foreground = clPurple;
    // Comes after the colours, so the OnChange it triggers already finds them in place. The order
    // of the words is free, since SetKeyWords sorts them.
    h.SetKeyWords({"add",      "bind",      "closepath", "dec",      "def",         "div",          "dup",
                   "exch",     "fill",      "findfont",  "grestore", "gsave",       "idiv",         "imul",
                   "moveto",   "mul",       "name",      "neg",      "newpath",     "nop",          "rlineto",
                   "rmoveto",  "rotate",    "scale",     "scalefont", "setfont",    "setlinewidth", "setrgbcolor",
                   "show",     "showpage",  "stroke",    "sub",      "translate"});
}

} // namespace ravo
