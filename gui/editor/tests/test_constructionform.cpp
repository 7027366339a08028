// The construction editor driven offscreen: keys in the script, drags on the
// view, the page tables and the script files, checked on the construction.
#include "ConstructionEditorFixture.h"
#include "ConstructionTables.h"
#include "GlobalTexts.h"
#include "ShellTestSupport.h"
#include "TCFDOuterFace.h"
#include "TEdge.h"
#include "MessageRecorder.h"
#include "TfrmInnerSurfProp.h"
#include "TfrmOuterface.h"
#include "TfrmSelCreIntf.h"
#include "TMaterial2D.h"
#include "TSource.h"
#include "TSourceEditor.h"
#include "TSpinValueEdit.h"
#include "TfrmPageSetup.h"
#include "NumberFormat.h"
#include "TRavoEdit.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QAbstractButton>
#include <QCheckBox>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace ravo;
using namespace ravotest;

namespace {

// The numbers before r are width, height, x and y, so this is a rectangle named a from (0, 0) to
// (20, 10) in millimetres. The mouse tests below take their points from these corners.
constexpr char kRect[] = "20 mm 10 mm 0 mm 0 mm (a) r stroke";

// Comparing bounding boxes keeps the checks independent of the point at which a polygon starts and
// of its direction.
TFRect boundsOf(TOrthoPoly &poly) { return BoundingBox(poly.Points); }

} // namespace

TEST_F(ConstructionEditor, TheModuleShowsTheProjectsConstruction)
{
    Open(kRect);
    EXPECT_EQ(Form->Page(), 0);
    EXPECT_TRUE(Form->ScriptEdit()->isVisibleTo(Form));
    EXPECT_FALSE(Form->Table()->isVisibleTo(Form));
    // The form edits the project's document: the path belongs to the project.
    EXPECT_EQ(&Form->Document(), &Project->Document);
    ASSERT_EQ(Path().GetPolyCount(), 1);
    EXPECT_EQ(Form->StatusPanel()->text(), GT().SReady);
    EXPECT_FLOAT_EQ(Box()->Scale(), 4);
    // The script ends without an empty line.
    EXPECT_TRUE(Script().endsWith(kRect));
}

// The Ctrl modifier tells the two uses of the key apart. The polygon count is the sign of a run:
// it stays 0 while text is only typed and becomes 1 after the plain Enter.
TEST_F(ConstructionEditor, EnterRunsTheScriptCtrlEnterOnlyBreaksTheLine)
{
    Open("");
    ASSERT_EQ(Path().GetPolyCount(), 0);
    Form->ScriptEdit()->setFocus();
    Form->ScriptEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(Form->ScriptEdit(), kRect);
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Enter: a new line, no run.
    EXPECT_EQ(Path().GetPolyCount(), 0);
    // The editor's plain text has \n between lines, whereas the document's script has \r\n, hence
    // the different endings compared in this test.
    EXPECT_TRUE(Script().endsWith(QString(kRect) + "\n"));
    const QString before = Script();
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Return);
    // Enter: no line break, the script runs.
    EXPECT_EQ(Script(), before);
    ASSERT_EQ(Path().GetPolyCount(), 1);
    // FRect takes left, top, right and bottom, and y grows upwards: a height of 10 from y = 0
    // gives a top of 10 and a bottom of 0.
    EXPECT_EQ(boundsOf(*Path().GetPoly(0)), FRect(0, 10, 20, 0));
    EXPECT_EQ(Form->StatusPanel()->text(), GT().SReady);
    EXPECT_EQ(Form->Status().Level(), 0);
    // The project's script follows the editor.
    EXPECT_TRUE(Project->Document.Script.endsWith(QString(kRect) + "\r\n"));
}

// Typed text lives in the editor until something takes it over. Two such moments are covered:
// TakeEdits, which stores the text and runs it, and SetData with another page.
TEST_F(ConstructionEditor, TextTypedWithoutEnterIsTakenBeforeASaveAndOnAnotherPage)
{
    Open("");
    const auto type = [this](const QString &line) {
        Form->ScriptEdit()->setFocus();
        Form->ScriptEdit()->moveCursor(QTextCursor::End);
        QTest::keyClick(Form->ScriptEdit(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(Form->ScriptEdit(), line);
    };
    type(kRect);
    EXPECT_EQ(Path().GetPolyCount(), 0);
    EXPECT_FALSE(Project->Document.Script.contains(kRect));
    // What saves the construction takes the editor's text first.
    Project->Document.TakeEdits();
    ASSERT_EQ(Path().GetPolyCount(), 1);
    EXPECT_TRUE(Project->Document.Script.endsWith(kRect));
    // Another page shows the construction of the text typed.
    type("20 mm 10 mm 20 mm 0 mm (b) r stroke");
    Project->Page = vm::Materials;
    // SetData gets the same project again. Were the editor refilled from the document before its
    // own text was taken, rectangle b would be lost.
    Form->SetData(Project.get());
    EXPECT_EQ(Path().GetPolyCount(), 2);
    EXPECT_TRUE(Script().endsWith("(b) r stroke"));
}

// One number is left out, so r finds three where it needs four and the interpreter reports an
// error, which is level 2 on the status line.
TEST_F(ConstructionEditor, AnErrorInTheScriptIsShownInRed)
{
    Open("20 mm 10 mm 0 mm (a) r stroke");
    EXPECT_EQ(Form->Status().Level(), 2);
    EXPECT_NE(Form->StatusPanel()->text(), GT().SReady);
    EXPECT_EQ(Form->StatusPanel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Form->StatusPanel()->font().bold());
}

// Position 5 from the start of "20.55" is right behind the second decimal, so a 7 there would make
// 20.557. At position 1 the same key lengthens the whole part, 20.55 to 270.55, and is accepted
// without another beep.
TEST_F(ConstructionEditor, AThirdDecimalIsRefusedWithABeep)
{
    Open("20.55 mm 10 mm 0 mm 0 mm (a) r stroke");
    const QString before = Script();
    QTextCursor cursor = Form->ScriptEdit()->textCursor();
    cursor.setPosition(static_cast<int>(before.indexOf("20.55")) + 5);
    Form->ScriptEdit()->setTextCursor(cursor);
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_7);
    EXPECT_EQ(Script(), before);
    EXPECT_EQ(Beeps, 1);
    // In front of the point the digit goes in.
    cursor.setPosition(static_cast<int>(before.indexOf("20.55")) + 1);
    Form->ScriptEdit()->setTextCursor(cursor);
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_7);
    EXPECT_TRUE(Script().contains("270.55 mm"));
    EXPECT_EQ(Beeps, 1);
}

// Tab is a command here and not a character: it moves the selection from value to value and skips
// everything before FirstTabPosition. Shift+Tab goes back.
TEST_F(ConstructionEditor, TabSelectsTheNextValueAfterTheHeader)
{
    // A comment that carries the first value past position 250.
    const QString padding = "%" + QString(130, u'-');
    Open("");
    Form->ScriptEdit()->moveCursor(QTextCursor::End);
    // Without polygons Tab does nothing and inserts nothing.
    const QString empty = Script();
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Tab);
    EXPECT_EQ(Script(), empty);

    Open(padding + "\r\n" + kRect);
    // The padding has to be long enough for the header in use; with the first value before the
    // limit, Tab would select another one and the checks below would say nothing.
    ASSERT_GT(Script().indexOf(kRect), FirstTabPosition);
    Form->ScriptEdit()->moveCursor(QTextCursor::Start);
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Tab);
    const int at = static_cast<int>(Script().indexOf(kRect));
    EXPECT_EQ(Form->ScriptEdit()->textCursor().selectionStart(), at);
    EXPECT_EQ(Form->ScriptEdit()->textCursor().selectedText(), QString("20"));
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Tab);
    EXPECT_EQ(Form->ScriptEdit()->textCursor().selectedText(), QString("10"));
    QTest::keyClick(Form->ScriptEdit(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Form->ScriptEdit()->textCursor().selectedText(), QString("20"));
    EXPECT_FALSE(Script().contains(u'\t'));
}

// The drag becomes text, and running the script makes the polygon. From (0, 0) to (20, 10) the
// width is 20 and the height 10, and the lower left corner gives the last two numbers; r1 is the
// first free name.
TEST_F(ConstructionEditor, ADragOnAnEmptyConstructionAddsRectangleR1)
{
    Open("");
    Drag(0, 0, 20, 10);
    EXPECT_TRUE(Script().endsWith("20 mm 10 mm 0 mm 0 mm (r1) r stroke")) << Script().toStdString();
    // The status line shows the mouse's model coordinates.
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    20,    10)"));
    ASSERT_EQ(Path().GetPolyCount(), 1);
    EXPECT_EQ(Path().GetPoly(0)->ID, QString("r1"));
    EXPECT_EQ(boundsOf(*Path().GetPoly(0)), FRect(0, 10, 20, 0));
    EXPECT_FALSE(Form->RubberBandShown());
    // A click without extent only beeps.
    Open("");
    // Press and release at the same point give width and height 0. Beeps being 1 afterwards also
    // shows that the first drag did not beep.
    Drag(5, 5, 5, 5);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Path().GetPolyCount(), 0);
}

// The rounded numbers decide, not the drawn ones. The script stays as it was, so no line without
// area waits there for the next run.
TEST_F(ConstructionEditor, ARectangleWhoseLineWouldHaveNoAreaOnlyBeeps)
{
    // One pixel high: a quarter millimetre, written with no decimals as 0.
    Open("");
    const QString before = Script();
    Drag(0, 0, 20, 0.25);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Script(), before);
    EXPECT_EQ(Path().GetPolyCount(), 0);
}

// The two rectangles give the edge coordinates 0, 10 and 20 in x and 0 and 10 in y. A new
// rectangle has to start near one of them; it then takes the lowest number that no polygon's name
// uses.
TEST_F(ConstructionEditor, RectanglesStartOnlyAtEdgeCoordinatesAndTakeTheFreeName)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r3) r stroke");
    ASSERT_EQ(Path().GetPolyCount(), 2);
    const QString before = Script();
    // Away from every edge coordinate nothing is drawn.
    Drag(40, 40, 60, 60);
    EXPECT_EQ(Script(), before);
    EXPECT_EQ(Path().GetPolyCount(), 2);
    // From the outer corner (snapped from nearby) the next name is r2.
    Drag(20.2, 9.9, 30, 0);
    // The start (20.2, 9.9) is taken as (20, 10). From there to (30, 0) the rectangle is 10 wide
    // and 10 high, with its lower left corner at (20, 0).
    EXPECT_TRUE(Script().endsWith("10 mm 10 mm 20 mm 0 mm (r2) r stroke")) << Script().toStdString();
    EXPECT_EQ(Path().GetPolyCount(), 3);
}

// The drag starts on the corner (20, 10), where a start is allowed, and runs into the rectangle.
// The refusal therefore comes from the overlap and not from the starting point.
TEST_F(ConstructionEditor, ARectangleOverAPolygonIsRefusedWithAWarning)
{
    Open("20 mm 10 mm 0 mm 0 mm (r1) r stroke");
    const QString before = Script();
    Drag(20, 10, 5, 5);
    EXPECT_EQ(Script(), before);
    EXPECT_EQ(Path().GetPolyCount(), 1);
    EXPECT_EQ(Form->Status().Level(), 1);
    EXPECT_FALSE(Form->StatusPanel()->text().isEmpty());
    EXPECT_EQ(Form->StatusPanel()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(ConstructionEditor, ScriptFilesSaveAndLoadWithTheCreatorCheck)
{
    Open(kRect);
    const QString file = Env.Root + "/wall.ps";
    Form->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("%!PS-Adobe-2.0"));
    EXPECT_TRUE(bytes.trimmed().endsWith("showpage"));

    // A foreign file: No keeps the script and runs it again.
    const QString foreign = Env.Root + "/foreign.ps";
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%!PS\n%%Creator: Other CAD\n5 mm 5 mm 0 mm 0 mm (x) r stroke\nshowpage\n");
    f.close();
    // The current script, edited but not yet run.
    Form->ScriptEdit()->setPlainText(Script() + "\n7 mm 7 mm 30 mm 0 mm (b) r stroke");
    const QString before = Script();
    // Setting the text runs nothing: the construction still has one polygon, so a second one after
    // the load proves that the edited script was run.
    ASSERT_EQ(Path().GetPolyCount(), 1);
    QString question;
    // The answer has to be arranged before LoadFromFile, which does not return while the question
    // is open. The button is found by its role, so the wording does not matter.
    shelltest::whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        question = box->text();
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::NoRole)
                button->click();
    });
    Form->LoadFromFile(foreign);
    EXPECT_TRUE(question.contains("foreign.ps")) << question.toStdString();
    EXPECT_EQ(Script(), before);
    ASSERT_EQ(Path().GetPolyCount(), 2);
    EXPECT_EQ(Path().GetPoly(1)->ID, QString("b"));

    // Our own file is taken without a question.
    Form->ScriptEdit()->setPlainText("");
    // No answer is arranged this time, so a question here would leave the test waiting. The editor
    // was cleared before, which makes sure that the text comes from the file.
    Form->LoadFromFile(file);
    EXPECT_TRUE(Script().endsWith(kRect));
    EXPECT_EQ(Path().GetPolyCount(), 1);
}

TEST_F(ConstructionEditor, ALanguageChangeTranslatesTheScriptsHeaderAndKeepsItsLines)
{
    Open(kRect);
    ASSERT_TRUE(Script().contains("Macro for dimension mm"));
    const QString dir = shelltest::tempDir("language");
    // Three steps make up a change of language, and their order matters: the dictionary is loaded,
    // the global texts are translated from it, and the form then renews its own texts.
    const auto switchTo = [&](const QByteArray &dictionary) {
        shelltest::loadDictionary(dir, dictionary);
        TranslateStringTable();
        Form->TranslateTexts();
    };
    switchTo("Macro for dimension mm\tMakro fuer Mass mm\nMacro for dimension cm\tMakro fuer Mass cm\n");
    EXPECT_TRUE(Script().contains("Makro fuer Mass mm"));
    EXPECT_TRUE(Script().contains("Makro fuer Mass cm"));
    EXPECT_FALSE(Script().contains("Macro for dimension"));
    EXPECT_TRUE(Script().endsWith(kRect)) << Script().toStdString();

    // Another language replaces the comments shown, whichever they were.
    switchTo("Macro for dimension mm\tMacro pour mm\n");
    EXPECT_TRUE(Script().contains("Macro pour mm"));
    // The second dictionary has no entry for the cm comment, so the English text returns; the
    // earlier translation must not stay.
    EXPECT_TRUE(Script().contains("Macro for dimension cm"));
    EXPECT_FALSE(Script().contains("Makro"));
    EXPECT_TRUE(Script().endsWith(kRect)) << Script().toStdString();

    // The dictionary and the global texts outlive this test, so both are put back for the tests
    // that follow.
    shelltest::loadDictionary(dir, "");
    ResetGlobalTexts();

    // The element totals stand 4 pixels right of their axis labels.
    Form->SetPage(vm::Grid);
    QApplication::processEvents();
    for (const char *name : {"LTotalX", "LTotalY"}) {
        auto *total = Form->findChild<QLabel *>(name);
        auto *axis = Form->findChild<QLabel *>(QString(name) + "Axis");
        ASSERT_TRUE(total && axis) << name;
        EXPECT_EQ(total->x(), axis->x() + axis->width() + 4) << name;
    }
}

// The divider's position is stored as the height of the lower pane, which holds the script editor.
// It is read when the form is shown and written when the splitter moves.
TEST_F(ConstructionEditor, TheDividerIsKeptInTheSettings)
{
    Open(kRect);
    QWidget *lower = Form->ScriptEdit()->parentWidget();
    Env.Config->SetOption("TfrmConstruction", "Divider", 150);
    Form->hide();
    Form->show();
    EXPECT_EQ(lower->height(), 150);
    auto *splitter = qobject_cast<QSplitter *>(lower->parentWidget());
    ASSERT_NE(splitter, nullptr);
    splitter->setSizes({splitter->height() - 200, 200 - splitter->handleWidth()});
    // setSizes does not emit splitterMoved, which Qt sends for a user's drag, so the test emits
    // it.
    emit splitter->splitterMoved(100, 1);
    EXPECT_EQ(Env.Config->GetOption("TfrmConstruction", "Divider", 0), lower->height());
    // Shows that the pane really changed; with the height still 150, the comparison above would
    // hold without anything having been written.
    EXPECT_NE(lower->height(), 150);
}

// Two ways of changing scale and origin are tried, the dialog from the view's menu and a direct
// call. Each has to reach the project as well as the view.
TEST_F(ConstructionEditor, ThePageSetupGoesToTheProject)
{
    Open(kRect);
    // The view's menu shows the dialog with the view's scale and origin.
    float shownScale = 0;
    shelltest::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmPageSetup *>(w);
        ASSERT_NE(dialog, nullptr);
        shownScale = static_cast<float>(dialog->sveScale()->Value());
        dialog->sveScale()->SetValue(3);
        dialog->seOriginX()->SetValue(6);
        dialog->seOriginY()->SetValue(8);
        dialog->accept();
    });
    ASSERT_NE(Box()->PopupMenu(), nullptr);
    Box()->PopupMenu()->actions().front()->trigger();
    EXPECT_FLOAT_EQ(shownScale, 4);
    EXPECT_FLOAT_EQ(Project->Scale, 3);
    EXPECT_FLOAT_EQ(Project->OriginX, 6);
    EXPECT_FLOAT_EQ(Project->OriginY, 8);
    EXPECT_FLOAT_EQ(Box()->Scale(), 3);

    Form->SetViewScaleAndOrigin(2, 5, 7);
    EXPECT_FLOAT_EQ(Project->Scale, 2);
    EXPECT_FLOAT_EQ(Project->OriginX, 5);
    EXPECT_FLOAT_EQ(Project->OriginY, 7);
    EXPECT_FLOAT_EQ(Box()->Scale(), 2);
}

namespace {

// The mode entries of the grid menu: x or y, then Fine, Medium, Coarse,
// Manual; the menu's state as shown.
QAction *modeAction(TfrmConstruction *form, bool x, std::uint8_t mode)
{
    QMenu *menu = form->GridModeMenu();
    // The menu renews its checked and enabled entries in aboutToShow. It is not really opened
    // here, so the signal is emitted by hand.
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()[x ? 0 : 1]->menu()->actions())
        if (action->data().toInt() == mode)
            return action;
    return nullptr;
}

} // namespace

// The table lists the half-layers of x first and those of y after them, and writes each accepted
// edit to the grid. Counts can be edited in Manual mode, while widths stay fixed. A refused edit
// has to leave the grid as it was.
TEST_F(ConstructionEditor, GridCellsRefuseEmptyTextsAndStoreAtLeastOneElement)
{
    Open(kRect, vm::Grid);
    EXPECT_TRUE(Form->GridLimitsPanel()->isVisibleTo(Form));
    TConstructionTableModel *table = Form->TableModel();
    IGrid1D &x = *Path().Grid->XGrid;
    // The 20 mm span is one layer, split into two half-layers, each with a row of its own.
    ASSERT_EQ(x.GetLayerCount(), 2);
    ASSERT_EQ(table->rowCount(), 2 + Path().Grid->YGrid->GetLayerCount());
    // Preset modes do not let the counts be edited.
    EXPECT_FALSE(table->flags(table->index(0, gridcol::Elements)) & Qt::ItemIsEditable);
    modeAction(Form, true, gm::Manual)->trigger();
    ASSERT_EQ(x.GetMode(), gm::Manual);
    ASSERT_TRUE(table->flags(table->index(0, gridcol::Elements)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table->flags(table->index(0, gridcol::Width)) & Qt::ItemIsEditable);

    const int before = x.GetElements(0);
    // An empty text is refused: setData returns false and the count keeps its value. The text 0
    // further down is a number and is accepted, but raised to 1.
    EXPECT_FALSE(table->setData(table->index(0, gridcol::Elements), QString(), Qt::EditRole));
    EXPECT_EQ(Form->StatusPanel()->text(), GT().SInvalidValue);
    EXPECT_EQ(Form->StatusPanel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(x.GetElements(0), before);

    EXPECT_TRUE(table->setData(table->index(0, gridcol::Elements), "0", Qt::EditRole));
    EXPECT_EQ(x.GetElements(0), 1);
    EXPECT_EQ(table->data(table->index(0, gridcol::Elements), Qt::DisplayRole).toString(), QString("1"));
    EXPECT_NE(Form->StatusPanel()->text(), GT().SInvalidValue);
    EXPECT_TRUE(table->setData(table->index(1, gridcol::Expansion), "1.2", Qt::EditRole));
    EXPECT_EQ(x.GetExpansionText(1), QString("1.2"));

    // The in-place edits are typed: whole numbers for the counts, numbers
    // for the expansion factors.
    const auto openEditor = [&](int row, int column, const char *name) {
        // Opens the cell's editor and finds it by object name, since the view makes the widget
        // itself. Null means that no editor of that name opened.
        const QModelIndex cell = table->index(row, column);
        Form->Table()->setCurrentIndex(cell);
        Form->Table()->edit(cell);
        return Form->Table()->findChild<TRavoEdit *>(name);
    };
    TRavoEdit *countEdit = openEditor(0, gridcol::Elements, "Edit2");
    ASSERT_NE(countEdit, nullptr);
    EXPECT_EQ(countEdit->EditType(), etInteger);
    countEdit->selectAll();
    // An integer edit drops the point, so ".3" arrives as 3.
    QTest::keyClicks(countEdit, ".3");
    EXPECT_EQ(countEdit->text(), QString("3"));
    QTest::keyClick(countEdit, Qt::Key_Return);
    QApplication::processEvents();  // the view commits the edit queued
    EXPECT_EQ(x.GetElements(0), 3) << Form->StatusPanel()->text().toStdString();
    TRavoEdit *factorEdit = openEditor(1, gridcol::Expansion, "Edit1");
    ASSERT_NE(factorEdit, nullptr);
    EXPECT_EQ(factorEdit->EditType(), etFloat);
}

// The labels are compared with the grid's own totals after each kind of change: a count, a limit,
// a mode and a new construction. A label that misses one of them would keep an old number.
TEST_F(ConstructionEditor, TheElementTotalsFollowEveryEditOfTheGrid)
{
    Open(kRect, vm::Grid);
    auto *totalX = Form->findChild<QLabel *>("LTotalX");
    auto *totalY = Form->findChild<QLabel *>("LTotalY");
    ASSERT_TRUE(totalX && totalY);
    const auto totalsShown = [&] {
        return totalX->text() == QString::number(Path().Grid->XGrid->GetTotalElements()) &&
               totalY->text() == QString::number(Path().Grid->YGrid->GetTotalElements());
    };
    EXPECT_TRUE(totalsShown());
    const int before = totalX->text().toInt();

    // A count typed into a grid cell.
    modeAction(Form, true, gm::Manual)->trigger();
    TConstructionTableModel *table = Form->TableModel();
    IGrid1D &x = *Path().Grid->XGrid;
    const QModelIndex count = table->index(0, gridcol::Elements);
    ASSERT_TRUE(table->setData(count, QString::number(x.GetElements(0) + 4), Qt::EditRole));
    EXPECT_EQ(totalX->text().toInt(), before + 4);
    EXPECT_TRUE(totalsShown());

    // Limits and a preset mode.
    Form->MaxYEdit()->setText("40");
    EXPECT_TRUE(totalsShown());
    modeAction(Form, false, gm::Coarse)->trigger();
    EXPECT_TRUE(totalsShown());

    // A wider construction drawn on the geometry page: the grid page shows
    // the totals of its grid.
    Open(QString(kRect) + "\r\n10 mm 10 mm 20 mm 0 mm (b) r stroke", vm::Geometry);
    Form->SetPage(vm::Grid);
    ASSERT_EQ(Path().GetPolyCount(), 2);
    // The x boundaries are now 0, 20 and 30, which makes two layers and so four half-layers.
    EXPECT_EQ(Path().Grid->XGrid->GetLayerCount(), 4);
    EXPECT_TRUE(totalsShown());
    EXPECT_NE(totalX->text().toInt(), before + 4);
}

TEST_F(ConstructionEditor, GridLimitsAndModes)
{
    Open(kRect, vm::Grid);
    // A maximum above 5000 is shown and stored as 5000.
    Form->MaxXEdit()->setText("6000");
    EXPECT_EQ(Form->MaxXEdit()->text(), QString("5000"));
    EXPECT_EQ(Path().Grid->XGrid->GetMaxElements(), 5000);
    // A minimum below 1 becomes 1.
    Form->MinYEdit()->setText("0");
    EXPECT_EQ(Form->MinYEdit()->text(), QString("1"));
    EXPECT_EQ(Path().Grid->YGrid->GetMinElements(), 1);

    // A preset that drops a half-layer leaves no manual grid to edit.
    EXPECT_TRUE(modeAction(Form, true, gm::Manual)->isEnabled());
    // Half-layer 0 gets no width and no elements from now on. The grid notices when the next
    // preset runs the generator, and the layer count of x falls from 2 to 1.
    Generator->Drop = 0;
    modeAction(Form, true, gm::Fine)->trigger();
    EXPECT_EQ(Path().Grid->XGrid->GetMode(), gm::Fine);
    EXPECT_EQ(Path().Grid->XGrid->GetLayerCount(), 1);
    EXPECT_FALSE(Path().Grid->XGrid->IsComplete());
    EXPECT_TRUE(modeAction(Form, true, gm::Fine)->isChecked());
    EXPECT_FALSE(modeAction(Form, true, gm::Manual)->isEnabled());
    EXPECT_TRUE(modeAction(Form, false, gm::Manual)->isEnabled());
    EXPECT_EQ(Form->TableModel()->rowCount(),
              Path().Grid->XGrid->GetLayerCount() + Path().Grid->YGrid->GetLayerCount());
}

// With no generator to compute a preset, a new grid starts in Manual mode with elements of its own
// and keeps a note of the reason, which the status line shows until a mode is chosen.
TEST_F(ConstructionEditor, TheGridPageSaysWhyANewConstructionIsManual)
{
    // A new construction while no grid generator can be reached.
    SetGridGenerator(nullptr);
    // The project from SetUp was made while a generator was installed, so a new one is made after
    // the generator is taken away.
    Project = IPtr<TFakeProject>(MakeObj<TFakeProject>());
    Open(kRect, vm::Grid);
    EXPECT_TRUE(modeAction(Form, true, gm::Manual)->isChecked());
    EXPECT_TRUE(modeAction(Form, false, gm::Manual)->isChecked());
    EXPECT_TRUE(Form->StatusPanel()->text().contains(QStringLiteral("no grid generator is installed")))
        << Form->StatusPanel()->text().toStdString();
    EXPECT_GT(Path().Grid->XGrid->GetTotalElements(), 0);
    EXPECT_TRUE(Form->TableModel()->flags(Form->TableModel()->index(0, gridcol::Elements)) & Qt::ItemIsEditable);

    // A preset chosen all the same says what to do instead.
    modeAction(Form, true, gm::Medium)->trigger();
    EXPECT_TRUE(Form->StatusPanel()->text().contains(QStringLiteral("Switch the grid to the Manual mode")))
        << Form->StatusPanel()->text().toStdString();
    EXPECT_EQ(Path().Grid->StartNote, QString());
}

// Rows of y follow those of x in the table, so the first y row has the index xRows and selects y
// half-layer 0. Pixels of the grabbed view then show which lines are drawn as selected.
TEST_F(ConstructionEditor, TheFirstYRowIsDrawnInTheSelectionColour)
{
    Open(kRect, vm::Grid);
    const int xRows = Path().Grid->XGrid->GetLayerCount();
    // Four elements of 1.25 mm (5 pixels) in the first y half-layer, two in
    // the next one and in the first x half-layer.
    modeAction(Form, false, gm::Manual)->trigger();
    modeAction(Form, true, gm::Manual)->trigger();
    TConstructionTableModel *table = Form->TableModel();
    ASSERT_TRUE(table->setData(table->index(0, gridcol::Elements), "2", Qt::EditRole));
    ASSERT_TRUE(table->setData(table->index(xRows, gridcol::Elements), "4", Qt::EditRole));
    ASSERT_TRUE(table->setData(table->index(xRows + 1, gridcol::Elements), "2", Qt::EditRole));
    Form->Table()->setCurrentIndex(table->index(xRows, gridcol::ID));
    EXPECT_EQ(Path().Grid->SelectedY, 0);
    EXPECT_EQ(Path().Grid->SelectedX, -1);

    IGrid1D &y = *Path().Grid->YGrid;
    const int elements = y.GetElements(0);
    ASSERT_EQ(elements, 4);
    const QImage picture = Box()->grab().toImage();
    const QColor selected = ToQColor(Env.Config->GetGridSelectedColor());
    // The colour of the horizontal line at height h, half-way between the
    // first two vertical grid lines.
    const double x = (Path().Grid->XGrid->GetNode(0) + Path().Grid->XGrid->GetNode(1)) / 2;
    // Looks at the computed pixel and at its neighbours above and below, since rounding may put
    // the line one pixel off. If neither colour is found, the result is an invalid QColor, which
    // fails the comparisons below.
    const auto lineColour = [&](double h) {
        const QPoint p = Pixel(x, h);
        for (int dy : {0, -1, 1}) {
            const QColor c = picture.pixelColor(p.x(), p.y() + dy);
            if (c == selected || c == QColor(0x80, 0x80, 0x80))
                return c;
        }
        return QColor();
    };
    // The first half-layer's first line takes the selection colour too.
    for (int k = 0; k < elements; ++k)
        EXPECT_EQ(lineColour(y.GetNode(k)), selected) << "line " << k;
    // With elements of 1.25 mm, the lines at 0, 1.25, 2.5 and 3.75 are selected, and the one at 5
    // starts the next half-layer and is grey.
    EXPECT_EQ(lineColour(y.GetNode(elements)), QColor(0x80, 0x80, 0x80));
}

// Both sources are 5 by 5 mm; b is moved to x = 10, so the point (12, 2) lies in b and not in the
// first source. The dialog is cancelled, because the test asks which source was opened and not
// what was edited.
TEST_F(ConstructionEditor, AClickOnASourceSelectsItsRowAndOpensItsEditor)
{
    Open(kRect, vm::Sources);
    TSourceList &sources = *Path().Sources;
    sources.Add(sk::Heat);
    TSource *b = sources.Add(sk::Moisture);
    for (TSource *s : {sources.GetSource(0), b}) {
        s->SetWidth("5");
        s->SetHeight("5");
    }
    b->SetXPos("10");
    Form->TableModel()->Reload();
    // EditSource is a global hook. It is kept here and put back after the click, so that other
    // tests find it unchanged.
    const TEditSourceProc kept = EditSource;
    InstallSourceEditor();
    TSource *edited = nullptr;
    shelltest::whenModal([&](QWidget *w) {
        auto *editor = qobject_cast<TSourceEditor *>(w);
        ASSERT_NE(editor, nullptr);
        edited = &editor->Source;
        QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
    });
    Enter();
    MoveTo(12, 2);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(12, 2));
    EditSource = kept;
    EXPECT_EQ(edited, b);
    EXPECT_EQ(Form->Table()->currentIndex().row(), 1);
    EXPECT_EQ(sources.GetCount(), 2);
}

// Two heat sources lie side by side. Moving the second to x = 2 would make it span 2 to 7 across
// the first one's 0 to 5, so the old text returns and the message names the source. At x = 12 it
// spans 12 to 17 and is accepted.
TEST_F(ConstructionEditor, ASourceEditThatOverlapsAnotherIsUndone)
{
    Open(kRect, vm::Sources);
    TSourceList &sources = *Path().Sources;
    TSource *a = sources.Add(sk::Heat);
    TSource *b = sources.Add(sk::Heat);
    a->SetWidth("5");
    a->SetHeight("5");
    b->SetXPos("10");
    b->SetWidth("5");
    b->SetHeight("5");
    Form->TableModel()->Reload();
    TConstructionTableModel *table = Form->TableModel();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->data(table->index(1, sourcecol::Type), Qt::DisplayRole).toString(), QString("HeatSource"));
    table->setData(table->index(1, sourcecol::X), "2", Qt::EditRole);
    EXPECT_EQ(b->XPos, QString("10"));
    EXPECT_EQ(Form->Status().Level(), 2);
    EXPECT_TRUE(Form->StatusPanel()->text().contains("Source2")) << Form->StatusPanel()->text().toStdString();
    table->setData(table->index(1, sourcecol::X), "12", Qt::EditRole);
    EXPECT_EQ(b->XPos, QString("12"));
    EXPECT_EQ(table->data(table->index(1, sourcecol::X), Qt::DisplayRole).toString(), QString("12"));
}

namespace {

IPtr<ICFDFace> outerSurface(const QString &name)
{
    IPtr<ICFDOuterFace> made = NewOuterSurface();
    made->SetName(name);
    return IPtr<ICFDFace>(made.get());
}

} // namespace

// A move picks an edge, and a click then asks ChooseOuterSurface for its surface. The hook stands
// in for the dialog, counts the questions and remembers which surface it was offered.
TEST_F(ConstructionEditor, HoveringABoundaryEdgeMarksItAndAClickAssignsTheChosenSurface)
{
    Open(kRect, vm::Surfaces);
    EXPECT_TRUE(Form->Table()->isVisibleTo(Form));
    // The rows follow the order of the boundary edges, so PickedEdge also serves as a row number
    // below.
    EXPECT_EQ(Form->TableModel()->rowCount(), Path().BoundaryEdges.Count());
    const IPtr<ICFDFace> south = outerSurface("South");
    int asked = 0;
    ICFDFace *offered = nullptr;
    Form->ChooseOuterSurface = [&](ICFDFace *current, TFaceList &) {
        ++asked;
        offered = current;
        return south;
    };
    Enter();
    // 10.2 is 0.2 mm off the top edge at y = 10, inside the snap tolerance of 0.625 mm at scale 4.
    MoveTo(12, 10.2);
    ASSERT_GE(Form->PickedEdge(), 0);
    TEdge *edge = Path().BoundaryEdges.Edge(Form->PickedEdge());
    EXPECT_TRUE(edge->Selected);
    EXPECT_DOUBLE_EQ(edge->Line.P1.Y, 10);
    EXPECT_DOUBLE_EQ(edge->Line.P2.Y, 10);
    ICFDFace *former = edge->GetSurface();

    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(12, 10.2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, former);
    EXPECT_EQ(edge->GetSurface(), south.get());
    EXPECT_EQ(Form->TableModel()->data(Form->TableModel()->index(Form->PickedEdge(), surfacecol::Identifier),
                                       Qt::DisplayRole).toString(),
              edge->GetSurfaceName());

    // The Edit button of a row asks for that row's edge.
    const QModelIndex editCell = Form->TableModel()->index(0, surfacecol::Edit);
    QWidget *cell = Form->Table()->indexWidget(editCell);
    ASSERT_NE(cell, nullptr);
    auto *button = cell->findChild<QPushButton *>("BtnEdit");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Form->Table()->horizontalHeader()->sectionSize(surfacecol::Coordinates), 220);
    button->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Path().BoundaryEdges.Edge(0)->GetSurface(), south.get());

    // Away from the edges nothing is picked and a click asks nothing.
    MoveTo(5, 5);
    EXPECT_EQ(Form->PickedEdge(), -1);
    EXPECT_FALSE(edge->Selected);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(5, 5));
    EXPECT_EQ(asked, 2);
}

namespace {

// A mouse move with keys held (QTest moves carry none).
void moveWith(QWidget *box, QPoint pixel, Qt::KeyboardModifiers keys)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pixel), QPointF(box->mapToGlobal(pixel)), Qt::NoButton,
                      Qt::NoButton, keys);
    QApplication::sendEvent(box, &event);
}

} // namespace

// While a snapped pointer stays near its target, moves are held back; the label with the last
// handled position makes that visible. The held moves use QTest::mouseMove, as MoveTo would send
// an extra move first.
TEST_F(ConstructionEditor, ASnappedPointerIsHeldUntilItLeavesTheToleranceOrShiftIsPressed)
{
    // Tolerance at scale 4: 5 / 8 = 0.625 mm.
    Open(kRect);
    Env.Config->SetObjectSnap(true);
    Enter();
    // Geometry page: near the corner both axes snap and the pointer goes
    // back onto the corner while it stays near it.
    MoveTo(20.2, 10.2);
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    20,    10)"));
    QTest::mouseMove(Box(), Pixel(20.4, 10.3));
    EXPECT_EQ(QCursor::pos(), Box()->mapToGlobal(Pixel(20, 10)));
    // Far enough away it is free again.
    MoveTo(22, 12);
    EXPECT_EQ(QCursor::pos(), Box()->mapToGlobal(Pixel(22, 12)));
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    22,    12)"));

    // Outer surfaces page: the snapped y stays while the pointer slides along
    // the picked edge; the coordinates are not renewed meanwhile.
    Form->SetPage(vm::Surfaces);
    // The option is off here, so the snap onto the picked edge does not depend on it.
    Env.Config->SetObjectSnap(false);
    Enter();
    MoveTo(12, 10.2);
    ASSERT_GE(Form->PickedEdge(), 0);
    const int picked = Form->PickedEdge();
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    12,    10)"));
    // 10.4 is still within the tolerance, so the x of 14 does not reach the label. With Shift
    // held, the 15 further down does.
    QTest::mouseMove(Box(), Pixel(14, 10.4));
    EXPECT_EQ(Form->PickedEdge(), picked);
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    12,    10)"));
    // Shift lets go: the move is handled, still snapped onto the edge.
    moveWith(Box(), Pixel(15, 10.4), Qt::ShiftModifier);
    EXPECT_EQ(Form->PickedEdge(), picked);
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    15,    10)"));
    // Beyond the tolerance the edge is no longer picked.
    QTest::mouseMove(Box(), Pixel(15, 12));
    EXPECT_EQ(Form->PickedEdge(), -1);
    EXPECT_EQ(Form->CoordinatesPanel()->text(), QString("(x,y)[mm]: (    15,    12)"));
}

// Widths depend on whether a scroll bar takes room. They are checked first as numbers from the
// model and then on the real table, once with its rows in view and once too low for them.
TEST_F(ConstructionEditor, ColumnsMakeRoomForTheScrollBarAndEditButtonsSitInset)
{
    Open(kRect, vm::Surfaces);
    TConstructionTableModel &model = *Form->TableModel();
    struct WidthCase {
        int page, column, bar, width;
    };
    // Each case has the page, the column, the bar's width and the expected width. A bar of 12
    // pixels makes the Edit column of the surfaces 80 + 12 = 92, while the grid's Width column
    // goes from 82 without the bar to 80 with it.
    const WidthCase cases[] = {
        {vm::Surfaces, surfacecol::Coordinates, 12, 220}, {vm::Surfaces, surfacecol::Edit, 12, 92},
        {vm::Materials, materialcol::XEdit, 12, 80},      {vm::Materials, materialcol::YEdit, 12, 92},
        {vm::Grid, gridcol::ID, 12, 46},                  {vm::Grid, gridcol::Width, 12, 80},
        {vm::Grid, gridcol::Width, 0, 82},                {vm::Sources, sourcecol::Type, 12, 100},
    };
    for (const WidthCase &c : cases) {
        Form->SetPage(c.page);
        EXPECT_EQ(model.ColumnWidth(c.column, c.bar), c.width) << c.page << " " << c.column;
    }

    // A table too low for its rows shows the scroll bar and widens the
    // Edit column by it.
    Form->SetPage(vm::Surfaces);
    QTableView *table = Form->Table();
    QHeaderView *header = table->horizontalHeader();
    // A table high enough for its rows has no scroll bar.
    table->setFixedHeight(header->height() + table->verticalHeader()->length() + 2 * table->frameWidth() + 4);
    QApplication::processEvents();
    ASSERT_EQ(table->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(header->sectionSize(surfacecol::Edit), 80);
    table->setFixedHeight(table->horizontalHeader()->height() + 20);
    QApplication::processEvents();
    ASSERT_GT(table->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(header->sectionSize(surfacecol::Edit), 80 + table->verticalScrollBar()->sizeHint().width());

    QWidget *cell = table->indexWidget(model.index(0, surfacecol::Edit));
    ASSERT_NE(cell, nullptr);
    auto *button = cell->findChild<QPushButton *>("BtnEdit");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), cell->rect().adjusted(4, 2, -4, -2));
}

// The rectangles share the edge from (10, 0) to (10, 10), and cavity edges are laid along such
// inner edges. The property is asked for when one is added; moving and deleting with Alt ask
// nothing, so asked stays 1.
TEST_F(ConstructionEditor, CavityEdgesAreAddedOnInnerEdgesMovedAndDeletedWithAlt)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke", vm::Cavity);
    ASSERT_GT(Path().InnerEdges.Count(), 0);
    const IPtr<ICFDFace> gap = outerSurface("Gap");
    int asked = 0;
    Form->ChooseCavityProperty = [&](ICFDFace *, TFaceList &) {
        ++asked;
        return gap;
    };
    TEdgeList &cavities = Path().CavityEdges;
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(10, 6));
    ASSERT_EQ(cavities.Count(), 1);
    EXPECT_EQ(asked, 1);
    TEdge *cavity = cavities.Edge(0);
    EXPECT_EQ(cavity->GetSurface(), gap.get());
    EXPECT_DOUBLE_EQ(cavity->Line.P1.X, 10);
    EXPECT_EQ(cavity->Line.P2, FPoint(10, 6));
    // The start is read and not assumed, so the test does not rely on which end of the inner edge
    // it is. A start at y = 0 would put the middle at (10, 3).
    const TFPoint start = cavity->Line.P1;

    // Alt on the edge away from its start moves its end.
    const TFPoint middle = FPoint(10, (start.Y + 6) / 2);
    QTest::mouseClick(Box(), Qt::LeftButton, Qt::AltModifier, Pixel(middle.X, middle.Y));
    ASSERT_EQ(cavities.Count(), 1);
    EXPECT_EQ(cavities.Edge(0)->Line.P2, middle);
    // Alt near its start deletes it.
    QTest::mouseClick(Box(), Qt::LeftButton, Qt::AltModifier, Pixel(start.X, start.Y + 0.25));
    EXPECT_EQ(cavities.Count(), 0);
    EXPECT_EQ(asked, 1);
    // Far from every edge nothing is added.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(5, 5));
    EXPECT_EQ(cavities.Count(), 0);
}

namespace {

// Valid is set through the implementing class, hence the cast. A cast to a reference throws for
// another class instead of giving null.
IPtr<IMaterialProperties> validMaterial(const QString &name)
{
    IPtr<IMaterialProperties> m = NewMaterialProperties();
    dynamic_cast<TIMaterial &>(*m).Valid = true;
    m->SetName(name);
    return m;
}

} // namespace

// The point (15, 5) lies in r2, polygon 1. ChooseMaterial gets its choice by reference: it can
// clear X to restrict the assignment, and the material it returns goes to the directions left set.
TEST_F(ConstructionEditor, MaterialsAreAssignedToThePolygonUnderTheMouse)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke", vm::Materials);
    EXPECT_EQ(Form->TableModel()->rowCount(), 2);
    const IPtr<IMaterialProperties> brick = validMaterial("Brick"), wood = validMaterial("Wood");
    std::vector<TfrmConstruction::TMaterialChoice> asked;
    IPtr<IMaterialProperties> answer = brick;
    bool onlyAsked = false;
    Form->ChooseMaterial = [&](TfrmConstruction::TMaterialChoice &choice) {
        asked.push_back(choice);
        if (onlyAsked)
            choice.X = false;
        return answer;
    };
    Enter();
    MoveTo(15, 5);
    EXPECT_EQ(Path().CurrentPolygon, 1);
    // An unassigned polygon: both directions are preset.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(15, 5));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].X);
    EXPECT_TRUE(asked[0].Y);
    TMaterial2D &r2 = *Path().GetPoly(1)->GetMaterial();
    EXPECT_EQ(r2.GetXMaterial(), brick.get());
    EXPECT_EQ(r2.GetYMaterial(), brick.get());
    EXPECT_EQ(Form->TableModel()->data(Form->TableModel()->index(1, materialcol::XMaterial), Qt::DisplayRole)
                  .toString(),
              brick->GetName());
    EXPECT_TRUE(Path().GetPoly(0)->GetMaterial()->GetXMaterial() != brick.get());

    // The Y direction alone: the brick is still used in X and not offered
    // as replaced; the used materials are listed.
    answer = wood;
    onlyAsked = true;
    MoveTo(15, 5);
    QTest::mouseClick(Box(), Qt::RightButton, {}, Pixel(15, 5));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Current, brick.get());
    // The brick is used in both directions but is listed once.
    ASSERT_EQ(asked[1].Materials.size(), 1u);
    EXPECT_EQ(r2.GetXMaterial(), brick.get());
    EXPECT_EQ(r2.GetYMaterial(), wood.get());
    // Replaced in X too: the brick is offered again although no polygon uses it.
    onlyAsked = false;
    MoveTo(15, 5);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(15, 5));
    MoveTo(15, 5);
    // This second click is needed because the third question was asked while X still held the
    // brick. The fourth comes after the brick has lost its last use.
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(15, 5));
    ASSERT_EQ(asked.size(), 4u);
    const auto &offered = asked[3].Materials;
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [&](const IPtr<IMaterialProperties> &m) { return m.get() == brick.get(); }));
}

// At scale 4 a pixel is 0.25 mm, so the drawn corners fall on whole pixels. The tidy texts may
// differ from them, but the grid cells they cover still have to contain the drawn rectangle.
TEST_F(ConstructionEditor, ADrawnSourceGetsTidyCoordinatesInItsGridCells)
{
    Open(kRect, vm::Sources);
    Form->ChooseSourceKind = [] { return sk::Moisture; };
    Drag(2.25, 2.5, 8.5, 6.75);
    ASSERT_EQ(Path().Sources->GetCount(), 1);
    TSource &source = *Path().Sources->GetSource(0);
    EXPECT_EQ(source.GetKind(), sk::Moisture);
    EXPECT_EQ(Form->TableModel()->rowCount(), 1);
    TFRect snapped;
    Path().GetSourceRect(source, snapped);
    // The tidy texts keep the source in the cells of the drawn rectangle.
    for (const QString *text : {&source.XPos, &source.YPos, &source.Width, &source.Height})
        EXPECT_LE(text->section(u'.', 1).size(), 8) << text->toStdString();
    EXPECT_LE(snapped.Left, 2.25);
    EXPECT_GE(snapped.Right, 8.5);
    EXPECT_LE(snapped.Bottom, 2.5);
    EXPECT_GE(snapped.Top, 6.75);
    // The margin of 1e-9 allows for the rounding of decimal texts and of the sum x + w in binary
    // numbers.
    const double x = StrToFloat(source.XPos), w = StrToFloat(source.Width);
    EXPECT_GE(x, snapped.Left - 1e-9);
    EXPECT_LE(x + w, snapped.Right + 1e-9);
    // A rectangle outside every polygon adds nothing.
    Drag(30, 30, 40, 40);
    EXPECT_EQ(Path().Sources->GetCount(), 1);
    // The table's menu deletes the selected row's source.
    Form->Table()->setCurrentIndex(Form->TableModel()->index(0, sourcecol::ID));
    Form->RemoveSelectedSource();
    EXPECT_EQ(Path().Sources->GetCount(), 0);
    EXPECT_EQ(Form->TableModel()->rowCount(), 0);
}

// No database is available, so New ends in a message. The recorder is in place before the dialog
// opens, so the message is counted and does not wait for an answer.
TEST_F(ConstructionEditor, WithoutTheMaterialDatabaseNewSaysSoAndTheListGoesOn)
{
    Open(kRect, vm::Materials);
    TMessageRecorder messages;
    Form->MaterialDatabase.Available = [] { return false; };
    bool enabledAfter = false;
    shelltest::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmSelCreIntf *>(w);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->BtnNew, Qt::LeftButton);
        enabledAfter = dialog->isEnabled();
        QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
    });
    Enter();
    MoveTo(5, 5);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(5, 5));
    EXPECT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(enabledAfter);
    EXPECT_FALSE(Path().GetPoly(0)->GetMaterial()->IsAssigned());
}

// The database answers later, through the callback given to Select. The test keeps that callback
// in pending and calls it itself, which lets it look at the dialog both while it is disabled and
// after it is usable again.
TEST_F(ConstructionEditor, ANewMaterialComesFromTheDatabaseWindow)
{
    Open(kRect, vm::Materials);
    const IPtr<IMaterialProperties> brick = validMaterial("Brick");
    std::function<void(const QString &)> pending;
    Form->MaterialDatabase.Available = [] { return true; };
    Form->MaterialDatabase.Select = [&](std::function<void(const QString &)> done) { pending = done; };
    bool disabledWhileOpen = false;
    QString warning;
    shelltest::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmSelCreIntf *>(w);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->BtnNew, Qt::LeftButton);
        disabledWhileOpen = !dialog->isEnabled();
        ASSERT_TRUE(pending);
        // Arranged before pending is called, because the warning opens inside that call and would
        // block it.
        shelltest::whenModal([&](QWidget *box) {
            if (auto *b = qobject_cast<QMessageBox *>(box)) {
                warning = b->text();
                b->close();
            }
        });
        // The callback gets the material as XML text, here written by an existing material. The
        // object assigned is made from that text, so the check further down compares names and not
        // pointers.
        pending(QString::fromUtf8(brick->GetXMLText(false)));
        EXPECT_TRUE(dialog->isEnabled());
        QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
    });
    Enter();
    MoveTo(5, 5);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(5, 5));
    EXPECT_TRUE(disabledWhileOpen);
    // The material's problems are named after the load.
    EXPECT_TRUE(warning.contains("out of Range")) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith("This might cause unexpected results!")) << warning.toStdString();
    TMaterial2D &assignment = *Path().GetPoly(0)->GetMaterial();
    EXPECT_EQ(assignment.GetXMaterial()->GetName(), brick->GetName());
    EXPECT_EQ(assignment.GetYMaterial(), assignment.GetXMaterial());
}

// On this page PickedEdge counts within InnerEdges and not BoundaryEdges. The inner edge lies at x
// = 10 between the two rectangles, 0.2 mm from the mouse, while the outline is about 5 mm away.
TEST_F(ConstructionEditor, InnerEdgesGetTheChosenInnerSurface)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke", vm::InnerSurfaces);
    ASSERT_GT(Path().InnerEdges.Count(), 0);
    IPtr<ICFDFace> joint = NewInnerSurface();
    joint->SetName("Joint");
    int asked = 0;
    Form->ChooseInnerSurface = [&](ICFDFace *, TFaceList &) {
        ++asked;
        return joint;
    };
    Enter();
    // Near the inner edge, not near the outline.
    MoveTo(10.2, 5);
    ASSERT_GE(Form->PickedEdge(), 0);
    TEdge *edge = Path().InnerEdges.Edge(Form->PickedEdge());
    EXPECT_DOUBLE_EQ(edge->Line.P1.X, 10);
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(10.2, 5));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(edge->GetSurface(), joint.get());
}

// The dialogs the editor shows itself when no stand-in is set.

TEST_F(ConstructionEditor, TheSurfaceDialogCopiesTheEdgesSurfaceAndAssignsTheCopy)
{
    Open(kRect, vm::Surfaces);
    Enter();
    MoveTo(12, 10.2);
    ASSERT_GE(Form->PickedEdge(), 0);
    TEdge *edge = Path().BoundaryEdges.Edge(Form->PickedEdge());
    const IPtr<ICFDFace> south = outerSurface("South");
    edge->SetSurface(south.get());
    bool shown = false;
    shelltest::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmOuterface *>(w);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->SurfaceOf(dialog->TreeView1->currentItem()), south.get());
        ASSERT_TRUE(dialog->BtnCopy->isEnabled());
        QTest::mouseClick(dialog->BtnCopy, Qt::LeftButton);
        QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(12, 10.2));
    ASSERT_TRUE(shown);
    ICFDFace *copy = edge->GetSurface();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, south.get());
    // The copy keeps the values but needs a name and an ID of its own, since both surfaces can
    // stand in the same list.
    EXPECT_TRUE(copy->GetName().startsWith("South")) << copy->GetName().toStdString();
    EXPECT_NE(copy->GetName(), south->GetName());
    EXPECT_NE(copy->GetID(), south->GetID());
    EXPECT_EQ(copy->GetHeatTransferCoefficient(), south->GetHeatTransferCoefficient());
}

// Two dialogs are nested: the list, and the inner surface dialog opened from it. The surface is
// edited in place, so the edge keeps the same object while its type changes.
TEST_F(ConstructionEditor, TheInnerSurfaceListEditsItsEntriesInTheInnerSurfaceDialog)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke", vm::InnerSurfaces);
    Enter();
    MoveTo(10.2, 5);
    ASSERT_GE(Form->PickedEdge(), 0);
    TEdge *edge = Path().InnerEdges.Edge(Form->PickedEdge());
    IPtr<ICFDFace> joint = NewInnerSurface();
    joint->SetName("Joint");
    // The type has to be Wall at first, or the final check would pass without an edit.
    ASSERT_EQ(joint->GetFaceType(), ft::Wall);
    edge->SetSurface(joint.get());
    bool edited = false;
    shelltest::whenModal([&](QWidget *w) {
        auto *list = qobject_cast<TfrmSelCreIntf *>(w);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->BtnEdit->isEnabled());
        // Arranged before BtnEdit is clicked, as that click does not return until the inner dialog
        // has closed.
        shelltest::whenModal([&](QWidget *inner) {
            auto *dialog = qobject_cast<TfrmInnerSurfProp *>(inner);
            ASSERT_NE(dialog, nullptr);
            edited = dialog->Surface().get() == joint.get();
            dialog->CBWall->click();
            QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(list->BtnEdit, Qt::LeftButton);
        QTest::mouseClick(list->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(10.2, 5));
    EXPECT_TRUE(edited);
    EXPECT_NE(joint->GetFaceType(), ft::Wall);
    EXPECT_EQ(edge->GetSurface(), joint.get());
}

// No ChooseCavityProperty is set, so the form shows its own list. A property made with New is
// selected at once, and OK gives it to the new cavity edge.
TEST_F(ConstructionEditor, ANewCavityEdgeTakesThePropertyCreatedInTheAllocationList)
{
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke", vm::Cavity);
    bool editable = true;
    shelltest::whenModal([&](QWidget *w) {
        auto *list = qobject_cast<TfrmSelCreIntf *>(w);
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->BtnNew, Qt::LeftButton);
        // Cavity properties have no dialog of their own.
        editable = list->BtnEdit->isEnabled();
        QTest::mouseClick(list->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(10, 6));
    ASSERT_EQ(Path().CavityEdges.Count(), 1);
    ICFDFace *property = Path().CavityEdges.Edge(0)->GetSurface();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetName(), QString("New Item"));
    EXPECT_FALSE(editable);
}

// The dialogs of the surface pages list the surfaces of every pooled edge
// and the replaced ones; those, and only those, may be deleted there, and a
// surface made there and not chosen stays on offer.
TEST_F(ConstructionEditor, TheSurfaceDialogsOfferPooledAndReplacedSurfaces)
{
    const QString twoRectangles = "10 mm 10 mm 0 mm 0 mm (r1) r stroke\r\n10 mm 10 mm 10 mm 0 mm (r2) r stroke";
    Open(twoRectangles, vm::Surfaces);
    const IPtr<ICFDFace> east = outerSurface("East");
    TEdge *right = nullptr;
    // Finds the right edge of r2, the one with both ends at x = 20. The exact comparison works
    // because 10 + 10 has no rounding error.
    for (int i = 0; i < Path().BoundaryEdges.Count(); ++i)
        if (Path().BoundaryEdges.Edge(i)->Line.P1.X == 20 && Path().BoundaryEdges.Edge(i)->Line.P2.X == 20)
            right = Path().BoundaryEdges.Edge(i);
    ASSERT_NE(right, nullptr);
    right->SetSurface(east.get());
    // r2 leaves the script: its right edge and "East" are pooled only.
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke", vm::Surfaces);
    Enter();
    MoveTo(0, 5);
    ASSERT_GE(Form->PickedEdge(), 0);
    TEdge *left = Path().BoundaryEdges.Edge(Form->PickedEdge());
    QStringList listed;
    bool eastDeletable = true, madeDeletable = false;
    shelltest::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmOuterface *>(w);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->TreeView1->topLevelItemCount(); ++i)
            listed << dialog->TreeView1->topLevelItem(i)->text(0);
        dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0));
        // East is still held by the pooled edge of r2, so it cannot be deleted.
        eastDeletable = dialog->btnDel->isEnabled();
        QTest::mouseClick(dialog->BtnNewAdiabatic, Qt::LeftButton);
        madeDeletable = dialog->btnDel->isEnabled();
        dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0));
        QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(0, 5));
    EXPECT_EQ(listed, QStringList{"East"});
    EXPECT_FALSE(eastDeletable);
    EXPECT_TRUE(madeDeletable);
    EXPECT_EQ(left->GetSurface(), east.get());
    ASSERT_EQ(Path().ReplacedSurfaces.size(), 1u);
    EXPECT_NE(Path().ReplacedSurfaces[0].get(), east.get());
    // The editor's window goes (another module), the offer stays.
    Form->SetData(nullptr);
    Open("10 mm 10 mm 0 mm 0 mm (r1) r stroke", vm::Surfaces);
    EXPECT_EQ(Path().OfferedSurfaces(false).size(), 2u);

    // Inner edges: an inner surface made in the allocation list and not
    // assigned is offered as replaced; deleted there, it is gone.
    Open(twoRectangles, vm::InnerSurfaces);
    Enter();
    MoveTo(10.2, 5);
    ASSERT_GE(Form->PickedEdge(), 0);
    // The first round makes a surface and closes the list; the second finds it there and deletes
    // it. rows therefore reads 0 and then 1, and ReplacedInnerSurfaces holds 1 and then 0.
    for (bool remove : {false, true}) {
        int rows = -1;
        shelltest::whenModal([&](QWidget *w) {
            auto *list = qobject_cast<TfrmSelCreIntf *>(w);
            ASSERT_NE(list, nullptr);
            rows = list->ListBox1->count();
            if (remove) {
                list->SelectRow(0);
                // Answers the confirmation with yes, so no dialog waits. The hook is global and is
                // cleared right after the deletion.
                SetConfirmDlgProc([](const QString &, int, int, std::uint16_t, int) { return true; });
                QTest::mouseClick(list->BtnDel, Qt::LeftButton);
                SetConfirmDlgProc({});
            } else {
                QTest::mouseClick(list->BtnNew, Qt::LeftButton);
            }
            QTest::mouseClick(list->BtnCancel, Qt::LeftButton);  // "&Close": the list stays as it is
        });
        QTest::mouseClick(Box(), Qt::LeftButton, {}, Pixel(10.2, 5));
        EXPECT_EQ(rows, remove ? 1 : 0);
        EXPECT_EQ(Path().ReplacedInnerSurfaces.size(), remove ? 0u : 1u);
    }
}
