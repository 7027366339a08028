// The allocation list, inner surface, source editor and column-file
// dialogs driven offscreen, their questions answered by the test.
#include "MessageRecorder.h"
#include "NamedItem.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TCFDOuterFace.h"
#include "TColoredSpeedButton.h"
#include "TRavoEdit.h"
#include "TSelectEditFileEdit.h"
#include "TSourceEditor.h"
#include "TfrmInnerSurfProp.h"
#include "TfrmScanFile.h"
#include "TfrmSelCreIntf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// The tests build dialogs on the stack over objects the test owns, drive them with mouse clicks
// and text changes, and then compare the widgets, the edited object and the recorded messages. A
// question is asked inside the click or text change that causes it, so its answer is queued with
// Answer beforehand and its wording read from Texts afterwards. The lists, surfaces and sources
// are declared before the dialogs that use them and so outlive them. This helper returns the row
// texts in display order, so one comparison checks wording, number and sorting.
QStringList rows(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST(AllocationDialog, NewCopyCancelAndDirections)
{
    // Declared first and therefore destroyed last, after the lists and the dialog.
    TTestCache env;
    TMessageRecorder messages;
    TItemList model, shown;
    for (const char *name : {"Brick", "Wood", "Concrete", "Glass", "Steel"})
        model.push_back(NamedItem(QString::fromUtf8(name)));
    shown = model;
    TfrmSelCreIntf d;
    d.List.SetModelList(&model);
    d.List.SetShownList(&shown);
    // The new item has no name, so "Item6" and "Item7" below are names given by the dialog.
    d.List.OnNew = [](IPtr<IInterface> &item) { item = NamedItem({}); };
    d.List.OnCopy = [](IInterface *source, IPtr<IInterface> &copy) {
        copy = NamedItem(NameOf(IPtr<IInterface>(source)));
    };
    d.List.SetAssigned(shown[0].get());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(rows(d.ListBox1), (QStringList{"Brick", "Concrete", "Glass", "Steel", "Wood"}));
    // "Brick" is the assigned item and sorts first, hence row 0.
    EXPECT_EQ(d.SelectedRow(), 0);
    EXPECT_FALSE(d.BtnEdit->isEnabled());

    QTest::mouseClick(d.BtnNew, Qt::LeftButton);
    QTest::mouseClick(d.BtnNew, Qt::LeftButton);
    // New rows are appended instead of sorted in: mid(5) skips the five original rows, and the
    // first new one is number 5 + 1 = 6.
    EXPECT_EQ(rows(d.ListBox1).mid(5), (QStringList{"Item6", "Item7"}));
    EXPECT_EQ(d.SelectedRow(), 6);
    // The caller's list grows with each click, 5 + 2 = 7, and not only when the dialog is closed.
    EXPECT_EQ(model.size(), 7u);

    d.SelectRow(0);
    QTest::mouseClick(d.BtnCopy, Qt::LeftButton);
    // Row 0 is selected again so that the second copy is also made from "Brick" and has to take
    // the next free suffix.
    d.SelectRow(0);
    QTest::mouseClick(d.BtnCopy, Qt::LeftButton);
    EXPECT_EQ(rows(d.ListBox1).mid(7), (QStringList{"Brick::1", "Brick::2"}));

    // Renaming onto a name in use asks; keeping the previous name restores
    // the row.
    d.SelectRow(1);
    // The answer has to be waiting before setText, because the item change is signalled, and the
    // question asked, within that call.
    messages.Answer({mr::YesToAll});
    d.ListBox1->item(1)->setText(QStringLiteral("Glass"));
    EXPECT_EQ(d.ListBox1->item(1)->text(), QStringLiteral("Concrete"));
    EXPECT_EQ(messages.Texts.last(), QStringLiteral("Another item already has this name. Keep the previous name?"));

    // At least one direction stays checked.
    d.CheckBox1->click();
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_TRUE(d.CheckBox2->isChecked());
    // Unchecking the only checked direction is not refused; it switches the other one back on.
    d.CheckBox2->click();
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.CheckBox2->isChecked());

    // Closing the window gives the model list back as it was.
    d.close();
    EXPECT_EQ(d.result(), mr::Cancel);
    // The four added items are gone again, 9 back to 5. ASSERT stops here on a wrong size, since
    // the next line indexes the list.
    ASSERT_EQ(model.size(), 5u);
    // "Steel" is fifth in the original order but fourth when sorted, so this also shows that the
    // order of the model list survived.
    EXPECT_EQ(dynamic_cast<IListItem *>(model[4].get())->GetName(), QStringLiteral("Steel"));
}

TEST(AllocationDialog, AssignNeedsASelectedRowAndDeleteAsks)
{
    TTestCache env;
    TMessageRecorder messages;
    TItemList model = {NamedItem(QStringLiteral("a")), NamedItem(QStringLiteral("b"))}, shown = model;
    TfrmSelCreIntf d;
    d.List.SetModelList(&model);
    d.List.SetShownList(&shown);
    d.show();
    QApplication::processEvents();
    // Row -1 clears the list's current item, which leaves OK with nothing to assign.
    d.ListBox1->setCurrentRow(-1);
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages.Texts.last(), QStringLiteral("There is no item selected to assign."));

    d.SelectRow(1);
    ASSERT_TRUE(d.BtnDel->isEnabled());
    QTest::mouseClick(d.BtnDel, Qt::LeftButton);
    // The selection moves to the remaining row, so the following OK click has an item to assign.
    EXPECT_EQ(rows(d.ListBox1), QStringList{"a"});
    EXPECT_EQ(d.SelectedRow(), 0);
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), mr::OK);
    // The result is the very object in the caller's list, not a copy of it.
    EXPECT_EQ(d.List.Result.get(), shown[0].get());
}

TEST(InnerSurfaceDialog, WallColourAndCancel)
{
    TTestCache env;
    IPtr<ICFDFace> wall = NewInnerSurface();
    // A TColor holds red in its lowest byte, so 0x0000FF is red and matches QColor(255, 0, 0)
    // below.
    wall->SetColor(0x0000FF);
    TfrmInnerSurfProp d;
    d.SetSurface(wall.get());
    d.show();
    EXPECT_TRUE(d.CBWall->isChecked());
    EXPECT_EQ(d.SBColor->Color(), QColor(255, 0, 0));
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_EQ(wall->GetFaceType(), ft::Wall);
    EXPECT_EQ(wall->GetColor(), 0x0000FF);

    // The second dialog starts from what the first wrote: a wall in red. Unchecking the wall box
    // replaces the red with grey, and OK stores both changes.
    TfrmInnerSurfProp e;
    e.SetSurface(wall.get());
    e.show();
    e.CBWall->click();
    EXPECT_EQ(e.SwatchColor(), 0x808080);
    QTest::mouseClick(e.BtnOK, Qt::LeftButton);
    EXPECT_EQ(wall->GetFaceType(), ft::InnerNoWall);
    EXPECT_EQ(wall->GetColor(), 0x808080);

    // Cancel changes nothing, also after another colour was chosen.
    TfrmInnerSurfProp f;
    // Stands in for the colour dialog: the choice comes back through the reference, and true means
    // it was accepted.
    f.ChooseColor = [](QWidget *, TColor &color) {
        color = 0x00FF00;
        return true;
    };
    f.SetSurface(wall.get());
    f.show();
    QTest::mouseClick(f.SBColor, Qt::LeftButton);
    f.CBWall->click();
    // The wall box was unchecked, so the click checks it and sets black over the green just
    // chosen.
    EXPECT_EQ(f.SBColor->Color(), QColor(0, 0, 0));
    QTest::mouseClick(f.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(wall->GetFaceType(), ft::InnerNoWall);
    EXPECT_EQ(wall->GetColor(), 0x808080);

    // Without a surface a new inner surface is edited.
    TfrmInnerSurfProp g;
    g.SetSurface(nullptr);
    ASSERT_TRUE(g.Surface());
    EXPECT_TRUE(g.CBWall->isChecked());
}

TEST(SourceEditorDialog, PreviewStepCurveAndTheFileToEdit)
{
    TTestCache env;
    TMessageRecorder messages;
    // The source names its file without a folder, so the file is written to the cache. Cache
    // already ends with a separator, unlike Root, which needs one added.
    ravotest::writeFile((env.Cache + QStringLiteral("series.txt")).toStdString(), "1 5\r\n3 7\r\n");
    std::unique_ptr<TSource> heat = NewSource(sk::Heat);
    heat->Name = QStringLiteral("Heater");
    heat->IsConstant = false;
    heat->FileName = QStringLiteral("series.txt");
    TSourceEditor d(nullptr, *heat);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("HeatSource"));
    // isHidden looks at the panel's own state, whereas isVisible would also depend on its parents.
    EXPECT_FALSE(d.Panel4->isHidden());
    EXPECT_TRUE(d.Panel2->isHidden());
    EXPECT_FALSE(d.cbClimate->isEnabled());
    // Each value holds up to the time on its line: 5 from 0 to 1, then a jump at 1 to 7, held
    // until 3. Two lines thus give four points.
    EXPECT_EQ(d.Series1->points(), (QList<QPointF>{{0, 5}, {1, 5}, {1, 7}, {3, 7}}));
    EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(u'\n').toStdString();

    // A file that is no two-column table: the preview says so and is empty.
    ravotest::writeFile((env.Cache + QStringLiteral("three.txt")).toStdString(), "1 2 3\n4 5 6\n");
    // A malformed table throws after the old curve is cleared, while a missing file, tried next,
    // only produces a message.
    EXPECT_THROW(d.LoadPreview(QStringLiteral("three.txt")), Exception);
    EXPECT_TRUE(d.Series1->points().isEmpty());
    d.LoadPreview(QStringLiteral("gone.txt"));
    EXPECT_EQ(messages.Texts.last(), QStringLiteral("Could not find file \"gone.txt\"."));

    // The edit button with no name: an empty "Heater.txt" in the cache,
    // opened with the user's editor (here a program that does nothing).
    d.SelectFileEdit1->setText({});
    d.SelectFileEdit1->SetEditProgram(QStringLiteral("true"));
    QTest::mouseClick(d.SelectFileEdit1->EditButton(), Qt::LeftButton);
    EXPECT_EQ(d.SelectFileEdit1->text(), QStringLiteral("Heater.txt"));
    EXPECT_TRUE(QFileInfo(env.Cache + QStringLiteral("Heater.txt")).isFile());
    EXPECT_EQ(QFileInfo(env.Cache + QStringLiteral("Heater.txt")).size(), 0);
    // The editor is a separate process, so the test waits for it to end before using the button
    // again.
    EXPECT_TRUE(WaitFor([&d] { return !d.SelectFileEdit1->EditorRunning(); }));
    // A source named with a folder cannot name a file in the cache.
    heat->Name = QStringLiteral("../Heater");
    // The name was changed on the source after the dialog opened, so the refusal shows that the
    // button reads the source at the moment of the click.
    d.SelectFileEdit1->setText({});
    QTest::mouseClick(d.SelectFileEdit1->EditButton(), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(env.Root + QStringLiteral("/Heater.txt")));
    EXPECT_TRUE(messages.Texts.last().contains(QStringLiteral("no plain file name"))) << messages.Texts.last().toStdString();
}

TEST(SourceEditorDialog, CloseChecksAndWritingBack)
{
    TTestCache env;
    TMessageRecorder messages;
    std::unique_ptr<TSource> heat = NewSource(sk::Heat);
    heat->Name = QStringLiteral("Heater");
    heat->Value = QStringLiteral("0.5");
    {
        TSourceEditor d(nullptr, *heat);
        d.show();
        d.eName->setText(QStringLiteral("Changed"));
        // A constant heat source needs a boundary. The failed check keeps the dialog open and the
        // typed name out of the source.
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.Texts.last(), QStringLiteral("No associated boundary."));
        EXPECT_EQ(heat->Name, QStringLiteral("Heater"));
        // From a file, but none chosen.
        d.rbTransient->click();
        // With the transient option the complaint is the missing file and no longer the missing
        // boundary.
        QTest::mouseClick(d.btnOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.Texts.last(), QStringLiteral("No file selected."));
        d.close();
    }
    EXPECT_EQ(heat->Name, QStringLiteral("Heater"));

    // A moisture source with a boundary whose climate cannot drive it: asked;
    // Yes writes the source back.
    IPtr<ICFDOuterFace> room = NewOuterSurface(), outside = NewOuterSurface();
    room->SetName(QStringLiteral("Room"));
    RavoClimateOf(room.get())->SetClimateType(3);
    outside->SetName(QStringLiteral("Outside"));
    IPtr<ICFDFace> inner = NewInnerSurface();
    // The inner surface stands between the two outer ones, so the dialog has to skip it while
    // "Room" stays entry 0. The lambda captures the surfaces by reference, so they must outlive
    // the list.
    TSourceList sources([](const TSource &, TFRect &) {},
                        [&](std::vector<IPtr<ICFDFace>> &all) { all = {IPtr<ICFDFace>(room.get()), inner, IPtr<ICFDFace>(outside.get())}; });
    TSource *moisture = sources.Add(sk::Moisture);
    moisture->Value = QStringLiteral("1");
    TSourceEditor d(nullptr, *moisture);
    d.show();
    // Only outer surfaces are offered.
    ASSERT_EQ(d.cbClimate->count(), 2);
    EXPECT_EQ(d.cbClimate->currentIndex(), -1);
    d.cbClimate->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the test
    // emits it itself.
    emit d.cbClimate->activated(0);
    d.eName->setText(QStringLiteral("Rain"));
    messages.Answer({mr::No});
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(messages.Texts.last().startsWith(QStringLiteral("Climate of boundary \"Room\" not sufficient.")));
    messages.Answer({mr::Yes});
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(moisture->Name, QStringLiteral("Rain"));
    EXPECT_EQ(moisture->Boundary.get(), static_cast<ICFDFace *>(room.get()));
    EXPECT_TRUE(moisture->IsConstant);

    // An air-exchange source may keep a boundary with a series file.
    TSource *air = sources.Add(sk::AirExchange);
    TSourceEditor e(nullptr, *air);
    e.rbTransient->click();
    // The heat source above had this box disabled when it used a file.
    EXPECT_TRUE(e.cbClimate->isEnabled());
}

TEST(ScanFileDialog, ClickingAColumnTitleSelectsIt)
{
    TTestCache env;
    const QString file = env.Root + QStringLiteral("/table.txt");
    ravotest::writeFile(file.toStdString(), "Time Value Other\r\nh W x\r\n1 2 3\r\n2 3 4\r\n3 4 5\r\n");
    TScanFile::TCounts counts;
    TScanFile scan(file, counts);
    TfrmScanFile d(nullptr, scan);
    d.show();
    // The header and cell positions used for the clicks below need a finished layout.
    QApplication::processEvents();
    EXPECT_EQ(d.Model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Col2"));
    EXPECT_EQ(d.Model->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Line3"));
    // Rows count data lines only: the two title lines are left out, so row 2 is "3 4 5" and its
    // column 1 holds "4".
    EXPECT_EQ(d.Model->data(d.Model->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("4"));

    QHeaderView *header = d.DrawGrid1->horizontalHeader();
    // The centre of section 1 in viewport coordinates, since the header receives its mouse events
    // on the viewport.
    const QPoint title(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    // SelectedColumn counts from 1, so section 1 becomes column 2.
    EXPECT_EQ(d.SelectedColumn, 2);
    // A data cell changes nothing.
    const QRect cell = d.DrawGrid1->visualRect(d.Model->index(0, 0));
    QTest::mouseClick(d.DrawGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(d.SelectedColumn, 2);
    // The highlight covers the cells of the selected column, here seen in row 0, although the last
    // click went to column 0.
    EXPECT_EQ(d.Model->data(d.Model->index(0, 1), Qt::BackgroundRole).value<QBrush>(), QApplication::palette().highlight());
}
