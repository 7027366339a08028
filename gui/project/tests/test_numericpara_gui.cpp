// The computational parameters page offscreen: presets, switches, the
// adaptive time-step control, the gravity labels, the three tables, the file
// chooser with its column extraction into the cache, and the question before
// page "Enhanced".
#include "DialogPageFixture.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "TData.h"
#include "TEditTable.h"
#include "THookHelpSystem.h"
#include "TRavoEdit.h"
#include "TScanFile.h"
#include "TSelectEditFileEdit.h"
#include "TfrmNumericPara.h"
#include "TfrmScanFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using namespace ravo;
using namespace dialogtest;

namespace {

// Each test gets a new fixture, so settings changed in one test cannot reach the next. Page comes
// first among the members, so it is built before Numerics and Answers and destroyed after them.
class NumericPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // Page.F without checking it again.
        ASSERT_TRUE(Page.F);
        Page.F->SetData(Numerics.get());
    }
    // The index picks the solved variable: 3 is temperature and 4 is relative humidity, the two
    // rows of the extended table. 5 is switched by rows 9 to 11 of the basic table, and 0 to 2 are
    // the air flow variables.
    TVarProperty &var(int i) { return *Numerics->Variables[static_cast<std::size_t>(i)]; }
    // Hands the same object to the page again. Tests that write to Numerics directly call this so
    // that the controls are filled, and out-of-range values corrected, from what was just stored.
    void refill() { Page.F->SetData(Numerics.get()); }

    TPage<TfrmNumericPara> Page{"TNumericPropertyDialog"};
    IPtr<TNumericProperty> Numerics{MakeObj<TNumericProperty>()};
    TAnswers Answers;
};

} // namespace

// Builds its own page instead of using the fixture, because the defaults under test are those a
// new project carries in its numeric properties.
TEST(NumericParaPage, NewProjectShowsBetterAndSoftAndOtherDataIsRefused)
{
    TPage<TfrmNumericPara> page("TNumericPropertyDialog");
    ASSERT_TRUE(page.F);
    IPtr<TData> project(MakeObj<TData>());
    page.F->SetData(project->GetNumericProperties());
    EXPECT_EQ(page.F->ComboBox1->currentText(), "Better");
    EXPECT_EQ(page.F->ComboBox2->currentText(), "Soft");
    EXPECT_EQ(page.F->ComboBox1->toolTip(), "Convergence Crit.: 1E-6");
    EXPECT_EQ(page.F->ComboBox2->toolTip(), "urf(te): 0.8\rurf(fi): 0.3");
    try {
        page.F->SetData(project.get());
        // FAIL records the failure and returns from the test, so it does not end up in the catch
        // block below, which only sees the page's own exception.
        FAIL() << "project data taken as parameters";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Interface not supported; TfrmEasyNumeric.setData");
    }
}

// Choosing a preset writes its values as text into the data. "User Defined" writes nothing, so the
// values of the preset chosen before it stay in force.
TEST_F(NumericPage, PresetsStoreTheirTextsAndUserDefinedKeepsThem)
{
    TfrmNumericPara &f = *Page.F;
    f.ComboBox1->setCurrentText(QStringLiteral("High"));
    EXPECT_EQ(Numerics->ConvergenceCrit, "1e-7");
    f.ComboBox1->setCurrentText(QStringLiteral("Medium"));
    EXPECT_EQ(Numerics->ConvergenceCrit, "5e-5");
    f.ComboBox1->setCurrentText(QStringLiteral("User Defined"));
    // Still the value "Medium" stored. The tooltip checked next quotes the stored text as it
    // stands.
    EXPECT_EQ(Numerics->ConvergenceCrit, "5e-5");
    EXPECT_EQ(f.ComboBox1->toolTip(), "Convergence Crit.: 5e-5");

    f.ComboBox2->setCurrentText(QStringLiteral("Strong"));
    EXPECT_EQ(var(3).URF, "0.6");
    EXPECT_EQ(var(4).URF, "0.2");
    f.ComboBox2->setCurrentText(QStringLiteral("User Defined"));
    EXPECT_EQ(var(3).URF, "0.6");

    // A criterion typed in the table picks its preset; an odd one none.
    f.SetBasicText(3, QStringLiteral("1.0E-7"));
    // The typed "1.0E-7" differs from the preset's own "1e-7" in its digits as well as its case,
    // so the match has to be made on the number and not on the text.
    EXPECT_EQ(f.ComboBox1->currentText(), "High");
    f.SetBasicText(3, QStringLiteral("2e-6"));
    EXPECT_EQ(f.ComboBox1->currentText(), "User Defined");
    // "Strong" left 0.6 and 0.2. After this line the pair is 0.8 and 0.2, which is not "Soft";
    // only the next line, with 0.30 counting as 0.3, completes the 0.8 and 0.3 that the preset
    // needs.
    f.SetExtendedText(1, 0, QStringLiteral("0.8"));
    f.SetExtendedText(1, 1, QStringLiteral("0.30"));
    EXPECT_EQ(f.ComboBox2->currentText(), "Soft");
}

// The cbE boxes mean "exclude", so a checked box stores false in the matching Has flag. cbHTC and
// cbMTC are not negated: clearing them clears Solve of their variable.
TEST_F(NumericPage, SwitchesWriteTheirNegationAndEnableTheirOptions)
{
    TfrmNumericPara &f = *Page.F;
    EXPECT_TRUE(f.cbHTC->isChecked());
    EXPECT_FALSE(f.cbEHF->isChecked());
    f.cbEHF->setChecked(true);
    EXPECT_FALSE(Numerics->HasHeatOfFusion);
    f.cbEHF->setChecked(false);
    EXPECT_TRUE(Numerics->HasHeatOfFusion);
    f.cbECC->setChecked(true);
    EXPECT_FALSE(Numerics->HasCapillaryConduction);
    EXPECT_EQ(f.BasicCell(1, 6).Text, "exclude");

    // Without the temperature equation both heat options are pointless and get disabled, while
    // cbECC stays enabled because it depends on cbMTC instead.
    f.cbHTC->setChecked(false);
    EXPECT_FALSE(var(3).Solve);
    EXPECT_FALSE(f.cbEHE->isEnabled());
    EXPECT_FALSE(f.cbEHF->isEnabled());
    EXPECT_TRUE(f.cbECC->isEnabled());
    f.cbMTC->setChecked(false);
    EXPECT_FALSE(var(4).Solve);
    EXPECT_FALSE(f.cbECC->isEnabled());

    // Air flow is not offered: off and disabled whatever was stored.
    for (int v = 0; v < 3; ++v)
        var(v).Solve = true;
    // Filling the page also writes to the data: the three Solve flags set to true just above come
    // back as false, and output flag 7 is off as well.
    refill();
    EXPECT_FALSE(f.cbLAC->isChecked());
    EXPECT_FALSE(f.cbLAC->isEnabled());
    EXPECT_FALSE(f.gbFSO->isEnabled());
    EXPECT_FALSE(var(0).Solve);
    EXPECT_FALSE(Numerics->GetOutputFlag(7));
}

// SetData limits the stored values and puts the limited ones back into the data. Here 1 step rises
// to the minimum of 2 and 30 stages fall to the maximum of 10, without any input by the user.
TEST_F(NumericPage, AdaptiveControlValuesAreClampedAndStoredBack)
{
    TfrmNumericPara &f = *Page.F;
    Numerics->ATSCSteps = 1;
    Numerics->ATSCMaxStage = 30;
    Numerics->ATSCEnabled = false;
    refill();
    EXPECT_EQ(f.SESteps->value(), 2);
    EXPECT_EQ(Numerics->ATSCSteps, 2);
    EXPECT_EQ(Numerics->ATSCMaxStage, 10);
    EXPECT_FALSE(f.PATSC->isEnabled());
    // The check box drives both the stored flag and the panel with the two spin boxes, which was
    // disabled while the flag was false.
    f.CBATSC->setChecked(true);
    EXPECT_TRUE(Numerics->ATSCEnabled);
    EXPECT_TRUE(f.PATSC->isEnabled());
    f.SESteps->setValue(7);
    f.SEStages->setValue(3);
    EXPECT_EQ(Numerics->ATSCSteps, 7);
    EXPECT_EQ(Numerics->ATSCMaxStage, 3);
}

TEST_F(NumericPage, GravityLabelsShowTheNormalisedAcceleration)
{
    // X and Y are the components as stored, in text form; LabelX and LabelY are the texts the page
    // should show for them.
    struct Case {
        const char *X, *Y, *LabelX, *LabelY;
    };
    // The vector is scaled to the length 9.81, so only its direction counts. For 3 and 4 the
    // length is 5, giving 3/5 * 9.81 = 5.89 and 4/5 * 9.81 = 7.85. A zero vector has no direction
    // and must give 0.00 twice. Text that is no number counts as 0, so "x" with -2 points straight
    // down.
    const Case cases[] = {
        {"0", "-1", "(0.00 m/s\u00B2)", "(-9.81 m/s\u00B2)"},
        {"0", "0", "(0.00 m/s\u00B2)", "(0.00 m/s\u00B2)"},
        {"3", "4", "(5.89 m/s\u00B2)", "(7.85 m/s\u00B2)"},
        {"x", "-2", "(0.00 m/s\u00B2)", "(-9.81 m/s\u00B2)"},
    };
    for (const Case &c : cases) {
        Numerics->GravityX = QString::fromUtf8(c.X);
        Numerics->GravityY = QString::fromUtf8(c.Y);
        refill();
        // All cases share these two checks, so the inputs are added to the message to tell which
        // case failed.
        EXPECT_EQ(Page.F->Label1->text(), QString::fromUtf8(c.LabelX)) << c.X << " " << c.Y;
        EXPECT_EQ(Page.F->Label9->text(), QString::fromUtf8(c.LabelY)) << c.X << " " << c.Y;
    }
}

TEST_F(NumericPage, PeriodFollowsTheCountSettingAndTheStartDate)
{
    TfrmNumericPara &f = *Page.F;
    EXPECT_FALSE(f.eNTimeStep->isReadOnly());
    // Text typed into the edit goes to the data and shows up in row 1 of the basic table as well,
    // so the two views of the count must agree.
    f.eNTimeStep->setText(QStringLiteral("48"));
    EXPECT_EQ(Numerics->TimestepCount, "48");
    EXPECT_EQ(f.BasicCell(1, 1).Text, "48");

    f.dtpd->setDate(QDate(2024, 10, 1));
    f.dtph->setTime(QTime(6, 30));
    // Date and time come from two separate controls but share one stored value. Decoding it shows
    // that setting the time did not lose the date set before it.
    TDateTimeParts start = DecodeDateTime(Numerics->StartDate);
    EXPECT_EQ(std::make_tuple(start.Year, start.Month, start.Day, start.Hour, start.Minute),
              std::make_tuple(2024, 10, 1, 6, 30));

    // Repeat counts from a file: the sum, the file in brackets, read-only.
    put(Page.Env.Cache + QStringLiteral("dtm.txt"), "2\n3\n");
    Numerics->ConstTimestepCount = false;
    Numerics->TimestepFileCount = QStringLiteral("dtm.txt");
    refill();
    EXPECT_TRUE(f.eNTimeStep->isReadOnly());
    // The edit shows the sum of the repeat counts, 2 + 3 = 5, while the table cell checked next
    // shows only the file name.
    EXPECT_EQ(f.eNTimeStep->text(), "5 (dtm.txt)");
    EXPECT_EQ(f.BasicCell(1, 1).Text, "dtm.txt");
}

// Cells are addressed as column, then row. Column 0 holds the label, column 1 the value and column
// 2 the check mark; a row without a choice to make, such as row 1, has no mark.
TEST_F(NumericPage, ControlParametersShowAndToggleTheirValues)
{
    TfrmNumericPara &f = *Page.F;
    EXPECT_EQ(f.BasicCell(0, 0).Text, "Time Step [s]");
    EXPECT_EQ(f.BasicCell(1, 0).Text, "3600");
    EXPECT_TRUE(f.BasicCell(2, 0).Checked);
    EXPECT_FALSE(f.BasicCell(2, 1).HasMark);
    EXPECT_EQ(f.BasicCell(1, 4).Text, "include (2.5E6 J/kg)");
    EXPECT_EQ(f.BasicCell(1, 5).Text, "include (333E3 J/kg)");
    EXPECT_TRUE(f.BasicCell(1, 4).ReadOnly);
    EXPECT_EQ(f.BasicCell(1, 11).Text, "no");

    // The step from a file: the row shows the file name.
    Numerics->TimestepFile = QStringLiteral("dt.txt");
    // Clearing the mark turns the constant step off, so the value cell changes from the number to
    // the file name. The selection moves to column 1, where that value stands.
    f.ToggleBasic(2, 0);
    EXPECT_FALSE(Numerics->ConstTimestep);
    EXPECT_EQ(f.BasicCell(1, 0).Text, "dt.txt");
    EXPECT_EQ(f.etbBasic->GetSelectedCol(), 1);

    // Row 4 and the box cbEHE on page "Simple" show the same flag. Excluding it in the table must
    // therefore check the box, which is its negation.
    f.ToggleBasic(2, 4);
    EXPECT_FALSE(Numerics->HasHeatOfEvaporation);
    EXPECT_EQ(f.BasicCell(1, 4).Text, "exclude");
    EXPECT_TRUE(f.cbEHE->isChecked());
    f.ToggleBasic(2, 10);
    EXPECT_FALSE(var(5).Solve);
    EXPECT_EQ(f.BasicCell(1, 10).Text, "exclude");

    std::vector<bool> told;
    // The hook is global and captures a local vector by reference, so it is removed right after
    // the toggle, before the vector goes out of scope. The later comparison also proves that it
    // was called exactly once.
    SetRatC2Hook([&](bool v) { told.push_back(v); });
    f.ToggleBasic(2, 11);
    SetRatC2Hook({});
    EXPECT_TRUE(var(5).ADISolver);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(f.BasicCell(1, 11).Text, "yes");

    // Typed values; read-only rows and rows without a mark take nothing.
    f.SetBasicText(2, QStringLiteral("200"));
    f.SetBasicText(7, QStringLiteral("-1.5"));
    f.SetBasicText(8, QStringLiteral("25"));
    f.SetBasicText(9, QStringLiteral("0.9"));
    // Row 4 is read-only and row 2 has no mark, so neither this text nor the toggle after it may
    // have an effect. The checks on HasHeatOfEvaporation and the second one on MaxIt look for
    // that.
    f.SetBasicText(4, QStringLiteral("0"));
    f.ToggleBasic(2, 2);
    EXPECT_EQ(Numerics->MaxIt, "200");
    EXPECT_EQ(Numerics->R0, "-1.5");
    EXPECT_EQ(Numerics->IterMod, 25);
    EXPECT_EQ(var(5).URF, "0.9");
    EXPECT_FALSE(Numerics->HasHeatOfEvaporation);
    EXPECT_EQ(Numerics->MaxIt, "200");
}

// In the extended table the row selects the variable, row 0 being var(3) and row 1 var(4). Column
// 1 holds URF, column 3 SOR, column 5 the Solve mark and column 6 the ADI mark.
TEST_F(NumericPage, SolverSettingsAndResultSelection)
{
    TfrmNumericPara &f = *Page.F;
    EXPECT_EQ(f.ExtendedCell(0, 0).Text, "Temperature");
    EXPECT_EQ(f.ExtendedCell(0, 1).Text, "Rel. Humidity");
    EXPECT_EQ(f.ExtendedCell(1, 0).Text, "0.8");
    EXPECT_EQ(f.ExtendedCell(2, 0).Text, "0.02");
    EXPECT_EQ(f.ExtendedCell(4, 1).Text, "20");
    f.SetExtendedText(3, 1, QStringLiteral("0.25"));
    EXPECT_EQ(var(4).SOR, "0.25");

    // With the ADI solver on, columns 3 and 4 do not apply to this row. They show dashes and
    // refuse input, but the stored SOR stays as it was, so the 0.5 typed below leaves 0.25 in
    // place.
    f.ToggleExtended(6, 1);
    EXPECT_TRUE(var(4).ADISolver);
    for (int col : {3, 4}) {
        EXPECT_EQ(f.ExtendedCell(col, 1).Text, "---");
        EXPECT_TRUE(f.ExtendedCell(col, 1).ReadOnly);
    }
    f.SetExtendedText(3, 1, QStringLiteral("0.5"));
    EXPECT_EQ(var(4).SOR, "0.25");
    f.ToggleExtended(5, 0);
    EXPECT_FALSE(var(3).Solve);
    EXPECT_FALSE(f.cbHTC->isChecked());

    EXPECT_TRUE(f.ResultCell(0).Checked);
    EXPECT_FALSE(f.ResultCell(6).Checked);
    // Flag 6 starts off and flag 0 on, so the two toggles cover both directions.
    f.ToggleResult(6);
    f.ToggleResult(0);
    EXPECT_TRUE(Numerics->GetOutputFlag(6));
    EXPECT_FALSE(Numerics->GetOutputFlag(0));
    // Entry 7 cannot be switched on from here; the toggle leaves its flag false.
    f.ToggleResult(7);
    EXPECT_FALSE(Numerics->GetOutputFlag(7));
}

TEST_F(NumericPage, ClickAndSpaceOnACheckMarkToggleIt)
{
    TfrmNumericPara &f = *Page.F;
    f.show();
    // The click position is computed from the table's geometry, so the window has to be on screen
    // before it is read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const TAuxiliaryData &g = f.etbResult->Geometry();
    // Column index 4 and row index 0 are used below, so too small a geometry must stop the test
    // here instead of reading past the end.
    ASSERT_GE(g.Cols.size(), 5u);
    ASSERT_FALSE(g.Rows.empty());
    const QPoint cell((g.Cols[4].Start + g.Cols[4].End) / 2, (g.Rows[0].Start + g.Rows[0].End) / 2);
    QTest::mouseClick(f.etbResult, Qt::LeftButton, {}, cell);
    EXPECT_TRUE(Numerics->GetOutputFlag(4));
    f.etbResult->setFocus();
    // The space key acts on the selected cell. The click before has selected it and set the flag,
    // so the key must clear the same flag again.
    QTest::keyClick(f.etbResult, Qt::Key_Space);
    EXPECT_FALSE(Numerics->GetOutputFlag(4));
}

TEST_F(NumericPage, LeavingSimpleAsksUnlessTheUserIsExperienced)
{
    TfrmNumericPara &f = *Page.F;
    f.show();
    // Answering No must put the tab back to index 0, and the question may have been asked only
    // once although the index changed twice.
    Answers.Answer = mr::No;
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    ASSERT_EQ(Answers.Texts.size(), 1);
    EXPECT_EQ(Answers.Texts[0], "You are about to change sensitive values.\rContinue?");

    Answers.Answer = mr::Yes;
    // Written to the data without a refill, so the table can show 77 only if the change of page
    // reads the data again.
    Numerics->MaxIt = QStringLiteral("77");
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_EQ(HelpContext(&f), 781);
    // The page change fills the controls again.
    EXPECT_EQ(f.BasicCell(1, 2).Text, "77");

    // Showing the form starts on "Simple" again.
    f.hide();
    f.show();
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(HelpContext(&f), 780);
    Page.Env.Config->SetExperiencedUser(true);
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    // Still the two questions from the No and the Yes above: neither the return to "Simple" on
    // showing nor the change by an experienced user adds one.
    EXPECT_EQ(Answers.Texts.size(), 2);
}

TEST_F(NumericPage, TheTablesShowTheirLabelsInTheFirstColumn)
{
    TfrmNumericPara &f = *Page.F;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentIndex(1);
    // The change of page goes through the question, so this makes sure it was let through before
    // the tables of the second page are examined.
    ASSERT_EQ(f.PageControl1->currentIndex(), 1);
    QApplication::processEvents();

    // What the tables draw, cell by cell: the labels, never row numbers.
    const struct {
        TEditTable *Table;
        int Row;
        const char *Text;
    } labels[] = {
        {f.etbBasic, 0, "Time Step [s]"},     {f.etbBasic, 2, "Maxit [-]"},
        {f.etbBasic, 11, "Rational interpolation in sorption isotherm"},
        {f.etbExtended, 0, "Temperature"},    {f.etbExtended, 1, "Rel. Humidity"},
    };
    for (const auto &label : labels)
        EXPECT_EQ(label.Table->DisplayText(0, label.Row), QString::fromUtf8(label.Text))
            << label.Table->objectName().toStdString() << " row " << label.Row;
    // The result selection starts with the check mark of "W.C.".
    EXPECT_EQ(f.etbResult->DisplayText(0, 0), QString());

    // A click on a label opens no editor there.
    const TAuxiliaryData &g = f.etbBasic->Geometry();
    ASSERT_GE(g.Rows.size(), 3u);
    const QPoint label((g.Cols[0].Start + g.Cols[0].End) / 2, (g.Rows[2].Start + g.Rows[2].End) / 2);
    // The middle of the label cell in row 2. The click may select the row, but the label must stay
    // plain text, so no editor control may exist afterwards.
    QTest::mouseClick(f.etbBasic, Qt::LeftButton, {}, label);
    EXPECT_EQ(f.etbBasic->GetSelectedRow(), 2);
    EXPECT_EQ(f.etbBasic->EditorControl(), nullptr);
    EXPECT_EQ(f.etbBasic->DisplayText(0, 2), "Maxit [-]");
}

TEST_F(NumericPage, PageEnhancedShowsOnlyAfterYes)
{
    TfrmNumericPara &f = *Page.F;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    // Paints of page "Enhanced" and what the page looked like while the
    // question was open (its event loop runs in the answer).
    struct TPaints : QObject {
        // Counts the paint events of the page and of its basic table together, as the one filter
        // is installed on both.
        int Count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++Count;
            // False lets the event go on to the widget, so counting does not keep the page from
            // being drawn.
            return false;
        }
    } paints;
    f.TabSheet2->installEventFilter(&paints);
    f.etbBasic->installEventFilter(&paints);
    // Both start with values the checks would reject, so the test also fails if the question is
    // never asked.
    bool shownDuringQuestion = true;
    int tabDuringQuestion = -1;
    int answer = mr::No;
    // Stands in for the message box. Running the event loop inside it delivers waiting paint
    // events, so a page switched too early would be seen and counted. It reads answer by
    // reference, so the later change to Yes needs no new handler.
    SetMsgDlgProc([&](const QString &, int, std::uint16_t, int) {
        QApplication::processEvents();
        shownDuringQuestion = f.TabSheet2->isVisible();
        tabDuringQuestion = f.PageControl1->currentIndex();
        return answer;
    });

    // A real click on the tab takes the user's route through the tab bar, which setCurrentIndex
    // would skip.
    QTest::mouseClick(f.PageControl1->tabBar(), Qt::LeftButton, {},
                      f.PageControl1->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    EXPECT_FALSE(shownDuringQuestion);
    EXPECT_EQ(tabDuringQuestion, 0);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(f.TabSheet1->isVisible());
    EXPECT_FALSE(f.TabSheet2->isVisible());
    EXPECT_EQ(paints.Count, 0);

    answer = mr::Yes;
    QTest::mouseClick(f.PageControl1->tabBar(), Qt::LeftButton, {},
                      f.PageControl1->tabBar()->tabRect(1).center());
    EXPECT_FALSE(shownDuringQuestion);
    EXPECT_EQ(f.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(f.TabSheet2->isVisible());
    EXPECT_FALSE(f.TabSheet1->isVisible());
    EXPECT_EQ(HelpContext(&f), 781);
    // The page paints now (the deadline only guards against a hang).
    for (QDeadlineTimer guard(30000); paints.Count == 0 && !guard.hasExpired();)
        QTest::qWait(10);
    EXPECT_GT(paints.Count, 0);
    // The handler refers to locals of this test and must be gone before they are.
    SetMsgDlgProc({});
}

TEST_F(NumericPage, PickedFilesAreTakenIntoTheCache)
{
    TfrmNumericPara &f = *Page.F;
    const QString outside = Page.Env.Root + QStringLiteral("/outside/");
    QDir().mkpath(outside);
    put(outside + QStringLiteral("meteo.DAT"), "time value\r\n1 20.5\r\n2 21.0\r\n3 -1.5\r\n");
    int asked = 0;
    // Replaces the column dialog. The result is the column number counted from 1, and 0 means
    // cancelled.
    f.ChooseColumn = [&](TScanFile &scan) {
        ++asked;
        EXPECT_EQ(scan.Columns, 2);
        return 2;
    };
    Numerics->ConstTimestep = false;
    f.FileSelected(0, outside + QStringLiteral("meteo.DAT"));
    EXPECT_EQ(asked, 1);
    // The second column without its heading, with plain line feeds in place of CR LF. The name is
    // built from the base name, "_col" and the number, plus ".txt".
    EXPECT_EQ(get(Page.Env.Cache + QStringLiteral("meteo_col2.txt")), "20.5\n21.0\n-1.5\n");
    EXPECT_EQ(f.SelectEditFileEdit1->text(), "meteo_col2.txt");
    EXPECT_EQ(Numerics->TimestepFile, "meteo_col2.txt");

    // A cancelled column question changes nothing.
    f.ChooseColumn = [](TScanFile &) { return 0; };
    f.FileSelected(0, outside + QStringLiteral("meteo.DAT"));
    EXPECT_EQ(Numerics->TimestepFile, "meteo_col2.txt");

    // One column: copied under its name with ".txt", in lower case.
    put(outside + QStringLiteral("Counts.CSV"), "1\n2\n3\n");
    // The chooser function that returns 0 is still set. Had it been asked, the choice would have
    // counted as cancelled, so the stored name shows that a single column raises no question.
    f.FileSelected(1, outside + QStringLiteral("Counts.CSV"));
    EXPECT_EQ(get(Page.Env.Cache + QStringLiteral("counts.txt")), "1\n2\n3\n");
    EXPECT_EQ(Numerics->TimestepFileCount, "counts.txt");

    // No column at all.
    f.FileSelected(1, outside + QStringLiteral("missing.txt"));
    // A file that cannot be found counts as having no column. It leads to a message and not to an
    // exception, and the name taken before stays stored.
    ASSERT_EQ(Answers.Texts.size(), 1);
    EXPECT_EQ(Answers.Texts[0], "File contains less than one Col!");
    EXPECT_EQ(Numerics->TimestepFileCount, "counts.txt");

    // The reader's error clears the chooser and goes on to the caller.
    put(outside + QStringLiteral("words.txt"), "no numbers here\nat all\n");
    EXPECT_THROW(f.FileSelected(1, outside + QStringLiteral("words.txt")), Exception);
    EXPECT_EQ(f.SelectEditFileEdit1->text(), "");
}

TEST_F(NumericPage, EditingAFileWithoutANameStartsAnEmptyOneInTheCache)
{
    TfrmNumericPara &f = *Page.F;
    f.SelectEditFileEdit1->clear();
    // The argument selects the default name: 0 gives "dt.txt" for the step lengths and 1 gives
    // "dtm.txt" for the counts. The name is also put into the chooser and the file is created.
    EXPECT_EQ(f.FileToEdit(0), Page.Env.Cache + QStringLiteral("dt.txt"));
    EXPECT_EQ(f.SelectEditFileEdit1->text(), "dt.txt");
    EXPECT_TRUE(QFileInfo::exists(Page.Env.Cache + QStringLiteral("dt.txt")));
    f.SelectEditFileEdit1->clear();
    EXPECT_EQ(f.FileToEdit(1), Page.Env.Cache + QStringLiteral("dtm.txt"));
    // A file that is there keeps its content.
    put(Page.Env.Cache + QStringLiteral("steps.txt"), "60\n");
    f.SelectEditFileEdit1->setText(QStringLiteral("steps.txt"));
    f.FileToEdit(0);
    EXPECT_EQ(get(Page.Env.Cache + QStringLiteral("steps.txt")), "60\n");
    // Names are picked, not typed.
    f.SelectEditFileEdit1->clear();
    // Key presses must leave the field empty, so a path such as "../x" cannot be entered by
    // typing.
    QTest::keyClicks(f.SelectEditFileEdit1, QStringLiteral("../x"));
    EXPECT_EQ(f.SelectEditFileEdit1->text(), "");
}

TEST_F(NumericPage, TheColumnDialogAsksForTheColumnOfAPickedFile)
{
    TfrmNumericPara &f = *Page.F;
    const QString file = Page.Env.Root + QStringLiteral("/meteo.DAT");
    put(file, "1 10 100\n2 20 200\n");
    // The column dialog as the user meets it: the title of column 3, then OK.
    QTimer answer;
    // seen records that the dialog was answered, and ticks counts the timer calls that found it
    // open and unanswered.
    int seen = 0, ticks = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // The dialog is modal and blocks the test code, so it is handled from a timer started
        // beforehand, whose timeouts are delivered by the dialog's own event loop. The cast gives
        // null while no such dialog is active.
        auto *dialog = qobject_cast<TfrmScanFile *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        if (++ticks > 500) {  // ten seconds: give up rather than hang
            dialog->reject();
            return;
        }
        // Makes room for the third column, as a click outside the visible header would not reach
        // it.
        if (dialog->width() < 600)
            dialog->resize(640, 400);
        QHeaderView *header = dialog->DrawGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
        if (!dialog->isVisible() || header->count() < 3 || header->sectionSize(2) <= 0
            || header->viewport()->width() <= x)
            return;  // not laid out yet: the next tick
        // Counted before the click and OK, so a tick that arrives while these are being handled
        // returns early and does not answer twice.
        ++seen;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        dialog->btnOK->click();
    });
    answer.start(20);
    // A name in the chooser and Enter: the file is taken as if picked.
    f.SelectEditFileEdit1->setText(file);
    // ChooseColumn is not set here, so the real dialog opens. The call returns only once that
    // dialog is closed, which is why the timer can be stopped right after it.
    QTest::keyRelease(f.SelectEditFileEdit1, Qt::Key_Return);
    answer.stop();
    EXPECT_EQ(seen, 1);
    // Section index 2 in the header is column 3 in the file name, and the cached file holds the
    // third value of each line.
    EXPECT_EQ(f.SelectEditFileEdit1->text(), "meteo_col3.txt");
    EXPECT_EQ(get(Page.Env.Cache + QStringLiteral("meteo_col3.txt")), "100\n200\n");
}
