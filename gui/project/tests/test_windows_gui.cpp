// Every window and dialog of Ravo2D-4 opened at its start size, offscreen
// with the default font: the main window with each page of its dialog
// modules, and every window the program registers where it makes it.  No
// label, caption, title, header or chart title is cut; a window class of the
// sources that is in neither list is reported, so that no window escapes.
// Every unit these windows show is written as the unit table writes it.
#include "DialogPageFixture.h"
#include "GlobalTexts.h"
#include "IModuleFactory.h"
#include "ModalForms.h"
#include "ProgramWindows.h"
#include "ProjectFilesEnv.h"
#include "Quantities.h"
#include "Ravo2DModules.h"
#include "TEditTableBase.h"
#include "TextFit.h"
#include "TfrmMain.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"
#include "WindowClasses.h"
#include "WindowRegistry.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace ravo;

namespace {

// The headings of the program's edit tables, drawn by the table itself.
void editTableHeadings(QWidget *w, const textfit::TTextVisitor &visit)
{
    auto *table = dynamic_cast<TEditTableBase *>(w);
    if (!table)
        return;
    const QFontMetrics fm(table->HeadingFont());
    for (int c = 0; c < table->ColCount(); ++c) {
        const QRect room = table->HeadingTextRect(c);
        for (const QString &line : table->HeadingTitle(c).split(u'\\'))
            visit(table, line, fm.horizontalAdvance(line), room.width());
    }
}

// The window shown as the program shows it, its events processed.
void showAtStartSize(QWidget *window)
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << window->windowTitle().toStdString();
    QTest::qWait(20);
}

struct TRavo2DWindows : ::testing::Test {
    void SetUp() override
    {
        dialogtest::WidgetApplication();
        QApplication::setFont(QFont());
        FreeModuleFactory();
        RegisterRavo2DModules();
    }
    void TearDown() override
    {
        SetApplicationMainForm(nullptr);
        FreeModuleFactory();
    }

    // Shows every window of the program at its start size, one after the
    // other, and hands each to visit with its name: the main window with
    // each page of the dialog modules, then every registered window.  The
    // class names of what was shown are returned; a registered module that
    // no page shows fails the test.
    QStringList WalkWindows(const std::function<void(QWidget *window, const QString &name)> &visit)
    {
        const TRegisteredWindow *mainEntry = programwindows::Registered(QStringLiteral("TfrmMain"));
        EXPECT_NE(mainEntry, nullptr);
        if (!mainEntry)
            return {};
        std::unique_ptr<QWidget> mainWidget = mainEntry->Make(nullptr);
        auto *main = qobject_cast<TfrmMain *>(mainWidget.get());
        EXPECT_NE(main, nullptr);
        if (!main)
            return {};
        SetApplicationMainForm(main);
        showAtStartSize(main);
        visit(main, QStringLiteral("TfrmMain"));
        QStringList covered{QStringLiteral("TfrmMain")};

        QStringList shownModules;
        for (const TfrmMain::TModulePage &page : main->ModulePages()) {
            page.Show();
            QTest::qWait(20);
            auto *dialog = dynamic_cast<TRavoDialog *>(main->CurrentModule);
            EXPECT_TRUE(dialog && dialog->Form()) << page.ClassName.toStdString();
            if (!dialog || !dialog->Form())
                continue;
            visit(main, QStringLiteral("TfrmMain: ") + page.Action->text().remove(u'&'));
            shownModules << page.ClassName;
            covered << QString::fromLatin1(dialog->Form()->metaObject()->className()).section(QStringLiteral("::"), -1);
        }
        for (const QString &line : ModuleFactory()->GetClassList()) {
            const QString module = line.section(u'=', 0, 0);
            EXPECT_TRUE(shownModules.contains(module, Qt::CaseInsensitive)) << "no page shows " << module.toStdString();
        }

        covered += programwindows::WalkRegistered(
            mainEntry,
            [main](const QString &ownerClass) -> QWidget * {
                return ownerClass.isEmpty() || ownerClass == QLatin1String("TfrmMain") ? main : nullptr;
            },
            visit);
        return covered;
    }

    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::No};
    std::vector<textfit::TRule> Rules{editTableHeadings};
};

} // namespace

TEST_F(TRavo2DWindows, EveryTextOfEveryWindowIsWhole)
{
    std::vector<textfit::TCut> cuts;
    const QStringList covered = WalkWindows([&](QWidget *window, const QString &name) {
        for (const textfit::TCut &c : textfit::CutTexts(window, name, Rules))
            cuts.push_back(c);
    });
    EXPECT_TRUE(cuts.empty()) << textfit::Describe(cuts);

    // No window class of the program's sources is left out.  The fading
    // forms are frameless windows on a plain widget; the persistent modal
    // form is a base for dialogs that keep their place.
    const QStringList classes = windowclasses::WindowClassesIn(
        {QStringLiteral(RAVO_SOURCE_DIR "/gui")}, {QStringLiteral("TFadingForm"), QStringLiteral("TPersistentModalForm")});
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &c : classes)
        EXPECT_TRUE(covered.contains(c)) << c.toStdString() << " is neither registered nor a module's form";
}

TEST_F(TRavo2DWindows, EveryUnitIsWrittenAsTheUnitTableWritesIt)
{
    unitspelling::TSpellings spellings;
    WalkWindows([&](QWidget *window, const QString &name) {
        textfit::ForEachTextOfAllPages(window, Rules, [&](const QWidget *w, const QString &text, int, int) {
            spellings.AddBracketed(text, name + u'/' + textfit::WidgetPath(w));
        });
    });
    // The texts the windows show in other states: the global texts and the
    // quantities' units.
    for (const TGlobalTextEntry &e : GlobalTextEntries())
        spellings.AddBracketed(e.English, QStringLiteral("global text"));
    for (int q = 0; q <= 50; ++q)
        spellings.Add(QuantityUnitText(q, kUnitSI, false, 0), QStringLiteral("quantity %1").arg(q));
    const std::map<std::string, QString> table = programwindows::UnitTable();
    EXPECT_TRUE(spellings.Disagreements(table).empty()) << spellings.Disagreements(table);
    // The walk found the units that the pages show (the initial conditions'
    // water content, the surfaces' heat transfer coefficient, the grid's
    // millimetres).
    for (const char *unit : {"kg^1 / m^3", "W^1 / K^1 m^2", "mm^1", "°C^1"})
        EXPECT_TRUE(spellings.Has(unit)) << unit;
}
