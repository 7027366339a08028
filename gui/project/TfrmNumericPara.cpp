/*
 * Edits the numerical settings of the solver through INumericProperties, shown twice: as check
 * boxes and presets on page "Simple", and as tables on page "Enhanced". SetData takes the
 * interface and fill() copies its values into the controls; from then on each handler writes a
 * change straight back to the project, with no OK step in between. The tables keep no values of
 * their own: they ask BasicCell, ExtendedCell and ResultCell while painting, so a repaint is
 * enough after a change. Filling_ marks the times when code, not the user, sets a control, and
 * Numerics_ is null until the first SetData.
 */
#include "TfrmNumericPara.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "IModuleFactory.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TEditTable.h"
#include "THookHelpSystem.h"
#include "TRavoEdit.h"
#include "TScanFile.h"
#include "TSelectEditFileEdit.h"
#include "TfrmScanFile.h"
#include "Tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <cmath>

namespace ravo {

namespace {

// Help contexts of the two pages; setPageHelp switches between them with the tab.
constexpr int kHelpSimple = 780, kHelpEnhanced = 781;
constexpr int kFormWidth = 520;
// The variables of the solver settings: temperature, relative humidity and
// the storage term of the open pore volume.
constexpr int kTemperature = 3, kHumidity = 4, kStorage = 5;
// kBasicRows must match the label list in BasicCell and the row numbers in the switches of
// SetBasicText and ToggleBasic. The kResultCols columns stand for the output flags 0 to 6; flag 7
// has no column and follows the air flow box.
constexpr int kBasicRows = 12, kResultCols = 7;

// The lambda runs during static initialization, so the dialog class is registered without a call
// from elsewhere; the returned true only gives the constant a value.
const bool kRegistered = [] {
    RegisterNumericPropertyDialog();
    return true;
}();

bool near(double a, double b)
{
    // The tolerance is absolute and lies below the smallest preset, 1e-7, so a criterion of 0 is
    // not taken for "High" (the difference 1e-7 is above 1e-8), while 1.05e-7 still is (the
    // difference is 5e-9).
    return std::fabs(a - b) <= 1e-8;
}

// The two pictures of a check mark (unchecked, checked).
void drawMark(QImage &picture, bool checked)
{
    // A picture is created only when none is passed in. One that is passed in again is drawn over:
    // the white box below covers the area of its old check mark.
    if (picture.isNull()) {
        picture = QImage(13, 13, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 11, 11));
    if (checked) {
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(5.5, 9), QPointF(10, 3)}));
    }
}

QString gravityText(double g)
{
    return Format(QStringLiteral("(%4.2f m/s\u00B2)"), {g});
}

// The default column question: the column dialog.
int askColumn(TScanFile &scanFile)
{
    TfrmScanFile dialog(nullptr, scanFile);
    // Leaving the dialog without OK gives 0, which FileSelected treats as no choice because
    // columns count from 1.
    if (dialog.exec() != mr::OK)
        return 0;
    return dialog.SelectedColumn;
}

} // namespace

void RegisterNumericPropertyDialog()
{
    RegisterModuleClass<TNumericPropertyDialog>(QStringLiteral("TNumericPropertyDialog"));
}

void TNumericPropertyDialog::AfterConstruction()
{
    // The base class goes first; the context is that of page "Simple", because showEvent opens the
    // form on that page.
    TRavoDialog::AfterConstruction();
    SetHelpContext(kHelpSimple);
}

TRavoDialogForm *TNumericPropertyDialog::CreateForm()
{
    return new TfrmNumericPara(this);
}

// Builds the controls without data. The signal handlers are connected at the end, so the changes
// that setting up causes, such as a spin box moving from 0 to its minimum, reach none of them.
// ChooseColumn starts as the column dialog and can be replaced.
TfrmNumericPara::TfrmNumericPara(TRavoDialog *module) : TRavoDialogForm(module), ChooseColumn(askColumn)
{
    setObjectName(QStringLiteral("frmNumericPara"));
    resize(kFormWidth, 560);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, kFormWidth - 8, 390);

    // Page "Simple".
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *gbMode = new QGroupBox(tr("Mode of Calculation"), TabSheet1);
    gbMode->setGeometry(4, 4, 240, 90);
    cbHTC = new QCheckBox(tr("Heat Transport Calculation"), gbMode);
    cbHTC->setObjectName(QStringLiteral("cbHTC"));
    cbHTC->setGeometry(8, 20, 228, 20);
    cbMTC = new QCheckBox(tr("Moisture Transport Calculation"), gbMode);
    cbMTC->setObjectName(QStringLiteral("cbMTC"));
    cbMTC->setGeometry(8, 42, 228, 20);
    cbLAC = new QCheckBox(tr("Laminar Air Flow Calculation"), gbMode);
    cbLAC->setObjectName(QStringLiteral("cbLAC"));
    cbLAC->setGeometry(8, 64, 228, 20);
    // The box is hidden but still does work: fill() clears it, and its handler then switches off
    // the flow variables.
    cbLAC->hide();

    gbFSO = new QGroupBox(tr("Flow Special Options"), TabSheet1);
    gbFSO->setObjectName(QStringLiteral("gbFSO"));
    gbFSO->setGeometry(4, 300, 490, 60);
    cbENC = new QCheckBox(tr("Excluding Natural Convection"), gbFSO);
    cbENC->setObjectName(QStringLiteral("cbENC"));
    cbENC->setGeometry(8, 20, 200, 20);
    eAccelX = new TRavoEdit(gbFSO);
    eAccelX->setObjectName(QStringLiteral("eAccelX"));
    // The two fields hold the components of a direction, so a minus sign must be possible; gravity
    // pointing down the y axis is 0 and -1.
    eAccelX->SetAllowNegativ(true);
    eAccelX->setGeometry(210, 20, 50, 22);
    Label1 = new QLabel(gbFSO);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(264, 20, 90, 22);
    eAccelY = new TRavoEdit(gbFSO);
    eAccelY->setObjectName(QStringLiteral("eAccelY"));
    eAccelY->SetAllowNegativ(true);
    eAccelY->setGeometry(356, 20, 50, 22);
    Label9 = new QLabel(gbFSO);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setGeometry(410, 20, 80, 22);
    gbFSO->hide();

    auto *gbNum = new QGroupBox(tr("Numerical Parameters"), TabSheet1);
    gbNum->setGeometry(250, 4, 244, 90);
    auto *accuracy = new QLabel(tr("Accuracy"), gbNum);
    accuracy->setGeometry(8, 22, 90, 22);
    ComboBox1 = new QComboBox(gbNum);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position of an entry is its meaning: showAccuracy and the criteria array of the handler
    // use the same indexes 0 to 3. A new entry has to be added in those places too.
    ComboBox1->addItems({tr("User Defined"), tr("Medium"), tr("Better"), tr("High")});
    ComboBox1->setGeometry(100, 22, 136, 22);
    auto *convergence = new QLabel(tr("Convergence"), gbNum);
    convergence->setGeometry(8, 54, 90, 22);
    ComboBox2 = new QComboBox(gbNum);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // As with the accuracy, the indexes 0 to 2 are shared with showConvergence and with the two
    // factor arrays of the handler.
    ComboBox2->addItems({tr("User Defined"), tr("Soft"), tr("Strong")});
    ComboBox2->setGeometry(100, 54, 136, 22);

    gbHSO = new QGroupBox(tr("Hygrothermal Special Options"), TabSheet1);
    gbHSO->setObjectName(QStringLiteral("gbHSO"));
    gbHSO->setGeometry(4, 100, 490, 90);
    cbECC = new QCheckBox(tr("Excluding Capillary Conduction"), gbHSO);
    cbECC->setObjectName(QStringLiteral("cbECC"));
    cbECC->setGeometry(8, 20, 300, 20);
    cbEHE = new QCheckBox(tr("Excluding Heat of Evaporation"), gbHSO);
    cbEHE->setObjectName(QStringLiteral("cbEHE"));
    cbEHE->setGeometry(8, 42, 300, 20);
    cbEHF = new QCheckBox(tr("Excluding Heat of Fusion"), gbHSO);
    cbEHF->setObjectName(QStringLiteral("cbEHF"));
    cbEHF->setGeometry(8, 64, 300, 20);

    auto *gbPeriod = new QGroupBox(tr("Period of Calculation"), TabSheet1);
    gbPeriod->setGeometry(4, 196, 490, 90);
    auto *steps = new QLabel(tr("Number of Time Steps"), gbPeriod);
    steps->setGeometry(8, 22, 180, 22);
    eNTimeStep = new TRavoEdit(gbPeriod);
    eNTimeStep->setObjectName(QStringLiteral("eNTimeStep"));
    eNTimeStep->setGeometry(200, 22, 160, 22);
    // The date and time labels are one: "Start Date/Start Time".
    auto *start = new QLabel(tr("Start Date") + u'/' + tr("Start Time"), gbPeriod);
    start->setGeometry(8, 54, 180, 22);
    dtpd = new QDateEdit(gbPeriod);
    dtpd->setObjectName(QStringLiteral("dtpd"));
    dtpd->setCalendarPopup(true);
    dtpd->setGeometry(200, 54, 110, 22);
    dtph = new QTimeEdit(gbPeriod);
    dtph->setObjectName(QStringLiteral("dtph"));
    dtph->setDisplayFormat(QStringLiteral("H:mm"));
    dtph->setGeometry(316, 54, 70, 22);
    PageControl1->addTab(TabSheet1, tr("Simple"));

    // Page "Enhanced".
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    etbBasic = new TEditTable(TabSheet2);
    etbBasic->setObjectName(QStringLiteral("etbBasic"));
    etbBasic->setGeometry(4, 4, kFormWidth - 24, 250);
    etbBasic->SetCaption(tr("Control Parameters"));
    etbBasic->SetColCount(3);
    etbBasic->SetsColumnTitles({tr("Name"), tr("Value"), QString()});
    etbBasic->SetAutNumber(false);  // column 0 holds the labels
    etbBasic->SetRowCount(kBasicRows);
    // Shares of the width: the long labels, the values, the check marks.
    etbBasic->SetOnGetColWidth([](TEditTableBase *, int col, std::int16_t &width) {
        static const std::int16_t shares[] = {260, 170, 40};
        width = col >= 0 && col < 3 ? shares[col] : 40;
    });
    etbExtended = new TEditTable(TabSheet2);
    etbExtended->setObjectName(QStringLiteral("etbExtended"));
    etbExtended->setGeometry(4, 260, kFormWidth - 24, 96);
    etbExtended->SetCaption(tr("Solver Settings"));
    etbExtended->SetColCount(7);
    etbExtended->SetsColumnTitles(
        {tr("Name"), tr("URF [-]"), tr("NOR [-]"), tr("SOR [-]"), tr("NSW [-]"), tr("CAL"), tr("ADI")});
    etbExtended->SetAutNumber(false);  // column 0 holds the variable names
    etbExtended->SetRowCount(2);
    etbExtended->SetOnGetColWidth([](TEditTableBase *, int col, std::int16_t &width) {
        width = col == 0 ? 110 : col < 5 ? 60 : 40;
    });
    // One edit field serves both tables. basicEditor and extendedEditor set its type and sign rule
    // each time they hand it out, because the previous cell may have needed others.
    RavoEdit1 = new TRavoEdit(TabSheet2);
    RavoEdit1->setObjectName(QStringLiteral("RavoEdit1"));
    RavoEdit1->hide();
    SelectEditFileEdit1 = new TSelectEditFileEdit(TabSheet2);
    SelectEditFileEdit1->setObjectName(QStringLiteral("SelectEditFileEdit1"));
    SelectEditFileEdit1->SetFilter(QStringLiteral("All Files (*.*) | *.*"));
    // The form's eventFilter keeps typed and pasted text out of the chooser.
    SelectEditFileEdit1->installEventFilter(this);
    SelectEditFileEdit1->hide();
    SpinEdit1 = new QSpinBox(TabSheet2);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // Edits the row "Print residuals at iteration modulo"; the lower bound of 1 keeps a modulus of
    // zero from being entered here.
    SpinEdit1->setRange(1, 10000);
    SpinEdit1->hide();
    PageControl1->addTab(TabSheet2, tr("Enhanced"));

    // Below the pages.
    gbATSC = new QGroupBox(tr("Adaptive Time Step Control"), this);
    gbATSC->setGeometry(4, 398, kFormWidth - 8, 56);
    CBATSC = new QCheckBox(tr("Enabled"), gbATSC);
    CBATSC->setObjectName(QStringLiteral("CBATSC"));
    CBATSC->setGeometry(8, 22, 90, 22);
    PATSC = new QWidget(gbATSC);
    PATSC->setObjectName(QStringLiteral("PATSC"));
    PATSC->setGeometry(100, 18, kFormWidth - 120, 30);
    auto *stepsLabel = new QLabel(tr("Steps"), PATSC);
    stepsLabel->setGeometry(4, 4, 60, 22);
    SESteps = new QSpinBox(PATSC);
    SESteps->setObjectName(QStringLiteral("SESteps"));
    SESteps->setRange(2, 20);
    SESteps->setGeometry(66, 4, 60, 22);
    auto *stagesLabel = new QLabel(tr("Max. Stages"), PATSC);
    stagesLabel->setGeometry(150, 4, 90, 22);
    SEStages = new QSpinBox(PATSC);
    SEStages->setObjectName(QStringLiteral("SEStages"));
    SEStages->setRange(1, 10);
    SEStages->setGeometry(242, 4, 60, 22);
    etbResult = new TEditTable(this);
    etbResult->setObjectName(QStringLiteral("etbResult"));
    etbResult->setGeometry(4, 458, kFormWidth - 8, 80);
    etbResult->SetCaption(tr("Result File contains"));
    etbResult->SetColCount(kResultCols);
    etbResult->SetsColumnTitles({tr("W.C."), tr("R.H."), tr("Temp."), tr("Va.P."), tr("Flu.C."), tr("Flu.D."),
                                 tr("Flu.H.")});
    etbResult->SetAutNumber(false);  // column 0 is the first check mark
    etbResult->SetRowCount(1);
    etbResult->SetOnGetColWidth([this](TEditTableBase *, int col, std::int16_t &width) {
        // Equal shares; the last column takes the rest.
        const int share = etbResult->width() / kResultCols;
        // The last column absorbs the rounding: a width of 512 gives 512 / 7 = 73 for the first
        // six columns and 512 - 438 = 74 for the last, so the columns fill the table exactly.
        width = static_cast<std::int16_t>(col < kResultCols - 1 ? share : etbResult->width() - share * (kResultCols - 1));
    });

    // Must come after the three tables and the file chooser exist, since it installs callbacks on
    // them.
    setupTables();

    // Page "Simple" handlers.
    connect(cbHTC, &QCheckBox::toggled, this, [this](bool on) {
        // While fill() copies the project into the boxes the same signal arrives; without this
        // test a half-filled form would write back into the project.
        if (Filling_ || !Numerics_)
            return;
        variable(kTemperature)->SetSolve(on);
        enableHygrothermal();
    });
    connect(cbMTC, &QCheckBox::toggled, this, [this](bool on) {
        if (Filling_ || !Numerics_)
            return;
        variable(kHumidity)->SetSolve(on);
        enableHygrothermal();
    });
    connect(cbLAC, &QCheckBox::toggled, this, [this](bool on) {
        if (!Numerics_)
            return;
        // The variables 0 to 2 are switched together, and output flag 7 follows them. There is no
        // test of Filling_ here, so a change of the box made by fill() acts on the project as
        // well.
        for (int v = 0; v < 3; ++v)
            variable(v)->SetSolve(on);
        Numerics_->SetOutputFlag(7, on);
        enableFlow();
    });
    // Four boxes share one handler, and the member pointer picks the setter each one calls. A
    // further "Excluding" box needs a row here and its inverted line in fill().
    const std::pair<QCheckBox *, void (INumericProperties::*)(bool)> switches[] = {
        {cbEHE, &INumericProperties::SetHasHeatOfEvaporation},
        {cbECC, &INumericProperties::SetHasCapillaryConduction},
        {cbEHF, &INumericProperties::SetHasHeatOfFusion},
        {cbENC, &INumericProperties::SetNaturalConvection},
    };
    for (const auto &[box, setter] : switches) {
        connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
            if (Filling_ || !Numerics_)
                return;
            // The boxes say "Excluding".
            (Numerics_.get()->*setter)(!on);
            // Of the four boxes, cbENC also decides whether the gravity fields can be edited, so
            // the others skip this step.
            if (sender() == cbENC)
                enableFlow();
            repaintTables();
        });
    }
    connect(eAccelX, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (Filling_ || !Numerics_)
            return;
        // The text is stored as entered; the scaling in showGravity affects the label only.
        Numerics_->SetGravityX(text);
        showGravity();
    });
    connect(eAccelY, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (Filling_ || !Numerics_)
            return;
        Numerics_->SetGravityY(text);
        showGravity();
    });
    connect(eNTimeStep, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The test matters here in particular: showTimestepCount may put a text such as "100
        // (dtm.txt)" into this field, which must not be stored as the count.
        if (Filling_ || !Numerics_)
            return;
        Numerics_->SetTimestepCount(text);
        repaintTables();
    });
    connect(dtpd, &QDateEdit::dateChanged, this, [this] { startDateChanged(); });
    connect(dtph, &QTimeEdit::timeChanged, this, [this] { startDateChanged(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Filling_ || !Numerics_)
            return;
        // Index 0, "User Defined", has no value of its own and leaves the criterion alone; index 1
        // stores 5e-5 as the text "5e-5".
        static const double criteria[] = {0, 5e-5, 1e-6, 1e-7};
        if (index > 0 && index < 4)
            Numerics_->SetConvergenceCrit(FormatFloat(QStringLiteral("0e-0"), criteria[index]));
        // The combo box is set again from the stored value. Choosing "User Defined" while 1e-6 is
        // stored therefore puts it back on "Better".
        showAccuracy();
        repaintTables();
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Filling_ || !Numerics_)
            return;
        // A preset sets two relaxation factors at once: "Soft" gives 0.8 for temperature and 0.3
        // for humidity, "Strong" 0.6 and 0.2. showConvergence compares with the same numbers, so
        // both places have to change together.
        static const double temperature[] = {0, 0.8, 0.6}, humidity[] = {0, 0.3, 0.2};
        if (index > 0 && index < 3) {
            variable(kTemperature)->SetURF(FormatFloat(QStringLiteral("0.0#"), temperature[index]));
            variable(kHumidity)->SetURF(FormatFloat(QStringLiteral("0.0#"), humidity[index]));
        }
        showConvergence();
        repaintTables();
    });
    connect(CBATSC, &QCheckBox::toggled, this, [this] {
        if (!Filling_)
            ATSCClicked();
    });
    connect(SESteps, &QSpinBox::valueChanged, this, [this](int value) {
        if (!Filling_ && Numerics_)
            Numerics_->SetATSCSteps(value);
    });
    connect(SEStages, &QSpinBox::valueChanged, this, [this](int value) {
        if (!Filling_ && Numerics_)
            Numerics_->SetATSCMaxStage(value);
    });
    // Connected after both pages were added, because adding the first tab already changes the
    // current index and would call pageChanged during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
}

TfrmNumericPara::~TfrmNumericPara() = default;

// Indexes 0 to 2 are the flow variables, 3 to 5 those named by the constants above. Numerics_ is
// not tested, so a caller must do that first.
IVarProperty *TfrmNumericPara::variable(int index) const
{
    return Numerics_->GetVarProperty(index);
}

void TfrmNumericPara::SetData(IInterface *data)
{
    // Null or an object with another interface throws before anything is stored, so the form keeps
    // the data it had. pageChanged also comes through here to refill the form.
    auto *numerics = dynamic_cast<INumericProperties *>(data);
    if (!numerics)
        throw Exception(QStringLiteral("Interface not supported; TfrmEasyNumeric.setData"));
    TRavoDialogForm::SetData(data);
    Numerics_ = IPtr<INumericProperties>(numerics);
    fill();
}

void TfrmNumericPara::fill()
{
    INumericProperties &n = *Numerics_;
    // From here until the flag is cleared most handlers return at once, so the values go one way,
    // from the project to the controls.
    Filling_ = true;
    const TDateTimeParts start = DecodeDateTime(n.GetStartDate());
    dtpd->setDate(QDate(start.Year, start.Month, start.Day));
    dtph->setTime(QTime(start.Hour, start.Minute, start.Second));
    showTimestepCount();
    cbHTC->setChecked(variable(kTemperature)->GetSolve());
    cbMTC->setChecked(variable(kHumidity)->GetSolve());
    // The handlers that would do this are held back by Filling_, so the dependent boxes are
    // enabled by a direct call, after both boxes it reads have been set.
    enableHygrothermal();
    cbLAC->setChecked(variable(0)->GetSolve() && variable(1)->GetSolve() && variable(2)->GetSolve());
    // These four boxes say "Excluding" while the project stores whether the effect is included,
    // hence the inversion.
    cbECC->setChecked(!n.GetHasCapillaryConduction());
    cbEHE->setChecked(!n.GetHasHeatOfEvaporation());
    cbEHF->setChecked(!n.GetHasHeatOfFusion());
    cbENC->setChecked(!n.GetNaturalConvection());
    eAccelX->setText(n.GetGravityX());
    eAccelY->setText(n.GetGravityY());
    // Reads the texts of the two fields, so it has to follow the two lines above.
    showGravity();
    enableFlow();
    showAccuracy();
    showConvergence();
    SESteps->setValue(n.GetATSCSteps());
    SEStages->setValue(n.GetATSCMaxStage());
    CBATSC->setChecked(n.GetATSCEnabled());
    // The flag is cleared before the rest of the method because the steps below are meant to write
    // to the project.
    Filling_ = false;
    // The spin edits clamp values outside their ranges; the project keeps
    // what they show.
    if (SESteps->value() != n.GetATSCSteps())
        n.SetATSCSteps(SESteps->value());
    // A project with 15 stages, for example, shows 10, the maximum of the spin box, and 10 is then
    // stored.
    if (SEStages->value() != n.GetATSCMaxStage())
        n.SetATSCMaxStage(SEStages->value());
    // Called directly, since the handler was held back during filling and a box that keeps its
    // state sends no signal; the panel could otherwise stay enabled or disabled wrongly.
    ATSCClicked();
    // Air flow is not offered: its box goes off (with the flow variables
    // and their output) and stays disabled.
    cbLAC->setChecked(false);
    cbLAC->setEnabled(false);
    repaintTables();
}

// With a constant count the field shows the number and can be edited. Otherwise it is read-only
// and the file name is appended: a count of 100 from dtm.txt reads "100 (dtm.txt)".
void TfrmNumericPara::showTimestepCount()
{
    INumericProperties &n = *Numerics_;
    // The former state is put back at the end because fill() calls this while it is still filling;
    // simply clearing the flag would let the rest of fill() write to the project.
    const bool wasFilling = Filling_;
    Filling_ = true;
    eNTimeStep->setReadOnly(!n.GetConstTimestepCount());
    QString text = n.GetTimestepCount();
    if (!n.GetConstTimestepCount())
        text += QStringLiteral(" (") + n.GetTimestepFileCount() + u')';
    eNTimeStep->setText(text);
    Filling_ = wasFilling;
}

// Heat of evaporation and of fusion depend on the heat calculation, capillary conduction on the
// moisture calculation. The boxes are only greyed; their values stay in the project.
void TfrmNumericPara::enableHygrothermal()
{
    cbEHE->setEnabled(cbHTC->isChecked());
    cbEHF->setEnabled(cbHTC->isChecked());
    cbECC->setEnabled(cbMTC->isChecked());
}

void TfrmNumericPara::enableFlow()
{
    const bool flow = cbLAC->isChecked();
    gbFSO->setEnabled(flow);
    cbENC->setEnabled(flow);
    // Gravity can be edited only when the flow is calculated and natural convection is not
    // excluded.
    const bool gravity = flow && !cbENC->isChecked();
    eAccelX->setReadOnly(!gravity);
    eAccelY->setReadOnly(!gravity);
    Label1->setEnabled(gravity);
    Label9->setEnabled(gravity);
}

// The two fields give a direction, and their length does not matter: it is scaled to 9.81. For 3
// and 4 the squared length is 25 and the factor 0.2, so the labels show 5.89 and 7.85.
void TfrmNumericPara::showGravity()
{
    const double gx = StrToDoubleLax(eAccelX->text()), gy = StrToDoubleLax(eAccelY->text());
    const double n = gx * gx + gy * gy;
    // A vector of almost no length keeps the factor 1, which avoids a division by zero; the labels
    // then show about 0.
    const double f = n <= 1e-12 ? 1.0 : 1.0 / std::sqrt(n);
    Label1->setText(gravityText(9.81 * f * gx));
    Label9->setText(gravityText(9.81 * f * gy));
}

void TfrmNumericPara::showAccuracy()
{
    const QString text = Numerics_->GetConvergenceCrit();
    const double crit = StrToDoubleLax(text);
    // A criterion that matches none of the presets stays at 0, "User Defined"; the tool tip gives
    // the stored text in either case.
    int index = 0;
    if (near(crit, 1e-7))
        index = 3;
    else if (near(crit, 1e-6))
        index = 2;
    else if (near(crit, 5e-5))
        index = 1;
    {
        // Without the blocker, setting the index would enter the combo box's handler again, which
        // itself calls this method.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(index);
    }
    ComboBox1->setToolTip(tr("Convergence Crit.") + QStringLiteral(": ") + text);
}

void TfrmNumericPara::showConvergence()
{
    const QString te = variable(kTemperature)->GetURF(), fi = variable(kHumidity)->GetURF();
    const double t = StrToDoubleLax(te), h = StrToDoubleLax(fi);
    // Both factors must fit the same preset: 0.8 for temperature with 0.2 for humidity counts as
    // "User Defined".
    int index = 0;
    if (near(h, 0.3) && near(t, 0.8))
        index = 1;
    else if (near(h, 0.2) && near(t, 0.6))
        index = 2;
    {
        const QSignalBlocker block(ComboBox2);
        ComboBox2->setCurrentIndex(index);
    }
    ComboBox2->setToolTip(QStringLiteral("urf(te): ") + te + u'\r' + QStringLiteral("urf(fi): ") + fi);
}

void TfrmNumericPara::ATSCClicked()
{
    const bool on = CBATSC->isChecked();
    PATSC->setEnabled(on);  // a disabled panel greys its labels
    if (Numerics_)
        Numerics_->SetATSCEnabled(on);
}

void TfrmNumericPara::startDateChanged()
{
    // The date and the time are stored as one value. fill() sets them one after the other, and
    // without this test the first would store the new date with the time still in the other field.
    if (Filling_ || !Numerics_)
        return;
    Numerics_->SetStartDate(DateTimeOfQt(dtpd->date(), dtph->time()));
}

void TfrmNumericPara::showEvent(QShowEvent *event)
{
    {
        // Each time the form is shown it starts on page "Simple". The signal is blocked, so Page_
        // and the help context are set by hand below.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    Page_ = 0;
    setPageHelp(kHelpSimple);
    TRavoDialogForm::showEvent(event);
}

void TfrmNumericPara::pageChanged(int index)
{
    // Page_ still names the page being left. The question is asked only on the way from "Simple"
    // to the other page, and a missing configuration counts as a user without experience.
    if (Page_ == 0 && index != 0) {
        IConfig *config = Config();
        if (!(config && config->GetExperiencedUser())) {
            // The tab widget has switched already; page "Simple" comes back
            // before the question runs its event loop, so that the other
            // page is never painted unless the answer is Yes.
            {
                const QSignalBlocker block(PageControl1);
                PageControl1->setCurrentIndex(Page_);
            }
            if (MsgDlg(tr("You are about to change sensitive values.") + u'\r' + tr("Continue?"), mtConfirmation,
                       mb::Yes | mb::No)
                != mr::Yes)
                return;
            // After Yes the switch is made again with the signal blocked; Page_ is still 0, so
            // pageChanged would otherwise ask a second time. After No the method has already
            // returned with "Simple" showing and Page_ unchanged.
            const QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(index);
        }
    }
    Page_ = index;
    setPageHelp(index == 0 ? kHelpSimple : kHelpEnhanced);
    // The page coming into view is filled again from the project, so it shows what was changed on
    // the other one.
    if (Numerics_)
        SetData(Data());
}

void TfrmNumericPara::setPageHelp(int context)
{
    // The module hands its context to the form on every SetData.
    if (Module())
        Module()->SetHelpContext(context);
    else
        SetHelpContext(this, context);
}

void TfrmNumericPara::repaintTables()
{
    // Repainting makes the tables call their OnGetText callbacks again, which read the current
    // project values.
    for (TEditTable *table : {etbBasic, etbExtended, etbResult})
        table->update();
}

// ---- the tables -------------------------------------------------------------

TfrmNumericPara::TCell TfrmNumericPara::BasicCell(int col, int row)
{
    // The returned description serves painting, editing and toggling alike. Column 0 is the label,
    // column 1 the value and column 2 a check mark; a row outside the table, or a call before
    // SetData, gives an empty cell.
    TCell cell;
    if (!Numerics_ || row < 0 || row >= kBasicRows)
        return cell;
    INumericProperties &n = *Numerics_;
    // Rows 9 to 11 are kept in the fields of this one variable: its URF holds the dw/dfi factor,
    // its solve flag the moisture capacity of the open pores, and its ADI flag the rational
    // interpolation.
    IVarProperty *storage = variable(kStorage);
    // The position in this list is the row number used in the switches. Only the first part is
    // translated; the unit is appended as it stands.
    static const char *const labels[kBasicRows][2] = {
        {"Time Step", " [s]"},
        {"Number of Time Steps", " [-]"},
        {"Maxit", " [-]"},
        {"Convergence Crit.", " [-]"},
        {"Heat of Evap.", ""},
        {"Heat of Fusion", ""},
        {"Capillary Conduction", ""},
        {"Radial Diameter R0", " [m]"},
        {"Print residuals at iteration modulo", ""},
        {"URF transient dw/dfi", " [0..1]"},
        {"Moisture capacity of open pore volume", ""},
        {"Rational interpolation in sorption isotherm", ""},
    };
    const auto include = [this](bool on, const char *amount) {
        return on ? tr("include") + QString::fromUtf8(amount) : tr("exclude");
    };
    if (col == 0) {
        cell.Text = tr(labels[row][0]) + QString::fromLatin1(labels[row][1]);
        return cell;
    }
    if (col == 1) {
        // Values are editable unless their row says otherwise. The read-only ones are switched by
        // the check mark in column 2.
        cell.ReadOnly = false;
        switch (row) {
        // Rows 0 and 1 show either the number or the name of the file that supplies it, and
        // SetBasicText writes to the same one of the two.
        case 0: cell.Text = n.GetConstTimestep() ? n.GetTimestep() : n.GetTimestepFile(); break;
        case 1: cell.Text = n.GetConstTimestepCount() ? n.GetTimestepCount() : n.GetTimestepFileCount(); break;
        case 2: cell.Text = n.GetMaxIt(); break;
        case 3: cell.Text = n.GetConvergenceCrit(); break;
        case 4: cell.Text = include(n.GetHasHeatOfEvaporation(), " (2.5E6 J/kg)"); cell.ReadOnly = true; break;
        case 5: cell.Text = include(n.GetHasHeatOfFusion(), " (333E3 J/kg)"); cell.ReadOnly = true; break;
        case 6: cell.Text = include(n.GetHasCapillaryConduction(), ""); cell.ReadOnly = true; break;
        case 7: cell.Text = n.GetR0(); break;
        case 8: cell.Text = QString::number(n.GetIterMod()); break;
        case 9: cell.Text = storage->GetURF(); break;
        case 10: cell.Text = include(storage->GetSolve(), ""); cell.ReadOnly = true; break;
        case 11: cell.Text = storage->GetADISolver() ? tr("yes") : tr("no"); cell.ReadOnly = true; break;
        }
        return cell;
    }
    if (col == 2) {
        // A mark is assumed first, and the default branch takes it back for rows that have no
        // switch.
        cell.HasMark = true;
        switch (row) {
        case 0: cell.Checked = n.GetConstTimestep(); break;
        case 4: cell.Checked = n.GetHasHeatOfEvaporation(); break;
        case 5: cell.Checked = n.GetHasHeatOfFusion(); break;
        case 6: cell.Checked = n.GetHasCapillaryConduction(); break;
        case 10: cell.Checked = storage->GetSolve(); break;
        case 11: cell.Checked = storage->GetADISolver(); break;
        default: cell.HasMark = false;
        }
    }
    return cell;
}

void TfrmNumericPara::SetBasicText(int row, const QString &text)
{
    // The same description that drives the painting decides here, so a row switched by its mark
    // does not accept text.
    if (!Numerics_ || BasicCell(1, row).ReadOnly)
        return;
    INumericProperties &n = *Numerics_;
    switch (row) {
    case 0:
        if (n.GetConstTimestep())
            n.SetTimestep(text);
        else
            n.SetTimestepFile(text);
        break;
    case 1:
        if (n.GetConstTimestepCount())
            n.SetTimestepCount(text);
        else
            n.SetTimestepFileCount(text);
        break;
    case 2: n.SetMaxIt(text); break;
    case 3: n.SetConvergenceCrit(text); break;
    case 7: n.SetR0(text); break;
    case 8: n.SetIterMod(StrToIntTolerant(text)); break;
    case 9: variable(kStorage)->SetURF(text); break;
    default: return;
    }
    // The page "Simple" shows the same values.
    Filling_ = true;
    showTimestepCount();
    // A new criterion also moves the combo box on page "Simple": entering 1e-6 in row 3 selects
    // "Better".
    showAccuracy();
    Filling_ = false;
    repaintTables();
}

void TfrmNumericPara::ToggleBasic(int col, int row)
{
    // The cell is asked for its present state and the opposite is stored; a click on a label, a
    // value or a row without a switch ends here.
    const TCell cell = BasicCell(col, row);
    if (!cell.HasMark)
        return;
    INumericProperties &n = *Numerics_;
    IVarProperty *storage = variable(kStorage);
    const bool on = !cell.Checked;
    switch (row) {
    case 0:
        n.SetConstTimestep(on);
        // The row has just changed between a number and a file name, so the selection goes to the
        // value cell, for which basicEditor now returns the other editor.
        etbBasic->SetSelectedCol(1);
        break;
    case 4: n.SetHasHeatOfEvaporation(on); break;
    case 5: n.SetHasHeatOfFusion(on); break;
    case 6: n.SetHasCapillaryConduction(on); break;
    case 10: storage->SetSolve(on); break;
    case 11:
        storage->SetADISolver(on);
        NotifyRatC2(on);
        break;
    }
    // The boxes on page "Simple" follow the marks. Filling_ keeps their handlers from writing the
    // same values to the project again.
    Filling_ = true;
    cbEHE->setChecked(!n.GetHasHeatOfEvaporation());
    cbEHF->setChecked(!n.GetHasHeatOfFusion());
    cbECC->setChecked(!n.GetHasCapillaryConduction());
    Filling_ = false;
    repaintTables();
}

// Row 0 is temperature and row 1 humidity; adding kTemperature to the row gives the variable,
// which works because their indexes 3 and 4 are adjacent.
TfrmNumericPara::TCell TfrmNumericPara::ExtendedCell(int col, int row)
{
    TCell cell;
    if (!Numerics_ || row < 0 || row > 1)
        return cell;
    IVarProperty *v = variable(row + kTemperature);
    // With the ADI solver on, the SOR and NSW cells show "---" and cannot be edited. Their stored
    // values are not changed and appear again when ADI is switched off.
    const bool adi = v->GetADISolver();
    cell.ReadOnly = false;
    switch (col) {
    case 0: cell.Text = tr(v->GetVariableName().toUtf8().constData()); cell.ReadOnly = true; break;
    case 1: cell.Text = v->GetURF(); break;
    case 2: cell.Text = v->GetSNOR(); break;
    case 3: cell.Text = adi ? QStringLiteral("---") : v->GetSOR(); cell.ReadOnly = adi; break;
    case 4: cell.Text = adi ? QStringLiteral("---") : v->GetNSW(); cell.ReadOnly = adi; break;
    // Read-only here means that no editor opens; the mark is still switched by the mouse or the
    // space bar.
    case 5: cell.HasMark = true; cell.Checked = v->GetSolve(); cell.ReadOnly = true; break;
    case 6: cell.HasMark = true; cell.Checked = adi; cell.ReadOnly = true; break;
    default: cell.ReadOnly = true;
    }
    return cell;
}

void TfrmNumericPara::SetExtendedText(int col, int row, const QString &text)
{
    if (ExtendedCell(col, row).ReadOnly || ExtendedCell(col, row).HasMark)
        return;
    IVarProperty *v = variable(row + kTemperature);
    switch (col) {
    case 1: v->SetURF(text); break;
    case 2: v->SetSNOR(text); break;
    case 3: v->SetSOR(text); break;
    case 4: v->SetNSW(text); break;
    }
    // The relaxation factors are also what the "Convergence" preset shows: changing the
    // temperature factor from 0.8 to 0.7 turns "Soft" into "User Defined".
    Filling_ = true;
    showConvergence();
    Filling_ = false;
    repaintTables();
}

void TfrmNumericPara::ToggleExtended(int col, int row)
{
    const TCell cell = ExtendedCell(col, row);
    if (!cell.HasMark)
        return;
    IVarProperty *v = variable(row + kTemperature);
    // Only the columns 5 and 6 have a mark, so the other branch is the ADI column.
    if (col == 5)
        v->SetSolve(!cell.Checked);
    else
        v->SetADISolver(!cell.Checked);
    Filling_ = true;
    cbHTC->setChecked(variable(kTemperature)->GetSolve());
    cbMTC->setChecked(variable(kHumidity)->GetSolve());
    // The handlers of the two boxes return while Filling_ is set, so the dependent boxes are
    // updated here.
    enableHygrothermal();
    Filling_ = false;
    repaintTables();
}

TfrmNumericPara::TCell TfrmNumericPara::ResultCell(int col)
{
    TCell cell;
    if (!Numerics_ || col < 0 || col >= kResultCols)
        return cell;
    cell.HasMark = true;
    // The column number is also the number of the output flag, so the order of the column titles
    // must follow the flags.
    cell.Checked = Numerics_->GetOutputFlag(col);
    return cell;
}

void TfrmNumericPara::ToggleResult(int col)
{
    const TCell cell = ResultCell(col);
    if (!cell.HasMark)
        return;
    Numerics_->SetOutputFlag(col, !cell.Checked);
    repaintTables();
}

bool TfrmNumericPara::toggleCell(TEditTableBase *table, int col, int row)
{
    // The tables share their mouse and key callbacks, so the sender tells which one was meant; the
    // result table has a single row.
    if (table == etbBasic)
        ToggleBasic(col, row);
    else if (table == etbExtended)
        ToggleExtended(col, row);
    else if (row == 0)
        ToggleResult(col);
    return true;
}

QWidget *TfrmNumericPara::basicEditor(int row, QString &property)
{
    // Null means that the cell has no editor, as for the rows that are switched by their mark.
    if (!Numerics_ || BasicCell(1, row).ReadOnly)
        return nullptr;
    // Names the property of the editor that carries the value: "Text" for the edit field and the
    // chooser, "Value" for the spin box.
    property = QStringLiteral("Text");
    const bool fromFile = (row == 0 && !Numerics_->GetConstTimestep()) || (row == 1 && !Numerics_->GetConstTimestepCount());
    if (fromFile) {
        // The chooser's callbacks are not told a row, so it is remembered here for FileToEdit and
        // FileSelected.
        FileRow_ = row;
        return SelectEditFileEdit1;
    }
    if (row == 8) {
        property = QStringLiteral("Value");
        return SpinEdit1;
    }
    RavoEdit1->SetEditType(etFloat);
    // Of the rows that use this field, only row 7, the diameter R0, accepts a minus sign.
    RavoEdit1->SetAllowNegativ(row == 7);
    return RavoEdit1;
}

QWidget *TfrmNumericPara::extendedEditor(int col, int row)
{
    const TCell cell = ExtendedCell(col, row);
    // Cells showing "---" and those with a mark get no editor.
    if (cell.ReadOnly || cell.HasMark)
        return nullptr;
    RavoEdit1->SetEditType(etFloat);
    RavoEdit1->SetAllowNegativ(false);
    return RavoEdit1;
}

void TfrmNumericPara::setupTables()
{
    // Painting, editing and the space bar take their cell from this one function, so what is shown
    // and what can be changed stay in agreement.
    const auto textOf = [this](TEditTableBase *table, int col, int row) {
        if (table == etbBasic)
            return BasicCell(col, row);
        if (table == etbExtended)
            return ExtendedCell(col, row);
        return row == 0 ? ResultCell(col) : TCell();
    };
    for (TEditTable *table : {etbBasic, etbExtended, etbResult}) {
        table->SetOnGetText([textOf](TEditTableBase *sender, int col, int row, bool &readOnly, QString &text,
                                     QImage &picture, bool &handled) {
            const TCell cell = textOf(sender, col, row);
            handled = true;
            readOnly = cell.ReadOnly;
            if (cell.HasMark) {
                // A cell shows either a mark or a text, so the text is cleared when the picture is
                // drawn.
                drawMark(picture, cell.Checked);
                text.clear();
            } else {
                text = cell.Text;
            }
        });
        table->SetOnGetData([textOf](TEditTableBase *sender, int col, int row, bool &readOnly, QVariant &data) {
            const TCell cell = textOf(sender, col, row);
            readOnly = cell.ReadOnly;
            data = cell.Text;
        });
        // A press on any cell is passed on; the toggle methods ignore cells without a mark.
        table->SetOnMouseDown([this](TEditTableBase *sender, int col, int row, int, int) {
            toggleCell(sender, col, row);
        });
        table->SetOnKeyDown([this, textOf](TEditTableBase *sender, int col, int row, int &key, Qt::KeyboardModifiers) {
            // The space bar acts like a click on a marked cell. The key is passed by reference and
            // set to 0, so the table does not go on with a space.
            if (key == Qt::Key_Space && textOf(sender, col, row).HasMark) {
                toggleCell(sender, col, row);
                key = 0;
            }
        });
    }
    etbBasic->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
        if (col == 1)
            SetBasicText(row, data.toString());
    });
    etbExtended->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
        SetExtendedText(col, row, data.toString());
    });
    etbBasic->SetOnGetCtrl([this](TEditTableBase *, int col, int row, QWidget *&ctrl, QString &property,
                                  QString &notify) {
        if (col != 1)
            return;
        ctrl = basicEditor(row, property);
        notify = QStringLiteral("OnChange");
    });
    etbExtended->SetOnGetCtrl([this](TEditTableBase *, int col, int row, QWidget *&ctrl, QString &property,
                                     QString &notify) {
        ctrl = extendedEditor(col, row);
        property = QStringLiteral("Text");
        notify = QStringLiteral("OnChange");
    });
    SelectEditFileEdit1->SetOnFileEdit([this](TSelectEditFileEdit *, QString &fileName) {
        fileName = FileToEdit(FileRow_);
    });
    SelectEditFileEdit1->SetOnSelected([this](TSelectFileEdit *edit) { FileSelected(FileRow_, edit->text()); });
}

// ---- the file chooser -------------------------------------------------------

QString TfrmNumericPara::FileToEdit(int row)
{
    // Without a name the row decides the default, "dt.txt" for the time steps and "dtm.txt" for
    // their number.
    QString name = SelectEditFileEdit1->text();
    if (name.isEmpty()) {
        name = row == 0 ? QStringLiteral("dt.txt") : QStringLiteral("dtm.txt");
        SelectEditFileEdit1->setText(name);
    }
    const QString path = CacheFilePath(name);
    // A missing file is created empty in the cache, so the returned path exists; a file already
    // there is left as it is.
    if (!QFileInfo::exists(path))
        platform::AtomicFile::writeFile(path.toStdString(), std::string_view());
    return path;
}

void TfrmNumericPara::FileSelected(int row, const QString &path)
{
    // The chosen file is scanned first, then brought into the cache as a one-column text file, and
    // last its name goes to the project. A failure or a cancelled choice on the way leaves the
    // project's file name as it was.
    FileRow_ = row;
    QString name;
    try {
        TScanFile::TCounts counts;
        TScanFile scan(path, counts, QStringLiteral("FTft"));
        const QFileInfo chosen(path);
        if (counts.Columns > 1) {
            const int column = ChooseColumn(scan);
            // A cancelled dialog returns 0 and ends here before anything is written.
            if (column < 1 || column > counts.Columns)
                return;
            // Columns count from 1 for the user and from 0 in the scanned data.
            const QStringList &values = scan.GetData()[static_cast<std::size_t>(column - 1)];
            // The column becomes part of the name, so two columns of one file do not overwrite
            // each other: column 2 of "Steps.dat" becomes "steps_col2.txt".
            name = (chosen.completeBaseName() + QStringLiteral("_col") + QString::number(column) + QStringLiteral(".txt"))
                       .toLower();
            // One value per line, with a line end after the last as well; a column without values
            // gives an empty file.
            const QByteArray text = values.isEmpty() ? QByteArray() : (values.join(u'\n') + u'\n').toUtf8();
            platform::AtomicFile::writeFile(CacheFilePath(name).toStdString(),
                                            std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        } else if (counts.Columns == 1) {
            name = (chosen.completeBaseName() + QStringLiteral(".txt")).toLower();
            const QString target = CacheFilePath(name);
            // When the chosen file already is the one in the cache, it is not copied onto itself.
            // A target that does not exist yet has an empty canonical path, which differs from
            // that of the chosen file, so the copy is made.
            if (QFileInfo(target).canonicalFilePath() != chosen.canonicalFilePath()) {
                QFile in(path);
                if (!in.open(QIODevice::ReadOnly))
                    throw EFileError(QStringLiteral("Cannot read %1: %2").arg(path, in.errorString()));
                const QByteArray bytes = in.readAll();
                platform::AtomicFile::writeFile(target.toStdString(),
                                                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            }
        } else {
            MsgDlg(tr("File contains less than one Col!"), mtError, mb::OK);
            return;
        }
    } catch (...) {
        // The chooser is emptied so that it does not go on showing a file that was not taken over,
        // and the error is passed on to the caller.
        SelectEditFileEdit1->clear();
        throw;
    }
    // The chooser shows the bare name in the cache, not the path the user picked, and the project
    // stores the same name.
    SelectEditFileEdit1->setText(name);
    // The project takes the name whether or not the table has the chooser
    // in a cell right now.
    if (row == 0)
        Numerics_->SetTimestepFile(name);
    else
        Numerics_->SetTimestepFileCount(name);
    Filling_ = true;
    showTimestepCount();
    Filling_ = false;
    repaintTables();
}

bool TfrmNumericPara::eventFilter(QObject *watched, QEvent *event)
{
    // The chooser's name is picked, never typed.
    if (watched == SelectEditFileEdit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Paste needs its own test: Ctrl+V arrives as a control character, which the test below
        // lets through.
        if (key->matches(QKeySequence::Paste))
            return true;
        const QString text = key->text();
        // Printable characters are swallowed. Control characters such as Backspace (8) and Enter
        // (13), Delete (127) and keys without a text such as the arrows pass, so the name can
        // still be erased and the field left.
        if (!text.isEmpty() && text.at(0).unicode() > 30 && text.at(0).unicode() != 127)
            return true;
    }
    return TRavoDialogForm::eventFilter(watched, event);
}

} // namespace ravo
