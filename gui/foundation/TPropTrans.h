// The translation engine: one per process.  Every user-visible text is
// written in English in the program and translated at run time from a
// language file: gzip-compressed text, one line per text, "English" TAB
// "translation", optionally starting with a byte-order mark (UTF-16LE,
// UTF-16BE, UTF-8); without a mark the text is UTF-8 or, where it is not,
// the language's Windows code page.
//
// Lookup, the first rule that finds a dictionary entry decides:
//   1. an empty text gives an empty text;
//   2. the text itself;
//   3. the text without control characters and blanks at both ends, which
//      keeps the blanks around the translation;
//   4. a text ending with "..." without every "...", which keeps the dots;
//   5. a text with "&" without every "&" (the accelerator mark is lost);
//   6. a text ending with "..." without every "..." and every "&": the
//      translation followed by "...";
//   7. the text unchanged; texts longer than one character are collected
//      as missing when LogMissingTexts is on.
// Translate then turns every "&&" into "&".
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace ravo {

class TPropTrans {
public:
    TPropTrans();
    // Writes the missing texts when LogMissingTexts is on (failures are
    // swallowed).
    ~TPropTrans();
    TPropTrans(const TPropTrans &) = delete;
    TPropTrans &operator=(const TPropTrans &) = delete;

    // Nothing for an empty path or the current one.  A missing or unreadable
    // file keeps the previous dictionary (the path and the forgotten font
    // name and character set change all the same); an unreadable one is
    // reported on standard error.
    void LoadLanguageFile(const QString &path);
    QString Translate(const QString &text);
    QString Lookup(const QString &text);
    // The dictionary's "FontName", or "Microsoft Sans Serif".
    QString FontName();
    // The dictionary's "CharSet" as a character-set number, 1 by default.
    int CharSet();

    const QString &LanguageFile() const { return LanguageFile_; }
    QStringList DictionaryLines() const;  // "English\ttranslation", sorted
    QStringList MissingTexts() const;     // sorted
    // Where the missing texts go: the user's "Ravo/Ravo1D" folder, or beside
    // the language file (climgen).
    QString MissingTextsFile() const;
    bool MissingBesideLanguageFile = false;

    // The result viewer and the tools find their language file themselves
    // from a ".lan" file beside the program, the registry store and the
    // program's ini (section "Translation").  Changing either name reloads.
    void SetRegPath(const QString &regPath);
    void SetRegKey(const QString &regKey);
    void LocateLanguageFile();
    QString RegPath = QStringLiteral("ZBP-Software\\Ravo6");
    QString RegKey = QStringLiteral("Translation");
    QString ProgramPath;  // the running program unless set

private:
    void ReadLanguageFile(const QString &path);
    const QString *Find(const QString &name) const;

    QString LanguageFile_;
    QString FontName_;
    int CharSet_ = -1;
    std::map<QString, QString> Dictionary_;
    std::set<QString> Missing_;
};

} // namespace ravo
