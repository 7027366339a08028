// The shell's dialogs: settings, language, page setup, export and DXF
// import, about box, splash and toast, and the interface map.
#include "GlobalTexts.h"
#include "Translator.h"
#include "IniFile.h"
#include "ProgramBody.h"
#include "ShellTestSupport.h"
#include "RJNI.h"
#include "TAboutBox.h"
#include "TDXFImporter.h"
#include "TDataModule1.h"
#include "TExportDialog.h"
#include "TFormLogo.h"
#include "TFormOptionLanguage.h"
#include "TFormToast.h"
#include "TInterfaceMap.h"
#include "TPatternGrid.h"
#include "TSelectFileEdit.h"
#include "TSpinValueEdit.h"
#include "TfrmPageSetup.h"
#include "TfrmSettings.h"
#include "BrowseForFolder.h"
#include "ShellFolders.h"
#include "TListItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QLocalServer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using namespace ravo;
using namespace shelltest;
using namespace widgettest;

namespace {

// Answers the folder dialogs with the given folders, then cancels.
class FolderAnswers {
public:
    // The hook is global and holds this object, so the destructor must clear it. One object at a
    // time: the end of a second one would also remove the first one's hook. When the folders run
    // out the answer is cancel, which also ends a caller that keeps asking.
    explicit FolderAnswers(QStringList folders) : Folders_(std::move(folders))
    {
        SetBrowseForFolderProc([this](const QString &caption, const QString &, bool, QString &folder) {
            Captions.append(caption);
            if (Folders_.isEmpty())
                return false;
            folder = Folders_.takeFirst();
            return true;
        });
    }
    ~FolderAnswers() { SetBrowseForFolderProc({}); }
    QStringList Captions;

private:
    QStringList Folders_;
};

// Hidden and System are included so that dot files, sockets and broken links count too. An empty
// result then means a truly empty folder.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A kernel program that exists.
QString kernelFile(const ProgramConfig &program)
{
    const QString kernel = program.Root + QStringLiteral("/kernel/v2dcore");
    writeText(kernel, "#!/bin/sh\n");
    return kernel;
}

} // namespace

TEST(Settings, ANonEmptyCacheFolderIsEmptiedOnlyWhenTheUserAgrees)
{
    ProgramConfig program;
    Dialogs dialogs;
    const QString chosen = program.Root + QStringLiteral("/scratch");
    // The dialog does not use the chosen folder itself but a KVD4 folder below it, so the question
    // names that one and only its contents are at stake.
    const QString cache = chosen + QStringLiteral("/KVD4/");
    writeText(cache + QStringLiteral("old.txt"), "x");
    TfrmSettings settings;
    const QString before = settings.eWorkDir()->text();

    // The refusal has to leave both the path in the dialog and the old file as they were.
    dialogs.Answers = {false};
    {
        FolderAnswers answers({chosen});
        settings.SelectCacheDirectory();
        ASSERT_EQ(answers.Captions.size(), 1);
        EXPECT_EQ(answers.Captions[0],
                  QStringLiteral("Select the cache directory:\rThis directory is completely managed by Ravo2D!"));
    }
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_EQ(dialogs.Questions[0],
              QStringLiteral("You can only select empty directories.\nDelete ALL contents of \"%1\"?").arg(cache));
    EXPECT_EQ(settings.eWorkDir()->text(), before);
    EXPECT_EQ(entries(cache), QStringList{QStringLiteral("old.txt")});

    dialogs.Answers = {true};
    {
        FolderAnswers answers({chosen});
        settings.SelectCacheDirectory();
    }
    // After consent the folder still exists but is empty, and only now does the dialog show it.
    EXPECT_EQ(settings.eWorkDir()->text(), cache);
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_TRUE(entries(cache).isEmpty());

    // A system folder is refused and asked for again.
    {
        // The only answer is used up by /usr, so the repeated request gets a cancel and the path
        // chosen before stays.
        FolderAnswers answers({QStringLiteral("/usr")});
        settings.SelectCacheDirectory();
    }
    EXPECT_EQ(dialogs.Questions.last(), QStringLiteral("You must not use a system directory as scratch directory."));
    EXPECT_EQ(settings.eWorkDir()->text(), cache);
}

TEST(Settings, OkStoresTheSwitchesAndAMissingKernelKeepsTheDialogOpen)
{
    ProgramConfig program;
    Dialogs dialogs;
    TfrmSettings settings;
    settings.show();
    // The box works the other way round from the setting: checked means that PromptInSurface is
    // stored as false, as the checks after the second OK show.
    settings.cbSurfacePrompt()->setChecked(true);
    settings.cbExperiencedUser()->setChecked(true);
    const TSurfaceStyle style = Config()->GetSurfaceDrawSettings();

    const QString missing = program.Root + QStringLiteral("/no/kernel");
    settings.SFEKernel()->setText(missing);
    QTest::mouseClick(settings.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(settings.isVisible());
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_EQ(dialogs.Questions[0], QStringLiteral("Could not find file \"%1\".").arg(missing));
    // The prompt setting is still true although the box is checked: with the kernel missing, OK
    // must not store a part of the choices.
    EXPECT_TRUE(Config()->GetPromptInSurface());

    const QString kernel = kernelFile(program);
    settings.SFEKernel()->setText(kernel);
    QTest::mouseClick(settings.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(settings.result(), mr::OK);
    EXPECT_FALSE(Config()->GetPromptInSurface());
    EXPECT_TRUE(Config()->GetExperiencedUser());
    EXPECT_EQ(Config()->GetKernel(), kernel);
    // Nothing touched the drawing style, so storing the rest must hand it back unchanged.
    EXPECT_EQ(Config()->GetSurfaceDrawSettings().DefaultColor, style.DefaultColor);

    program.Config->Save();
    platform::IniFile ini(program.Object()->UserIniPath().toStdString());
    // Switches are written as 0 and 1. The default "?" would show a key that was not written at
    // all.
    EXPECT_EQ(ini.readString("Application", "PromptInSurface", "?"), "0");
    EXPECT_EQ(ini.readString("Application", "ExperiencedUser", "?"), "1");
}

// Both runs start from a fresh configuration. The first has one entry that cannot be copied, the
// second has none.
TEST(Settings, ANewCacheTakesTheOldFilesAndTheOldGoesOnlyWhenAllArrived)
{
    for (bool oneFails : {true, false}) {
        SCOPED_TRACE(oneFails);
        ProgramConfig program;
        Dialogs dialogs;
        const QString old = Config()->GetCacheDirectory();
        // The cache path ends with a slash, so names are appended directly.
        writeText(old + QStringLiteral("input.dat"), "data");
        // A socket cannot be copied as a file.
        QLocalServer socket;
        if (oneFails) {
            // Listening on a full path creates a socket file there, which puts an uncopyable entry
            // into the old cache.
            ASSERT_TRUE(socket.listen(old + QStringLiteral("kernel.sock")));
        }
        TfrmSettings settings;
        settings.SFEKernel()->setText(kernelFile(program));
        {
            FolderAnswers answers({program.Root + QStringLiteral("/newcache")});
            settings.SelectCacheDirectory();
        }
        const QString fresh = program.Root + QStringLiteral("/newcache/KVD4/");
        ASSERT_EQ(settings.eWorkDir()->text(), fresh);
        settings.show();
        // Choosing the folder changed only the text in the dialog; the files move with OK.
        QTest::mouseClick(settings.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(settings.isVisible());
        EXPECT_EQ(Config()->GetCacheDirectory(), fresh);
        EXPECT_EQ(readText(fresh + QStringLiteral("input.dat")), "data");
        // In the failing run input.dat exists in both places: what could be copied has been, but
        // nothing old is deleted. The new cache is used in either case, and the failure costs one
        // message.
        EXPECT_EQ(QFileInfo::exists(old + QStringLiteral("input.dat")), oneFails);
        EXPECT_EQ(dialogs.Messages.size(), oneFails ? 1 : 0);
    }
}

TEST(Settings, APatternCellToggledTwiceChangesNothing)
{
    ProgramConfig program;
    TfrmSettings settings;
    ASSERT_TRUE(showActive(settings));
    const TPatterns before = settings.PatternBuffer();
    // These two tabs decide which block of the pattern buffer the grid shows and edits, so they
    // are set before any cell is touched.
    settings.TabControl2()->setCurrentIndex(1);
    settings.TabControl1()->setCurrentIndex(1);
    TPatternGrid *grid = settings.DrawGrid1();
    grid->setFocus();
    grid->SetCurrentCell(3, 5);
    QTest::keyClick(grid, Qt::Key_Space);
    // Selected, y direction: the block at 192; cell (3, 5) is byte 8 * 3 + 5.
    EXPECT_NE(settings.PatternBuffer()[192 + 29], before[192 + 29]);
    // The visible pattern is a pointer into the dialog's buffer, not a copy, so a toggled cell is
    // changed in the buffer at once.
    EXPECT_EQ(settings.VisiblePattern(), settings.PatternBuffer().data() + 192);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(settings.PatternBuffer(), before);
    // A click toggles the cell under the mouse.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    EXPECT_NE(settings.PatternBuffer()[192 + 1], before[192 + 1]);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    EXPECT_EQ(settings.PatternBuffer(), before);

    // The preview: x pattern red in the upper-left quarter, y pattern blue
    // in the lower-left one.
    TPatterns p{};
    // The first byte is cell (0, 0) of the x pattern, and the byte at kPatternBytes + 1 is cell
    // (0, 1) of the y pattern. A byte's place is 8 * column + row, so the second one lies in
    // column 0, row 1.
    p[0] = 1;
    p[kPatternBytes + 1] = 1;
    const QImage image = HatchPreview(p.data(), p.data() + kPatternBytes);
    // Each quarter is 8 by 8 pixels and the patterns alternate like a chessboard. The x cell shows
    // at (0, 0) and again at (8, 8); the y cell (0, 1) shows at (0, 8 + 1) and (8 + 0, 1). Index 0
    // is an unset cell.
    EXPECT_EQ(image.pixelIndex(0, 0), 1);
    EXPECT_EQ(image.pixelIndex(8, 8), 1);
    EXPECT_EQ(image.pixelIndex(0, 9), 2);
    EXPECT_EQ(image.pixelIndex(8, 1), 2);
    EXPECT_EQ(image.pixelIndex(1, 1), 0);
}

TEST(Settings, TheDecimalPlacesTakeZeroOrOne)
{
    ProgramConfig program;
    BeepCounter beeps;
    TfrmSettings settings;
    ASSERT_TRUE(showActive(settings));
    // The field lies on the second page, and a widget on a hidden page cannot take the focus.
    settings.PageControl()->setCurrentIndex(1);
    QLineEdit *edit = settings.SENK()->findChild<QLineEdit *>();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1"));
    EXPECT_EQ(settings.SENK()->value(), 1);
    edit->selectAll();
    // The selected 1 would be replaced by a valid key. Here "2" is out of range and "x" is no
    // digit, so each is refused with a beep and the 1 stays. The valid key before gave none, which
    // makes two beeps in all.
    QTest::keyClicks(edit, QStringLiteral("2x"));
    EXPECT_EQ(settings.SENK()->value(), 1);
    EXPECT_EQ(beeps.Count, 2);
}

TEST(LanguageDialog, OffersTheLanguagesWithFilesAndAnotherOneAsksForARestart)
{
    ProgramConfig program;
    writeLanguageFile(program.Root + QStringLiteral("/bin/Ravo2D-4.de"), "Yes\tJa\n");
    writeLanguageFile(program.Root + QStringLiteral("/bin/Ravo2D-4.fr"), "Yes\tOui\n");
    program.Config->SetLanguage(4);
    // The restart request is global, so it is cleared before the test and again after the part
    // that sets it.
    SetRestartRequested(false);

    TFormOptionLanguage same(nullptr, program.Program);
    ASSERT_EQ(same.coxLanguage()->count(), 2);
    // The item data is the language number, not the position: 0 belongs to the ".de" file and 4 to
    // the ".fr" file. Languages without a file beside the program are left out.
    EXPECT_EQ(same.coxLanguage()->itemData(0).toInt(), 0);
    EXPECT_EQ(same.coxLanguage()->itemData(1).toInt(), 4);
    EXPECT_EQ(same.coxLanguage()->itemText(0), QStringLiteral("Deutsch"));
    EXPECT_EQ(same.SelectedLanguage(), 4);
    EXPECT_EQ(same.windowTitle(), QStringLiteral("Options: Language"));
    // The label is enabled only while the selected language differs from the configured one.
    EXPECT_FALSE(same.Label1()->isEnabled());
    // ShowModal does not return until the dialog closes, so the click has to be arranged before
    // it. OK with the language unchanged counts as a cancel and asks for no restart.
    whenModal([&](QWidget *) { QTest::mouseClick(same.btnOK(), Qt::LeftButton); });
    EXPECT_EQ(same.ShowModal(), mr::Cancel);
    EXPECT_FALSE(RestartRequested());
    EXPECT_EQ(Config()->GetLanguage(), 4);

    TFormOptionLanguage other(nullptr, program.Program);
    other.coxLanguage()->setCurrentIndex(0);
    EXPECT_TRUE(other.Label1()->isEnabled());
    whenModal([&](QWidget *) { QTest::mouseClick(other.btnOK(), Qt::LeftButton); });
    EXPECT_EQ(other.ShowModal(), mr::OK);
    EXPECT_EQ(Config()->GetLanguage(), 0);
    EXPECT_TRUE(RestartRequested());
    SetRestartRequested(false);

    // The database components' list, where it is installed, names them.
    SetLanguageListProc([] { return QList<TLanguageEntry>{{QStringLiteral("French"), 4}, {QStringLiteral("Czech"), 10}}; });
    TFormOptionLanguage listed(nullptr, program.Program);
    SetLanguageListProc({});
    // The list is read while the dialog is built, so the hook could be removed right after. Only
    // French is in the list and also has a file: Czech has no file, and German has one but is not
    // listed.
    ASSERT_EQ(listed.coxLanguage()->count(), 1);
    EXPECT_EQ(listed.coxLanguage()->itemText(0), QStringLiteral("French"));
}

namespace {

// Every text the shell's dialogs show, keyed by form, object and property,
// and the global texts: what a start in a language shows.
QMap<QString, QString> shownTexts()
{
    QMap<QString, QString> texts;
    auto collect = [&](QWidget *form) {
        // The running number keeps objects without a name apart. It also means two results can be
        // compared only if the dialogs create their children in the same order each time.
        const QList<QObject *> objects = QList<QObject *>{form} + form->findChildren<QObject *>();
        for (int n = 0; n < objects.size(); ++n) {
            const QObject *o = objects[n];
            const QString key = form->objectName() + u'/' + QString::number(n) + u'/' + o->metaObject()->className();
            for (const char *property : {"windowTitle", "title", "toolTip", "placeholderText"})
                if (const QVariant v = o->property(property); v.isValid() && !v.toString().isEmpty())
                    texts[key + u'.' + QLatin1String(property)] = v.toString();
            // Only these classes have their text taken. The text of an input field is a value and
            // not something to translate.
            if (o->inherits("QLabel") || o->inherits("QAbstractButton") || o->inherits("QAction"))
                texts[key + QStringLiteral(".text")] = o->property("text").toString();
            if (const auto *combo = qobject_cast<const QComboBox *>(o))
                for (int i = 0; i < combo->count(); ++i)
                    texts[key + QStringLiteral(".item") + QString::number(i)] = combo->itemText(i);
        }
    };
    {
        // The dialogs are built anew on each call, so that they carry the texts of the language
        // set just before.
        TFormOptionLanguage d;
        collect(&d);
    }
    {
        TfrmSettings d;
        collect(&d);
    }
    {
        TDXFImporter d;
        collect(&d);
    }
    {
        TExportDialog d;
        collect(&d);
    }
    {
        TfrmPageSetup d;
        collect(&d);
    }
    // The key is the English text in every language, so the same entry meets its counterpart when
    // two results are compared.
    for (const TGlobalTextEntry &e : GlobalTextEntries())
        texts[QStringLiteral("global/") + e.English] = GT().*e.Text;
    texts[QStringLiteral("global/program name")] = GT().SProgramName;
    return texts;
}

// A start of the program in its configured language, as the program body
// makes it: a new translation engine with the language file beside the
// program, then the global texts.
QMap<QString, QString> startIn(const QString &program)
{
    // The order matters: the old engine and texts go first, then the new file is named, then the
    // global texts are filled from it, and only then are the dialogs built. Anything built earlier
    // could keep the former language.
    SetMissingTextLog(false);
    FreeTranslationEngine();
    ResetResourceStrings();
    SetLanguageFile(LanguageFileName(program, Config()->GetLanguage()));
    TranslateStringTable();
    return shownTexts();
}

// Options > Language: choose the language with this index and press OK.
void chooseLanguage(const QString &program, int language)
{
    TFormOptionLanguage d(nullptr, program);
    // Looks the language up by its number, since its position depends on which files are present.
    // It must differ from the configured one, or OK would return a cancel and the ASSERT below
    // would fail.
    const int item = d.coxLanguage()->findData(language);
    ASSERT_GE(item, 0) << language;
    d.coxLanguage()->setCurrentIndex(item);
    whenModal([&](QWidget *) { QTest::mouseClick(d.btnOK(), Qt::LeftButton); });
    ASSERT_EQ(d.ShowModal(), mr::OK);
    ASSERT_TRUE(RestartRequested());
    SetRestartRequested(false);
}

} // namespace

// The build places the language file of the program's own texts (English)
// beside Ravo2D-4, and the language dialog offers it.  From a German start
// (a translator's file) to English and back, every text of the dialogs and
// every global text is what it was: English exactly as the program has it,
// then the German of the first start.
TEST(LanguageDialog, TheBuiltProgramOffersItsLanguageAndSwitchingThereAndBackKeepsEveryText)
{
    // The build defines the folder as a string literal, which the compiler joins with the
    // program's name.
    const QString built = QStringLiteral(RAVO2D_PROGRAM_DIR "/Ravo2D-4");
    ProgramConfig program;
    {
        TFormOptionLanguage offered(nullptr, built);
        EXPECT_GE(offered.coxLanguage()->findData(1), 0) << "no English language file beside " << built.toStdString();
    }
    // Taken before any language file is copied, so this is the text in the code itself and the
    // measure for the English file.
    const QMap<QString, QString> english = startIn(program.Program);  // no language file at all

    ASSERT_TRUE(QFile::copy(built + QStringLiteral(".en"), program.Program + QStringLiteral(".en")));
    // A handful of entries is enough: the test needs German to differ from English somewhere, not
    // a full translation.
    writeLanguageFile(program.Program + QStringLiteral(".de"),
                      "Ravo2D\tRavo2D Deutsch\nOptions\tOptionen\nLanguage\tSprache\nCancel\tAbbrechen\n"
                      "Restart required\tNeustart erforderlich\nUnit\tEinheit\nFile\tDatei\n");
    program.Config->SetLanguage(0);
    const QMap<QString, QString> german = startIn(program.Program);
    EXPECT_NE(german, english);
    EXPECT_EQ(german.value(QStringLiteral("global/program name")), GT().SProgramName);
    EXPECT_TRUE(GT().SProgramName.startsWith(QStringLiteral("Ravo2D Deutsch ")));

    chooseLanguage(program.Program, 1);
    // The program now runs with the copied ".en" file, and the result must equal the start without
    // any file, key by key.
    EXPECT_EQ(startIn(program.Program), english);
    chooseLanguage(program.Program, 0);
    EXPECT_EQ(startIn(program.Program), german);

    // Engine, resource strings and global texts outlive the test, so they are put back for the
    // ones that follow.
    FreeTranslationEngine();
    ResetResourceStrings();
    ResetGlobalTexts();
}

TEST(SmallDialogs, ExportNeedsAFileNameAndDXFImportComposesItsCaption)
{
    Dialogs dialogs;
    HelpTopics topics;
    THookHelpSystem hook(2, 1);
    {
        TExportDialog d;
        d.show();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialogs.Questions, QStringList{QStringLiteral("You need to specify a file name.")});
        // The odd extension is deliberate input: the name must come back exactly as typed, with
        // nothing added or exchanged.
        d.sfeFileName()->setText(QStringLiteral("/tmp/results.exe"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.FileName(), QStringLiteral("/tmp/results.exe"));
        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
    }
    {
        TDXFImporter d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Import: DXF File"));
        EXPECT_EQ(d.Label1()->text(), QStringLiteral("File:"));
        EXPECT_EQ(d.Label2()->text(), QStringLiteral("Unit:"));
        EXPECT_EQ(d.Unit(), QStringLiteral("m"));
        // The dialog starts with metres, although millimetres are the first item.
        d.CBUnit()->setCurrentIndex(0);
        EXPECT_EQ(d.Unit(), QStringLiteral("mm"));
        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
    }
    {
        TfrmPageSetup d;
        // Values outside the range are drawn to its nearest end: 0.05 becomes the smallest scale
        // 0.1, and -2000 becomes -1000.
        d.sveScale()->SetValue(0.05);
        EXPECT_DOUBLE_EQ(d.sveScale()->Value(), 0.1);
        d.seOriginX()->SetValue(-2000);
        EXPECT_DOUBLE_EQ(d.seOriginX()->Value(), -1000);
        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
    }
    // Each of the three dialogs had its help button pressed once, so the topics stand in the order
    // of the blocks above. The count is asserted first because the lines below index into the
    // list.
    ASSERT_EQ(topics.Shown.size(), 3u);
    EXPECT_EQ(std::get<2>(topics.Shown[0]), 1600);
    EXPECT_EQ(std::get<2>(topics.Shown[1]), 217);
    EXPECT_EQ(std::get<2>(topics.Shown[2]), 510);

    // With a dictionary the pieces come translated, "&" and "." dropped.
    const QString dir = tempDir("dxf");
    // The caption is put together from two separate entries, so both are translated.
    // "&DXF-Datei..." loses its "&" and dots, and the colon is added between the pieces.
    loadDictionary(dir, "Import\tEinlesen\n&DXF File...\t&DXF-Datei...\n");
    EXPECT_EQ(DXFImportCaption(), QStringLiteral("Einlesen: DXF-Datei"));
    // An empty dictionary takes the German entries away again before the next test.
    loadDictionary(dir, "");
}

namespace {

// A program whose configuration names the database db/RavoDB.db of its root
// (through the common ini), made by prepare.
std::unique_ptr<ProgramConfig> programWithDatabase(const std::function<void(const QString &database)> &prepare)
{
    // The common ini is not inside the program's root but in a shared folder. It is therefore
    // written while the configuration is being made and removed straight after, so that later
    // programs do not pick up this database.
    const QString commonIni = CommonAppDataDir() + QStringLiteral("ravo.ini");
    auto program = std::make_unique<ProgramConfig>([&](const QString &root) {
        QDir().mkpath(root + QStringLiteral("/db"));
        prepare(root + QStringLiteral("/db/RavoDB.db"));
        QDir().mkpath(root + QStringLiteral("/climate"));
        writeText(commonIni, QStringLiteral("[DB_27]\nDatabasePath=%1/db/RavoDB.db\nClimatePath=%1/climate\n")
                                 .arg(root)
                                 .toUtf8());
    });
    QFile::remove(commonIni);
    return program;
}

} // namespace

TEST(AboutBox, ShowsTheProgramNameAndTheDatabaseVersionOfItsVerFile)
{
    // The database file is empty, so the version can come only from the ".ver" file beside it.
    const auto program = programWithDatabase([](const QString &database) { writeText(database, ""); });
    const QString database = program->Root + QStringLiteral("/db/RavoDB.db");
    ASSERT_EQ(Config()->GetDatabasePath(), database);
    // The lines end with CR LF, and the CR must not become part of the version. The entry is found
    // by its name, not by being first.
    writeText(program->Root + QStringLiteral("/db/RavoDB.ver"), "name=Ravo\r\nversion=3.7\r\n");
    EXPECT_EQ(DatabaseVersionOfFile(database), QStringLiteral("3.7"));
    // There is no other.ver, and a missing file gives an empty version instead of an error.
    EXPECT_EQ(DatabaseVersionOfFile(program->Root + QStringLiteral("/db/other.db")), QString());

    TAboutBox box;
    EXPECT_EQ(box.DatabaseVersion(), QStringLiteral("3.7"));
    EXPECT_EQ(box.LVersion()->text(), GT().SProgramName);
    EXPECT_TRUE(box.Label3()->text().startsWith(QStringLiteral("Release: 4.")));
    EXPECT_TRUE(box.Label3()->text().endsWith(QStringLiteral(".DB.")));
    EXPECT_EQ(box.LDesc()->text(), QStringLiteral("Moisture design tool\nfor architects and engineers"));
    box.show();
    // A click on the box itself, away from any button, closes it as a cancel.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), mr::Cancel);
}

// Without a ".ver" file the material database library (beside the program)
// reads the version from the database's DB_Version table; the JVM is not
// started for it.  A database the library cannot read shows no version.
TEST(AboutBox, WithoutAVerFileTheDatabaseLibraryGivesTheVersion)
{
    const auto program = programWithDatabase([](const QString &database) {
        // The rows are chosen to catch a wrong order. The highest Major wins, then the highest
        // Minor: 27.3. The last row has the largest Minor, and its 3 would also beat 27 if
        // compared as text.
        const auto made = ravotest::runProcess(SQLITE3_PATH, {database.toStdString(),
            "CREATE TABLE DB_Version (Major INTEGER, Minor INTEGER);"
            "INSERT INTO DB_Version VALUES (26, 9), (27, 1), (27, 3), (3, 12);"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    });
    {
        TAboutBox box;
        EXPECT_EQ(box.DatabaseVersion(), QStringLiteral("27.3"));
        EXPECT_TRUE(box.Label5()->text().contains(QStringLiteral(">27.3<"))) << box.Label5()->text().toStdString();
    }
    EXPECT_FALSE(JavaRunning());

    // The same path now holds plain text, which is no SQLite file. The box must still open, just
    // without a version.
    writeText(program->Root + QStringLiteral("/db/RavoDB.db"), "no database");
    TAboutBox unreadable;
    EXPECT_EQ(unreadable.DatabaseVersion(), QString());
}

TEST(FadingForms, TheSplashFadesInStepsOfTwoAndTheToastFadesInStaysAndFadesOut)
{
    // The splash deletes itself after fading, and QPointer turns null when that happens, so the
    // loop below can test it without touching a freed object.
    QPointer<TFormLogo> splash = new TFormLogo();
    splash->show();
    EXPECT_EQ(splash->Label2()->text(), QStringLiteral("Initializing ...."));
    EXPECT_EQ(splash->Label1()->text(), GT().SProgramName);
    EXPECT_EQ(splash->width(), 2 * 96 + 2 * 12);
    EXPECT_EQ(splash->height(), 96 + 2 * 12);
    // The timers are stopped so that the test makes every tick itself and the counts do not depend
    // on the speed of the machine.
    splash->Timer1().stop();
    splash->Tick();
    EXPECT_EQ(splash->Opacity(), 255);  // still until it fades out
    splash->FadeOut();
    splash->Timer1().stop();
    int ticks = 0;
    // The limit keeps a splash that never hides from hanging the test. From 255 in steps of 2, 127
    // ticks lead to 1 and the 128th ends it.
    while (splash && splash->isVisible() && ticks < 1000) {
        splash->Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 128);
    EXPECT_TRUE(waitFor([&] { return splash.isNull(); }));  // it frees itself
    EXPECT_EQ(SplashForm(), nullptr);

    TFormToast toast;
    toast.SetMessage(QStringLiteral("Calculation finished."));
    toast.show();
    toast.Timer1().stop();
    EXPECT_EQ(toast.Opacity(), 0);
    // The toast rises by 1 a tick, so 255 ticks take it from 0 to 255. The last of them also sets
    // the long interval for which it stays.
    for (int i = 0; i < 255; ++i)
        toast.Tick();
    EXPECT_EQ(toast.Opacity(), 255);
    EXPECT_EQ(toast.Timer1().interval(), 3000);
    toast.Tick();
    EXPECT_EQ(toast.Timer1().interval(), 5);
    // The tick that restored the short interval already lowered the opacity to 254. These 253 lead
    // to 1, where the toast is still visible, and the next one reaches 0 and hides it.
    for (int i = 0; i < 253; ++i)
        toast.Tick();
    EXPECT_TRUE(toast.isVisible());
    toast.Tick();
    EXPECT_EQ(toast.Opacity(), 0);
    EXPECT_FALSE(toast.isVisible());
}

TEST(InterfaceMap, DuplicatesAreIgnoredOrRefused)
{
    IPtr<IListItem> a(MakeObj<TListItem>());
    IPtr<IListItem> b(MakeObj<TListItem>());
    TInterfaceMap map;
    map.AddInterface(QStringLiteral("West"), a.get());
    map.AddInterface(QStringLiteral("west"), b.get());
    map.AddInterface(QStringLiteral("Roof"), nullptr);
    // Names are compared without regard to case, so "west" was dropped and the first object
    // stayed. An entry without an object is allowed. "Roof" has index 1, so entries keep the order
    // in which they were added.
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Object(map.IndexOf(QStringLiteral("WEST"))), a.get());
    EXPECT_EQ(map.Object(1), nullptr);
    map.Duplicates = TInterfaceMap::dupError;
    EXPECT_THROW(map.AddInterface(QStringLiteral("Roof"), a.get()), EStringListError);
    map.Duplicates = TInterfaceMap::dupAccept;
    map.AddInterface(QStringLiteral("Roof"), a.get());
    // The refused entry was not added before the exception: 2 entries and the accepted duplicate
    // make 3.
    EXPECT_EQ(map.Count(), 3);
}

TEST(LanguageFlags, EveryLanguageHasItsOwnFlag)
{
    TDataModule1 data;
    ASSERT_EQ(data.ImageList3.size(), kLanguageCount);
    QSet<QByteArray> distinct;
    for (const QPixmap &flag : data.ImageList3) {
        EXPECT_EQ(flag.size(), QSize(kFlagWidth, kFlagHeight));
        const QImage image = flag.toImage();
        // The bytes are copied into the set because the image ends with each pass. Equal pictures
        // fall together there, so the set reaches the full count only if no two flags are alike.
        distinct.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(distinct.size(), kLanguageCount);
}
