// The edit table driven by mouse and keys, with an owner that holds the data
// and lends a line edit per cell.
#include "TEditTable.h"
#include "TEditTableBase.h"
#include "TEditTableButton.h"
#include "TPQ.h"
#include "Quantities.h"
#include "NumberFormat.h"
#include "WidgetTestSupport.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ravo;
using namespace widgettest;

namespace {

// Column 0 numbers the rows, column 1 holds a number, column 2 is read-only.
class EditTableTest : public ::testing::Test {
protected:
    // The fixture plays the owner of the data: the table asks for cell contents through one
    // callback, hands typed text back through the second and borrows the editor through the third.
    // A single line edit serves all cells, so the tests can watch the same pointer throughout.
    void SetUp() override
    {
        host.resize(640, 520);
        table = new TEditTableBase(&host);
        table->setGeometry(10, 10, 420, 400);
        table->SetColCount(3);
        editor = new QLineEdit(&host);
        editor->hide();
        table->SetOnGetData([this](TEditTableBase *, int col, int row, bool &readOnly, QVariant &data) {
            // Set before the row check, so column 2 is reported as read-only for slots without a
            // row as well.
            readOnly = col == 2;
            // The table can have more slots than rows, as with setRows(3, 6), and some tests
            // shrink values before they tell the table. Such rows leave data untouched.
            if (row < 0 || row >= static_cast<int>(values.size()))
                return;
            if (col == 1 && !blank)
                data = values[row];
            else if (col == 2 && !blank)
                data = QStringLiteral("fixed");
        });
        table->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
            if (col != 1 || row < 0 || row >= static_cast<int>(values.size()))
                return;
            double v = 0;
            // Text that is no number leaves the stored value as it was.
            if (!TryStrToFloatDot(data.toString(), v))
                return;
            // Writing to data as well as to v tells the table that the owner changed the input: a
            // typed 7 is stored as 5 and shown as 5. The values filled in by setRows bypass this
            // limit, so row 11 can hold 12.
            if (v > 5)
                data = v = 5;  // the owner clamps
            values[row] = v;
        });
        // Column 0 gets no control, and the read-only column 2 is lent one too.
        table->SetOnGetCtrl([this](TEditTableBase *, int col, int, QWidget *&ctrl, QString &, QString &) {
            if (col > 0)
                ctrl = editor;
        });
    }

    // Row i holds i + 1, so a text or value tells which row it came from: "12" is row 11. values
    // is filled before the table hears of the new count, because the table may ask for data at
    // once.
    void setRows(int rows, int slotCount)
    {
        values.assign(static_cast<std::size_t>(rows), 0);
        for (int i = 0; i < rows; ++i)
            values[i] = i + 1;
        table->SetVisibleRowCount(slotCount);
        table->SetRowCount(rows);
    }

    // visibleRow is a slot on the screen and not a data row: with the top row at 14, slot 0 shows
    // row 14. The point is in the table's own coordinates, as mouseClick and a grab of the table
    // need it.
    QPoint cellCentre(int col, int visibleRow)
    {
        const TAuxiliaryData &g = table->Geometry();
        return {(g.Cols[col].Start + g.Cols[col].End) / 2, (g.Rows[visibleRow].Start + g.Rows[visibleRow].End) / 2};
    }

    void click(int col, int visibleRow)
    {
        QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, cellCentre(col, visibleRow));
    }

    // Parent of the table and the editor, which are therefore not deleted by the fixture.
    QWidget host;
    TEditTableBase *table = nullptr;
    QLineEdit *editor = nullptr;
    std::vector<double> values;
    // Makes the owner deliver no text, for tests that sample the background in the middle of a
    // cell.
    bool blank = false;
};

} // namespace

TEST_F(EditTableTest, PageDownOnTheLastSlotScrollsByTheSlotsUntilTheEnd)
{
    setRows(20, 6);
    ASSERT_TRUE(showActive(host));
    click(0, 5);
    ASSERT_EQ(table->SelectedVisibleRow(), 5);
    std::vector<int> selected;
    // Installed after the click, so the list holds the key presses alone.
    table->SetOnSelectCell([&](TEditTableBase *, int, int row) { selected.push_back(row); });
    // With 20 rows in 6 slots the top row can be 14 at most. The pages go 0, 6, 12, then 14
    // instead of 18, and the fourth press stays there. The selection keeps to slot 5 and so
    // reaches rows 11, 17 and 19.
    for (int expectedTop : {6, 12, 14, 14}) {
        QTest::keyClick(table, Qt::Key_PageDown);
        EXPECT_EQ(table->TopRow(), expectedTop);
        EXPECT_EQ(table->SelectedVisibleRow(), 5);
        EXPECT_EQ(table->GetSelectedRow(), expectedTop + 5);
    }
    EXPECT_EQ(selected, (std::vector<int>{11, 17, 19}));  // the last press moved nothing
    EXPECT_EQ(table->GetScrollBar()->value(), 14);
    QTest::keyClick(table, Qt::Key_PageUp);
    // The first PageUp just moves the selection from the last slot to the first without scrolling.
    // The second one starts at slot 0 and scrolls by 6, from 14 to 8.
    EXPECT_EQ(table->SelectedVisibleRow(), 0);
    EXPECT_EQ(table->TopRow(), 14);
    QTest::keyClick(table, Qt::Key_PageUp);
    EXPECT_EQ(table->TopRow(), 8);
}

TEST_F(EditTableTest, AltPageDownInTheEditorNavigatesPlainPageDownDoesNot)
{
    setRows(20, 6);
    ASSERT_TRUE(showActive(host));
    click(1, 5);
    ASSERT_EQ(table->EditorControl(), editor);
    QTest::keyClick(editor, Qt::Key_PageDown);
    // A plain PageDown is left to the editor, so the table stays where it was.
    EXPECT_EQ(table->TopRow(), 0);
    QTest::keyClick(editor, Qt::Key_PageDown, Qt::AltModifier);
    // With Alt the table pages from row 5 to row 11, whose value is 12.
    EXPECT_EQ(table->TopRow(), 6);
    EXPECT_EQ(editor->text(), QStringLiteral("12"));  // the editor shows the new row
}

TEST_F(EditTableTest, AutNumberColumnShowsRowNumbersAndOpensNoEditor)
{
    setRows(12, 12);
    QStringList shown;
    for (int row = 0; row <= 10; ++row)
        shown << table->DisplayText(0, row);
    // The labels count from 0. Rows 0 to 8 carry a leading blank, and the padding already ends at
    // row 9, not at the first number of two digits.
    EXPECT_EQ(shown, (QStringList{" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", "9", "10"}));
    ASSERT_TRUE(showActive(host));
    click(1, 2);
    EXPECT_EQ(table->EditorControl(), editor);
    click(0, 3);
    EXPECT_EQ(table->GetSelectedCol(), 0);
    EXPECT_EQ(table->GetSelectedRow(), 3);
    // Column 0 is selected like any other, but the owner lends no control for it, so the editor of
    // the cell left behind is hidden.
    EXPECT_EQ(table->EditorControl(), nullptr);
    EXPECT_TRUE(editor->isHidden());
}

TEST_F(EditTableTest, LeavingTheTableHidesTheEditor)
{
    setRows(3, 6);
    auto *other = new QLineEdit(&host);
    other->setGeometry(450, 10, 100, 24);
    ASSERT_TRUE(showActive(host));
    click(1, 1);
    ASSERT_EQ(table->EditorControl(), editor);
    EXPECT_TRUE(editor->hasFocus());
    other->setFocus();
    // No events are processed in between: the editor must be gone as soon as setFocus returns.
    EXPECT_EQ(table->EditorControl(), nullptr);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_TRUE(other->hasFocus());
    // Coming back by Tab shows the editor of the selected cell again.
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    // The selection outlived the loss of focus, so the table can ask for the control of the same
    // cell again.
    EXPECT_EQ(table->EditorControl(), editor);
    EXPECT_EQ(table->GetSelectedRow(), 1);
}

TEST_F(EditTableTest, RowDescriptionsAndCellTextWithoutAutNumber)
{
    setRows(3, 3);
    table->SetAutNumber(false);
    // Two descriptions for three rows, so that row 2 has none. Its own text is empty because the
    // owner delivers nothing for column 0.
    table->SetsRowDescriptions({QStringLiteral("first"), QStringLiteral("second")});
    EXPECT_EQ(table->DisplayText(0, 0), QStringLiteral("first"));
    EXPECT_EQ(table->DisplayText(0, 2), QString());  // no description: the cell's own text
    EXPECT_EQ(table->DisplayText(1, 2), QStringLiteral("3"));
    EXPECT_EQ(table->DisplayText(2, 0), QStringLiteral("fixed"));
}

TEST_F(EditTableTest, DeleteButtonRejectedOrDisabled)
{
    setRows(3, 6);
    table->TableButtons().SetVisibleButtons(tbDelete | tbNew);
    TEditTableButton *deleteButton = table->TableButtons().Button(tbDelete);
    ASSERT_TRUE(showActive(host));
    bool reject = true;
    int askedRow = -1;
    // reject is captured by reference, so the test changes the handler's answer between two clicks
    // without installing another.
    table->SetOnBtnDeleteClick([&](TEditTableButton *sender, int, int row, bool &r) {
        EXPECT_EQ(sender, deleteButton);
        askedRow = row;
        r = reject;
    });
    click(1, 1);
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(askedRow, 1);
    EXPECT_EQ(table->RowCount(), 3);
    reject = false;
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    // When the handler does not reject, the table lowers its row count by itself. The owner's
    // values are not touched here.
    EXPECT_EQ(table->RowCount(), 2);
    table->SetRowCount(0);
    // Without rows there is nothing to delete, but New stays usable so that a first row can be
    // added.
    EXPECT_FALSE(deleteButton->isEnabled());
    EXPECT_TRUE(table->TableButtons().Button(tbNew)->isEnabled());
    // Reset so that a call of the handler would show. A disabled button takes no click, so the
    // value must still be -1 afterwards.
    askedRow = -1;
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_EQ(askedRow, -1);
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_EQ(table->EditorControl(), nullptr);
}

TEST_F(EditTableTest, OwnerChangingTheValueShowsInTheEditor)
{
    setRows(3, 6);
    ASSERT_TRUE(showActive(host));
    click(1, 0);
    ASSERT_EQ(table->EditorControl(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    // Opening the cell selects its text, so the 7 replaces the 1 and does not make 17 or 71.
    QTest::keyClicks(editor, QStringLiteral("7"));  // replaces the selected text
    // The owner lowers 7 to 5, and the table puts the changed value into the editor.
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("2,5"));
    EXPECT_EQ(values[0], 2.5);
    // The owner accepts 2.5 unchanged, so the text keeps the comma as typed and is not rewritten
    // with a dot.
    EXPECT_EQ(editor->text(), QStringLiteral("2,5"));
}

TEST_F(EditTableTest, ReadOnlyCellsHaveReadOnlyColorEditableCellsTheWindowColour)
{
    setRows(4, 6);
    blank = true;  // no text in the middle of the cells
    // A colour that stands apart from the usual window colours, so a match cannot come from the
    // palette.
    table->SetReadOnlyColor(QColor(255, 0, 255));
    ASSERT_TRUE(showActive(host));
    // Selecting row 0 puts the editor there and leaves slot 2, which is sampled below, an ordinary
    // unselected row.
    click(1, 0);
    QImage picture = table->grab().toImage();
    QColor window = table->palette().color(QPalette::Base);
    EXPECT_EQ(pixel(picture, cellCentre(2, 2)), QColor(255, 0, 255));
    EXPECT_EQ(pixel(picture, cellCentre(1, 2)), window);
    EXPECT_EQ(pixel(picture, cellCentre(0, 2)), QColor(255, 0, 255));  // the number column is never edited
    // Without ColorAllEditable only the selected row shows editable cells.
    table->SetColorAllEditable(false);
    picture = table->grab().toImage();
    // The same cell as before, in a row that is not selected, now takes the read-only colour.
    EXPECT_EQ(pixel(picture, cellCentre(1, 2)), QColor(255, 0, 255));
}

TEST_F(EditTableTest, ArrowsSkipReadOnlyCellsAndTheViewFollows)
{
    setRows(10, 4);
    ASSERT_TRUE(showActive(host));
    click(1, 3);
    ASSERT_EQ(table->GetSelectedRow(), 3);
    // The caret at the end of the editor's text: Right leaves the cell, skips
    // the read-only column and the number column and scrolls one row.
    editor->deselect();
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(table->GetSelectedCol(), 1);
    EXPECT_EQ(table->GetSelectedRow(), 4);
    EXPECT_EQ(table->SelectedVisibleRow(), 3);
    EXPECT_EQ(table->TopRow(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("5"));
    // Down from the last slot scrolls as well.
    editor->deselect();
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
    // From row 4 in the last slot to row 5: the top row goes from 1 to 2 and the slot stays the
    // same.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(table->GetSelectedRow(), 5);
    EXPECT_EQ(table->TopRow(), 2);
    // Left from the first slot goes back up and scrolls up.
    click(1, 0);
    editor->deselect();
    editor->setCursorPosition(0);
    // The click on slot 0 selected row 2, since the top row is 2. Left with the caret at the start
    // goes to column 1 of row 1 and scrolls the top row to 1.
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    EXPECT_EQ(table->SelectedVisibleRow(), 0);
    EXPECT_EQ(table->TopRow(), 1);
    // In the middle of the text the arrows move the caret.
    editor->setText(QStringLiteral("2.5"));
    editor->setCursorPosition(1);
    // The caret stands at 1 of 3 characters, so the key moves it to 2 and the cell stays selected.
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(table->GetSelectedRow(), 1);
    EXPECT_EQ(editor->cursorPosition(), 2);
}

TEST_F(EditTableTest, FewerRowsKeepTheSelectionAndTheEditorOnRowsThatExist)
{
    setRows(10, 4);
    ASSERT_TRUE(showActive(host));
    // Rows 6 to 9 are now in the four slots, so slot 3 is the last row.
    table->GetScrollBar()->setValue(6);
    click(1, 3);
    ASSERT_EQ(table->GetSelectedRow(), 9);
    // The owner shrinks first and the table learns of it afterwards. The row check in the data
    // callback covers questions about old rows.
    values.resize(2);
    table->SetRowCount(2);
    // Two rows fit into four slots, so the view returns to the top and the scroll bar is not
    // needed. The selected row 9 is gone, and its editor closes with it.
    EXPECT_EQ(table->TopRow(), 0);
    EXPECT_LT(table->GetSelectedRow(), 2);
    EXPECT_EQ(table->EditorControl(), nullptr);
    EXPECT_TRUE(table->GetScrollBar()->isHidden());
}

TEST_F(EditTableTest, EditorNeverWritesIntoARowThatScrolledUnderIt)
{
    setRows(20, 6);
    ASSERT_TRUE(showActive(host));
    table->GetScrollBar()->setValue(14);
    click(1, 0);
    // Slot 0 shows row 14, and the editor belongs to that data row.
    ASSERT_EQ(table->EditorDataRow(), 14);
    values.resize(18);
    // The top row can now be 12 at most (18 rows less 6 slots), so slot 0 changes from row 14 to
    // row 12 beneath the editor.
    table->SetRowCount(18);  // the view moves up by two rows
    EXPECT_EQ(table->TopRow(), 12);
    // The owner would accept a 3, so unchanged values in rows 12 and 14 prove that the keys
    // reached neither the new row nor the old one.
    QTest::keyClicks(editor, QStringLiteral("3"));
    EXPECT_EQ(values[12], 13);
    EXPECT_EQ(values[14], 15);
}

TEST_F(EditTableTest, FewerSlotsNeverScrollPastTheLastRow)
{
    setRows(20, 6);
    ASSERT_TRUE(showActive(host));
    table->GetScrollBar()->setValue(14);
    table->SetVisibleRowCount(10);
    // 20 rows less 10 slots. The old top row 14 would show rows up to 23, so it has to move back
    // as well.
    EXPECT_EQ(table->GetScrollBar()->maximum(), 10);
    EXPECT_LE(table->TopRow() + table->VisibleRowCount(), 20);
    table->SetVisibleRowCount(20);
    // With as many slots as rows there is nothing to scroll.
    EXPECT_EQ(table->TopRow(), 0);
    EXPECT_TRUE(table->GetScrollBar()->isHidden());
}

TEST_F(EditTableTest, HidingTheTableRaisesNoEvent)
{
    setRows(5, 6);
    ASSERT_TRUE(showActive(host));
    click(1, 2);
    int events = 0;
    // Both counting handlers replace the earlier ones after the click. From here on even a
    // question for cell data counts as an event.
    table->SetOnSelectCell([&](TEditTableBase *, int, int) { ++events; });
    table->SetOnGetData([&](TEditTableBase *, int, int, bool &, QVariant &) { ++events; });
    host.hide();
    EXPECT_EQ(events, 0);
}

TEST_F(EditTableTest, TableGoneGivesTheControlBack)
{
    setRows(3, 6);
    ASSERT_TRUE(showActive(host));
    click(1, 0);
    // While it is shown, the editor is a child of the table, and Qt deletes children with their
    // parent. The table has to hand it back before it goes, or the owner's control would be
    // destroyed too.
    ASSERT_EQ(editor->parentWidget(), table);
    delete table;
    // The fixture's pointer is cleared because the object it named is gone. The host has dropped
    // the deleted child from its list by itself.
    table = nullptr;
    EXPECT_EQ(editor->parentWidget(), &host);
}

TEST_F(EditTableTest, HeadingAndCaptionSpace)
{
    setRows(3, 6);
    table->SetCaption(QStringLiteral("Values"));
    int fontHeight = table->Geometry().FontHeight;
    EXPECT_GT(table->Geometry().HeadingTop, 0);
    // The height counts the 6 slots and not the 3 rows: caption space, a heading of 24, 6 * 24 for
    // the slots, and 2 more.
    EXPECT_EQ(table->GetTableHeight(), table->Geometry().HeadingTop + 24 + 6 * 24 + 2);
    // A caption of "-" takes no space at all: the heading starts at 0, the rows at 24, and the
    // height is 24 + 144 + 2 = 170.
    table->SetCaption(QStringLiteral("-"));
    EXPECT_EQ(table->Geometry().HeadingTop, 0);
    EXPECT_EQ(table->Geometry().RowsTop, 24);
    EXPECT_EQ(table->GetTableHeight(), 24 + 6 * 24 + 2);
    EXPECT_GT(fontHeight, 0);
}

// ---- the owner of quantity values -----------------------------------------------

namespace {

// Temperatures held as quantity values; shown in the unit system the owner
// displays.
class QuantityOwner {
public:
    // The callbacks keep this, so the object must stay at its address for as long as the table may
    // call them. They index Values without a range check, so the number of values has to match the
    // row count of 3.
    explicit QuantityOwner(TEditTableBase *table, QLineEdit *editor)
    {
        for (int i = 0; i < 3; ++i)
            Values.push_back(std::make_unique<TPQ>(14));
        table->SetColCount(2);
        table->SetRowCount(3);
        table->SetOnGetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
            if (col == 1)
                data = Values[row]->GetValueText(DisplaySystem);
        });
        table->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
            if (col == 1)
                Values[row]->SetValueText(DisplaySystem, data.toString());
        });
        table->SetOnGetCtrl([editor](TEditTableBase *, int col, int, QWidget *&ctrl, QString &, QString &) {
            if (col == 1)
                ctrl = editor;
        });
    }

    // Unit system for both reading and writing the cells. Changing it does not notify the table,
    // so a test has to repaint and call ShowEditor to see the new text.
    std::uint8_t DisplaySystem = kUnitSI;
    std::vector<std::unique_ptr<TPQ>> Values;
};

} // namespace

TEST(EditTableQuantity, ValueTypedInSIShowsInIP)
{
    QWidget host;
    host.resize(400, 300);
    auto *table = new TEditTableBase(&host);
    table->setGeometry(5, 5, 300, 250);
    auto *editor = new QLineEdit(&host);
    QuantityOwner owner(table, editor);
    ASSERT_TRUE(showActive(host));
    const TAuxiliaryData &g = table->Geometry();
    QPoint cell((g.Cols[1].Start + g.Cols[1].End) / 2, (g.Rows[0].Start + g.Rows[0].End) / 2);
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_EQ(table->EditorControl(), editor);
    QTest::keyClicks(editor, QStringLiteral("20"));
    // The display system is still SI, so the typed number is held as it stands.
    EXPECT_EQ(owner.Values[0]->Value, QStringLiteral("20"));
    owner.DisplaySystem = kUnitIP;
    table->repaint();
    // 20 degrees Celsius are 20 * 9 / 5 + 32 = 68 degrees Fahrenheit. The stored value has not
    // changed, just the text made from it.
    EXPECT_EQ(table->DisplayText(1, 0), QStringLiteral("68"));
    // Repainting renews the cells. The open editor gets its new text from this call.
    table->ShowEditor();
    EXPECT_EQ(editor->text(), QStringLiteral("68"));
    // Typed in IP, held in SI.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("32"));
    // Each key stores the text typed so far, and the last one counts: 32 in IP is (32 - 32) * 5 /
    // 9 = 0 in SI.
    EXPECT_EQ(owner.Values[0]->GetValueText(kUnitSI), QStringLiteral("0"));
}

// ---- TEditTable ----------------------------------------------------------------

TEST(EditTable, RowsFitTheHeightColumnsFillTheWidth)
{
    QWidget host;
    host.resize(500, 400);
    auto *table = new TEditTable(&host, TEditTableFrame::None);
    table->SetColCount(3);
    table->SetRowCount(20);
    // Room for the heading and five rows of 24 each. The remaining 10 pixels are too few for a
    // sixth row.
    table->setGeometry(0, 0, 300, 24 + 5 * 24 + 10);
    ASSERT_TRUE(showActive(host));
    const TAuxiliaryData &g = table->Geometry();
    EXPECT_EQ(table->VisibleRowCount(), 5);
    EXPECT_EQ(g.TableWidth, 300 - 2 + 1);
    EXPECT_FALSE(table->GetScrollBar()->isHidden());
    table->SetRowCount(3);
    // Called for its effect on the layout, the result is not used: the new row count has to be
    // worked in before the slots are counted. With three rows there are three slots, although five
    // would fit.
    table->Geometry();
    EXPECT_EQ(table->VisibleRowCount(), 3);
}

TEST(EditTable, ControlsThatAreNoEditsShowAsCachedPictures)
{
    QWidget host;
    host.resize(500, 400);
    auto *table = new TEditTable(&host);
    table->setGeometry(0, 0, 300, 300);
    table->SetColCount(3);
    table->SetRowCount(6);
    auto *combo = new QComboBox(&host);
    combo->hide();
    // A red combo box lets the pixel check at the end tell its picture from an empty cell.
    QPalette red = combo->palette();
    red.setColor(QPalette::Button, Qt::red);
    red.setColor(QPalette::Window, Qt::red);
    combo->setPalette(red);
    auto *edit = new QLineEdit(&host);
    edit->hide();
    ASSERT_TRUE(showActive(host));
    table->Geometry();
    table->SetOnGetCtrl([&](TEditTableBase *, int col, int, QWidget *&ctrl, QString &, QString &) {
        // The casts give both branches the common type QWidget *, which the conditional operator
        // needs for two unrelated pointer types.
        ctrl = col == 2 ? static_cast<QWidget *>(combo) : col == 1 ? static_cast<QWidget *>(edit) : nullptr;
    });
    table->SetRowCount(6);  // refreshes the pictures
    // The line edit of column 1 adds no picture, as edits are not cached this way.
    EXPECT_EQ(table->CachedPictureCount(), 1);  // one combo box, one picture for all its cells
    table->SetRowCount(6);
    // Refreshing again replaces the picture and does not add a second one.
    EXPECT_EQ(table->CachedPictureCount(), 1);
    QImage picture = table->grab().toImage();
    const TAuxiliaryData &g = table->Geometry();
    QPoint middle((g.Cols[2].Start + g.Cols[2].End) / 2, (g.Rows[3].Start + g.Rows[3].End) / 2);
    QColor c = pixel(picture, middle);
    // The limits are wide because the widget style may shade the button colour, so pure red cannot
    // be expected.
    EXPECT_GT(c.red(), 150) << c.name().toStdString();
    EXPECT_LT(c.green(), 120) << c.name().toStdString();
}
