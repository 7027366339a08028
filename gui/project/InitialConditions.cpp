/*
 * Builds the two-page form and keeps it in step with the project. SetData binds the form to a
 * project, collects the material rows and loads the controls; from then on each accepted edit goes
 * straight into a material or into the numeric properties. The table keeps no values of its own
 * but asks CellText for them, and a stored field file name makes the columns it replaces
 * read-only. Numerics_ also acts as a switch: while it is empty, the control handlers store
 * nothing. File names reach the project only through setFile, after the file has been offered to
 * the cache directory.
 */
#include "InitialConditions.h"

#include "IModuleFactory.h"
#include "InitialFieldFiles.h"
#include "NumericProperty.h"
#include "Quantities.h"
#include "TConstructionDocument.h"
#include "TConstruction_Path.h"
#include "TEditTable.h"
#include "TMaterial2D.h"
#include "TRavoEdit.h"
#include "TSelectFileEdit.h"
#include "Tools.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

constexpr int kHelpContext = 785;
constexpr int kMinWidth = 488, kMinHeight = 450, kFormWidth = 490;
// Room beside a column heading's text.
constexpr int kHeadingPadding = 12;
// The least width of the labels before the file edits, and the dots that
// lead at least from each label to its edit.
constexpr int kLabelWidth = 188;
const QString kDotLeader = QStringLiteral(" ...");

// Exists for its side effect: the initialiser runs during static initialisation, so the module
// factory must be usable that early.
const bool kRegistered = [] {
    RegisterInitialConditionsDialog();
    return true;
}();

QString fromFile()
{
    return QObject::tr("from File");
}

QString withUnit(const QString &name, const char *unitKey)
{
    return NameWithUnit(name, QString::fromLatin1(unitKey));
}

// Kept apart from the label because leadLabels needs the plain text again each time it lays the
// dots anew.
QString temperatureText()
{
    return withUnit(QObject::tr("Temperature"), "SI_TE");
}

} // namespace

void TIVDialog::AfterConstruction()
{
    TRavoDialog::AfterConstruction();
    SetHelpContext(kHelpContext);
}

TRavoDialogForm *TIVDialog::CreateForm()
{
    return new TfrmInitial(this);
}

// Creates the widgets first and connects the storing handlers near the end, so the starting texts
// and combo box entries set on the way trigger none of them.
TfrmInitial::TfrmInitial(TRavoDialog *module) : TRavoDialogForm(module)
{
    setObjectName(QStringLiteral("frmInitial"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kFormWidth, kMinHeight);

    // The pages fill the form and the table its page, at any size.
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    formLayout->addWidget(PageControl1);

    // Created without a parent; addTab below hands the page over to the tab widget.
    auto *tablePage = new QWidget;
    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setContentsMargins(4, 4, 4, 4);
    etbInitial = new TEditTable(tablePage);
    etbInitial->setObjectName(QStringLiteral("etbInitial"));
    tableLayout->addWidget(etbInitial);
    // The column numbers are fixed across the class: 0 name, 1 temperature, 2 water content, 3
    // relative humidity. CellText, SetCellText and FillDown all rely on this order.
    etbInitial->SetColCount(4);
    etbInitial->SetAutNumber(false);  // column 0 names the material assignment
    etbInitial->SetsColumnTitles({tr("Identifier"), withUnit(tr("Temp."), "SI_TE"), withUnit(tr("WC."), "SI_DEN"),
                                  withUnit(tr("R.H."), "NONE")});
    etbInitial->setToolTip(tr("Press <Ctrl><Enter> to assign the current value to all following materials"));
    // One edit serves all value cells; it stays hidden until the table asks for a control in the
    // OnGetCtrl handler.
    RavoEdit1 = new TRavoEdit(tablePage);
    RavoEdit1->setObjectName(QStringLiteral("RavoEdit1"));
    RavoEdit1->SetEditType(etFloat);
    RavoEdit1->SetCharCase(ecLowerCase);
    RavoEdit1->hide();
    PageControl1->addTab(tablePage, tr("Use initial conditions from table"));

    auto *filePage = new QWidget;
    GroupBox1 = new QGroupBox(tr("Flow"), filePage);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 4, kFormWidth - 24, 80);
    xvelo = new TRavoEdit(GroupBox1);
    xvelo->setObjectName(QStringLiteral("xvelo"));
    xvelo->SetEditType(etFloat);
    xvelo->setText(QStringLiteral("0"));
    xvelo->setGeometry(200, 20, 100, 22);
    yvelo = new TRavoEdit(GroupBox1);
    yvelo->setObjectName(QStringLiteral("yvelo"));
    yvelo->SetEditType(etFloat);
    yvelo->setText(QStringLiteral("0"));
    yvelo->setGeometry(200, 48, 100, 22);
    // The group starts hidden, yet its two velocity edits are still loaded by SetData and their
    // changes are still stored.
    GroupBox1->hide();

    // The labels before the file edits, led by dots up to the edits; their
    // column is as wide as the longest label needs.
    lblTemperature = new QLabel(temperatureText(), filePage);
    lblHumidity = new QLabel(tr("Humidity"), filePage);
    lblKind = new QLabel(filePage);
    for (QLabel *label : {lblTemperature, lblHumidity}) {
        label->setMinimumWidth(std::max(kLabelWidth, fontMetrics().horizontalAdvance(label->text() + kDotLeader)));
        // The filter sees the label's resize events, on which the dots are laid anew.
        label->installEventFilter(this);
    }
    const QString filter = QStringLiteral("Textfiles (*.txt)|*.txt|All Files|*.*");
    for (TSelectFileEdit **edit : {&sfeTemperature, &sfeHumidity}) {
        *edit = new TSelectFileEdit(filePage);
        (*edit)->SetFilter(filter);
        (*edit)->SetDefaultExt(QStringLiteral("*.txt"));
        (*edit)->SetOnSelected([this](TSelectFileEdit *sender) { FileSelected(sender); });
        (*edit)->installEventFilter(this);
        // Typing only has the table read again; the name itself is stored by setFile once a file
        // is chosen or the edit loses focus.
        connect(*edit, &QLineEdit::textChanged, this, [this] { repaintTable(); });
    }
    sfeTemperature->setObjectName(QStringLiteral("sfeTemperature"));
    sfeHumidity->setObjectName(QStringLiteral("sfeHumidity"));
    cbBeta = new QComboBox(filePage);
    cbBeta->setObjectName(QStringLiteral("cbBeta"));
    // The entry's index is what the project stores (0 relative humidity, 1 water content), so the
    // order must not change.
    cbBeta->addItems({withUnit(tr("Rel. Humidity"), "NONE"), withUnit(tr("Watercontent"), "SI_DEN")});
    auto *files = new QGridLayout(filePage);
    files->setContentsMargins(8, 16, 8, 8);
    files->setVerticalSpacing(10);
    files->setHorizontalSpacing(4);
    files->addWidget(lblTemperature, 0, 0);
    files->addWidget(sfeTemperature, 0, 1);
    files->addWidget(lblHumidity, 1, 0);
    files->addWidget(sfeHumidity, 1, 1);
    files->addWidget(lblKind, 2, 0);
    files->addWidget(cbBeta, 2, 1, Qt::AlignLeft);
    files->setColumnStretch(1, 1);
    // The empty row 3 takes the spare height and keeps the controls at the top.
    files->setRowStretch(3, 1);
    PageControl1->addTab(filePage, tr("Use initial conditions from file"));

    connect(xvelo, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (Numerics_)
            Numerics_->SetVeloXIni(t);
    });
    connect(yvelo, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (Numerics_)
            Numerics_->SetVeloYIni(t);
    });
    connect(cbBeta, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is selected and is not stored.
        if (Numerics_ && index >= 0)
            Numerics_->SetIniPhiType(index);
    });

    etbInitial->SetOnGetData([this](TEditTableBase *, int col, int row, bool &readOnly, QVariant &data) {
        data = CellText(col, row, readOnly);
    });
    etbInitial->SetOnSetData([this](TEditTableBase *, int col, int row, bool &, QVariant &data) {
        SetCellText(col, row, data.toString());
    });
    etbInitial->SetOnGetCtrl([this](TEditTableBase *, int col, int row, QWidget *&ctrl, QString &property,
                                    QString &notify) {
        // CellText is called only for its read-only flag. The name column and columns replaced by
        // a file leave ctrl untouched, so they get no editor.
        bool readOnly = true;
        CellText(col, row, readOnly);
        if (col < 1 || col > 3 || readOnly)
            return;
        // Set anew for every cell because the edit is shared: only temperatures may be negative.
        RavoEdit1->SetAllowNegativ(col == 1);
        ctrl = RavoEdit1;
        property = QStringLiteral("Text");
        notify = QStringLiteral("OnChange");
    });
    etbInitial->SetOnGetColWidth([this](TEditTableBase *, int col, std::int16_t &width) {
        width = static_cast<std::int16_t>(ColumnWidth(col));
    });
    etbInitial->installEventFilter(this);
    etbInitial->SetOnKeyDown([this](TEditTableBase *, int col, int row, int &key, Qt::KeyboardModifiers shift) {
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (shift & Qt::ControlModifier))
            FillDown(col, row);
    });
}

// Defined here, where INumericProperties is a complete type, since destroying the Numerics_
// pointer may need it.
TfrmInitial::~TfrmInitial() = default;

// Can be called repeatedly. Data that is null or no construction dialog unbinds the form and
// leaves the table empty. Path_ and the entries of Rows_ are plain pointers into the project, so
// the form must be given other data before that project goes away.
void TfrmInitial::SetData(IInterface *data)
{
    TRavoDialogForm::SetData(data);
    auto *project = dynamic_cast<IConstructionDialog *>(data);
    Path_ = project ? &project->GetDocument()->Path() : nullptr;
    Numerics_ = IPtr<INumericProperties>(project ? project->GetNumericProperties() : nullptr);
    // The table loses its rows before the list behind them is cleared, so it holds no row without
    // a material.
    etbInitial->SetRowCount(0);
    Rows_.clear();
    if (!Path_)
        return;
    // One row per distinct assignment, as the kernel input numbers them.
    Path_->GetMaterialList(Rows_);
    etbInitial->SetRowCount(static_cast<int>(Rows_.size()));
    fitRows();
    if (!Numerics_)
        return;
    // The local pointer keeps the object alive while the member is empty.
    const IPtr<INumericProperties> keep = Numerics_;
    Numerics_.reset();  // the controls take the values without writing them back
    xvelo->setText(keep->GetVeloXIni());
    yvelo->setText(keep->GetVeloYIni());
    sfeTemperature->setText(keep->GetThetaInitialFile());
    sfeHumidity->setText(keep->GetPhiInitialFile());
    cbBeta->setCurrentIndex(keep->GetIniPhiType());
    Numerics_ = keep;
    // Needed after Numerics_ is back: the repaints set off by the texts above ran without it and
    // so could not show any column as taken from a file.
    repaintTable();
}

QString TfrmInitial::CellText(int col, int row, bool &readOnly) const
{
    // Read-only is the default, so rows out of range, the name column and unknown columns cannot
    // be edited; only the value columns may lift it.
    readOnly = true;
    if (row < 0 || row >= static_cast<int>(Rows_.size()))
        return {};
    const TMaterial2D &m = *Rows_[static_cast<std::size_t>(row)];
    const bool temperatureFile = Numerics_ && !Numerics_->GetThetaInitialFile().isEmpty();
    // A single moisture file replaces both water content and relative humidity, so it locks
    // columns 2 and 3 together.
    const bool moistureFile = Numerics_ && !Numerics_->GetPhiInitialFile().isEmpty();
    switch (col) {
    case 0:
        return m.GetCaption();
    case 1:
        readOnly = temperatureFile;
        return temperatureFile ? fromFile() : m.GetInitialTheta();
    case 2:
        readOnly = moistureFile;
        return moistureFile ? fromFile() : m.GetInitialW();
    case 3: {
        readOnly = moistureFile;
        if (moistureFile)
            return fromFile();
        // The number is parsed only to detect values above 1: 1.2 shows as supersaturated, while
        // 0.8 shows as its stored text. A text that cannot be parsed is shown unchanged, so the
        // user still sees what is stored.
        double phi = 0;
        try {
            phi = StrToFloatChecked(m.GetInitialPhi());
        } catch (const Exception &) {
            return m.GetInitialPhi();
        }
        return phi > 1 ? tr("supersaturated") : m.GetInitialPhi();
    }
    default:
        return {};
    }
}

void TfrmInitial::SetCellText(int col, int row, const QString &text)
{
    if (row < 0 || row >= static_cast<int>(Rows_.size()))
        return;
    bool readOnly = true;
    // Asks CellText for the flag so that the rule for locked columns stays in one place.
    CellText(col, row, readOnly);
    if (readOnly)
        return;
    TMaterial2D &m = *Rows_[static_cast<std::size_t>(row)];
    try {
        if (col == 1)
            m.SetInitialTheta(text);
        else if (col == 2)
            m.SetInitialW(text);
        else if (col == 3)
            m.SetInitialPhi(text);
    } catch (const Exception &) {
        // A text that is no number stays in the editor; the kernel-input
        // writer names it if it is kept.
    }
    // Reached after a refused text as well, so the table always shows what the material really
    // holds.
    repaintTable();
}

void TfrmInitial::FillDown(int col, int row)
{
    if (col < 1 || col > 3 || row < 0 || row >= static_cast<int>(Rows_.size()))
        return;
    const TMaterial2D &source = *Rows_[static_cast<std::size_t>(row)];
    // Takes the stored text rather than the cell's display, which could be the word for
    // supersaturated. It is a copy, so setting other rows cannot alter it.
    const QString value = col == 1 ? source.GetInitialTheta() : col == 2 ? source.GetInitialW() : source.GetInitialPhi();
    // Starting from row 1 of 4 this sets rows 2 and 3; from the last row it does nothing.
    for (std::size_t r = static_cast<std::size_t>(row) + 1; r < Rows_.size(); ++r) {
        // The try block sits inside the loop so that one row refusing the value does not stop the
        // rest.
        try {
            if (col == 1)
                Rows_[r]->SetInitialTheta(value);
            else if (col == 2)
                Rows_[r]->SetInitialW(value);
            else
                Rows_[r]->SetInitialPhi(value);
        } catch (const Exception &) {
        }
    }
    repaintTable();
}

void TfrmInitial::setFile(TSelectFileEdit *edit, const QString &name)
{
    // Setting an equal text would needlessly move the cursor and clear the undo history.
    if (edit->text() != name)
        edit->setText(name);
    if (Numerics_) {
        // Any edit other than the temperature one counts as moisture, so only these two edits may
        // be passed in.
        if (edit == sfeTemperature)
            Numerics_->SetThetaInitialFile(name);
        else
            Numerics_->SetPhiInitialFile(name);
    }
    // The repaint triggered by setText came before the new name was stored; only this one shows
    // the columns locked or released.
    repaintTable();
}

void TfrmInitial::FileSelected(TSelectFileEdit *edit)
{
    // Takes the edit's full path and puts the bare name in its place: "/data/t.txt" becomes
    // "t.txt" in both the edit and the project.
    setFile(edit, TakeChosenFieldFile(edit->text()));
}

void TfrmInitial::FileEditExit(TSelectFileEdit *edit)
{
    // Runs on every loss of focus, even when nothing was typed. This does no harm, as a bare name
    // comes back as it is.
    setFile(edit, TakeTypedFieldFile(edit->text()));
}

bool TfrmInitial::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == etbInitial && event->type() == QEvent::Resize)
        fitRows();
    if (event->type() == QEvent::Resize && (watched == lblTemperature || watched == lblHumidity))
        leadLabels();
    if (event->type() == QEvent::FocusOut && (watched == sfeTemperature || watched == sfeHumidity))
        FileEditExit(static_cast<TSelectFileEdit *>(watched));
    // The events are only observed: each one still goes on to the base class and its widget.
    return TRavoDialogForm::eventFilter(watched, event);
}

void TfrmInitial::repaintTable()
{
    // Setting the row count again reads every cell anew.
    etbInitial->SetRowCount(static_cast<int>(Rows_.size()));
    etbInitial->update();
}

int TfrmInitial::ColumnWidth(int col) const
{
    // The value columns take their share of the table, but at least the
    // width of their heading (the last one also the scroll bar's); the
    // names' column takes the rest.
    const QFontMetrics fm(etbInitial->HeadingFont());
    const int last = etbInitial->ColCount() - 1;
    const auto least = [&](int c) {
        int w = 0;
        // A backslash in a heading separates its lines, so the widest line decides, not the whole
        // text.
        for (const QString &line : etbInitial->HeadingTitle(c).split(u'\\'))
            w = std::max(w, fm.horizontalAdvance(line));
        return w + kHeadingPadding + (c == last ? etbInitial->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    };
    const int total = etbInitial->width();
    // In a table 570 pixels wide each value column gets 100, unless its heading needs more, and
    // the names get the remaining 270.
    const auto value = [&](int c) { return std::max(static_cast<int>(std::lround(total * 10.0 / 57)), least(c)); };
    if (col > 0)
        return value(col);
    int rest = total;
    for (int c = 1; c <= last; ++c)
        rest -= value(c);
    // In a narrow table the names keep their heading's width, so the columns together may be wider
    // than the table.
    return std::max(rest, least(0));
}

void TfrmInitial::fitRows()
{
    // At least 1, so that the division below cannot be by zero.
    const int rowHeight = std::max<int>(etbInitial->DefaultRowHeight(), 1);
    const int visible = (etbInitial->height() - etbInitial->Height_Heading()) / rowHeight;
    // With a height of 210, a heading of 30 and rows of 20, nine rows fit; four materials then
    // show four. The lower bound of 1 also covers an empty list and a table lower than its
    // heading.
    etbInitial->SetVisibleRowCount(std::max(1, std::min(etbInitial->RowCount(), visible)));
}

QString TfrmInitial::DotFill(const QString &text, int width) const
{
    const QFontMetrics metrics(font());
    QString filled = text + u' ';
    // Adds a dot only while the longer text still fits: with 60 pixels of text, 4 per dot and a
    // width of 80 it adds five. A text already too wide gets just the blank. The form's font is
    // measured, so the labels must use the same one.
    while (metrics.horizontalAdvance(filled + u'.') <= width)
        filled += u'.';
    return filled;
}

void TfrmInitial::showEvent(QShowEvent *event)
{
    TRavoDialogForm::showEvent(event);
    // Both depend on real widget sizes, which the layout may not have settled before the form is
    // shown.
    fitRows();
    leadLabels();
}

void TfrmInitial::leadLabels()
{
    // Starts from the plain text, since the label's current text already ends in dots.
    lblTemperature->setText(DotFill(temperatureText(), lblTemperature->contentsRect().width()));
    lblHumidity->setText(DotFill(tr("Humidity"), lblHumidity->contentsRect().width()));
}

void RegisterInitialConditionsDialog()
{
    // The string is the key under which the factory knows the class, so it must match what callers
    // ask for.
    RegisterModuleClass<TIVDialog>(QStringLiteral("TIVDialog"));
}

} // namespace ravo
