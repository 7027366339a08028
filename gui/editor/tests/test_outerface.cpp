// The surface dialog driven offscreen: the tree of surfaces with its
// buttons, the working copy and when it goes back into a surface, closing,
// the coefficient page with its database lists and the orientation page
// with compass, side view and rain factors.  The database lists come from a
// stand-in for the Java components, the weather editor is a stand-in too,
// and the questions are answered by the test.
#include "FakeJavaDatabase.h"
#include "FakeWeatherEditor.h"
#include "MessageRecorder.h"
#include "ModelTestEnv.h"
#include "OrientationViews.h"
#include "QtPrinters.h"
#include "TColoredSpeedButton.h"
#include "TRavoEdit.h"
#include "TRowComboBox.h"
#include "TfrmOuterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace ravo;

namespace {

// The fixture opens the surface dialog over lists that it owns itself, and the dialog adds to,
// removes from and sorts these in place. Tests pick tree nodes with select, edit fields, and
// compare the dialog's working copy with the real surface, which receives the edits only when it
// is left or the dialog is finished. Fake lists and editor settings must be prepared before open,
// and answers queued before the step that asks. Each open replaces the previous dialog, so a
// reference from an earlier call must not be used afterwards.
class SurfaceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Key, name, absorption and emission. Key 12 is the line a new outer surface refers to.
        Db.AbsEmEntries = {{12, QStringLiteral("White plaster"), QStringLiteral("0.2"), QStringLiteral("0.9")}};
        // The last value tells whether the line is rain-relevant, which the rain absorption test
        // depends on: 25 is, 26 is not.
        Db.HeatTransfers = {{25, QStringLiteral("Exterior wall"), QStringLiteral("17.0"), QStringLiteral("6.5"), true},
                            {26, QStringLiteral("Sheltered"), QStringLiteral("8"), QStringLiteral("4"), false}};
        // The lines the defaults of a new surface refer to (ground
        // reflectivity 1, driving rain 0), so that showing a surface
        // changes nothing in it.
        Db.Reflections = {{1, QStringLiteral("Grass"), QStringLiteral("0.2")}};
        Db.DrivingRain = {{0, QStringLiteral("Standard"), QStringLiteral("0"), QStringLiteral("0.07")},
                          {2, QStringLiteral("Facade"), QStringLiteral("0"), QStringLiteral("0.05")}};
        Lists = std::make_unique<TDBSQL>(Db);
        // The unique_ptr owns this object, so reference counting must not delete it as well.
        Lists->RefCounted = false;
        // Tests that need the weather editor switch it on before they call open.
        Editor.IsAvailable = false;
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog itself, so the pointer can be null here.
        if (Dialog)
            Dialog->hide();
        Dialog.reset();
    }

    // The dialog over the given surfaces (the deletable ones as given).
    TfrmOuterface &open(TFaceList surfaces, TFaceList deletable = {}, ICFDFace *select = nullptr)
    {
        // The assignment destroys the previous dialog before the lists it worked on are replaced
        // below.
        Dialog = std::make_unique<TfrmOuterface>(nullptr, Lists.get(), &Editor);
        // The callback delivers a bare surface, so the name, coefficients and type checked on new
        // surfaces are set by the dialog.
        Dialog->SetOnNewSurface([](QObject *, IPtr<ICFDFace> &s) { s = NewOuterSurface(); });
        Dialog->SetOnCopySurface([](QObject *, ICFDFace *source, IPtr<ICFDFace> &copy) {
            copy = NewOuterSurface();
            copy->AssignKeepID(source);
        });
        // The dialog gets the members and not the parameters, because it keeps changing these
        // lists after open has returned.
        Surfaces = std::move(surfaces);
        Deletable = std::move(deletable);
        Dialog->SetSurfaces(Surfaces);
        Dialog->SetDeletableSurfaces(Deletable);
        // This is the surface of the edge, shown in bold in the tree; null means there is none.
        Dialog->SelectSurface(select);
        Dialog->show();
        QApplication::processEvents();
        return *Dialog;
    }

    static IPtr<ICFDFace> outer(const char *name)
    {
        IPtr<ICFDFace> s = NewOuterSurface();
        s->SetName(QString::fromUtf8(name));
        s->SetFaceType(ft::Exterior);
        return s;
    }
    // The reference points into the surface and is valid only as long as the surface exists.
    static IRavoClimate &climate(const IPtr<ICFDFace> &s) { return *RavoClimateOf(s.get()); }

    // The root node of a surface, or one of its page nodes.
    QTreeWidgetItem *node(const IPtr<ICFDFace> &surface, int page = -1)
    {
        // A page of -1 means the root itself. A surface without a root gives null, and so does a
        // page number beyond its children.
        QTreeWidgetItem *root = Dialog->RootOf(surface.get());
        return page < 0 || !root ? root : root->child(page);
    }
    void select(const IPtr<ICFDFace> &surface, int page = -1)
    {
        // Changing the current item makes the dialog leave the old surface within this call, so
        // any question about unsaved edits appears here.
        Dialog->TreeView1->setCurrentItem(node(surface, page));
        QApplication::processEvents();
    }
    static void type(TRavoEdit *edit, const char *text)
    {
        edit->setFocus();
        // With the old text selected, the first key replaces it. Real key events let the field
        // process the input as it is typed, as with the "1.5" that becomes "1" further down.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }

    TTestCache Env;
    TMessageRecorder Messages;
    TFakeJavaDatabase Db;
    std::unique_ptr<TDBSQL> Lists;
    TFakeWeatherEditor Editor;
    TFaceList Surfaces, Deletable;
    // Declared last and so destroyed first, before the lists and the editor it points to.
    std::unique_ptr<TfrmOuterface> Dialog;
};

QStringList rootTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Child positions under an exterior surface. An interior one has no orientation page, so its
// coefficients are child 1.
constexpr int kClimatePage = 0, kOrientationPage = 1, kCoefficientsPage = 2;

} // namespace

TEST_F(SurfaceDialog, TreeOrderNamesOfNewSurfacesAndTheAdiabaticButton)
{
    IPtr<ICFDFace> border = outer("Z");
    // This marks the surface as the system border.
    border->SetOutletBoundary(1);
    TfrmOuterface &d = open({outer("b"), outer("A"), border});
    // "Z" was given last and would also sort last by name, so its first place comes from being the
    // border.
    EXPECT_EQ(rootTexts(d.TreeView1), (QStringList{"Z", "A", "b"}));
    // The caller's list is sorted too, which is why Surfaces[1] is "A" from here on.
    EXPECT_EQ(Surfaces[0]->GetName() + Surfaces[1]->GetName() + Surfaces[2]->GetName(), QStringLiteral("ZAb"));
    // A system border has no pages; a surface with a climate has three.
    EXPECT_EQ(node(border)->childCount(), 0);
    EXPECT_EQ(node(Surfaces[1])->childCount(), 3);
    // Only one system border is allowed, and "Z" already is one.
    EXPECT_FALSE(d.BtnNewAdiabatic->isEnabled());
    EXPECT_TRUE(d.BtnNewOuter->isEnabled());

    // From here on d refers to a destroyed dialog.
    TfrmOuterface &e = open({outer("Outer Surface")});
    EXPECT_TRUE(e.BtnNewAdiabatic->isEnabled());
    QTest::mouseClick(e.BtnNewOuter, Qt::LeftButton);
    QTest::mouseClick(e.BtnNewOuter, Qt::LeftButton);
    ASSERT_EQ(Surfaces.size(), 3u);
    // The plain name is taken, so numbering starts at 1 and the next click finds 2.
    EXPECT_EQ(Surfaces[1]->GetName(), QStringLiteral("Outer Surface::1"));
    EXPECT_EQ(Surfaces[2]->GetName(), QStringLiteral("Outer Surface::2"));
    // Surfaces created in the dialog can be deleted again, while the one passed to open cannot.
    EXPECT_EQ(Deletable, (TFaceList{Surfaces[1], Surfaces[2]}));
    // A new outer surface has the outer settings and is selected.
    EXPECT_EQ(Surfaces[2]->GetHeatTransferCoefficient(), QStringLiteral("17.0"));
    EXPECT_EQ(Surfaces[2]->GetRadiationDBId(), 12);
    EXPECT_EQ(Surfaces[2]->GetFaceType(), ft::Exterior);
    EXPECT_EQ(e.SurfaceOf(e.TreeView1->currentItem()), Surfaces[2].get());

    QTest::mouseClick(e.BtnNewAdiabatic, Qt::LeftButton);
    // New surfaces are appended without sorting the list again; otherwise the border would be at
    // the front and back() would miss it.
    EXPECT_EQ(Surfaces.back()->GetName(), QStringLiteral("Adiabatic/System Border"));
    EXPECT_EQ(e.Notebook1->currentIndex(), TfrmOuterface::pgAdiabatic);
    EXPECT_FALSE(e.BtnNewAdiabatic->isEnabled());
    EXPECT_FALSE(e.BtnCopy->isEnabled());  // no copies of the system border

    // A copy of a surface gets the next free name.
    select(Surfaces[0]);
    // Suffixes 1 and 2 are in use by the two new surfaces, so the copy gets 3.
    QTest::mouseClick(e.BtnCopy, Qt::LeftButton);
    EXPECT_EQ(Surfaces.back()->GetName(), QStringLiteral("Outer Surface::3"));
}

TEST_F(SurfaceDialog, ClosingTheWindowRestoresTheDeletableList)
{
    IPtr<ICFDFace> a = outer("a"), b = outer("b");
    TfrmOuterface &d = open({a, b}, {a}, a.get());
    EXPECT_TRUE(node(a)->font(0).bold());  // the edge's surface
    EXPECT_FALSE(node(b)->font(0).bold());
    EXPECT_TRUE(d.btnDel->isEnabled());
    // No answer is queued here; the recorder's default reply lets the deletion go ahead.
    QTest::mouseClick(d.btnDel, Qt::LeftButton);
    EXPECT_EQ(Messages.Texts.last(), QStringLiteral("Do you really want to delete \"a\"?"));
    // The surface disappears from both lists at once, without waiting for the dialog to close.
    EXPECT_EQ(Surfaces, TFaceList{b});
    EXPECT_TRUE(Deletable.empty());
    // b is in use on an edge.
    EXPECT_EQ(d.SurfaceOf(d.TreeView1->currentItem()), b.get());
    EXPECT_FALSE(d.btnDel->isEnabled());
    d.close();
    EXPECT_FALSE(d.isVisible());
    // Closing the window counts as Cancel and undoes the change to the deletable list, unlike the
    // button tried next.
    EXPECT_EQ(d.result(), mr::Cancel);
    EXPECT_EQ(Deletable, TFaceList{a});

    // "&Close" keeps the deletion.
    TfrmOuterface &e = open({a, b}, {a}, a.get());
    QTest::mouseClick(e.btnDel, Qt::LeftButton);
    QTest::mouseClick(e.BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    // The "&Close" button ends with Abort, which lets the caller tell it from OK and from closing
    // the window.
    EXPECT_EQ(e.result(), mr::Abort);
    EXPECT_TRUE(Deletable.empty());
}

TEST_F(SurfaceDialog, LeavingAChangedSurfaceAsksWhenConfigured)
{
    IPtr<ICFDFace> a = outer("A"), b = outer("b");
    TfrmOuterface &d = open({a, b}, {}, a.get());
    // Only looking at a surface changes nothing.
    select(b);
    select(a);
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join(u'\n').toStdString();
    // A disabled field would ignore the keys, so the test stops here instead of failing later on a
    // misleading value.
    ASSERT_TRUE(d.EHTC->isEnabled());
    type(d.EHTC, "3.5");
    // The working copy follows the typing, while the surface still has its old value.
    EXPECT_EQ(d.WorkingCopy()->GetHeatTransferCoefficient(), QStringLiteral("3.5"));
    Messages.Answer({mr::No});
    select(b);
    EXPECT_EQ(Messages.Texts.last(), QStringLiteral("Apply the changes made to this surface?"));
    // "0" is the value of a new surface, so answering No has dropped the 3.5.
    EXPECT_EQ(a->GetHeatTransferCoefficient(), QStringLiteral("0"));

    select(a);
    type(d.EHTC, "4");
    Messages.Answer({mr::Yes});
    select(b);
    EXPECT_EQ(a->GetHeatTransferCoefficient(), QStringLiteral("4"));

    // Without the prompt the change goes in silently.
    Env.Config->SetPromptInSurface(false);
    select(a);
    type(d.EHTC, "5");
    // Messages pile up over the whole test, so the number is taken before the step and compared
    // after it.
    const int asked = Messages.Texts.size();
    select(b);
    EXPECT_EQ(a->GetHeatTransferCoefficient(), QStringLiteral("5"));
    EXPECT_EQ(Messages.Texts.size(), asked);

    // A renamed root renames the surface when it is left.
    select(a);
    // Setting the item's text stands for editing the name in the tree. The prompt is still
    // switched off, so no answer is needed.
    node(a)->setText(0, QStringLiteral("Renamed"));
    select(b);
    EXPECT_EQ(a->GetName(), QStringLiteral("Renamed"));
}

TEST_F(SurfaceDialog, OnlyAnEditOfTheUserAsksOrChangesTheSurface)
{
    // Lines the database lists lack: showing the surface puts its values on
    // the "User Defined" lines of the working copy, which then differs.
    Editor.IsAvailable = true;
    IPtr<ICFDFace> a = outer("A"), b = outer("b");
    a->SetSRDBId(7);
    a->SetRadiationDBId(5);
    TfrmOuterface &d = open({a, b}, {}, a.get());
    // Confirms the premise: the working copy differs although nobody edited it. If the two were
    // equal, the rest of this part would prove nothing.
    ASSERT_NE(d.WorkingCopy()->Compare(a.get()), 0);
    // Visits the root and each page in turn, so that filling any of them would be noticed if it
    // counted as an edit.
    for (int page : {-1, kClimatePage, kOrientationPage, kCoefficientsPage}) {
        select(b, page);
        select(a, page);
    }
    select(b);
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(Messages.Texts.isEmpty()) << Messages.Texts.join(u'\n').toStdString();
    // Had the differing copy been written back, the ids 7 and 5 would have been lost.
    EXPECT_EQ(a->GetSRDBId(), 7);
    EXPECT_EQ(a->GetRadiationDBId(), 5);

    // An edit asks on leaving, also after another page of the surface was
    // looked at; No leaves the surface as it was.
    TfrmOuterface &e = open({a, b}, {}, a.get());
    select(a, kCoefficientsPage);
    type(e.EHTC, "3.5");
    // Moving between pages of one surface asks nothing, which is why a single message is expected
    // after leaving it.
    select(a, kOrientationPage);
    Messages.Answer({mr::No});
    select(b);
    ASSERT_EQ(Messages.Texts.size(), 1);
    EXPECT_EQ(Messages.Texts.last(), QStringLiteral("Apply the changes made to this surface?"));
    EXPECT_EQ(a->GetSRDBId(), 7);
    EXPECT_NE(a->GetHeatTransferCoefficient(), QStringLiteral("3.5"));
    // b was only looked at.
    QTest::mouseClick(e.BtnCancel, Qt::LeftButton);
    // Closing from "b" asks nothing more, so the count stays at 1.
    EXPECT_EQ(Messages.Texts.size(), 1);

    // A climate changed in the weather editor is an edit too.
    TfrmOuterface &f = open({a, b}, {}, a.get());
    IPtr<IRavoClimate> indoor(MakeObj<TRavoClimate>());
    indoor->SetClimateType(3);
    // The text is set after open, as if the user had changed the climate while "A" was shown.
    // IsModified marks it as an edit.
    Editor.Text = indoor->ToXML();
    Editor.IsModified = true;
    Messages.Answer({mr::Yes});
    select(b);
    // The earlier question plus this one.
    EXPECT_EQ(Messages.Texts.size(), 2);
    EXPECT_EQ(climate(a).GetClimateType(), 3);
    EXPECT_EQ(f.ShownSurface().get(), b.get());
}

TEST_F(SurfaceDialog, AssignAtInclination45WithoutRadiationBalanceAsks)
{
    IPtr<ICFDFace> a = outer("A");
    climate(a).SetInclination(QStringLiteral("45"));
    TfrmOuterface &d = open({a}, {}, a.get());
    // No keeps the dialog open, so the same button can be pressed again with the other answer.
    Messages.Answer({mr::No});
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Messages.Texts.last(), QStringLiteral("Explicit radiation balance disabled but inclination is 45°.\n"
                                                    "Continue anyway?"));
    Messages.Answer({mr::Yes});
    QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), mr::OK);
    // The dialog hands back the original surface and not its working copy.
    EXPECT_EQ(d.AssignedSurface().get(), a.get());

    // At 90 degrees nothing is asked.
    climate(a).SetInclination(QStringLiteral("90"));
    // The inclination was changed directly on the surface, so a new dialog is opened to read it.
    TfrmOuterface &e = open({a}, {}, a.get());
    const int asked = Messages.Texts.size();
    QTest::mouseClick(e.BtnOK, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(Messages.Texts.size(), asked);
}

TEST_F(SurfaceDialog, CoefficientListsMatchTheStoredLinesAndValues)
{
    IPtr<ICFDFace> plaster = outer("Plaster"), own = outer("Own");
    for (const IPtr<ICFDFace> &s : {plaster, own}) {
        s->SetRadiationDBId(12);
        s->SetRadiationEmissivity(QStringLiteral("0.9"));
    }
    plaster->SetRadiationAbsorption(QStringLiteral("0.2"));
    own->SetRadiationAbsorption(QStringLiteral("0.3"));
    TfrmOuterface &d = open({plaster, own}, {}, plaster.get());
    select(plaster, kCoefficientsPage);
    EXPECT_EQ(d.Notebook1->currentIndex(), TfrmOuterface::pgCoefficients);
    EXPECT_EQ(d.CBRadiationType->currentText(), QStringLiteral("White plaster"));
    // Values from a database line cannot be edited; only the user line enables the fields.
    EXPECT_FALSE(d.ERadAbs->isEnabled());

    select(own, kCoefficientsPage);
    // Finding the key is not enough. Because 0.3 is not the line's 0.2, the box falls back to the
    // user line, and the working copy drops key 12 for -1.
    EXPECT_EQ(d.CBRadiationType->currentText(), QStringLiteral("User Defined"));
    EXPECT_EQ(d.ERadAbs->text(), QStringLiteral("0.3"));
    EXPECT_EQ(d.WorkingCopy()->GetRadiationDBId(), -1);
    ASSERT_TRUE(d.ERadAbs->isEnabled());
    type(d.ERadAbs, "1.5");
    // Absorption is limited to 1, so the typed 1.5 is cut down in the field and in the working
    // copy.
    EXPECT_EQ(d.ERadAbs->text(), QStringLiteral("1"));
    EXPECT_EQ(d.WorkingCopy()->GetRadiationAbsorption(), QStringLiteral("1"));
    // Row 0 is the user line, and it takes over the typed value.
    EXPECT_EQ(d.CBRadiationType->Rows.Value(0, 1), QStringLiteral("1"));

    // "No Absorption/Emission" shows " ----" in both fields and disables them.
    d.CBRadiationType->ChooseLine(1);
    // Joining both texts checks the two fields in one comparison.
    EXPECT_EQ(d.ERadAbs->text() + d.ERadEm->text(), QStringLiteral(" ---- ----"));
    EXPECT_FALSE(d.ERadEm->isEnabled());

    // ChooseLine takes a row, so the key is first turned into one.
    d.CBHTC->ChooseLine(d.CBHTC->Rows.FindKey(kNoneKey));
    EXPECT_EQ(d.CBHTC->currentText(), QStringLiteral("Indoor Surface"));
    // The fake list has "8" but no "8.0", so this line comes from the dialog itself.
    EXPECT_EQ(d.EHTC->text(), QStringLiteral("8.0"));
    EXPECT_EQ(d.WorkingCopy()->GetHeatTransferCoefficient(), QStringLiteral("8.0"));
    EXPECT_FALSE(d.EHTC->isEnabled());

    // The vapour transfer coefficient: "Beta" in the field, the sd list on
    // its user line and disabled.
    d.CBBeta->setCurrentIndex(1);
    // Qt sends activated only for a user's choice, so setting the index alone would not tell the
    // dialog.
    emit d.CBBeta->activated(1);
    EXPECT_TRUE(d.WorkingCopy()->GetUseBeta());
    EXPECT_FALSE(d.CBSd->isEnabled());
    EXPECT_EQ(d.CBSd->currentText(), QStringLiteral("User Defined"));
    type(d.ESD, "2e-8");
    EXPECT_EQ(d.WorkingCopy()->GetBeta(), QStringLiteral("2e-8"));
}

TEST_F(SurfaceDialog, RainAbsorptionByInclinationOnRainRelevantLines)
{
    IPtr<ICFDFace> a = outer("A");
    a->SetHTDBId(25);
    a->SetHeatTransferCoefficient(QStringLiteral("17.0"));
    // Key 0 is the line whose value is worked out from the inclination and not stored.
    a->SetRainAbsorptionDBId(0);
    TfrmOuterface &d = open({a}, {}, a.get());
    select(a, kCoefficientsPage);
    EXPECT_EQ(d.CBHTC->currentText(), QStringLiteral("Exterior wall"));
    EXPECT_EQ(d.cbRainAbs->Rows.SelectedKey(), 0);
    // 0.7 applies at the initial inclination; after the change to 30 degrees the same line gives
    // 1.
    EXPECT_EQ(d.ERainAbs->text(), QStringLiteral("0.7"));
    EXPECT_EQ(d.WorkingCopy()->GetRainAbsorption(), QStringLiteral("0.7"));

    select(a, kOrientationPage);
    d.rvdIncl->setText(QStringLiteral("30"));
    select(a, kCoefficientsPage);
    EXPECT_EQ(d.ERainAbs->text(), QStringLiteral("1"));
    EXPECT_EQ(d.WorkingCopy()->GetRainAbsorption(), QStringLiteral("1"));

    // A line that is not rain-relevant: no value by inclination.
    d.CBHTC->ChooseLine(d.CBHTC->Rows.FindKey(26));
    EXPECT_EQ(d.ERainAbs->text(), QStringLiteral(" ----"));
}

TEST_F(SurfaceDialog, InteriorSurfacesHideTheRadiationAndRainPanels)
{
    IPtr<ICFDFace> a = outer("A");
    TfrmOuterface &d = open({a}, {}, a.get());
    QTest::mouseClick(d.BtnNewInner, Qt::LeftButton);
    // Held by value, so the surface stays reachable whatever happens to the list.
    const IPtr<ICFDFace> inner = Surfaces.back();
    EXPECT_EQ(inner->GetName(), QStringLiteral("Inner Surface"));
    EXPECT_EQ(inner->GetFaceType(), ft::Interior);
    EXPECT_EQ(climate(inner).GetClimateType(), 3);
    ASSERT_EQ(node(inner)->childCount(), 2);  // no orientation page
    // Page 1 holds the coefficients here because the orientation page is missing;
    // kCoefficientsPage would be past the last child.
    select(inner, 1);
    EXPECT_EQ(d.Notebook1->currentIndex(), TfrmOuterface::pgCoefficients);
    EXPECT_TRUE(d.PanelRadiation->isHidden());
    EXPECT_TRUE(d.PanelRainAbs->isHidden());
    EXPECT_TRUE(d.cbAlfaWD->isHidden());
    EXPECT_EQ(d.CBHTC->currentText(), QStringLiteral("Indoor Surface"));

    // Both surfaces share the same page widgets, so panels hidden for one must come back for the
    // other.
    select(a, kCoefficientsPage);
    EXPECT_FALSE(d.PanelRadiation->isHidden());
    EXPECT_FALSE(d.PanelRainAbs->isHidden());
}

TEST_F(SurfaceDialog, CompassSideViewAndUpDowns)
{
    IPtr<ICFDFace> a = outer("A");
    TfrmOuterface &d = open({a}, {}, a.get());
    select(a, kOrientationPage);
    EXPECT_EQ(d.Notebook1->currentIndex(), TfrmOuterface::pgOrientation);
    TCompassView *compass = d.PaintBox1;
    const QPoint c = compass->Centre();
    // The centre lies half a width from the left edge, so its x serves as the radius.
    const int r = c.x();

    // Screen y grows downwards, so this is a click below the centre, towards south. The azimuth
    // counts from there: south is 0 and west, clicked later, is 90.
    QTest::mouseClick(compass, Qt::LeftButton, {}, c + QPoint(0, 20));
    EXPECT_EQ(d.rvdAzimut->text(), QStringLiteral("0"));
    EXPECT_EQ(climate(a).GetAzimut(), QStringLiteral("180"));  // the surface changes on leaving it
    EXPECT_EQ(d.WorkingClimate()->GetAzimut(), QStringLiteral("0"));
    // The arrow points to "S" (down) ...
    QImage picture = compass->grab().toImage();
    // Probes at 0.6 of the radius towards the chosen direction and then on the opposite side, so
    // an arrow pointing the wrong way fails.
    EXPECT_EQ(picture.pixelColor(c + QPoint(0, int(0.6 * r))), kArrowColor);
    EXPECT_NE(picture.pixelColor(c - QPoint(0, int(0.6 * r))), kArrowColor);

    QTest::mouseClick(compass, Qt::LeftButton, {}, c - QPoint(20, 0));
    EXPECT_EQ(d.rvdAzimut->text(), QStringLiteral("90"));
    picture = compass->grab().toImage();
    EXPECT_EQ(picture.pixelColor(c - QPoint(int(0.6 * r), 0)), kArrowColor);  // ... and to "W"

    d.rvdAzimut->setText(QStringLiteral("360"));
    QTest::mouseClick(d.UpDown2->Up, Qt::LeftButton);
    // 360 and 0 are the same direction, so one step up wraps to 1 and not 361. In the same way,
    // one step down from 0 gives 359.
    EXPECT_EQ(d.rvdAzimut->text(), QStringLiteral("1"));
    d.rvdAzimut->setText(QStringLiteral("0"));
    QTest::mouseClick(d.UpDown2->Down, Qt::LeftButton);
    EXPECT_EQ(d.rvdAzimut->text(), QStringLiteral("359"));

    d.rvdIncl->setText(QStringLiteral("88"));
    QTest::mouseClick(d.UpDown1->Up, Qt::LeftButton);
    // The inclination does not move in single degrees as the azimuth does, since one click takes
    // 88 to 90.
    EXPECT_EQ(d.rvdIncl->text(), QStringLiteral("90"));
    const QPoint o = d.PaintBox2->Origin();
    // 30 pixels to the right of the origin and 30 above it give equal legs, so the angle is 45
    // degrees.
    QTest::mouseClick(d.PaintBox2, Qt::LeftButton, {}, o + QPoint(30, -30));
    EXPECT_EQ(d.rvdIncl->text(), QStringLiteral("45"));
    EXPECT_EQ(d.WorkingClimate()->GetInclination(), QStringLiteral("45"));
}

TEST_F(SurfaceDialog, RoofLineFollowsTheInclination)
{
    IPtr<ICFDFace> a = outer("A");
    a->SetRLDBId(2);
    climate(a).SetR2(QStringLiteral("0.05"));
    TfrmOuterface &d = open({a}, {}, a.get());
    select(a, kOrientationPage);
    EXPECT_EQ(d.CBRainload->currentText(), QStringLiteral("Facade"));
    EXPECT_FALSE(d.rvdR1->isEnabled());

    d.rvdIncl->setText(QStringLiteral("45"));
    EXPECT_EQ(d.CBRainload->currentText(), QStringLiteral("Roof"));
    // One comparison covers both factors: R1 is 1 and R2 is 0.
    EXPECT_EQ(d.rvdR1->text() + u'|' + d.rvdR2->text(), QStringLiteral("1|0"));
    // -2 is the key of the roof line, which is not in the fixture's list.
    EXPECT_EQ(d.WorkingCopy()->GetRLDBId(), -2);
    EXPECT_EQ(d.WorkingClimate()->GetR1(), QStringLiteral("1"));
    EXPECT_FALSE(d.rvdR2->isEnabled());

    d.rvdIncl->setText(QStringLiteral("90"));
    EXPECT_EQ(d.CBRainload->currentText(), QStringLiteral("Facade"));
    EXPECT_EQ(d.WorkingCopy()->GetRLDBId(), 2);
    EXPECT_EQ(d.WorkingClimate()->GetR2(), QStringLiteral("0.05"));
}

TEST_F(SurfaceDialog, AshraeRainFactors)
{
    IPtr<ICFDFace> a = outer("A");
    climate(a).SetIsAshraeRainEstimation(true);
    climate(a).SetFE(QStringLiteral("0.7"));
    climate(a).SetFD(QStringLiteral("0.5"));
    // The index selects the kind of category: 0 is building height, 1 exposure and 2 deposition.
    a->SetAshraeCategory(0, 1);
    a->SetAshraeCategory(1, 1);
    a->SetAshraeCategory(2, 7);  // no deposition line stored
    TfrmOuterface &d = open({a}, {}, a.get());
    select(a, kOrientationPage);
    EXPECT_TRUE(d.CBAshraeRainEstimation->isChecked());
    EXPECT_TRUE(d.PanelZBP->isHidden());
    EXPECT_FALSE(d.PanelAshrae->isHidden());
    // Categories 1 and 1 were stored, but with an FE of 0.7 the boxes show another pair. The pair
    // that 1 and 1 stand for appears below, with 1.2.
    EXPECT_EQ(d.CBBuildingHeight->currentText(), QStringLiteral("<10"));
    EXPECT_EQ(d.CBExposureFactor->currentText(), QStringLiteral("Sheltered"));
    EXPECT_EQ(d.CBDepositionFactor->currentText(), QStringLiteral("Walls below a low-slope roof"));
    // The R1 and R2 fields are reused for FE and FD in this mode, so the label has to change with
    // them.
    EXPECT_EQ(d.LabelR1->text(), QStringLiteral("Rain Exposure Factor (FE) [-]"));
    EXPECT_FALSE(d.rvdR1->isEnabled());

    // The user's categories ">10 and <20" and "Medium" give FE 1.2.
    d.CBBuildingHeight->setFocus();
    // Arrow keys act as a user's choice: Down goes from "<10" to the next height, and Up goes from
    // "Sheltered" to "Medium".
    QTest::keyClick(d.CBBuildingHeight, Qt::Key_Down);
    d.CBExposureFactor->setFocus();
    QTest::keyClick(d.CBExposureFactor, Qt::Key_Up);
    EXPECT_EQ(d.CBBuildingHeight->currentText(), QStringLiteral(">10 and <20"));
    EXPECT_EQ(d.CBExposureFactor->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(d.rvdR1->text(), QStringLiteral("1.2"));
    EXPECT_EQ(d.WorkingClimate()->GetFE(), QStringLiteral("1.2"));
    EXPECT_EQ(d.WorkingCopy()->GetAshraeCategory(0), 1);
    EXPECT_EQ(d.WorkingCopy()->GetAshraeCategory(1), 1);

    // The roof line that a lower inclination chooses leaves FE and FD alone.
    d.rvdIncl->setText(QStringLiteral("45"));
    EXPECT_EQ(d.WorkingCopy()->GetRLDBId(), -2);
    EXPECT_EQ(d.WorkingClimate()->GetFE(), QStringLiteral("1.2"));
    EXPECT_EQ(d.WorkingClimate()->GetFD(), QStringLiteral("0.5"));
    // The second field goes on showing FD and not the R2 of 0 that belongs to the roof line.
    EXPECT_EQ(d.rvdR2->text(), QStringLiteral("0.5"));

    // Leaving this mode brings back the other panel and the R1 label.
    d.CBAshraeRainEstimation->click();
    EXPECT_FALSE(d.WorkingClimate()->GetIsAshraeRainEstimation());
    EXPECT_FALSE(d.PanelZBP->isHidden());
    EXPECT_EQ(d.LabelR1->text(), QStringLiteral("R1 [-]"));
    EXPECT_EQ(d.InfoRain->text(), QStringLiteral("Note: \nRain Load = Rain * (R1 + R2 * Wind Velocity)"));
}

TEST_F(SurfaceDialog, MonthlyClimateShowsItsSummaryInsteadOfTheOrientation)
{
    const QString kli = Env.Root + QStringLiteral("/monthly.KLI");
    {
        // The block ends the file's life before the dialog opens, so everything is closed and
        // flushed when it is read.
        QFile f(kli);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The line has fixed columns: 69 characters for the place and 80 for the file name,
        // followed by numbers of 7 characters each. The empty last number becomes seven blanks.
        QByteArray line2 = QByteArray("Testdorf").leftJustified(69, ' ') + QByteArray("gen.dat").leftJustified(80, ' ');
        for (const char *v : {"47.5", "11.25", "600", "90", "180", "0", "0.07", "20.5", "1.5", "50", "10", ""})
            line2 += QByteArray(v).leftJustified(7, ' ');
        line2 += QByteArray("15.07.").leftJustified(16, ' ') + QByteArray("01.08.").leftJustified(16, ' ');
        // The third line begins with the 95000 that the summary shows as air pressure.
        f.write("$RAVO$ 1.1.00_0.00 Jan-Dec\r\n" + line2 + "\r\n95000 99\r\n");
    }
    IPtr<ICFDFace> a = outer("A"), b = outer("B");
    climate(a).SetClimateFileSelectType(1);
    climate(a).SetFilename(kli);
    climate(b).SetClimateType(2);
    TfrmOuterface &d = open({a, b}, {}, a.get());
    select(a, kOrientationPage);
    EXPECT_TRUE(d.Panel24->isHidden());
    EXPECT_FALSE(d.Memo1->isHidden());
    const QString summary = d.Memo1->toPlainText();
    // Only the beginning and end of the summary are compared, and the full text is printed on
    // failure.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Time period: "))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral("Air Pressure: 95000"))) << summary.toStdString();

    select(b, kOrientationPage);
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("Dialog is not used"));
    climate(b).SetClimateType(0);
    // The climate type was changed behind the dialog's back, so the surface is opened again to
    // show it.
    TfrmOuterface &e = open({b}, {}, b.get());
    select(b, kOrientationPage);
    EXPECT_FALSE(e.Panel24->isHidden());
    EXPECT_TRUE(e.Memo1->isHidden());
}

TEST_F(SurfaceDialog, WeatherEditorTextsNeverLoseTheClimate)
{
    // Without the editor the climate page says so.
    IPtr<ICFDFace> a = outer("A");
    TfrmOuterface &without = open({a}, {}, a.get());
    EXPECT_FALSE(without.LabelNoWeatherEditor->isHidden());
    // An unavailable editor is not sent any text.
    EXPECT_TRUE(Editor.Received.isEmpty());

    Editor.IsAvailable = true;
    IPtr<ICFDFace> room = outer("Room");
    climate(room).SetConstructionSideType(1);
    TfrmOuterface &d = open({a, room}, {}, a.get());
    EXPECT_TRUE(d.LabelNoWeatherEditor->isHidden());
    // The editor is placed in the panel that the dialog gives it.
    EXPECT_EQ(Editor.Panel, d.Panel12);
    ASSERT_FALSE(Editor.Received.isEmpty());
    EXPECT_TRUE(Editor.Received.last().contains(QStringLiteral("<RavoClimate")));
    // The side travels with the climate: 0 for "A", and 1 for "Room" as set above.
    EXPECT_EQ(Editor.Sides.last(), 0);
    select(room);
    EXPECT_EQ(Editor.Sides.last(), 1);

    // An empty text or one that cannot be read leaves the climate alone
    // (and the failure is told once).
    select(a);
    // Cleared so that the count after the loop covers only these three texts.
    Messages.Texts.clear();
    // Empty, cut off in the middle of a tag, and well-formed but without any climate data.
    for (const char *text : {"", "<RavoClimate><Climate", "<RavoClimate><Climate/></RavoClimate>"}) {
        Editor.Text = QString::fromUtf8(text);
        d.ReadClimateFromEditor();
        EXPECT_EQ(d.WorkingClimate()->GetClimateType(), 0) << text;
    }
    EXPECT_EQ(Messages.Texts.size(), 1);
    // A readable text goes into the working copy, and with "&Close" into
    // the surface.
    IPtr<IRavoClimate> indoor(MakeObj<TRavoClimate>());
    indoor->SetClimateType(3);
    Editor.Text = indoor->ToXML();
    // The button reads the editor once more before closing, so the text just set arrives without a
    // separate call.
    QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(climate(a).GetClimateType(), 3);
    EXPECT_FALSE(d.isVisible());
    // Destroying the dialog must also hide the editor. From here d is no longer valid, and
    // TearDown finds a null pointer.
    Dialog.reset();
    EXPECT_TRUE(Editor.Hidden);
}
