// The dialogs of mdbconvert and matmover on the offscreen platform, driven
// through their widgets.
#include "standin.h"

#include "MessageDialogs.h"
#include "TMain.h"
#include "TSelectFileEdit.h"
#include "mdb2sqlite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace accessdbtest;
using namespace ravo::accessdb;

namespace {

// The machine's registry and matmover.ini naming two databases.
struct Known {
    // The members are initialised in the order of declaration, so folder has to come before the
    // paths that are built from it.
    TempFolder folder{"dialogs"};
    std::string ini = folder / "matmover.ini";
    std::string src = folder / "data/src.mdb";
    std::string dst = folder / "data/dst.mdb";
    std::vector<QString> messages;

    // The source gets five materials of the user and the destination three; the counts in the
    // tests below rest on these numbers.
    Known()
    {
        std::filesystem::create_directories(folder / "machine/ZBP-Software");
        std::filesystem::create_directories(folder / "data");
        // This has to be set before a form is constructed, because the databases behind the
        // entries of the ini are found through the registry file below this folder.
        setenv("XDG_CONFIG_DIRS", (folder / "machine").c_str(), 1);
        std::ofstream(folder / "machine/ZBP-Software/registry.ini")
            << "[Software\\ZBP-Software\\Database]\nOld=" << src << "\nNew=" << dst << "\n";
        // Each section is one list entry, and its Value names a registry entry: "Old database"
        // leads to Old, which holds src. [Gone] leads to nothing, and the list is expected to
        // leave it out.
        std::ofstream(ini) << "[Old database]\nKey=Database\nValue=Old\n[New database]\nKey=Database\nValue=New\n"
                              "[Gone]\nKey=Nowhere\nValue=x\n";
        buildSource(src, 25, 80, true);
        buildDestination(dst, 25, 80);
        // The handler records the text and answers OK at once, so no message box waits for a user.
        // It captures this, so it must not outlive the fixture.
        ravo::SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            messages.push_back(text);
            return ravo::mr::OK;
        });
    }
    // Puts an empty handler in place of the one that points into this object.
    ~Known() { ravo::SetMsgDlgProc({}); }
};

// Enters a path as a user would, ending with Return. PumpDataShowsTheReport also relies on that
// key not starting the pump.
void chooseFile(ravo::TSelectFileEdit *edit, const std::string &path)
{
    edit->setFocus();
    edit->setText(QString::fromStdString(path));
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST(MatmoverDialog, OneWayOfChoosingCounts)
{
    Known known;
    TMain form(known.ini);
    form.show();
    // Two of the three sections of the ini are listed, since [Gone] has no database behind it.
    ASSERT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->itemText(0), "Old database");
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);

    // A file, then a list entry: the entry counts and the file field is empty.
    chooseFile(form.SelectFileEdit1, known.dst);
    form.ComboBox1->setFocus();
    // Nothing was selected before (index -1), so one press of Down lands on entry 0.
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_TRUE(form.SelectFileEdit1->text().isEmpty());
    // A file clears the list's choice.
    chooseFile(form.SelectFileEdit2, known.dst);
    form.ComboBox2->setFocus();
    QTest::keyClick(form.ComboBox2, Qt::Key_Down);
    chooseFile(form.SelectFileEdit2, known.dst);
    EXPECT_EQ(form.ComboBox2->currentIndex(), -1);

    // The internet database switches the options.
    EXPECT_TRUE(form.c2->isChecked());
    EXPECT_TRUE(form.c4->isChecked());
    form.czbp->setChecked(true);
    // In Qt setChecked emits no clicked signal, so the handler is called by hand.
    form.czbpClick();
    EXPECT_TRUE(form.c1->isChecked());
    // One expectation covers three states: the OR is false just when c2 and c4 are both unchecked
    // and c2 is disabled as well.
    EXPECT_FALSE(form.c2->isChecked() || form.c4->isChecked() || form.c2->isEnabled());
    form.czbp->setChecked(false);
    form.czbpClick();
    EXPECT_FALSE(form.c1->isChecked());
    EXPECT_TRUE(form.c2->isChecked() && form.c4->isChecked() && form.c4->isEnabled());
}

TEST(MatmoverDialog, PumpDataShowsTheReport)
{
    Known known;
    TMain form(known.ini);
    form.show();
    form.ComboBox1->setFocus();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);  // "Old database"
    chooseFile(form.SelectFileEdit2, known.dst);
    // Enter in the file field started nothing.
    EXPECT_EQ(integers(known.dst, "SELECT count(*) FROM Material WHERE Datasource_Nr = 0"), (std::vector<long long>{3}));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(known.messages.empty());
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("Report for updating database\n")) << form.Memo1->toPlainText().toStdString();
    // The user's three materials were replaced by the five of the source; adding them would have
    // given eight.
    EXPECT_EQ(integers(known.dst, "SELECT count(*) FROM Material WHERE Datasource_Nr = 0"), (std::vector<long long>{5}));

    // A destination that cannot be opened is shown in a message.
    chooseFile(form.SelectFileEdit2, known.folder / "data/missing.mdb");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // The first run left no message, so this one is the failure's; the assertion also guards the
    // access to messages[0].
    ASSERT_EQ(known.messages.size(), 1u);
    EXPECT_TRUE(known.messages[0].contains("missing.mdb"));
}

TEST(MdbconvertDialog, ConvertWritesBesideTheSource)
{
    Known known;
    TForm1 form(known.ini);
    form.show();
    // The field is filled from the start with the path the registry holds under Old.
    EXPECT_EQ(form.Edit1->text().toStdString(), known.src);
    QTest::mouseClick(form.btnConvert, Qt::LeftButton);
    EXPECT_TRUE(known.messages.empty());
    // No destination was entered: the file takes a fixed name in the folder of the source.
    EXPECT_EQ(integers(known.folder / "data/ravo.user.db", "SELECT count(*) FROM Material"),
              (std::vector<long long>{5}));
    // typeof shows that SQLite stores the value as a number and not as text.
    EXPECT_EQ(text(known.folder / "data/ravo.user.db",
                   "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -1"),
              "real 0.35");

    // A source that cannot be read: the report in a message, nothing written.
    form.Edit1->setText(QString::fromStdString(known.folder / "data/missing.mdb"));
    QTest::mouseClick(form.btnConvert, Qt::LeftButton);
    ASSERT_EQ(known.messages.size(), 1u);
    EXPECT_TRUE(known.messages[0].startsWith("Error occurred while updating :")) << known.messages[0].toStdString();
    // missing.mdb would lie in the same folder, so a second conversion would have kept the first
    // result as ravo.user.db.1.
    EXPECT_FALSE(exists(known.folder / "data/ravo.user.db.1"));
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Qt reads the platform when the application object is made, so this comes first. A value set
    // from outside is kept, which lets the dialogs run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's folders below a temporary folder, never the real ones.
    TempFolder home("dialogs-home");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        std::filesystem::create_directories(home / name);
        qputenv(name, QByteArray::fromStdString(home / name));
    }
    // The runtime folder must belong to its user alone (mode 0700), or Qt complains about its
    // permissions.
    std::filesystem::permissions(home / "XDG_RUNTIME_DIR", std::filesystem::perms::owner_all);
    // Made after home, so it is destroyed before it, and before the tests, since widgets need an
    // application object.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
