// The translation engine with real gzip language files.
#include "QtPrinters.h"
#include "ShellFolders.h"
#include "SpecialFolders.h"
#include "TGlobals.h"
#include "TPropTrans.h"
#include "Translator.h"
#include "Zlib.h"

#include "runprocess.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ravo;

namespace {

// RAVO_TESTDATA_DIR must be defined by the build as a quoted string, because it is joined with the
// literal behind it at compile time.
const QString kFixture = QStringLiteral(RAVO_TESTDATA_DIR "/foundation/Ravo2D-4.de");

QString tempDir(const char *tag)
{
    return QString::fromStdString(ravotest::makeTempDir(tag));
}

// The user's folders point into a temporary folder while a test runs, so
// that no missing-texts file reaches the real configuration folder.
struct IsolatedHome {
    explicit IsolatedHome(const QString &dir)
    {
        // The last argument, 1, replaces a value that is already set; with 0 the real folders of
        // the user would stay in force.
        setenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8().constData(), 1);
        setenv("XDG_CONFIG_DIRS", (dir + QStringLiteral("/etc")).toUtf8().constData(), 1);
    }
    ~IsolatedHome()
    {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CONFIG_DIRS");
    }
};

// A gzip language file with these bytes inside.
QString languageFile(const QString &dir, const QString &name, const QByteArray &content)
{
    QString path = dir + u'/' + name;
    // The file is closed when f goes out of scope at the return, so the caller can load the path
    // at once.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GzipCompress(content));
    return path;
}

TEST(Translator, LookupRulesOnAUtf8File)
{
    QString dir = tempDir("lang");
    // Declared before the translator and therefore destroyed after it, so the folders stay
    // redirected until the translator is gone.
    IsolatedHome home(dir);
    // The content mixes all three line endings and has lines to be dropped: one without a name and
    // one without a translation. "New" appears three times; the first translation that is not
    // empty wins, so "Neu" is neither hidden by the empty one nor replaced by "Spaeter".
    QString path = languageFile(dir, QStringLiteral("Ravo2D-4.de"),
                                "\xEF\xBB\xBFSave\tSpeichern\nFile name\tDateiname\r\nNew\t\rNew\tNeu\rNew\tSpaeter\n"
                                "\tnameless\nOnly the name\n");
    TPropTrans t;
    t.LoadLanguageFile(path);
    // Outer blanks, a closing "..." and "&" marks are set aside for the lookup. Blanks and dots
    // come back, the single "&" does not: "&Save..." is found as "Save" and gives "Speichern...".
    // A colon is not set aside, so "\tFile name:" stays as it is although "File name" has a
    // translation.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"Save", "Speichern"},
        {"  Save ", "  Speichern "},
        {"Save...", "Speichern..."},
        {"&Save", "Speichern"},
        {"&Save...", "Speichern..."},
        {"Sa&ve...", "Speichern..."},
        {"File name", "Dateiname"},
        {"\tFile name:", "\tFile name:"},
        {"A&&B", "A&B"},
        {"Sa&&ve", "Speichern"},          // without its marks the text has a translation
        {"No && entry", "No & entry"},
        {"New", "Neu"},                    // an empty translation never hides a valid one
        {"Only the name", "Only the name"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.Translate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The lines come back sorted by name, not in the order of the file.
    EXPECT_EQ(t.DictionaryLines(), (QStringList{"File name\tDateiname", "New\tNeu", "Save\tSpeichern"}));
    // The file names no font or character set, so these are the values used without one.
    EXPECT_EQ(t.FontName(), QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(t.CharSet(), 1);
    // A damaged file keeps the texts as they were.
    QString damaged = dir + QStringLiteral("/damaged.de");
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. The twelve bytes are four of a gzip header, seven letters and the literal's closing
    // zero.
    ravotest::writeFile(damaged.toStdString(), std::string("\x1f\x8b\x08\x00garbage", 12));
    t.LoadLanguageFile(damaged);
    // The new path is remembered even though its content could not be used.
    EXPECT_EQ(t.LanguageFile(), damaged);
    EXPECT_EQ(t.Translate(QStringLiteral("Save")), QStringLiteral("Speichern"));
}

TEST(Translator, CodePagesAndByteOrderMarksGiveOneDictionary)
{
    QString dir = tempDir("langcp");
    IsolatedHome home(dir);
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\x96ffnen" would swallow the two letters f.
    const QString text = QString::fromUtf8("Open\t\xC3\x96""ffnen\r\nSize\tGr\xC3\xB6\xC3\x9F""e\r\nSave\tSpeichern\r\n");
    QStringEncoder be(QStringConverter::Utf16BE), le(QStringConverter::Utf16LE);
    QStringList dictionaries;
    // The UTF-16 encoders write no byte-order mark by default, so it is put in front by hand. The
    // second entry has no mark and uses one byte per character; it has to be read in the code page
    // for German.
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                    QByteArray("Open\t\xD6" "ffnen\r\nSize\tGr\xF6\xDF" "e\r\nSave\tSpeichern\r\n"),
                                    QByteArray("\xFE\xFF", 2) + QByteArray(be(text)),
                                    QByteArray("\xFF\xFE", 2) + QByteArray(le(text))}) {
        TPropTrans t;
        t.LoadLanguageFile(languageFile(dir, QStringLiteral("Ravo2D-4.de"), bytes));
        dictionaries.append(t.DictionaryLines().join(u'|'));
        EXPECT_EQ(t.Translate(QStringLiteral("Size")), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e"));
    }
    // removeDuplicates() returns how many entries it removed: three out of four means that all
    // four dictionaries were equal.
    EXPECT_EQ(dictionaries.removeDuplicates(), 3);
    // Without a byte-order mark, Polish text is read in its own code page.
    TPropTrans pl;
    pl.LoadLanguageFile(languageFile(dir, QStringLiteral("Ravo2D-4.pl"), "Save\tZapisz \xB9\n"));
    EXPECT_EQ(pl.Translate(QStringLiteral("Save")), QString::fromUtf8("Zapisz \xC4\x85"));
    // A language file that is not compressed is read as it stands.
    QString plain = dir + QStringLiteral("/plain.de");
    // These bytes have no mark either but are valid UTF-8 and must be read as such; in a
    // single-byte code page each umlaut would become two characters.
    ravotest::writeFile(plain.toStdString(), "Size\tGr\xC3\xB6\xC3\x9F" "e\r\n");
    TPropTrans p;
    p.LoadLanguageFile(plain);
    EXPECT_EQ(p.Translate(QStringLiteral("Size")), QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e"));
}

TEST(Translator, WindowsLanguageFileAndLibraryTexts)
{
    QString dir = tempDir("langwin");
    IsolatedHome home(dir);
    // The engine and the library texts are shared by the whole process, so whatever an earlier
    // test left behind is cleared before the untranslated "Cancel" is checked.
    FreeTranslationEngine();
    ResetResourceStrings();
    EXPECT_EQ(LoadResString(TResString::Cancel), QStringLiteral("Cancel"));
    EXPECT_EQ(SetLanguageFile(kFixture), kFixture);
    // This reference is valid only until the engine is freed, which is why the path of the
    // missing-texts file is copied out of it beforehand.
    TPropTrans &t = *TranslationEngine();
    EXPECT_EQ(TranslateText(QStringLiteral("Open")), QString::fromUtf8("\xC3\x96""ffnen"));
    EXPECT_EQ(TranslateText(QStringLiteral("Empty")), QStringLiteral("Empty"));  // empty translation dropped
    // The name is filled in after the lookup, so the translation may put it in another place in
    // the sentence.
    EXPECT_EQ(TranslateFmt(QStringLiteral("Could not copy file \"%s\""), {QStringLiteral("a.txt")}),
              QStringLiteral("Konnte \"a.txt\" nicht kopieren"));
    EXPECT_EQ(TranslatorFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(TranslatorCharSet(), 0);
    // The library's texts are patched at load.
    EXPECT_EQ(LoadResString(TResString::Cancel), QStringLiteral("Abbrechen"));
    EXPECT_EQ(LoadResString(TResString::Warning), QStringLiteral("Warnung"));
    EXPECT_EQ(TranslateDialogCaption(TResString::Yes), QStringLiteral("&Ja"));
    EXPECT_EQ(TranslateDialogCaption(TResString::OK), QStringLiteral("OK"));
    // The same path again changes nothing; a missing file keeps the texts but
    // forgets the font name.
    SetLanguageFile(kFixture);
    EXPECT_EQ(t.FontName(), QStringLiteral("DejaVu Sans"));
    SetLanguageFile(dir + QStringLiteral("/missing.de"));
    EXPECT_EQ(TranslateText(QStringLiteral("Save")), QStringLiteral("Speichern"));
    EXPECT_EQ(t.LanguageFile(), dir + QStringLiteral("/missing.de"));
    // The path differs from the missing one set just before, so the file is read again and the
    // font name returns.
    SetLanguageFile(kFixture);
    EXPECT_EQ(TranslatorFontName(), QStringLiteral("DejaVu Sans"));

    // Texts without translation are collected and written at the end.
    SetMissingTextLog(true);
    // Only "Unknown text" is expected in the file. "Speichern" is itself a translation, "x" is a
    // single letter, and the other two contain no words.
    for (const char *s : {"Unknown text", "  Unknown text ", "12.5 %", "Speichern", "x", "(3/4)"})
        TranslateText(QString::fromUtf8(s));
    EXPECT_TRUE(t.MissingTexts().contains(QStringLiteral("Unknown text")));
    EXPECT_FALSE(t.MissingTexts().contains(QStringLiteral("x")));
    QString missing = t.MissingTextsFile();
    EXPECT_EQ(missing, dir + QStringLiteral("/config/Ravo/Ravo1D/Ravo2D-4.de.missing"));
    // The folder has to exist before the engine is freed, because that is when the collected texts
    // are written.
    platform::makeDirectories((dir + QStringLiteral("/config/Ravo/Ravo1D")).toStdString());
    FreeTranslationEngine();
    QFile f(missing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // The file is UTF-16 with the little-endian mark, whose two bytes are skipped before decoding.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QString content = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    // Each text is followed by a tab and an empty translation, the same layout as a language file.
    EXPECT_TRUE(content.contains(QStringLiteral("Unknown text\t\r\n")));
    EXPECT_FALSE(content.contains(QStringLiteral("12.5")));
    EXPECT_FALSE(content.contains(QStringLiteral("Speichern")));
    EXPECT_FALSE(content.contains(QStringLiteral("(3/4)")));
    // Logging switched off writes nothing.
    QFile::remove(missing);
    SetMissingTextLog(false);
    SetLanguageFile(kFixture);
    TranslateText(QStringLiteral("Another unknown text"));
    FreeTranslationEngine();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Translator, ViewerAndToolsFindTheirFile)
{
    QString root = tempDir("locate");
    IsolatedHome home(root);
    QString program = root + QStringLiteral("/bin/Ravo2DMotion");
    platform::makeDirectories((root + QStringLiteral("/bin")).toStdString());
    // The name does not match the program's, so this file can be found only through the setting
    // written below.
    QString lang = languageFile(root + QStringLiteral("/bin"), QStringLiteral("viewer.de"), "Zoom\tVergr\xC3\xB6\xC3\x9F" "ern\n");
    QString lan = languageFile(root + QStringLiteral("/bin"), QStringLiteral("Ravo2DMotion.lan"), "Zoom\tLan\n");
    platform::makeDirectories((root + QStringLiteral("/etc/ZBP-Software")).toStdString());
    ravotest::writeFile((root + QStringLiteral("/etc/ZBP-Software/registry.ini")).toStdString(),
                        "[Software\\ZBP-Software\\Ravo2D]\nTranslation=" + lang.toStdString() + "\n");
    TPropTrans t;
    t.ProgramPath = program;
    t.LocateLanguageFile();  // the ".lan" file beside the program comes first
    EXPECT_EQ(t.Translate(QStringLiteral("Zoom")), QStringLiteral("Lan"));
    // With the ".lan" file still there, it would come first again and hide the file named in the
    // setting.
    QFile::remove(lan);
    // Setting the path starts the search by itself; no further call to LocateLanguageFile is
    // needed.
    t.SetRegPath(QStringLiteral("ZBP-Software\\Ravo2D"));
    EXPECT_EQ(t.LanguageFile(), lang);
    EXPECT_EQ(t.Translate(QStringLiteral("Zoom")), QString::fromUtf8("Vergr\xC3\xB6\xC3\x9F" "ern"));
    // The program's ini names the file in the end.
    QString other = languageFile(root, QStringLiteral("other.de"), "Zoom\tAnders\n");
    ravotest::writeFile((root + QStringLiteral("/bin/Ravo2DMotion.ini")).toStdString(),
                        "[Translation]\nDirectory=" + root.toStdString() + "\nMainFile=other.de\n");
    // Going through another key first makes the second call a real change, whatever the key was
    // before. The ini now wins although the file found earlier still exists.
    t.SetRegKey(QStringLiteral("Translation2"));
    t.SetRegKey(QStringLiteral("Translation"));
    EXPECT_EQ(t.LanguageFile(), other);
    EXPECT_EQ(t.Translate(QStringLiteral("Zoom")), QStringLiteral("Anders"));
}

TEST(LanguageCodes, IndexesAndFileNames)
{
    EXPECT_EQ(LanguageCodeOfIndex(0), QStringLiteral("de"));
    EXPECT_EQ(LanguageCodeOfIndex(13), QStringLiteral("ko"));
    // An index without a language of its own, negative ones included, gives English instead of
    // failing.
    for (int i : {14, -1, 99})
        EXPECT_EQ(LanguageCodeOfIndex(i), QStringLiteral("en")) << i;
    EXPECT_EQ(LanguageFileName(QStringLiteral("/opt/ravo/Ravo2D-4"), 0), QStringLiteral("/opt/ravo/Ravo2D-4.de"));
    // Only an extension of the file name is replaced; the dot in the folder "ravo.d" must not be
    // taken for one.
    EXPECT_EQ(LanguageFileName(QStringLiteral("/opt/ravo.d/Ravo2D-4.exe"), 4), QStringLiteral("/opt/ravo.d/Ravo2D-4.fr"));
    Globals()->SetLanguage(1);
    EXPECT_EQ(LanguageSwitchArg(), QStringLiteral("--language=en"));
    Globals()->SetLanguage(7);
    EXPECT_EQ(LanguageSwitchArg(), QStringLiteral("--language=es"));
    // The settings outlive this test, so the language is set back to 1 for whatever runs next.
    Globals()->SetLanguage(1);
}

} // namespace
