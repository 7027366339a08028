// The page "Surface Coefficients" of the surface dialog: the heat and
// moisture coefficients of the working copy and the radiation settings of
// its climate, each as a number field beside a list of database lines whose
// line "User Defined" holds what the user typed.
#include "TfrmOuterface.h"

#include "GlobalTexts.h"
#include "OuterFaceRules.h"
#include "Quantities.h"
#include "TRavoEdit.h"
#include "TRowComboBox.h"
#include "Translator.h"
#include "UserAction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ravo {

namespace {

// For plain ASCII texts: Latin-1 reads one character per byte, so any other character in a UTF-8
// literal would come out wrong.
QLabel *label(QWidget *parent, const char *text)
{
    return new QLabel(TranslateText(QString::fromLatin1(text)), parent);
}

// A translated name with its unit from the unit table.
QString withUnit(const char *name, const char *unitKey)
{
    return NameWithUnit(TranslateText(QString::fromLatin1(name)), QString::fromLatin1(unitKey));
}

} // namespace

// Fills a field and runs its handler exactly once. QLineEdit emits textChanged only when the text
// differs, so a plain setText with the old text would leave the handler out.
void TfrmOuterface::setText(TRavoEdit *edit, const QString &text, const std::function<void()> &handler)
{
    {
        // The block ends before the handler, so changes the handler makes to this field emit their
        // signals again.
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
    handler();
}

// Stores a field's text only in the form UnitFractionText gives it. Without a value the typed text
// stays in the field and nothing is stored. A text that differs from its value is replaced first
// and stored by the nested run, so this needs UnitFractionText to return its own results
// unchanged, or the runs would not end.
void TfrmOuterface::onUnitField(TRavoEdit *edit, const std::function<void(const QString &)> &store)
{
    const QString text = edit->text();
    const std::optional<QString> value = UnitFractionText(text);
    if (!value)
        return;
    if (*value != text) {
        edit->setText(*value);  // runs the handler again with the value
        return;
    }
    store(*value);
}

// Builds the widgets first and connects the handlers last, so that nothing set during the building
// reaches the working copy.
void TfrmOuterface::buildCoefficientsPage()
{
    PageCoefficients = new QWidget(Notebook1);
    auto *page = new QVBoxLayout(PageCoefficients);

    auto *heat = new QGroupBox(TranslateText(QStringLiteral("Heat")), PageCoefficients);
    auto *heatLayout = new QVBoxLayout(heat);
    auto *htc = new QGridLayout;
    EHTC = new TRavoEdit(heat);
    CBHTC = new TRowComboBox(heat);
    htc->addWidget(new QLabel(withUnit("Heat Transfer Coefficient", "SI_HTRA"), heat), 0, 0);
    htc->addWidget(EHTC, 0, 1);
    htc->addWidget(CBHTC, 0, 2);
    cbAlfaWD = new QCheckBox(TranslateText(QStringLiteral("Wind Dependent")), heat);
    cbAlfaWD->setToolTip(
        TranslateText(QStringLiteral("If the climate does not contain the needed information the value above will be used")));
    CBHTCContainsLongWaveParts = new QCheckBox(TranslateText(QStringLiteral("Includes long-wave radiation parts")), heat);
    htc->addWidget(cbAlfaWD, 1, 1, 1, 2);
    htc->addWidget(CBHTCContainsLongWaveParts, 2, 1, 1, 2);
    heatLayout->addLayout(htc);

    PanelRadiation = new QWidget(heat);
    auto *radiation = new QGridLayout(PanelRadiation);
    radiation->setContentsMargins(0, 0, 0, 0);
    ERadAbs = new TRavoEdit(PanelRadiation);
    ERadEm = new TRavoEdit(PanelRadiation);
    CBRadiationType = new TRowComboBox(PanelRadiation);
    EGSR = new TRavoEdit(PanelRadiation);
    CBGroundShortRefl = new TRowComboBox(PanelRadiation);
    CBRadiationBalance = new QCheckBox(TranslateText(QStringLiteral("Explicit Radiation Balance")), PanelRadiation);
    EGLE = new TRavoEdit(PanelRadiation);
    EGLR = new TRavoEdit(PanelRadiation);
    ECI = new TRavoEdit(PanelRadiation);
    InfoExplRad = new QLabel(GT().SNote + u'\n' + GT().SCounterradiationNote + QStringLiteral("\n\n") +
                                 GT().SOnlineHelpNote,
                             PanelRadiation);
    InfoExplRad->setWordWrap(true);
    // The row moves on with the last widget of a line: ERadAbs and CBRadiationType share row 0,
    // ERadEm takes row 1, and the note ends up in row 7.
    int row = 0;
    radiation->addWidget(label(PanelRadiation, "Short-Wave Radiation Absorptivity [-]"), row, 0);
    radiation->addWidget(ERadAbs, row, 1);
    radiation->addWidget(CBRadiationType, row++, 2);
    radiation->addWidget(label(PanelRadiation, "Long-Wave Radiation Emissivity [-]"), row, 0);
    radiation->addWidget(ERadEm, row++, 1);
    radiation->addWidget(label(PanelRadiation, "Ground Short-Wave Reflectivity [-]"), row, 0);
    radiation->addWidget(EGSR, row, 1);
    radiation->addWidget(CBGroundShortRefl, row++, 2);
    radiation->addWidget(CBRadiationBalance, row++, 0, 1, 3);
    radiation->addWidget(label(PanelRadiation, "Ground Long-Wave Emissivity [-]"), row, 0);
    radiation->addWidget(EGLE, row++, 1);
    radiation->addWidget(label(PanelRadiation, "Ground Long-Wave Reflectivity [-]"), row, 0);
    radiation->addWidget(EGLR, row++, 1);
    radiation->addWidget(label(PanelRadiation, "Cloud Index [-]"), row, 0);
    radiation->addWidget(ECI, row++, 1);
    radiation->addWidget(InfoExplRad, row++, 0, 1, 3);
    heatLayout->addWidget(PanelRadiation);
    page->addWidget(heat);

    auto *moisture = new QGroupBox(TranslateText(QStringLiteral("Moisture")), PageCoefficients);
    auto *moistureLayout = new QGridLayout(moisture);
    // Index 0 is the Sd value and index 1 the vapor transfer coefficient; fillCoefficients,
    // onBetaChoice and the handler of ESD rely on this order.
    CBBeta = new QComboBox(moisture);
    CBBeta->addItems({TranslateText(QStringLiteral("Sd Value [m]")),
                      withUnit("Vapor Transfer Coeff.", "SI_VAPTRAN")});
    ESD = new TRavoEdit(moisture);
    CBSd = new TRowComboBox(moisture);
    moistureLayout->addWidget(CBBeta, 0, 0);
    moistureLayout->addWidget(ESD, 0, 1);
    moistureLayout->addWidget(CBSd, 0, 2);
    PanelRainAbs = new QWidget(moisture);
    auto *rain = new QHBoxLayout(PanelRainAbs);
    rain->setContentsMargins(0, 0, 0, 0);
    ERainAbs = new TRavoEdit(PanelRainAbs);
    cbRainAbs = new TRowComboBox(PanelRainAbs);
    rain->addWidget(label(PanelRainAbs, "Adhering Fraction of Rain [-]"));
    rain->addWidget(ERainAbs);
    rain->addWidget(cbRainAbs);
    moistureLayout->addWidget(PanelRainAbs, 1, 0, 1, 3);
    page->addWidget(moisture);
    page->addStretch(1);
    Notebook1->addWidget(PageCoefficients);

    // The handlers.
    auto onText = [this](TRavoEdit *edit, std::function<void()> handler) {
        // The connection keeps its own copy of the handler, because the parameters of onText are
        // gone when the signal comes.
        connect(edit, &QLineEdit::textChanged, this, [handler] { RunUserAction(handler); });
    };
    // For the fields that go through onUnitField. EHTC and ESD use onText directly and store their
    // text as typed.
    auto unit = [this, onText](TRavoEdit *edit, std::function<void(const QString &)> store) {
        onText(edit, [this, edit, store] { onUnitField(edit, store); });
    };
    CBHTC->OnChange = [this] { onHTCLine(); };
    onText(EHTC, [this] {
        WorkingCopy_->SetHeatTransferCoefficient(EHTC->text());
        // Keeps the typed number in the user line, where showLine finds it when that line is
        // chosen again.
        CBHTC->Rows.UpdateUserRow(1, EHTC->text());
    });
    // The signal also comes from setChecked when the state changes, so filling the page closes or
    // opens the field as a click does.
    connect(cbAlfaWD, &QCheckBox::toggled, this, [this](bool checked) {
        WorkingCopy_->SetWindDependentHeatTransferCoefficient(checked);
        EHTC->setEnabled(!checked);
    });
    connect(CBHTCContainsLongWaveParts, &QCheckBox::toggled, this,
            [this](bool checked) { WorkingClimate()->SetHTCContainsLongWaveParts(checked); });
    CBRadiationType->OnChange = [this] { onRadiationLine(); };
    // Absorptivity and emissivity share one list: column 1 here and column 2 below, the order in
    // which onRadiationLine names the fields.
    unit(ERadAbs, [this](const QString &t) {
        WorkingCopy_->SetRadiationAbsorption(t);
        CBRadiationType->Rows.UpdateUserRow(1, t);
    });
    unit(ERadEm, [this](const QString &t) {
        WorkingCopy_->SetRadiationEmissivity(t);
        CBRadiationType->Rows.UpdateUserRow(2, t);
    });
    CBGroundShortRefl->OnChange = [this] { onGroundReflectionLine(); };
    unit(EGSR, [this](const QString &t) {
        WorkingClimate()->SetGroundShortWaveReflectivity(t);
        CBGroundShortRefl->Rows.UpdateUserRow(1, t);
    });
    connect(CBRadiationBalance, &QCheckBox::toggled, this, [this] { RunUserAction([this] { onRadiationBalance(); }); });
    unit(EGLE, [this](const QString &t) { WorkingClimate()->SetGroundLongWaveEmissivity(t); });
    unit(EGLR, [this](const QString &t) { WorkingClimate()->SetGroundLongWaveReflectivity(t); });
    unit(ECI, [this](const QString &t) { WorkingClimate()->SetCloudIndex(t); });
    // The combo emits activated only for a choice by the user, so fillCoefficients has to call
    // onBetaChoice itself.
    connect(CBBeta, &QComboBox::activated, this, [this] { RunUserAction([this] { onBetaChoice(); }); });
    onText(ESD, [this] {
        const QString text = ESD->text();
        // An emptied field leaves the stored number alone. Otherwise CBBeta decides which quantity
        // the number is, so its index must be set before ESD is filled.
        if (text.isEmpty() || CBBeta->currentIndex() < 0)
            return;
        if (CBBeta->currentIndex() == 1)
            WorkingCopy_->SetBeta(text);
        else
            WorkingCopy_->SetSD(text);
        CBSd->Rows.UpdateUserRow(1, text);
    });
    CBSd->OnChange = [this] { onSdLine(); };
    cbRainAbs->OnChange = [this] { onRainAbsorptionLine(); };
    unit(ERainAbs, [this](const QString &t) {
        WorkingCopy_->SetRainAbsorption(t);
        cbRainAbs->Rows.UpdateUserRow(1, t);
    });
}

// Brings the page in line with the working copy. Filling a field runs its handler, which writes to
// the working copy or its climate in turn. Without a climate the ground, cloud and orientation
// fields are left as they are.
void TfrmOuterface::fillCoefficients()
{
    ICFDOuterFace &s = *WorkingCopy_;
    // The line keys first: the fills below rewrite them through the handlers.
    const std::int32_t sdKey = s.GetSdDBId(), radiationKey = s.GetRadiationDBId(), reflectionKey = s.GetSRDBId(),
                       htcKey = s.GetHTDBId(), rainKey = s.GetRainAbsorptionDBId();

    EHTC->setText(s.GetHeatTransferCoefficient());
    cbAlfaWD->setChecked(s.GetWindDependentHeatTransferCoefficient());
    ERainAbs->setText(s.GetRainAbsorption());
    ERadEm->setText(s.GetRadiationEmissivity());
    ERadAbs->setText(s.GetRadiationAbsorption());

    // Both numbers are taken aside and written back before onBetaChoice, which reads the one to
    // show from the working copy.
    const QString beta = s.GetBeta(), sd = s.GetSD();
    {
        const QSignalBlocker block(CBBeta);
        CBBeta->setCurrentIndex(s.GetUseBeta() ? 1 : 0);
    }
    s.SetBeta(beta);
    s.SetSD(sd);
    s.SetSdDBId(sdKey);
    onBetaChoice();

    CBRadiationType->SelectRow(radiationKey, {s.GetRadiationAbsorption(), s.GetRadiationEmissivity()});

    if (IRavoClimate *climate = WorkingClimate()) {
        fillOrientation();
        EGSR->setText(climate->GetGroundShortWaveReflectivity());
        CBGroundShortRefl->SelectRow(reflectionKey, {climate->GetGroundShortWaveReflectivity()});
        {
            // The signal is blocked because onRadiationBalance is called below in any case: it
            // must set which fields are enabled even when the box keeps its state.
            const QSignalBlocker block(CBRadiationBalance);
            CBRadiationBalance->setChecked(climate->GetIsRadiationBalanceEnabled());
        }
        EGLE->setText(climate->GetGroundLongWaveEmissivity());
        EGLR->setText(climate->GetGroundLongWaveReflectivity());
        ECI->setText(climate->GetCloudIndex());
        CBHTCContainsLongWaveParts->setChecked(climate->GetHTCContainsLongWaveParts());
        onRadiationBalance();
    }

    // Key 0 is the line whose value onRainAbsorptionLine calculates; the stored number goes into
    // it before the line is selected.
    if (rainKey == 0)
        cbRainAbs->Rows.SetKeyValue(0, 1, s.GetRainAbsorption());
    cbRainAbs->SelectRow(rainKey, {s.GetRainAbsorption()});
    // Comes after the rain list, because onHTCLine works on the selected rain line as well.
    CBHTC->SelectRow(htcKey, {s.GetHeatTransferCoefficient()});
}

// Hides the wind, long-wave, radiation and rain controls for an interior surface; their values
// stay as they are. The rain line is worked out again at the end, since its value can depend on
// the inclination and the heat transfer line.
void TfrmOuterface::setupCoefficientsPage()
{
    const bool interior = WorkingCopy_->GetFaceType() == ft::Interior;
    // The casts give the braced list a single element type, which the range-for needs.
    for (QWidget *w : {static_cast<QWidget *>(cbAlfaWD), static_cast<QWidget *>(CBHTCContainsLongWaveParts),
                       PanelRadiation, PanelRainAbs})
        w->setVisible(!interior);
    onRainAbsorptionLine();
}

// Takes over the line selected in a list: its key goes to storeKey, column 1 to the first field,
// column 2 to the second and so on. Setting a text runs the field's handler, which stores the
// number. With no line selected it returns false and changes nothing.
bool TfrmOuterface::showLine(TRowComboBox *list, std::initializer_list<TRavoEdit *> fields,
                             const std::function<void(std::int32_t)> &storeKey)
{
    const TRowList &rows = list->Rows;
    if (rows.Selected < 0)
        return false;
    const std::int32_t key = rows.SelectedKey();
    storeKey(key);
    // The values are taken before the fields' handlers write to the line.
    QStringList values;
    // With {ERadAbs, ERadEm} the loop runs twice: column 1, the absorptivity, becomes values[0]
    // and column 2, the emissivity, values[1].
    for (int i = 1; i <= int(fields.size()); ++i)
        values << rows.SelectedValue(i);
    int i = 0;
    for (TRavoEdit *field : fields) {
        // Only the user's own line is open to typing; the numbers of a database line are fixed.
        field->setEnabled(key == kUserDefinedKey);
        field->setText(values[i++]);
    }
    return true;
}

// The calculated rain value depends on column 3 of the heat transfer line, so a new line here also
// refreshes the rain line.
void TfrmOuterface::onHTCLine()
{
    if (showLine(CBHTC, {EHTC}, [this](std::int32_t key) { WorkingCopy_->SetHTDBId(key); }))
        onRainAbsorptionLine();
}

void TfrmOuterface::onRadiationLine()
{
    showLine(CBRadiationType, {ERadAbs, ERadEm}, [this](std::int32_t key) { WorkingCopy_->SetRadiationDBId(key); });
}

void TfrmOuterface::onGroundReflectionLine()
{
    showLine(CBGroundShortRefl, {EGSR}, [this](std::int32_t key) { WorkingCopy_->SetSRDBId(key); });
}

// Takes the state from the box, both after a click and when fillCoefficients has just set it. The
// ground long-wave fields, the cloud index and the long-wave box are open only while the balance
// is on; without a climate just this enabling is done.
void TfrmOuterface::onRadiationBalance()
{
    const bool enabled = CBRadiationBalance->isChecked();
    if (IRavoClimate *climate = WorkingClimate())
        climate->SetIsRadiationBalanceEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(EGLE), static_cast<QWidget *>(EGLR), static_cast<QWidget *>(ECI),
                       static_cast<QWidget *>(CBHTCContainsLongWaveParts)})
        w->setEnabled(enabled);
}

// One field, ESD, serves two quantities. The index of CBBeta must already be the new one here,
// because setting the text runs the handler that stores it by this index: 1 goes to SetBeta, 0 to
// SetSD.
void TfrmOuterface::onBetaChoice()
{
    const bool useBeta = CBBeta->currentIndex() != 0;
    WorkingCopy_->SetUseBeta(useBeta);
    if (useBeta) {
        // The list belongs to the Sd value, so it is closed and put on its first line while the
        // field shows the transfer coefficient.
        CBSd->Rows.Selected = 0;
        CBSd->ShowSelection();
        CBSd->setEnabled(false);
        ESD->setEnabled(true);
        ESD->setText(WorkingCopy_->GetBeta());
    } else {
        // The stored key brings the Sd line back. The field is not enabled here, since showLine
        // decides that by the key of the line.
        CBSd->SelectRow(WorkingCopy_->GetSdDBId(), {WorkingCopy_->GetSD()});
        CBSd->setEnabled(true);
        ESD->setText(WorkingCopy_->GetSD());
    }
}

void TfrmOuterface::onSdLine()
{
    showLine(CBSd, {ESD}, [this](std::int32_t key) { WorkingCopy_->SetSdDBId(key); });
}

// Works like showLine for one field, except that the value of the line with key 0 is calculated
// between storing the key and reading the value. The handler of ERainAbs then stores the number in
// the working copy.
void TfrmOuterface::onRainAbsorptionLine()
{
    TRowList &rows = cbRainAbs->Rows;
    if (rows.Selected < 0)
        return;
    const std::int32_t key = rows.SelectedKey();
    WorkingCopy_->SetRainAbsorptionDBId(key);
    ERainAbs->setEnabled(key == kUserDefinedKey);
    // Must come before SelectedValue below, which would otherwise give the number of an earlier
    // inclination or heat transfer line.
    if (key == 0)
        rows.SetKeyValue(0, 1, rainAbsorptionByInclination());
    ERainAbs->setText(rows.SelectedValue(1));
}

// Finds the value for the rain line with key 0 from three inputs: whether the orientation applies
// to the climate, a flag in the heat transfer line, and the inclination.
QString TfrmOuterface::rainAbsorptionByInclination()
{
    const IPtr<ICFDOuterFace> surface = editorSurface();
    IRavoClimate *climate = RavoClimateOf(surface.get()).get();
    const TRowList &htc = CBHTC->Rows;
    // The range checks come first so that Byte is asked only about an existing line; with no line
    // selected the flag is false.
    const bool relevant = htc.Selected >= 0 && htc.Selected < htc.Count() && htc.Byte(htc.Selected, 3) != 0;
    return RainAbsorptionByInclination(OrientationApplies(climate), relevant, climate->GetInclination());
}

} // namespace ravo
