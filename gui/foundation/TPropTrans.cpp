/*
 * Translates program texts through a dictionary read from a language file. LocateLanguageFile
 * picks the file, LoadLanguageFile reads it into Dictionary_, and Translate passes a text through
 * Lookup and then tidies its ampersands. The font name and character set are ordinary dictionary
 * entries, looked up on first use and kept until another path is loaded. Texts without an entry
 * gather in Missing_ while the log is on, and the destructor writes them out.
 */
#include "TPropTrans.h"

#include "IniFile.h"
#include "RegistryStore.h"
#include "SpecialFolders.h"
#include "TextCodec.h"
#include "Tools.h"
#include "Translator.h"
#include "Zlib.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace ravo {

namespace {

const QString kEllipsis = QStringLiteral("...");
const QString kDefaultFontName = QStringLiteral("Microsoft Sans Serif");
constexpr int kDefaultCharSet = 1;

// Control characters and blanks (codes below 33) are trimmed.
QString trimControl(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a].unicode() < 33)
        ++a;
    while (b > a && s[b - 1].unicode() < 33)
        --b;
    return s.mid(a, b - a);
}

bool onlyNumberCharacters(const QString &s)
{
    // An empty text passes too, so the empty entry that a text of blanks leaves in Missing_ is not
    // written out.
    static const QString allowed = QStringLiteral("0123456789,.-%()#:/\\ ");
    for (QChar c : s)
        if (!allowed.contains(c))
            return false;
    return true;
}

struct CharSetName {
    const char *name;
    int value;
};
const CharSetName kCharSets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},        {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},     {"TURKISH_CHARSET", 162},    {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},   {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// The text of a language file: gzip (or plain, as zlib's gzip reader takes
// it), decoded by its byte-order mark, else UTF-8 or the language's code page.
// Raises when the file cannot be read or is damaged.
QString decodeLanguageFile(const QString &path)
{
    QByteArray raw = ReadFileBytes(path);
    // A gzip file is recognised by its two leading bytes and unpacked first, because the
    // byte-order mark belongs to the unpacked text.
    if (raw.startsWith("\x1F\x8B"))
        raw = GunzipData(raw, path);
    if (raw.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(raw.mid(2));
    if (raw.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(raw.mid(2));
    if (raw.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(raw.mid(3));
    // UTF-8 is tried before the code page, since text in a single-byte code page with accented
    // letters is rarely valid UTF-8, while pure ASCII reads the same either way.
    std::string_view bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
    if (platform::isValidUtf8(bytes))
        return QString::fromUtf8(raw);
    // The file extension serves as the language code: "texts.RU" gives "ru".
    std::string code = QFileInfo(path).suffix().toLower().toStdString();
    return QString::fromStdString(platform::toUtf8(bytes, platform::codePageOfLanguage(code)));
}

} // namespace

TPropTrans::TPropTrans() = default;

TPropTrans::~TPropTrans()
{
    if (!MissingTextLog() || LanguageFile_.isEmpty())
        return;
    try {
        QString file = MissingTextsFile();
        // The old list goes before the new one is known to have lines, so a run without missing
        // texts leaves no stale file.
        QFile::remove(file);
        QStringList lines;
        for (const QString &text : Missing_) {
            if (onlyNumberCharacters(text))
                continue;
            // A text that is itself a translation was most likely passed through Lookup a second
            // time, so it is not reported. The dictionary is keyed by the English text, hence the
            // walk over its values.
            bool isTranslation = false;
            for (const auto &entry : Dictionary_)
                if (entry.second == text) {
                    isTranslation = true;
                    break;
                }
            // The trailing tab gives each line the language-file format with an empty translation,
            // which ReadLanguageFile skips until someone fills it in.
            if (!isTranslation)
                lines.append(text + u'\t');
        }
        if (lines.isEmpty())
            return;
        QByteArray out("\xFF\xFE", 2);
        QStringEncoder utf16(QStringConverter::Utf16LE);
        for (const QString &l : lines)
            out += utf16(l + QStringLiteral("\r\n"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(out);
    } catch (...) {
        // The missing-texts file is a help for translators; it never stops the program.
    }
}

QString TPropTrans::MissingTextsFile() const
{
    // The full file name is kept: "texts.de" gives "texts.de.missing", so languages do not share a
    // list.
    QString name = QFileInfo(LanguageFile_).fileName() + QStringLiteral(".missing");
    if (MissingBesideLanguageFile)
        return QFileInfo(LanguageFile_).absolutePath() + u'/' + name;
    return QString::fromStdString(platform::appDataDir()) + QStringLiteral("/Ravo/Ravo1D/") + name;
}

void TPropTrans::ReadLanguageFile(const QString &path)
{
    // Decoding may throw, and the entries are gathered in a local map, so Dictionary_ stays
    // untouched until the whole file has been read.
    QString text = decodeLanguageFile(path);
    std::map<QString, QString> dictionary;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        QString line = text.mid(start, end - start);
        start = end + 1;
        // CR, LF and CR LF each end one line. For "Open", a tab, "Datei" and CR LF, end is 10 at
        // the CR, start becomes 11 and this step moves it to 12, past the LF.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++start;
        qsizetype tab = line.indexOf(u'\t');
        // This drops lines without a tab (-1) and lines with no English text (0), so no key in the
        // dictionary is empty. Only the first tab separates; later ones belong to the translation.
        if (tab <= 0)
            continue;
        QString value = line.mid(tab + 1);
        if (value.isEmpty())
            continue;  // an empty translation never replaces a valid one
        dictionary.emplace(line.left(tab), value);  // the first translation of a text wins
    }
    Dictionary_ = std::move(dictionary);
}

void TPropTrans::LoadLanguageFile(const QString &path)
{
    if (path.isEmpty() || path == LanguageFile_)
        return;
    // The path is stored before the file is checked, so another call with the same path returns at
    // once even if this load fails.
    LanguageFile_ = path;
    FontName_.clear();
    CharSet_ = -1;
    if (!QFileInfo(path).isFile())
        return;
    try {
        ReadLanguageFile(path);
    } catch (const std::exception &e) {
        // An unreadable file keeps the texts as they were; the program goes on.
        std::fprintf(stderr, "Language file \"%s\" not used: %s\n", path.toUtf8().constData(), e.what());
        return;
    }
    // This must follow the load, since it needs the new dictionary; a missing or unreadable file
    // returns earlier and does not get here.
    PatchResourceStrings();
}

const QString *TPropTrans::Find(const QString &name) const
{
    // The match is exact, including case. The pointer leads into Dictionary_ and dies when another
    // file replaces it, so callers copy the text at once.
    auto it = Dictionary_.find(name);
    return it == Dictionary_.end() ? nullptr : &it->second;
}

QString TPropTrans::Lookup(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (const QString *v = Find(text))
        return *v;
    QString core = trimControl(text);
    // Replacing inside the full text keeps its blanks: with "Open" translated as "Datei", "  Open
    // " gives "  Datei ". An empty core must not reach replace, which would insert the translation
    // at every position.
    if (const QString *v = Find(core); v && !core.isEmpty())
        return QString(text).replace(core, *v);
    const bool ellipsis = text.endsWith(kEllipsis);
    if (ellipsis) {
        // The ampersands are still in place here, so an entry for "&Open" serves "&Open..." and
        // can keep its accelerator.
        QString bare = QString(text).remove(kEllipsis);
        if (const QString *v = Find(bare); v && !bare.isEmpty())
            return QString(text).replace(bare, *v);
    }
    if (text.contains(u'&')) {
        // The dots are still in place here: "&Open..." is looked up as "Open...", and an entry
        // with its own dots comes before the one without them.
        QString bare = QString(text).remove(u'&');
        if (const QString *v = Find(bare))
            return *v;
    }
    if (ellipsis) {
        // With both marks removed, "&Open..." is looked up as "Open". The translation is not part
        // of the original text's spelling, so the dots are appended rather than kept by a
        // replacement.
        QString bare = QString(text).remove(kEllipsis);
        if (bare.contains(u'&'))
            bare.remove(u'&');
        if (const QString *v = Find(bare))
            return *v + kEllipsis;
    }
    // The set holds each text once and in order, however often it is asked for. Trimming makes the
    // key match what rule 3 looks up.
    if (MissingTextLog() && text.size() > 1)
        Missing_.insert(trimControl(text));
    return text;
}

QString TPropTrans::Translate(const QString &text)
{
    QString result = Lookup(text);
    // The loop runs until no pair is left, so "&&&&" becomes "&&" and then "&", while a single
    // accelerator mark stays as it is.
    while (result.contains(QStringLiteral("&&")))
        result.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return result;
}

QString TPropTrans::FontName()
{
    if (FontName_.isEmpty()) {
        QString name = Translate(QStringLiteral("FontName"));
        // Lookup returns the key itself when there is no entry, so getting "FontName" back means
        // that the language names no font. Any "Sans Serif" font is also replaced by the default.
        if (name.isEmpty() || name == QStringLiteral("FontName") || name.contains(QStringLiteral("Sans Serif")))
            name = kDefaultFontName;
        FontName_ = name;
    }
    return FontName_;
}

int TPropTrans::CharSet()
{
    if (CharSet_ < 0) {
        QString id = Translate(QStringLiteral("CharSet")).trimmed();
        // Storing the default first covers a missing entry and an unknown name, and it ends the
        // "not yet determined" state of -1, so the table is searched once per loaded path.
        CharSet_ = kDefaultCharSet;
        for (const CharSetName &c : kCharSets)
            if (id == QLatin1String(c.name))
                CharSet_ = c.value;
    }
    return CharSet_;
}

QStringList TPropTrans::DictionaryLines() const
{
    QStringList lines;
    for (const auto &e : Dictionary_)
        lines.append(e.first + u'\t' + e.second);
    return lines;
}

QStringList TPropTrans::MissingTexts() const
{
    QStringList out;
    for (const QString &t : Missing_)
        out.append(t);
    return out;
}

void TPropTrans::SetRegPath(const QString &regPath)
{
    if (regPath == RegPath)
        return;
    // The search starts at once, with the RegKey in force now. Setting both names therefore
    // searches twice, the first time with the new path and the old key.
    RegPath = regPath;
    LocateLanguageFile();
}

void TPropTrans::SetRegKey(const QString &regKey)
{
    if (regKey == RegKey)
        return;
    RegKey = regKey;
    LocateLanguageFile();
}

void TPropTrans::LocateLanguageFile()
{
    // completeBaseName drops only the last extension, so "viewer.exe" looks for "viewer.lan" and
    // "viewer.ini" in its own folder.
    QString program = ProgramPath.isEmpty() ? QString::fromStdString(platform::programPath()) : ProgramPath;
    QFileInfo programInfo(program);
    QString programFolder = programInfo.absolutePath();
    QString base = programFolder + u'/' + programInfo.completeBaseName();
    // (1) a ".lan" file beside the program, else the registry value.
    QString found;
    if (QFileInfo(base + QStringLiteral(".lan")).isFile()) {
        found = base + QStringLiteral(".lan");
    } else {
        auto value = platform::RegistryStore::readString(platform::RegistryStore::Scope::Machine,
                                                         (QStringLiteral("Software\\") + RegPath).toStdString(),
                                                         RegKey.toStdString());
        if (value) {
            QFileInfo v(QString::fromStdString(*value));
            // A registry value without a slash is taken as a file in the program folder; one with
            // a slash keeps its own folder.
            QString folder = QString::fromStdString(*value).contains(u'/') ? v.path() : programFolder;
            found = folder + u'/' + v.fileName();
        }
    }
    if (!found.isEmpty())
        LoadLanguageFile(found);
    // (2) the program's ini may name another file.
    QString ini = base + QStringLiteral(".ini");
    if (QFileInfo(ini).isFile()) {
        platform::IniFile f(ini.toStdString());
        QString directory = QString::fromStdString(f.readString("Translation", "Directory", programFolder.toStdString()));
        // The file found above is the fallback, so an ini without MainFile leads to the same path,
        // which LoadLanguageFile ignores. A name containing a slash is used as it stands, and
        // Directory then has no effect.
        QString mainFile = QString::fromStdString(f.readString("Translation", "MainFile", found.toStdString()));
        if (!mainFile.isEmpty()) {
            QString path = mainFile.contains(u'/') ? mainFile : directory + u'/' + mainFile;
            LoadLanguageFile(path);
        }
    }
}

} // namespace ravo
