// The module and dialog framework, modal forms, message boxes, the
// translation of forms, persistent forms and the help hook, driven through
// real widgets.
#include "FormPlacement.h"
#include "IModuleFactory.h"
#include "MessageBoxes.h"
#include "ModalForms.h"
#include "ShellTestSupport.h"
#include "THookHelpSystem.h"
#include "TPersistentForm.h"
#include "TPersistentModalForm.h"
#include "TRavoDialog.h"
#include "TRavoDialogForm.h"
#include "TRavoTranslator.h"
#include "TranslateForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace ravo;
using namespace shelltest;
using namespace widgettest;

namespace {

// The child geometry fixes the numbers the layout tests expect: the label's right edge is 10 + 200
// = 210 and the edit's bottom is 50 + 24 = 74. Moving or resizing either control changes the
// expected form width and the panel's minimum size.
class TTestForm : public TRavoDialogForm {
public:
    explicit TTestForm(TRavoDialog *module) : TRavoDialogForm(module)
    {
        auto *label = new QLabel(QStringLiteral("Unit"), this);
        label->setGeometry(10, 10, 200, 30);
        Value = new QLineEdit(this);
        Value->setGeometry(10, 50, 120, 24);
    }
    // Counts the InitForm calls, so that a test can tell a form set up once from one set up twice
    // or not at all.
    int Initialised = 0;
    QLineEdit *Value;

protected:
    void InitForm() override { ++Initialised; }
};

// Counts its live objects, so that the tests can see a module being destroyed without touching a
// pointer that may already be dangling.
class TTestModule : public TRavoDialog {
public:
    TTestModule() { ++Alive; }
    ~TTestModule() override { --Alive; }
    // Shared by all tests of the program and, through the base constructor, by TOtherModule as
    // well. A module left alive by one test would spoil the absolute counts that the next one
    // expects.
    static int Alive;

protected:
    TRavoDialogForm *CreateForm() override { return new TTestForm(this); }
};
int TTestModule::Alive = 0;

// Adds nothing but a second type to register; its objects count in TTestModule::Alive too.
class TOtherModule : public TTestModule {};

// Registrations and live modules sit in one factory for the whole process, so each test starts
// from an emptied one and leaves none behind.
struct FactoryTest : ::testing::Test {
    void SetUp() override
    {
        FreeModuleFactory();
        // The order matters: the registrations are numbered as they come, and
        // RegisteringANameAgainReplacesItsLine expects Module0 here and Module1 for the next line.
        RegisterModuleClass<TTestModule>(QStringLiteral("TTestModule"));
        RegisterModuleClass<TOtherModule>(QStringLiteral("TOtherModule"));
    }
    void TearDown() override { FreeModuleFactory(); }
};

} // namespace

TEST_F(FactoryTest, TwoGetModuleGiveOneObjectThatTheSecondReleaseFrees)
{
    IModuleFactory *f = ModuleFactory();
    TRavoModule *a = f->GetModule(QStringLiteral("TTestModule"));
    // The different case is deliberate: names are matched without regard to it, so this finds the
    // live module and raises its count to 2 instead of creating another.
    TRavoModule *b = f->GetModule(QStringLiteral("ttestmodule"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->ModuleRefCount(), 2);
    EXPECT_EQ(TTestModule::Alive, 1);
    // Every dialog module has its form from the start, translated and set up.
    ASSERT_NE(static_cast<TRavoDialog *>(a)->Form(), nullptr);
    // The casts hold because the modules registered here derive from TTestModule, whose CreateForm
    // makes a TTestForm.
    EXPECT_EQ(static_cast<TTestForm *>(static_cast<TRavoDialog *>(a)->Form())->Initialised, 1);

    // ReleaseModule can change the variable it is given, as the null in a shows further down, so
    // the remaining reference is examined through a and not through b.
    f->ReleaseModule(b);
    EXPECT_EQ(a->ModuleRefCount(), 1);
    EXPECT_EQ(TTestModule::Alive, 1);
    EXPECT_EQ(f->GetModuleList().size(), 1u);
    f->ReleaseModule(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(TTestModule::Alive, 0);
    EXPECT_TRUE(f->GetModuleList().empty());

    // A name that was not registered gives null, so a caller has to test the result before using
    // it.
    EXPECT_EQ(f->GetModule(QStringLiteral("TUnknown")), nullptr);
}

TEST_F(FactoryTest, LiveModulesAreSortedAndFreedTogether)
{
    IModuleFactory *f = ModuleFactory();
    TRavoModule *t = f->GetModule(QStringLiteral("TTestModule"));
    TRavoModule *o = f->GetModule(QStringLiteral("TOtherModule"));
    // Asserted rather than expected, because the two index accesses below would run past the end
    // of a shorter list.
    ASSERT_EQ(f->GetModuleList().size(), 2u);
    // TOtherModule was both registered and created second but stands first, so the list follows
    // the names and not the order of creation.
    EXPECT_EQ(f->GetModuleList()[0], o);
    EXPECT_EQ(f->GetModuleList()[1], t);
    // Frees both modules although each is still held by one GetModule. From here on t and o dangle
    // and may not be used.
    f->FreeModules();
    EXPECT_EQ(TTestModule::Alive, 0);
    EXPECT_TRUE(f->GetModuleList().empty());
}

TEST_F(FactoryTest, RegisteringANameAgainReplacesItsLine)
{
    EXPECT_EQ(ModuleFactory()->GetClassList(),
              QStringList({QStringLiteral("TTestModule=Module0"), QStringLiteral("TOtherModule=Module1")}));
    // Differs from the first registration in case only, so it takes over that line in its place,
    // with the new spelling. The number is not reused: after 0 and 1 the new line gets 2.
    RegisterModuleClass<TTestModule>(QStringLiteral("TTESTMODULE"));
    EXPECT_EQ(ModuleFactory()->GetClassList(),
              QStringList({QStringLiteral("TTESTMODULE=Module2"), QStringLiteral("TOtherModule=Module1")}));
}

TEST_F(FactoryTest, AModalModuleShowsOneHelpTopicAndItsButtonsAtTheBottom)
{
    ProgramConfig program;
    // Must come before the hook is built, since the hook is handed the language as a constructor
    // argument; the 4 returns as the second number of the recorded topic.
    program.Config->SetLanguage(4);
    HelpTopics topics;
    THookHelpSystem hook(2, Config()->GetLanguage());
    auto *module = static_cast<TRavoDialog *>(ModuleFactory()->GetModule(QStringLiteral("TTestModule")));
    module->SetHelpContext(1234);

    // Filled in while the form is on screen, because the module has dropped its form by the time
    // Execute returns.
    QRect ok, cancel, help;
    int formWidth = 0, formHeight = 0;
    // Has to be arranged before Execute, which does not return until the modal run ends; the click
    // on OK in here is what ends it.
    whenModal([&](QWidget *w) {
        formWidth = w->width();
        formHeight = w->height();
        ok = module->OkButton()->geometry();
        cancel = module->CancelButton()->geometry();
        help = module->HelpButton()->geometry();
        // Help comes first to show that it leaves the modal run going: the click on OK after it
        // still decides the result.
        QTest::mouseClick(module->HelpButton(), Qt::LeftButton);
        QTest::mouseClick(module->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(module->Execute(), mr::OK);

    ASSERT_EQ(topics.Shown.size(), 1u);
    EXPECT_EQ(topics.Shown[0], std::make_tuple(2, 4, 1234));
    // As wide as the widest control + 19; OK 4 pixels left of Cancel, Help
    // 15 pixels from the left edge, all on one line near the bottom.
    EXPECT_EQ(formWidth, 210 + 19);
    EXPECT_EQ(help.left(), 15);
    // QRect::right() is left + width - 1, the last pixel inside, so + 1 gives the first one after
    // the button. If OK ended at pixel 130, Cancel would have to start at 135.
    EXPECT_EQ(ok.right() + 1 + 4, cancel.left());
    // With a form 229 wide this puts Cancel's right edge at 210, flush with the label's.
    EXPECT_EQ(cancel.right() + 1, formWidth - 19);
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_EQ(cancel.bottom() + 1, formHeight - 15);
    // The form goes after a modal run and comes back on the next use.
    EXPECT_EQ(module->Form(), nullptr);
    // Form() only reports the present form and may be null; GetForm() supplies one when there is
    // none.
    EXPECT_NE(module->GetForm(), nullptr);
}

TEST_F(FactoryTest, AnEmbeddedFormFillsItsPanelFollowsItsSizeAndLeavesItWhenDeactivated)
{
    auto *module = static_cast<TRavoDialog *>(ModuleFactory()->GetModule(QStringLiteral("TTestModule")));
    // Destroyed at the end of the test, before TearDown frees the module. A widget deletes its
    // children, so a form still inside would go with the panel.
    QWidget panel;
    panel.resize(600, 500);
    panel.show();
    // Unlike Execute, this returns at once with the form on show; no modal run is started.
    EXPECT_EQ(module->ShowIn(&panel), 0);
    TRavoDialogForm *form = module->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), &panel);
    EXPECT_TRUE(form->isVisible());
    // A child's geometry is relative to its parent and rect() starts at 0, 0, so equality means
    // that the form covers the whole panel.
    EXPECT_EQ(form->geometry(), panel.rect());
    // The panel is never smaller than the form's controls (the label and
    // the edit reach 210 x 74 pixels); the form follows the panel.
    EXPECT_EQ(panel.minimumSizeHint(), QSize(210, 74));
    panel.resize(800, 640);
    // Lets outstanding resize and layout events arrive before the sizes are compared.
    QApplication::processEvents();
    EXPECT_EQ(form->geometry(), panel.rect());

    module->Deactivate();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), nullptr);
    // The test never gave the panel a layout, so this one comes from ShowIn. It stays behind after
    // Deactivate, but without an item.
    ASSERT_NE(panel.layout(), nullptr);
    EXPECT_EQ(panel.layout()->count(), 0);
}

TEST(ModalForms, HidingTheSecondRaisesTheFirstAgain)
{
    std::vector<QWidget *> raised;
    // The procedure is process-wide and refers to the local vector, so it has to be cleared before
    // this function ends.
    SetRaiseWindowProc([&](QWidget *w) { raised.push_back(w); });
    TModalForm first, second;
    // A plain show() is enough to enter the stack, whose last element is the topmost form; no
    // exec() is needed.
    first.show();
    second.show();
    ASSERT_EQ(ModalWindowStack().size(), 2u);
    EXPECT_EQ(ModalWindowStack().back(), &second);
    EXPECT_EQ(raised.back(), &second);

    // Hiding takes the form off the stack first and then raises the one that has become the last.
    second.hide();
    ASSERT_EQ(ModalWindowStack().size(), 1u);
    EXPECT_EQ(raised.back(), &first);
    first.hide();
    EXPECT_TRUE(ModalWindowStack().empty());
    SetRaiseWindowProc({});
}

TEST(MessageBoxes, ButtonsGiveTheirModalResultsAndHelpKeepsTheBoxOpen)
{
    InstallMessageBoxes();
    HelpTopics topics;
    // The Help button needs a hook in place for its topic to be recorded.
    THookHelpSystem hook(2, 1);

    QString title;
    QStringList captions;
    bool openAfterHelp = false;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            captions.append(b->text());
        QAbstractButton *help = nullptr, *no = nullptr;
        // The buttons are looked up by caption, ampersand included, so the test does not depend on
        // the order in which the box lists them; the captions are sorted below for the same
        // reason.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QStringLiteral("&Help"))
                help = b;
            if (b->text() == QStringLiteral("&No"))
                no = b;
        }
        ASSERT_TRUE(help && no);
        help->click();
        // Gives a box that would close on Help the chance to do so before its visibility is read.
        QCoreApplication::processEvents();
        openAfterHelp = box->isVisible();
        no->click();
    });
    EXPECT_EQ(MsgDlg(QStringLiteral("Save?"), mtConfirmation, mb::Yes | mb::No | mb::Help, 77), mr::No);
    EXPECT_EQ(title, QStringLiteral("Confirm"));
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Help"), QStringLiteral("&No"), QStringLiteral("&Yes")}));
    EXPECT_TRUE(openAfterHelp);
    ASSERT_EQ(topics.Shown.size(), 1u);
    EXPECT_EQ(std::get<2>(topics.Shown[0]), 77);

    // Escape answers Cancel where the box has it; ConfirmDlg compares with
    // the expected result.
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(MsgDlg(QStringLiteral("Go on?"), mtWarning, mb::OK | mb::Cancel), mr::Cancel);
    // This box has no Cancel. Escape must still close it, and with an answer other than Yes, or
    // ConfirmDlg would return true.
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(ConfirmDlg(QStringLiteral("Delete?"), mtConfirmation, mr::Yes, mb::Yes | mb::No));
    // Return presses the default button, which has to be Yes for ConfirmDlg to return true.
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_TRUE(ConfirmDlg(QStringLiteral("Delete?"), mtConfirmation, mr::Yes, mb::Yes | mb::No));
    SetMsgDlgProc({});
}

TEST(TranslateForm, CaptionsAndListsAreTranslatedValuesAndSelectionsStay)
{
    const QString dir = tempDir("translate");
    // One pair per line, the text and its translation separated by a tab. Value and Frame have
    // entries on purpose: if they stay unchanged below, it is because they are left out and not
    // because a translation is lacking.
    loadDictionary(dir, "Unit\tEinheit\nmm\tMillimeter\ncm\tZentimeter\nm\tMeter\nTitle\tTitel\n"
                        "OK\tEinverstanden\nValue\tWert\nFrame\tRahmen\n");
    QWidget form;
    form.setWindowTitle(QStringLiteral("Title"));
    auto *label = new QLabel(QStringLiteral("Unit"), &form);
    auto *combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("m")});
    // The last entry is selected because a list that was emptied and refilled would lose the
    // selection, while index 0 could be right by chance.
    combo->setCurrentIndex(2);
    auto *edit = new QLineEdit(QStringLiteral("Value"), &form);
    // The dictionary has OK without the ampersand, so the mark is ignored in the lookup, and the
    // translated caption carries none.
    auto *button = new QPushButton(QStringLiteral("&OK"), &form);
    auto *group = new QGroupBox(QStringLiteral("Frame"), &form);
    // The same text as the outer label, which is translated. That this one stays shows that
    // excluding a class also leaves out the widgets inside it.
    auto *inner = new QLabel(QStringLiteral("Unit"), group);
    ExcludedClasses().append(QStringLiteral("QGroupBox"));

    TranslateForm(&form);
    // The list is shared by the whole process, so the entry is taken out again before the next
    // test.
    ExcludedClasses().removeAll(QStringLiteral("QGroupBox"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Titel"));
    EXPECT_EQ(label->text(), QStringLiteral("Einheit"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Millimeter"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Meter"));
    EXPECT_EQ(edit->text(), QStringLiteral("Value"));
    EXPECT_EQ(button->text(), QStringLiteral("Einverstanden"));
    EXPECT_EQ(group->title(), QStringLiteral("Frame"));
    EXPECT_EQ(inner->text(), QStringLiteral("Unit"));
    // Replaces the dictionary with an empty one, so that later tests see no translations from this
    // one.
    loadDictionary(dir, "");
}

// A panel whose title refuses every new text.
class TStubbornPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    using QWidget::QWidget;
    QString title() const { return Title; }
    void setTitle(const QString &text)
    {
        // Takes the first text and silently drops later ones. A setter cannot report that, so the
        // refusal shows only when the property is read back.
        if (Title.isEmpty())
            Title = text;
    }
    QString Title;
};

// While texts without a translation are collected, a text that cannot be
// written back is logged beside the language file and the rest of the form
// is translated all the same; without collecting, or without a failure, no
// log is written.
TEST(TranslateForm, ATextThatCannotBeWrittenIsLoggedBesideTheLanguageFile)
{
    const QString dir = tempDir("errorlog");
    loadDictionary(dir, "Title\tTitel\nUnit\tEinheit\n");
    const QString log = ErrorLogFileName(TranslationEngine()->LanguageFile(), QStringLiteral("FormTest"));
    EXPECT_EQ(log, TranslationEngine()->LanguageFile() + QStringLiteral("FormTest.txt"));
    // The label sits inside the panel that refuses its text, so its translation shows that the
    // failure stops neither the form nor the panel's own children.
    auto translate = [](bool collecting, bool stubborn) {
        QWidget form;
        form.setObjectName(QStringLiteral("FormTest"));
        auto *panel = new TStubbornPanel(&form);
        panel->setObjectName(QStringLiteral("Panel1"));
        // An empty title leaves nothing to translate, so the panel causes no failure in that case.
        panel->setTitle(stubborn ? QStringLiteral("Title") : QString());
        auto *label = new QLabel(QStringLiteral("Unit"), panel);
        // A process-wide switch, turned on for the one translation only.
        SetMissingTextLog(collecting);
        TranslateForm(&form);
        SetMissingTextLog(false);
        EXPECT_EQ(label->text(), QStringLiteral("Einheit"));
    };
    // These two cases must run before the one that writes the log, since they check that the file
    // does not exist.
    for (auto [collecting, stubborn] : {std::pair{false, true}, std::pair{true, false}}) {
        translate(collecting, stubborn);
        EXPECT_FALSE(QFileInfo::exists(log)) << collecting << stubborn;
    }
    translate(true, true);
    EXPECT_EQ(readText(log), "Error while translating 'FormTest'\r\n"
                             "Could not change 'Title' into 'Titel'\r\n"
                             "Could not set new value for 'title' of 'FormTest.Panel1' (is class 'TStubbornPanel')\r\n");
    loadDictionary(dir, "");
}

TEST(TranslateForm, ItemModelsAndTheTranslatorAreExcludedByDefault)
{
    QWidget form;
    QStandardItemModel model;
    EXPECT_FALSE(IsTranslatable(&model));
    // The translator and the label belong to the form, which deletes them when the test ends.
    EXPECT_FALSE(IsTranslatable(new TRavoTranslator(&form)));
    EXPECT_TRUE(IsTranslatable(new QLabel(&form)));
}

// The owner's creation handler runs before the translation, so that its
// texts are translated too, or, when the translator says so, after it.
TEST(RavoTranslator, TheOwnersCreationHandlerRunsBeforeOrAfterTheTranslation)
{
    const QString dir = tempDir("ownercreate");
    loadDictionary(dir, "Save\tSpeichern\n");
    for (bool after : {false, true}) {
        SCOPED_TRACE(after);
        QWidget form;
        // Starts empty and gets its text from the creation handler alone, so the final text tells
        // the order: Save turns into Speichern only if the translation runs after the handler.
        auto *label = new QLabel(&form);
        auto *translator = new TRavoTranslator(&form);
        QStringList order;
        translator->TranslateAfterOwnerOnCreateConstruction = after;
        translator->OwnerCreate = [&] {
            order.append(QStringLiteral("create"));
            label->setText(QStringLiteral("Save"));
        };
        translator->OnBeforeTranslate = [&](TRavoTranslator *) { order.append(QStringLiteral("before")); };
        translator->OnTranslate = [&](TRavoTranslator *) { order.append(QStringLiteral("translate")); };
        translator->OnAfterTranslate = [&](TRavoTranslator *) { order.append(QStringLiteral("after")); };
        translator->TranslateOwner();
        // Only the place of create moves. Before stays first and after stays last, whichever way
        // the switch is set.
        EXPECT_EQ(order.join(u' '), after ? QStringLiteral("before translate create after")
                                          : QStringLiteral("before create translate after"));
        EXPECT_EQ(label->text(), after ? QStringLiteral("Save") : QStringLiteral("Speichern"));
    }
    loadDictionary(dir, "");
}

namespace {

// The first row of fields is what gets stored, the rest is what the form must make of it. Whatever
// the stored state, the form must come back neither minimized nor maximized.
struct PlacementCase {
    int left, top, width, height, state;
    int wantLeft, wantTop;
    bool screenHeight, screenWidth;  // the screen's size less 20 expected
};

} // namespace

TEST(PersistentForms, APlaceOutOfReachIsPutRightWhenTheFormReopens)
{
    ProgramConfig program;
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    // Worked through: 100 wide at -500 ends at -400, out of reach on the left, so left becomes 0
    // while top stays 40. Past the right and bottom edges both become 0. A top of -10 becomes 0
    // and left stays 50. A size of -1 gives way to the screen's size less 20.
    const PlacementCase cases[] = {
        {-500, 40, 100, 200, 3, 0, 40, false, false},
        {screen.width() + 5, screen.height() + 5, 300, 200, 5, 0, 0, false, false},
        {50, -10, 300, 200, 0, 50, 0, false, false},
        {50, 60, -1, -1, 0, 50, 60, true, true},
    };
    // The section bears the form's class name; what is written under it is what the form reads
    // back.
    const QString section = QStringLiteral("TPersistentForm");
    auto store = [&](const PlacementCase &c) {
        Config()->WriteOption(section, QStringLiteral("Left"), c.left);
        Config()->WriteOption(section, QStringLiteral("Top"), c.top);
        Config()->WriteOption(section, QStringLiteral("Width"), c.width);
        Config()->WriteOption(section, QStringLiteral("Height"), c.height);
        Config()->WriteOption(section, QStringLiteral("WindowState"), c.state);
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.left);
        store(c);
        TPersistentForm form;
        // Keeps the minimum well below the smallest stored size, 100 x 200, so that it cannot
        // enlarge the form and hide an error.
        form.setMinimumSize(10, 10);
        RestorePlacement(&form);
        EXPECT_EQ(form.geometry().x(), c.wantLeft);
        EXPECT_EQ(form.geometry().y(), c.wantTop);
        EXPECT_EQ(form.width(), c.screenWidth ? screen.width() - 20 : c.width);
        EXPECT_EQ(form.height(), c.screenHeight ? screen.height() - 20 : c.height);
        EXPECT_EQ(form.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState);
    }

    // The form reopens so, and stores where it was when it closes.
    store(cases[0]);
    // No call to RestorePlacement this time: show() alone has to put the form in its place.
    TPersistentForm form;
    form.show();
    EXPECT_EQ(form.geometry(), QRect(0, 40, 100, 200));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    form.setGeometry(30, 50, 400, 300);
    form.close();
    // The default of -1 differs from each expected value, so an option that was never written
    // cannot pass for a stored one.
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("Left"), -1), 30);
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("Width"), -1), 400);
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("WindowState"), -1), 0);
}

TEST(PersistentForms, AModalFormStoresItsPlaceWhenItClosesAndKeepsIt)
{
    ProgramConfig program;
    {
        TPersistentModalForm form;
        form.setGeometry(120, 80, 320, 240);
        // Ends the run with Cancel, to show that the place is stored whatever the answer was.
        whenModal([&](QWidget *) { form.done(mr::Cancel); });
        form.exec();
    }
    const QString section = QStringLiteral("TPersistentModalForm");
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("Left"), -1), 120);
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("Top"), -1), 80);
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("Width"), -1), 320);
    EXPECT_EQ(Config()->ReadOption(section, QStringLiteral("WindowState"), -1), 0);
    // The stored place survives the configuration's save and load.
    program.Config->Save();
    TPersistentModalForm again;
    again.show();
    EXPECT_EQ(again.geometry(), QRect(120, 80, 320, 240));
}

TEST(HelpHook, F1ShowsTheHelpContextOfTheFocusedWidgetsWindow)
{
    HelpTopics topics;
    {
        THookHelpSystem hook(2, 0);
        QWidget window;
        // The context is set on the window while the key goes to the edit, so the search has to
        // climb from the focused widget to its parent.
        SetHelpContext(&window, 454);
        auto *edit = new QLineEdit(&window);
        // A widget gets the keyboard focus only in an active window, so nothing below would mean
        // anything without this.
        ASSERT_TRUE(showActive(window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        ASSERT_EQ(topics.Shown.size(), 1u);
        EXPECT_EQ(topics.Shown[0], std::make_tuple(2, 0, 454));

        // The position is packed into one number, x in the low 16 bits and y above them: 20 *
        // 65536 + 10 = 1310730 unpacks to 10, 20.
        EXPECT_TRUE(HelpCommand(kHelpSetPopupPos, (20 << 16) | 10));
        EXPECT_EQ(hook.PopupPosition(), QPoint(10, 20));
        ShowPopupHelp(510);
        EXPECT_EQ(topics.Shown.back(), std::make_tuple(2, 0, 510));
    }
    // Without the hook a help request shows nothing.
    ShowContextHelp(5);
    // The two topics are 454 and 510 from the block above; the hook went with its closing brace,
    // while the recorder lives on.
    EXPECT_EQ(topics.Shown.size(), 2u);
}

#include "test_shellframework.moc"
