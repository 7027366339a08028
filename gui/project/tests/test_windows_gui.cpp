// Every window and dialog of Ravo2D-4 opened at its start size, offscreen
// with the default font: the main window with each page of its dialog
// modules, and every window the program registers where it makes it.  No
// label, caption, title, header or chart title is cut; a window class of the
// sources that is in neither list is reported, so that no window escapes.
#include "DialogPageFixture.h"
#include "IModuleFactory.h"
#include "ModalForms.h"
#include "ProjectFilesEnv.h"
#include "Ravo2DModules.h"
#include "TEditTableBase.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"
#include "TextFit.h"
#include "TfrmMain.h"
#include "WindowClasses.h"
#include "WindowRegistry.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ravo;

namespace {

// The headings of the program's edit tables, drawn by the table itself.
void editTableHeadings(QWidget *w, const QString &window, std::vector<textfit::TCut> &cuts)
{
    auto *table = dynamic_cast<TEditTableBase *>(w);
    if (!table)
        return;
    const QFontMetrics fm(table->HeadingFont());
    for (int c = 0; c < table->ColCount(); ++c) {
        const QRect room = table->HeadingTextRect(c);
        for (const QString &line : table->HeadingTitle(c).split(u'\\'))
            textfit::Check(cuts, window, table, line, fm.horizontalAdvance(line), room.width());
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
    pftest::TEnv Env;
    pftest::TScriptedQuestions Answers{mr::No};
    std::vector<textfit::TRule> Rules{editTableHeadings};
};

const TRegisteredWindow *registered(const QString &className)
{
    for (const TRegisteredWindow &w : RegisteredWindows())
        if (w.ClassName == className)
            return &w;
    return nullptr;
}

} // namespace

TEST_F(TRavo2DWindows, EveryTextOfEveryWindowIsWhole)
{
    const TRegisteredWindow *mainEntry = registered(QStringLiteral("TfrmMain"));
    ASSERT_NE(mainEntry, nullptr);
    std::unique_ptr<QWidget> mainWidget = mainEntry->Make(nullptr);
    auto *main = qobject_cast<TfrmMain *>(mainWidget.get());
    ASSERT_NE(main, nullptr);
    SetApplicationMainForm(main);
    showAtStartSize(main);
    std::vector<textfit::TCut> cuts = textfit::CutTexts(main, QStringLiteral("TfrmMain"), Rules);
    QStringList covered{QStringLiteral("TfrmMain")};

    // Each page of the dialog modules in the main window; every registered
    // module has a page.
    QStringList shownModules;
    for (const TfrmMain::TModulePage &page : main->ModulePages()) {
        page.Show();
        QTest::qWait(20);
        auto *dialog = dynamic_cast<TRavoDialog *>(main->CurrentModule);
        ASSERT_NE(dialog, nullptr) << page.ClassName.toStdString();
        ASSERT_NE(dialog->Form(), nullptr) << page.ClassName.toStdString();
        const QString name = QStringLiteral("TfrmMain: ") + page.Action->text().remove(u'&');
        for (const textfit::TCut &c : textfit::CutTextsOfAllPages(main, name, Rules))
            cuts.push_back(c);
        shownModules << page.ClassName;
        covered << QString::fromLatin1(dialog->Form()->metaObject()->className()).section(QStringLiteral("::"), -1);
    }
    for (const QString &line : ModuleFactory()->GetClassList()) {
        const QString module = line.section(u'=', 0, 0);
        EXPECT_TRUE(shownModules.contains(module, Qt::CaseInsensitive)) << "no page shows " << module.toStdString();
    }

    // Every registered window, made as the program makes it.
    for (const TRegisteredWindow &entry : RegisteredWindows()) {
        if (&entry == mainEntry)
            continue;
        SCOPED_TRACE(entry.ClassName.toStdString());
        QWidget *owner = entry.OwnerClass.isEmpty() || entry.OwnerClass == QLatin1String("TfrmMain") ? main : nullptr;
        ASSERT_NE(owner, nullptr) << "no owner of the class " << entry.OwnerClass.toStdString();
        std::unique_ptr<QWidget> window = entry.Make(owner);
        ASSERT_NE(window, nullptr);
        window->setWindowModality(Qt::NonModal);
        showAtStartSize(window.get());
        for (const textfit::TCut &c : textfit::CutTextsOfAllPages(window.get(), entry.ClassName, Rules))
            cuts.push_back(c);
        window->hide();
        covered << entry.ClassName;
    }
    EXPECT_TRUE(cuts.empty()) << textfit::Describe(cuts);

    // No window class of the program's sources is left out.  The fading
    // forms are frameless windows on a plain widget; the persistent modal
    // form is a base for dialogs that keep their place.
    const QStringList classes = windowclasses::WindowClassesIn(
        {QStringLiteral(RAVO_SOURCE_DIR "/gui")}, {QStringLiteral("TFadingForm"), QStringLiteral("TPersistentModalForm")});
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &c : classes)
        EXPECT_TRUE(covered.contains(c)) << c.toStdString() << " is neither registered nor a module's form";

    mainWidget.reset();
}
