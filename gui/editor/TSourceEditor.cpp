/*
 * Fills a dialog from one TSource and writes the user's changes back in one step at OK. The
 * constructor builds the widgets, loads the settings, then connects the handlers, and loads the
 * series file at the end. A file name passes through SetFile into FileName, the file edit and the
 * preview, whether it comes from the source or from a choice. The colour and the boundary wait in
 * private members, the other settings in their widgets, until done has run its checks and calls
 * writeBack. The dialog holds the source by reference, so the source must outlive it.
 */
#include "TSourceEditor.h"

#include "CacheFile.h"
#include "ChartTexts.h"
#include "ClimateDataConnector.h"
#include "DialogButtons.h"
#include "DialogHelp.h"
#include "GlobalTexts.h"
#include "IWeatherEditor.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "SourceEditing.h"
#include "TCFDOuterFace.h"
#include "TColoredSpeedButton.h"
#include "Translator.h"
#include "TRavoEdit.h"
#include "TSelectEditFileEdit.h"
#include "TSource.h"
#include "UserAction.h"
#include "VPainterCanvas.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ravo {

namespace {

QString captionOf(const TSource &source)
{
    // The default branch takes air exchange and also any kind not named above it.
    switch (source.GetKind()) {
    case sk::Heat: return GT().SHeatSource;
    case sk::Moisture: return GT().SMoistureSource;
    default: return GT().SAirExchangeSource;
    }
}

// The hint of the value: what the one-dimensional kernel would make of a
// fraction with the source's length factors (a factor of 0 becomes 1).
QString factorHint(TSource &source)
{
    // Both zero tests must come before the divisions in the return line. With A = 2 and B = 0 the
    // hint gets 1000 / 2 = 500 and 1000 / 1 = 1000.
    if (source.A == 0)
        source.A = 1.0;
    if (source.B == 0)
        source.B = 1.0;
    return Format(GT().SRavo1DFraction, {QStringLiteral("%"), 1000.0 / source.A, 1000.0 / source.B});
}

} // namespace

TSourceEditor::TSourceEditor(QWidget *parent, TSource &source) : QDialog(parent), Source(source)
{
    setObjectName(QStringLiteral("SourceEditor"));
    resize(472, 508);
    SetDialogHelpContext(this, source.HelpContext);
    setWindowTitle(captionOf(source));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    eName = new QLineEdit(this);
    SBColor = new TColoredSpeedButton(this);
    SBColor->setAutoRaise(true);
    SBColor->setFixedSize(40, 24);
    top->addWidget(new QLabel(TranslateText(QStringLiteral("Name")), this), 0, 0);
    top->addWidget(eName, 0, 1);
    top->addWidget(new QLabel(TranslateText(QStringLiteral("Color")), this), 1, 0);
    top->addWidget(SBColor, 1, 1, Qt::AlignLeft);
    RadioGroup1 = new QGroupBox(TranslateText(QStringLiteral("Source Type")), this);
    auto *types = new QVBoxLayout(RadioGroup1);
    rbConstant = new QRadioButton(source.GetConstantCaption(), RadioGroup1);
    rbTransient = new QRadioButton(source.GetFileCaption(), RadioGroup1);
    types->addWidget(rbConstant);
    types->addWidget(rbTransient);
    top->addWidget(RadioGroup1, 2, 0, 1, 2);
    gbClimate = new QGroupBox(GT().SAssociatedBoundary, this);
    auto *climate = new QVBoxLayout(gbClimate);
    cbClimate = new QComboBox(gbClimate);
    cbClimate->setPlaceholderText(GT().SNone);
    climate->addWidget(cbClimate);
    top->addWidget(gbClimate, 3, 0, 1, 2);
    layout->addLayout(top);

    Panel2 = new QWidget(this);
    auto *constant = new QHBoxLayout(Panel2);
    constant->setContentsMargins(0, 0, 0, 0);
    lConstant = new QLabel(source.GetValueLabel(), Panel2);
    lConstant->setToolTip(factorHint(source));
    eConstant = new TRavoEdit(Panel2);
    eConstant->SetAllowNegativ(true);
    constant->addWidget(lConstant);
    constant->addWidget(eConstant, 1);
    layout->addWidget(Panel2);

    Panel4 = new QWidget(this);
    auto *file = new QVBoxLayout(Panel4);
    file->setContentsMargins(0, 0, 0, 0);
    auto *fileRow = new QHBoxLayout;
    SelectFileEdit1 = new TSelectEditFileEdit(Panel4);
    SelectFileEdit1->SetFilter(
        TranslateText(QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt; *.csv; *.dat)|*.txt;*.csv;*.dat")));
    fileRow->addWidget(new QLabel(TranslateText(QStringLiteral("File")), Panel4));
    fileRow->addWidget(SelectFileEdit1, 1);
    file->addLayout(fileRow);
    Series1 = new QLineSeries;
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(Series1);
    AxisX = new QValueAxis;
    AxisX->setTitleText(source.GetTimeAxisTitle());
    AxisY = new QValueAxis;
    AxisY->setTitleText(source.GetValueAxisTitle());
    AxisY->setLabelFormat(QStringLiteral("%.1e"));
    chart->addAxis(AxisX, Qt::AlignBottom);
    chart->addAxis(AxisY, Qt::AlignLeft);
    // The series and both axes must belong to the chart before they can be attached. Without the
    // attachment the ranges that LoadPreview sets would not scale the curve.
    Series1->attachAxis(AxisX);
    Series1->attachAxis(AxisY);
    crtFile = new QChartView(chart, Panel4);
    crtFile->setMinimumHeight(200);
    KeepChartTextsWhole(crtFile);
    file->addWidget(crtFile, 1);
    layout->addWidget(Panel4, 1);
    Panel4->hide();

    btnOk = new QPushButton(TranslateText(QStringLiteral("&Ok")), this);
    btnCancel = new QPushButton(TranslateText(QStringLiteral("&Cancel")), this);
    btnHelp = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    btnOk->setDefault(true);
    layout->addLayout(ButtonRow({btnOk, btnCancel, btnHelp}));

    // The source's settings.
    rbConstant->setChecked(source.IsConstant);
    rbTransient->setChecked(!source.IsConstant);
    SetColor(source.ColorValue);
    SelectFileEdit1->SetInitialDir(CacheDirectory());
    eName->setText(source.Name);
    // Starts as the source's own boundary and changes only when the user picks one. A boundary
    // that is not in the list below is therefore kept, although the box shows none.
    Boundary = source.Boundary;
    // Without an owner or its handler the box stays empty, and Boundary keeps the source's value.
    if (source.Owner && source.Owner->OnGetBoundaries) {
        std::vector<IPtr<ICFDFace>> all;
        source.Owner->OnGetBoundaries(all);
        InitClimateDataConnector(
            [](int, const QString &fileName, TStationData &data) { WeatherEditor().GeoData(fileName, data); });
        for (const IPtr<ICFDFace> &boundary : all)
            if (Supports<ICFDOuterFace>(boundary)) {
                // Boundaries and the box grow together, so entry i of the box is Boundaries[i].
                // The activated handler relies on this; sorting or filtering just one of them
                // would assign the wrong boundary.
                Boundaries.push_back(boundary);
                cbClimate->addItem(boundary->GetName());
            }
        const auto chosen = std::find(Boundaries.begin(), Boundaries.end(), Boundary);
        // The index -1 shows the placeholder text; a boundary found third in the list gives 2.
        cbClimate->setCurrentIndex(chosen == Boundaries.end() ? -1 : int(chosen - Boundaries.begin()));
    }
    // Called by hand because the toggled signal is not connected yet, so the setChecked calls
    // above did not arrange the panels.
    sourceTypeChanged();
    eConstant->setText(source.Value);

    // The two radio buttons share a parent and exclude each other, so watching this one catches a
    // change in either direction.
    connect(rbConstant, &QRadioButton::toggled, this, [this] { sourceTypeChanged(); });
    connect(cbClimate, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(Boundaries.size()))
            Boundary = Boundaries[static_cast<std::size_t>(index)];
    });
    connect(SBColor, &QToolButton::clicked, this, [this] {
        RunUserAction([this] {
            // The chooser works on a copy, and SetColor runs only if it returns true. ChooseColor
            // is read at the click, so it can be replaced after construction; an empty one makes
            // the button do nothing.
            TColor color = Color;
            if (ChooseColor && ChooseColor(this, color))
                SetColor(color);
        });
    });
    SelectFileEdit1->SetOnSelected([this](TSelectFileEdit *) { RunUserAction([this] { FileSelected(); }); });
    SelectFileEdit1->SetOnFileEdit([this](TSelectEditFileEdit *, QString &path) {
        // Cleared first, so that the caller finds an empty path if FileToEdit raises before it
        // returns one.
        path.clear();
        RunUserAction([this, &path] { path = FileToEdit(); });
    });
    SelectFileEdit1->SetOnFileEditFinished([this](TSelectEditFileEdit *) { RunUserAction([this] { FileEditFinished(); }); });
    // OK runs as a user action because done can raise on its checks. Cancel takes the branch of
    // done that checks nothing.
    connect(btnOk, &QPushButton::clicked, this, [this] { RunUserAction([this] { done(mr::OK); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowDialogHelp(this); });

    // Last: a missing or unreadable file is reported over a complete dialog.
    RunUserAction([this, &source] { SetFile(source.FileName); });
}

void TSourceEditor::sourceTypeChanged()
{
    // A constant source shows the value panel, a transient one the file panel. The boundary box is
    // usable for every constant source, but with a file only for air exchange. Disabling it does
    // not clear Boundary.
    const bool constant = rbConstant->isChecked();
    Panel2->setVisible(constant);
    Panel4->setVisible(!constant);
    cbClimate->setEnabled(constant || Source.GetKind() == sk::AirExchange);
}

void TSourceEditor::SetColor(TColor color)
{
    Color = color;
    SBColor->SetColor(ToQColor(color));
}

void TSourceEditor::SetFile(const QString &name)
{
    // FileName remembers the last name set, and FileSelected returns to it when a copy fails. It
    // is stored before the preview is read, so the name stays in place even if LoadPreview raises.
    FileName = name;
    SelectFileEdit1->setText(name);
    LoadPreview(name);
}

void TSourceEditor::LoadPreview(const QString &name)
{
    // An empty name and a missing file both return before the series is cleared, so the earlier
    // curve stays visible in these cases.
    if (name.isEmpty())
        return;
    const QString path = CacheFilePath(name);
    if (!QFileInfo(path).isFile()) {
        ConfirmDlg(Format(GT().SCouldNotFindFile, {QFileInfo(name).fileName()}), mtInformation, mr::OK, mb::OK);
        return;
    }
    // Cleared before reading, because ReadSourceSeries can raise and the old curve would then
    // appear to belong to the new file.
    Series1->clear();
    // A file just made for editing holds nothing yet: an empty preview.
    if (QFileInfo(path).size() == 0)
        return;
    const std::vector<QPointF> points = SeriesStepPoints(ReadSourceSeries(path, name));
    Series1->replace(QList<QPointF>(points.begin(), points.end()));
    // For an empty list minmax_element returns the end iterator, which must not be dereferenced
    // below. The axes keep their earlier ranges.
    if (points.empty())
        return;
    auto [xMin, xMax] = std::minmax_element(points.begin(), points.end(),
                                            [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    auto [yMin, yMax] = std::minmax_element(points.begin(), points.end(),
                                            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    // Leaves 5 % of the height free above and below: values from 0 to 10 give 0.5 and an axis from
    // -0.5 to 10.5. A flat curve has no height, so a tenth of its value is used, but at least 1:
    // flat at 50 gives 45 to 55, flat at 0 gives -1 to 1.
    const double yPad = yMax->y() > yMin->y() ? 0.05 * (yMax->y() - yMin->y()) : std::max(1.0, std::abs(yMax->y()) * 0.1);
    // If all points share one x, say 3, the axis runs from 3 to 4, so that it never has zero
    // width.
    AxisX->setRange(xMin->x(), xMax->x() > xMin->x() ? xMax->x() : xMin->x() + 1);
    AxisY->setRange(yMin->y() - yPad, yMax->y() + yPad);
}

void TSourceEditor::FileSelected()
{
    const QString chosen = SelectFileEdit1->text();
    if (chosen.isEmpty())
        return;
    // A plain name is a file of the cache already.
    if (IsBareFileName(chosen)) {
        SetFile(chosen);
        return;
    }
    // A file from elsewhere is copied into the cache first, and SetFile then replaces the full
    // path in the edit with the cache name. Without a name from the copy, the edit goes back to
    // the last name and the preview is left alone.
    if (const std::optional<QString> name = CopyFileIntoCache(chosen))
        SetFile(*name);
    else
        SelectFileEdit1->setText(FileName);
}

QString TSourceEditor::FileToEdit()
{
    QString name = SelectFileEdit1->text();
    const QString path = SourceFileToEdit(name, Source.Name);
    // The edit and FileName both take the name as it stands after the call, so they agree with the
    // file being opened. The preview is not read here; FileEditFinished does that when the user's
    // editor has closed.
    SelectFileEdit1->setText(name);
    FileName = name;
    return path;
}

void TSourceEditor::FileEditFinished() { LoadPreview(SelectFileEdit1->text()); }

void TSourceEditor::done(int result)
{
    // Escape and the window's close button also arrive here, through QDialog's reject. Every
    // result other than OK becomes Cancel, and the widgets are not written back.
    if (result != mr::OK) {
        QDialog::done(mr::Cancel);
        return;
    }
    // A plain return leaves the dialog open with the user's entries intact.
    if (!SourceEditorMayClose(Source, rbConstant->isChecked(), Boundary.get()))
        return;
    const QString file = SelectFileEdit1->text();
    // Reads the file again, even for a constant source. If its contents raise, the dialog stays
    // open and writeBack is not reached.
    LoadPreview(file);
    // Only a transient source needs a file; a constant one may close with an empty name.
    if (!rbConstant->isChecked() && file.isEmpty())
        throw Exception(GT().SNoFileSelected);
    // The name is checked for a constant source too, because writeBack stores it in either case.
    CheckBareFileName(file);
    // Must come before QDialog::done, which emits the finished signals and ends exec: whoever
    // waits for the result then finds the source already updated.
    writeBack();
    QDialog::done(mr::OK);
}

void TSourceEditor::writeBack()
{
    // Value and file name are both stored whichever type is chosen, so switching the type later
    // loses neither. Called only from done, after all its checks.
    Source.Name = eName->text();
    Source.IsConstant = rbConstant->isChecked();
    Source.SetFileName(SelectFileEdit1->text());
    Source.Value = eConstant->text();
    Source.SetColor(Color);
    Source.SetBoundary(Boundary.get());
}

void InstallSourceEditor()
{
    // The editor lives only as long as exec runs. The result is true for OK alone, so a caller can
    // tell an accepted edit from a cancelled one.
    EditSource = [](TSource &source) {
        TSourceEditor editor(QApplication::activeWindow(), source);
        return editor.exec() == mr::OK;
    };
}

namespace {

// One editor for each kind of source: their value texts differ.
std::unique_ptr<QWidget> makeSourceEditor(QWidget *owner, int kind)
{
    std::shared_ptr<TSource> source(NewSource(kind));
    auto editor = std::make_unique<TSourceEditor>(owner, *source);
    // The empty lambda exists to own the source. The editor holds only a reference, and the
    // connection lasts until QObject's destructor, which runs after the editor's own members are
    // gone, so the source outlives them.
    QObject::connect(editor.get(), &QObject::destroyed, [source] {});
    return editor;
}
// The three registrations share one class name and differ only in the kind they hand to
// makeSourceEditor.
const TWindowRegistration heatSource("TSourceEditor", "", [](QWidget *owner) { return makeSourceEditor(owner, sk::Heat); });
const TWindowRegistration moistureSource("TSourceEditor", "",
                                         [](QWidget *owner) { return makeSourceEditor(owner, sk::Moisture); });
const TWindowRegistration airSource("TSourceEditor", "",
                                    [](QWidget *owner) { return makeSourceEditor(owner, sk::AirExchange); });

} // namespace

} // namespace ravo
