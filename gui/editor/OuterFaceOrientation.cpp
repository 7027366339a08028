// The page "Orientation" of the surface dialog: the azimuth on a compass,
// the inclination in a side view and the driving-rain load, either with the
// coefficients R1 and R2 or after ASHRAE standard 160 with the factors FE
// and FD.  The page shows its controls only for an outdoor climate whose
// file carries orientation-dependent data; else a text.
#include "TfrmOuterface.h"

#include "ClimateDataConnector.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "OrientationViews.h"
#include "OuterFaceRules.h"
#include "Quantities.h"
#include "TRavoEdit.h"
#include "TRowComboBox.h"
#include "Tools.h"
#include "Translator.h"
#include "UserAction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace ravo {

namespace {

// Keeps the order of the texts. It matters, because the combo index of an entry is what
// ExposureFactor and SetAshraeCategory receive.
QStringList translated(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << TranslateText(QString::fromLatin1(t));
    return list;
}

// Shows an entry without telling the combo's listeners; index -1 leaves no entry selected.
void showIndex(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

} // namespace

// Panel24 with the controls and Memo1 with a text share the page, and checkOrientationPage shows
// one of them. Inside the panel, showRainMode switches between PanelZBP and PanelAshrae in the
// same way.
void TfrmOuterface::buildOrientationPage()
{
    PageOrientation = new QWidget(Notebook1);
    auto *page = new QVBoxLayout(PageOrientation);
    Panel24 = new QWidget(PageOrientation);
    auto *grid = new QGridLayout(Panel24);

    PaintBox1 = new TCompassView(Panel24);
    rvdAzimut = new TRavoEdit(Panel24);
    // Set before the handlers are connected, so it does not reach the climate. The start texts fit
    // the pictures' start angle of pi/2: the compass draws azimuth 0 at 0 + 90 degrees, the side
    // view draws inclination 90 as it is.
    rvdAzimut->setText(QStringLiteral("0"));
    UpDown2 = new TUpDown(Panel24);
    PaintBox2 = new TSideView(Panel24);
    rvdIncl = new TRavoEdit(Panel24);
    rvdIncl->setText(QStringLiteral("90"));
    UpDown1 = new TUpDown(Panel24);
    grid->addWidget(PaintBox1, 0, 0, 1, 3);
    grid->addWidget(
        new QLabel(NameWithUnit(TranslateText(QStringLiteral("Azimuth")), QStringLiteral("DEGREE")), Panel24), 1, 0);
    grid->addWidget(rvdAzimut, 1, 1);
    grid->addWidget(UpDown2, 1, 2);
    grid->addWidget(PaintBox2, 0, 3, 1, 3);
    grid->addWidget(
        new QLabel(NameWithUnit(TranslateText(QStringLiteral("Inclination")), QStringLiteral("DEGREE")), Panel24), 1, 3);
    grid->addWidget(rvdIncl, 1, 4);
    grid->addWidget(UpDown1, 1, 5);

    CBAshraeRainEstimation =
        new QCheckBox(TranslateText(QStringLiteral("Rainload calculation according to ASHRAE standard 160P")), Panel24);
    InfoRain = new QLabel(Panel24);
    InfoRain->setWordWrap(true);
    // These two labels and fields serve both rain modes: they hold R1 and R2, or FE and FD.
    LabelR1 = new QLabel(GT().SR1, Panel24);
    rvdR1 = new TRavoEdit(Panel24);
    LabelR2 = new QLabel(GT().SR2, Panel24);
    rvdR2 = new TRavoEdit(Panel24);
    grid->addWidget(CBAshraeRainEstimation, 2, 0, 1, 6);
    grid->addWidget(InfoRain, 3, 0, 1, 6);
    grid->addWidget(LabelR1, 4, 0, 1, 2);
    grid->addWidget(rvdR1, 4, 2, 1, 2);
    grid->addWidget(LabelR2, 5, 0, 1, 2);
    grid->addWidget(rvdR2, 5, 2, 1, 2);

    PanelZBP = new QWidget(Panel24);
    auto *zbp = new QHBoxLayout(PanelZBP);
    zbp->setContentsMargins(0, 0, 0, 0);
    CBRainload = new TRowComboBox(PanelZBP);
    zbp->addWidget(CBRainload);
    grid->addWidget(PanelZBP, 6, 0, 1, 6);

    PanelAshrae = new QWidget(Panel24);
    auto *ashrae = new QGridLayout(PanelAshrae);
    ashrae->setContentsMargins(0, 0, 0, 0);
    CBBuildingHeight = new QComboBox(PanelAshrae);
    CBBuildingHeight->addItems(translated({"<10", ">10 and <20", ">20"}));
    CBExposureFactor = new QComboBox(PanelAshrae);
    CBExposureFactor->addItems(translated({"Severe", "Medium", "Sheltered"}));
    CBDepositionFactor = new TRowComboBox(PanelAshrae);
    ashrae->addWidget(new QLabel(TranslateText(QStringLiteral("Building Height [m]")), PanelAshrae), 0, 0);
    ashrae->addWidget(CBBuildingHeight, 0, 1);
    ashrae->addWidget(new QLabel(TranslateText(QStringLiteral("Exposure")), PanelAshrae), 1, 0);
    ashrae->addWidget(CBExposureFactor, 1, 1);
    ashrae->addWidget(new QLabel(TranslateText(QStringLiteral("Rain Deposition")), PanelAshrae), 2, 0);
    ashrae->addWidget(CBDepositionFactor, 2, 1);
    grid->addWidget(PanelAshrae, 7, 0, 1, 6);
    PanelAshrae->hide();
    grid->setRowStretch(8, 1);
    page->addWidget(Panel24, 1);

    Memo1 = new QPlainTextEdit(PageOrientation);
    Memo1->setReadOnly(true);
    Memo1->hide();
    page->addWidget(Memo1, 1);
    Notebook1->addWidget(PageOrientation);

    // The handlers.
    auto onText = [this](TRavoEdit *edit, void (TfrmOuterface::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, [this, handler] { RunUserAction([this, handler] { (this->*handler)(); }); });
    };
    onText(rvdAzimut, &TfrmOuterface::onAzimuth);
    onText(rvdIncl, &TfrmOuterface::onInclination);
    onText(rvdR1, &TfrmOuterface::onR1);
    onText(rvdR2, &TfrmOuterface::onR2);
    // Arrows and clicks only change the text. Its textChanged then runs onAzimuth or
    // onInclination, so typing, stepping and clicking all store and draw in one way.
    UpDown2->OnStep = [this](int direction) { rvdAzimut->setText(StepAzimuth(rvdAzimut->text(), direction)); };
    // A direction of 1 passes a step of 5 and -1 a step of -5; the size of the azimuth's step is
    // left to StepAzimuth.
    UpDown1->OnStep = [this](int direction) { rvdIncl->setText(StepInclination(rvdIncl->text(), 5 * direction)); };
    PaintBox1->OnClick = [this](QPoint at) {
        const QPoint c = PaintBox1->Centre();
        rvdAzimut->setText(CompassClickAzimuth(at.x(), at.y(), c.x(), c.y()));
    };
    PaintBox2->OnClick = [this](QPoint at) {
        // The click is measured from the point where the drawn wall turns. For the fixed 160 by
        // 160 picture the margin is 0.065 * 0.88 * 160 = 9.152, which puts this point at (9, 142).
        const QPoint o = PaintBox2->Origin();
        rvdIncl->setText(SideViewInclination(at.x(), at.y(), o.x(), o.y()));
    };
    // Unlike toggled, clicked is not emitted by setChecked, so filling the page does not come
    // through here. The box already has its new state, which onR1 and onR2 read during
    // showRainMode.
    connect(CBAshraeRainEstimation, &QCheckBox::clicked, this, [this](bool checked) {
        RunUserAction([this, checked] {
            WorkingClimate()->SetIsAshraeRainEstimation(checked);
            showRainMode(checked);
        });
    });
    CBRainload->OnChange = [this] { onRainLoadLine(); };
    CBDepositionFactor->OnChange = [this] { onDepositionLine(); };
    for (QComboBox *combo : {CBBuildingHeight, CBExposureFactor})
        connect(combo, &QComboBox::activated, this, [this] { RunUserAction([this] { onExposureCategory(); }); });
}

// Needs a climate; fillCoefficients calls it only after checking for one. The member setText makes
// sure that both pictures get their angle even when a text stays the same.
void TfrmOuterface::fillOrientation()
{
    IRavoClimate *climate = WorkingClimate();
    setText(rvdAzimut, climate->GetAzimut(), [this] { onAzimuth(); });
    // While this is set, onInclination does not choose a rain-load line, which would replace the
    // one stored for the surface.
    Filling = true;
    setText(rvdIncl, climate->GetInclination(), [this] { onInclination(); });
    Filling = false;
    const bool ashrae = climate->GetIsAshraeRainEstimation();
    {
        // The box has to be right before showRainMode, because onR1 and onR2 decide by it where a
        // number is stored.
        const QSignalBlocker block(CBAshraeRainEstimation);
        CBAshraeRainEstimation->setChecked(ashrae);
    }
    showRainMode(ashrae);
}

void TfrmOuterface::checkOrientationPage()
{
    const IPtr<ICFDOuterFace> surface = editorSurface();
    IRavoClimate *climate = RavoClimateOf(surface.get()).get();
    if (OrientationApplies(climate)) {
        Panel24->show();
        Memo1->hide();
        return;
    }
    Panel24->hide();
    Memo1->show();
    if (climate->GetClimateType() == 0 && climate->GetClimateFileSelectType() == 1) {
        QStringList lines;
        // If the summary fails, the message takes the place of any lines already gathered, and the
        // page still opens.
        try {
            KLIFileSummary(climate->GetFilename(), lines);
        } catch (const Exception &e) {
            lines = {e.Message()};
        }
        Memo1->setPlainText(lines.join(u'\n'));
    } else {
        Memo1->setPlainText(TranslateText(QStringLiteral("Dialog is not used")));
    }
}

// Lays out the rain controls for one mode and fills them from the working copy and its climate.
// The box CBAshraeRainEstimation must already show the same mode, since the field handlers called
// here go by the box and not by the parameter.
void TfrmOuterface::showRainMode(bool ashrae)
{
    IRavoClimate *climate = WorkingClimate();
    if (!climate)
        return;
    if (!ashrae) {
        InfoRain->setText(Format(GT().SNoteFormat, {u'\n' + GT().SRainLoadR1R2}));
        const std::int32_t key = WorkingCopy_->GetRLDBId();
        // A key outside -2 to Count() - 1 falls back to the user line: in a list of five lines, -3
        // and 5 do so while 4 is looked up. RunChange then lets onRainLoadLine store the new key.
        if (key < -2 || key >= CBRainload->Rows.Count()) {
            CBRainload->Rows.SelectUserRow();
            CBRainload->ShowSelection();
            CBRainload->RunChange();
        } else {
            CBRainload->SelectRow(key, {climate->GetR1(), climate->GetR2()});
        }
        // Read from the climate only now, because selecting a line can write that line's numbers
        // there through onRainLoadLine.
        setText(rvdR1, climate->GetR1(), [this] { onR1(); });
        LabelR1->setText(GT().SR1);
        setText(rvdR2, climate->GetR2(), [this] { onR2(); });
        LabelR2->setText(GT().SR2);
        PanelZBP->show();
        PanelAshrae->hide();
        // ASHRAE mode leaves rvdR1 closed and sets rvdR2 by its own list, so both are set again
        // for this mode.
        rvdR1->setEnabled(CBRainload->Rows.IsUserRow());
        rvdR2->setEnabled(CBRainload->Rows.IsUserRow());
        return;
    }

    // FE is not typed; it follows from the building height and the exposure.
    rvdR1->setEnabled(false);
    InfoRain->setText(Format(GT().SNoteFormat, {u'\n' + GT().SRainLoadFEFD}));
    const int height = WorkingCopy_->GetAshraeCategory(0), exposure = WorkingCopy_->GetAshraeCategory(1);
    // A stored category beyond the list leaves the combo as it is: with three entries, 2 is shown
    // and 3 is not.
    if (height < CBBuildingHeight->count())
        showIndex(CBBuildingHeight, height);
    if (exposure < CBExposureFactor->count())
        showIndex(CBExposureFactor, exposure);
    TRowList &deposition = CBDepositionFactor->Rows;
    const std::int32_t depositionKey = WorkingCopy_->GetAshraeCategory(2);
    // A key that cannot be in the list selects nothing for now; the line is then looked for by the
    // value of FD below.
    if (depositionKey < -1 || depositionKey >= deposition.Count()) {
        deposition.Selected = -1;
        CBDepositionFactor->ShowSelection();
    } else {
        CBDepositionFactor->SelectRow(depositionKey, {climate->GetFD()});
    }

    const QString fe = climate->GetFE();
    setText(rvdR1, fe, [this] { onR1(); });
    const std::optional<double> shown = ExposureFactor(CBBuildingHeight->currentIndex(), CBExposureFactor->currentIndex());
    const double feValue = StrToSingleLax(fe);
    // The stored FE counts for more than the stored categories. If the two combos give 1.2 while
    // FE is 1.3, the difference of 0.1 is above the tolerance, and both are cleared and chosen
    // anew from FE. The tolerance absorbs rounding in the conversion from text.
    if (!shown || std::abs(feValue - *shown) > 1e-6) {
        showIndex(CBBuildingHeight, -1);
        showIndex(CBExposureFactor, -1);
        int h = -1, e = -1;
        // When no pair of categories gives this FE, both combos stay empty and the field still
        // shows the number.
        if (FindExposureCategories(feValue, h, e)) {
            showIndex(CBBuildingHeight, h);
            showIndex(CBExposureFactor, e);
        }
    }
    LabelR1->setText(GT().SRainExposureFactorFE);

    const QString fd = climate->GetFD();
    setText(rvdR2, fd, [this] { onR2(); });
    LabelR2->setText(GT().SRainDepositionFactorFD);
    // Puts FD into the user line, so that a number outside the database lines is kept and can be
    // edited.
    auto userLineWithFD = [&deposition, &fd] {
        deposition.SelectUserRow();
        deposition.SetKeyValue(kUserDefinedKey, 1, fd);
    };
    if (deposition.Selected < 0) {
        // The search goes by number, but the check of a line already selected compares texts: 0.50
        // against a line with 0.5 ends in the user line.
        const int line = FindLineByValue(deposition, StrToSingleLax(fd));
        if (line >= 0)
            deposition.Selected = line;
        else
            userLineWithFD();
    } else if (deposition.SelectedValue(1) != fd) {
        userLineWithFD();
    }
    // The code above may have changed the selection in Rows alone; this brings the combo in line
    // with it.
    CBDepositionFactor->ShowSelection();
    PanelZBP->hide();
    PanelAshrae->show();
    rvdR2->setEnabled(deposition.IsUserRow());
}

// Stores the text as it stands, even when it gives no angle; the compass then keeps its last
// drawing.
void TfrmOuterface::onAzimuth()
{
    WorkingClimate()->SetAzimut(rvdAzimut->text());
    if (const std::optional<double> angle = AzimuthDrawingAngle(rvdAzimut->text()))
        PaintBox1->SetAngle(*angle);
}

// Besides storing and drawing, a change of the inclination picks the rain-load line: a wall gets
// back the line remembered in RainLoadIndex, anything else gets the line with kNoneKey.
void TfrmOuterface::onInclination()
{
    const QString text = rvdIncl->text();
    WorkingClimate()->SetInclination(text);
    if (const std::optional<double> angle = InclinationDrawingAngle(text))
        PaintBox2->SetAngle(*angle);
    // Filling the page ends here, with the text stored and the picture set but the rain-load line
    // left alone.
    if (Filling)
        return;
    if (InclinationIsWall(text)) {
        CBRainload->ChooseLine(RainLoadIndex);
    } else {
        // A roof: the automatic choice keeps the line the user chose last.
        const int chosen = RainLoadIndex;
        CBRainload->ChooseLine(CBRainload->Rows.FindKey(kNoneKey));
        RainLoadIndex = chosen;
    }
}

// Key and index are stored in both rain modes, which is why showLine below is given a storeKey
// that does nothing.
void TfrmOuterface::onRainLoadLine()
{
    const TRowList &rows = CBRainload->Rows;
    if (rows.Selected < 0)
        return;
    WorkingCopy_->SetRLDBId(rows.SelectedKey());
    RainLoadIndex = rows.Selected;
    // In ASHRAE mode the fields hold FE and FD, which the rain-load line
    // must not overwrite.
    if (!CBAshraeRainEstimation->isChecked())
        showLine(CBRainload, {rvdR1, rvdR2}, [](std::int32_t) {});
}

// In ASHRAE mode the field holds FE, which comes from two plain combos without a user line, so
// only R1 is also written to a list.
void TfrmOuterface::onR1()
{
    const QString text = rvdR1->text();
    if (CBAshraeRainEstimation->isChecked()) {
        WorkingClimate()->SetFE(text);
    } else {
        WorkingClimate()->SetR1(text);
        CBRainload->Rows.UpdateUserRow(1, text);
    }
}

// The list to update depends on the mode: FD is column 1 of the deposition lines, while R2 is
// column 2 of the rain-load lines, behind R1.
void TfrmOuterface::onR2()
{
    const QString text = rvdR2->text();
    if (CBAshraeRainEstimation->isChecked()) {
        WorkingClimate()->SetFD(text);
        CBDepositionFactor->Rows.UpdateUserRow(1, text);
    } else {
        WorkingClimate()->SetR2(text);
        CBRainload->Rows.UpdateUserRow(2, text);
    }
}

// Turns the two categories into FE. Setting the text runs onR1, which stores the number in the
// climate, as the combos are shown only in ASHRAE mode.
void TfrmOuterface::onExposureCategory()
{
    const int height = CBBuildingHeight->currentIndex(), exposure = CBExposureFactor->currentIndex();
    // Written with one decimal, for example 1.3. Without a factor for this pair the field keeps
    // its number.
    if (const std::optional<double> fe = ExposureFactor(height, exposure))
        rvdR1->setText(FormatFloat(QStringLiteral("0.0"), *fe));
    // The categories are stored even when there is no factor; a combo without a selection gives
    // -1.
    WorkingCopy_->SetAshraeCategory(0, height);
    WorkingCopy_->SetAshraeCategory(1, exposure);
}

// The line's key is kept as category 2, beside height and exposure in 0 and 1. Its value reaches
// the climate as FD through rvdR2 and onR2.
void TfrmOuterface::onDepositionLine()
{
    showLine(CBDepositionFactor, {rvdR2}, [this](std::int32_t key) { WorkingCopy_->SetAshraeCategory(2, key); });
}

} // namespace ravo
