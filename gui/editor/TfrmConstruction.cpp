#include "TfrmConstruction.h"

#include "Beep.h"
#include "ConstructionTables.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "GridInterface.h"
#include "IConfig.h"
#include "IModuleFactory.h"
#include "MessageBoxes.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "RJNI.h"
#include "TConstructionDocument.h"
#include "TRavoEdit.h"
#include "TSpinValueEdit.h"
#include "TCFDOuterFace.h"
#include "TMaterial2D.h"
#include "TSource.h"
#include "TfrmInnerSurfProp.h"
#include "TfrmPageSetup.h"
#include "TfrmSelCreIntf.h"
#include "TRavoTranslator.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "VDBPaintBox.h"
#include "VPSHighlighter.h"
#include "VScrollPaintBox.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace ravo {

namespace {

QString tx(const char *text) { return TranslateText(QString::fromUtf8(text)); }

constexpr char kFormSection[] = "TfrmConstruction";
constexpr char kDividerKey[] = "Divider";
constexpr int kMaxGridElements = 5000;
// A construction fitted to the view keeps this many pixels to the view's
// edges; a view smaller than kFitMinimum is not fitted to yet.
constexpr int kFitMargin = 12;
constexpr int kFitMinimum = 40;

// Characters that may belong to a number (the keys the decimal limit
// watches).
bool isFloatChar(QChar c) { return c.isDigit() || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'e' || c == u'E'; }

int configuredDecimals()
{
    IConfig *config = Config();
    return config ? std::clamp(config->GetDecimalPlaces(), 0, 2) : 0;
}

} // namespace

void TScriptEdit::keyPressEvent(QKeyEvent *event)
{
    if (OnKey && OnKey(event))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

TfrmConstruction::TfrmConstruction(TRavoDialog *module) : TRavoDialogForm(module)
{
    // The script is the user's text: the form's translation leaves it alone.
    const QString scriptClass = QString::fromLatin1(TScriptEdit::staticMetaObject.className());
    if (!ExcludedClasses().contains(scriptClass))
        ExcludedClasses().append(scriptClass);
    RavoTranslator1 = new TRavoTranslator(this);
    RavoTranslator1->OnAfterTranslate = [this](TRavoTranslator *) { afterTranslate(); };
    setWindowTitle(tx("Construction"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    layout->addWidget(Splitter1, 1);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (IConfig *config = Config())
            config->SetOption(QString::fromLatin1(kFormSection), QString::fromLatin1(kDividerKey),
                              LowerPanel_->height());
    });

    VScrollPaintBox1 = new VScrollPaintBox(Splitter1);
    VScrollPaintBox1->SetName(QStringLiteral("VScrollPaintBox1"));
    VDBPaintBox *box = VScrollPaintBox1->PaintBox();
    box->SetColor(0xFFFFFF);
    box->SetZoomKey(ssShift | ssLeft);
    box->SetMoveKey(ssCtrl | ssLeft);
    box->FocusOnMouseEnter = true;
    box->setMouseTracking(true);
    box->OnPaint = [this](VCanvas &, const TRect &rect) { paintView(rect); };
    box->OnMouseMoveReal = [this](VDBPaintBox *, TShiftState shift, double x, double y, int, int) {
        guarded([&] { mouseMoveReal(shift, x, y); });
    };
    box->OnMouseDownReal = [this](VDBPaintBox *, Qt::MouseButton button, TShiftState shift, double x, double y, int,
                                  int) { guarded([&] { mouseDownReal(button, shift, x, y); }); };
    box->OnMouseUpReal = [this](VDBPaintBox *, Qt::MouseButton button, TShiftState shift, double x, double y, int,
                                int) { guarded([&] { mouseUpReal(button, shift, x, y); }); };
    box->OnMouseDown = [box](VDBPaintBox *, Qt::MouseButton button, TShiftState, int, int) {
        if (button == Qt::MiddleButton)
            box->SetMoveKey(ssMiddle);
    };
    box->OnMouseUp = [box](VDBPaintBox *, Qt::MouseButton button, TShiftState, int, int) {
        if (button == Qt::MiddleButton)
            box->SetMoveKey(ssCtrl | ssLeft);
    };
    box->OnMouseEnter = [this, box](VDBPaintBox *) {
        box->SetMoveKey(ssCtrl | ssLeft);
        Flags_ &= ~mf::SnapEvaluated;
    };
    box->OnMouseLeave = [this](VDBPaintBox *) { PanelCoordinates->clear(); };
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(tx("Page Setup..."), this, [this] {
        guarded([this] {
            TfrmPageSetup dialog(this);
            VDBPaintBox *view = PaintBox();
            dialog.sveScale()->SetValue(view->Scale());
            dialog.seOriginX()->SetValue(view->OriginX());
            dialog.seOriginY()->SetValue(view->OriginY());
            if (dialog.exec() == QDialog::Accepted)
                SetViewScaleAndOrigin(static_cast<float>(dialog.sveScale()->Value()),
                                      static_cast<float>(dialog.seOriginX()->Value()),
                                      static_cast<float>(dialog.seOriginY()->Value()));
        });
    });
    box->SetPopupMenu(PopupMenu2);

    LowerPanel_ = new QWidget(Splitter1);
    // A larger form gives the view the room; the divider keeps the lower
    // panel's height.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto *lower = new QVBoxLayout(LowerPanel_);
    lower->setContentsMargins(0, 0, 0, 0);

    // The grid limits (grid page only).
    Panel3 = new QWidget(LowerPanel_);
    auto *limits = new QGridLayout(Panel3);
    const auto makeEdit = [this](QWidget *parent) {
        auto *edit = new TRavoEdit(parent);
        edit->SetEditType(etInteger);
        edit->setMaximumWidth(80);
        return edit;
    };
    RavoEdit1 = makeEdit(Panel3);
    RavoEdit2 = makeEdit(Panel3);
    RavoEdit3 = makeEdit(Panel3);
    RavoEdit4 = makeEdit(Panel3);
    LTotalX = new QLabel(Panel3);
    LTotalY = new QLabel(Panel3);
    QFont bold = LTotalX->font();
    bold.setBold(true);
    LTotalX->setFont(bold);
    LTotalY->setFont(bold);
    limits->addWidget(new QLabel(tx("Min. # of elements:"), Panel3), 0, 0);
    limits->addWidget(new QLabel(QStringLiteral("x:"), Panel3), 0, 1);
    limits->addWidget(RavoEdit1, 0, 2);
    limits->addWidget(new QLabel(QStringLiteral("y:"), Panel3), 0, 3);
    limits->addWidget(RavoEdit3, 0, 4);
    limits->addWidget(new QLabel(tx("Max. # of Elements:"), Panel3), 1, 0);
    limits->addWidget(new QLabel(QStringLiteral("x:"), Panel3), 1, 1);
    limits->addWidget(RavoEdit2, 1, 2);
    limits->addWidget(new QLabel(QStringLiteral("y:"), Panel3), 1, 3);
    limits->addWidget(RavoEdit4, 1, 4);
    limits->addWidget(new QLabel(tx("Total # of Elements:"), Panel3), 2, 0);
    // Each total 4 pixels right of its axis label.
    const auto totalCell = [&](const QString &axis, QLabel *total, int column) {
        auto *cell = new QHBoxLayout;
        cell->setSpacing(4);
        auto *label = new QLabel(axis, Panel3);
        label->setObjectName(total->objectName() + QStringLiteral("Axis"));
        cell->addWidget(label);
        cell->addWidget(total);
        cell->addStretch();
        limits->addLayout(cell, 2, column, 1, 2);
    };
    LTotalX->setObjectName(QStringLiteral("LTotalX"));
    LTotalY->setObjectName(QStringLiteral("LTotalY"));
    totalCell(QStringLiteral("x:"), LTotalX, 1);
    totalCell(QStringLiteral("y:"), LTotalY, 3);
    limits->setColumnStretch(5, 1);
    connect(RavoEdit1, &QLineEdit::textChanged, this, [this] { gridLimitChanged(true, false); });
    connect(RavoEdit2, &QLineEdit::textChanged, this, [this] { gridLimitChanged(true, true); });
    connect(RavoEdit3, &QLineEdit::textChanged, this, [this] { gridLimitChanged(false, false); });
    connect(RavoEdit4, &QLineEdit::textChanged, this, [this] { gridLimitChanged(false, true); });
    lower->addWidget(Panel3);

    Memo1 = new TScriptEdit(LowerPanel_);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(tx("Ctrl+Enter for new Line"));
    HeaderShown_ = HeaderComments(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    Memo1->setFont(fixed);
    Memo1->OnKey = [this](QKeyEvent *event) { return memoKey(event); };
    ConfigureConstructionHighlighter(SynPSSyn1);
    Highlighter_ = std::make_unique<VPSHighlighter>(&SynPSSyn1, Memo1->document());
    PopupMenu3 = new QMenu(this);
    PopupMenu3->addAction(tx("&load from file"), this, [this] {
        guarded([this] {
            const QString name = AskOpenFileName ? AskOpenFileName()
                                                 : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                                QStringLiteral("*.ps"));
            if (name.isEmpty()) {
                RunScript();
                return;
            }
            LoadFromFile(name);
        });
    });
    PopupMenu3->addAction(tx("&save to file"), this, [this] {
        guarded([this] {
            const QString name = AskSaveFileName ? AskSaveFileName()
                                                 : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                                QStringLiteral("*.ps"));
            if (!name.isEmpty())
                SaveToFile(name);
        });
    });
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu3->popup(Memo1->mapToGlobal(pos)); });
    lower->addWidget(Memo1, 1);

    EditTable1 = new QTableView(LowerPanel_);
    EditTable1->setObjectName(QStringLiteral("EditTable1"));
    MaterialDatabase.Available = [] { return JavaDatabaseAvailable(); };
    MaterialDatabase.Edit = [](const QString &xml, std::function<void(const QString &)> done) {
        EditMaterialInDatabase(xml, [done](QObject *, const QString &text) { done(text); });
    };
    MaterialDatabase.Select = [](std::function<void(const QString &)> done) {
        SelectMaterialFromDatabase([done](QObject *, const QString &text) { done(text); });
    };
    TableModel_ = std::make_unique<TConstructionTableModel>();
    TableModel_->OnStatus = [this](const QString &text, int level) { ShowStatus(text, level, ssender::GridInput); };
    TableModel_->OnChanged = [this] { refreshView(); };
    TableModel_->OnFailure = [this](const QString &message) {
        ShowMessageBox(this, message, windowTitle(), mbf::OK | mbf::IconError);
    };
    EditTable1->setModel(TableModel_.get());
    // The element totals follow whatever the table shows again: a grid
    // cell, a limit, a mode, the script, a new construction or page.
    connect(TableModel_.get(), &QAbstractItemModel::modelReset, this, [this] { updateTotals(); });
    connect(TableModel_.get(), &QAbstractItemModel::dataChanged, this, [this] { updateTotals(); });
    EditTable1->setItemDelegate(new TConstructionCellDelegate(*TableModel_, EditTable1));
    // The widths follow the vertical scroll bar as it comes and goes.
    connect(EditTable1->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { layoutColumns(); });
    EditTable1->setSelectionMode(QAbstractItemView::SingleSelection);
    EditTable1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    connect(EditTable1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    guarded([&] { selectCell(current.column(), current.row()); });
            });
    // Every reset of the rows gets its Edit buttons again.
    connect(TableModel_.get(), &QAbstractItemModel::modelReset, this, [this] { placeEditButtons(); });
    PopupMenu4 = new QMenu(this);
    const auto addModeMenu = [this](const QString &title, bool x) {
        QMenu *menu = PopupMenu4->addMenu(title);
        const std::pair<const char *, std::uint8_t> modes[] = {
            {"Fin&e", gm::Fine}, {"Me&dium", gm::Medium}, {"&Coarse", gm::Coarse}, {"M&anual", gm::Manual}};
        for (const auto &[caption, mode] : modes) {
            QAction *action = menu->addAction(tx(caption));
            action->setCheckable(true);
            action->setData(mode);
            connect(action, &QAction::triggered, this, [this, x, mode = mode] {
                guarded([&] { setGridMode(x, mode); });
            });
        }
    };
    addModeMenu(tx("Mode&X"), true);
    addModeMenu(tx("Mode&Y"), false);
    connect(PopupMenu4, &QMenu::aboutToShow, this, [this] { updateGridModeMenu(); });
    PopupMenu5 = new QMenu(this);
    QMenu *add = PopupMenu5->addMenu(tx("&Add"));
    const char *const kinds[] = {"&Heat Source", "&Moisture Source", "&Air Exchange Source"};
    for (int k = 0; k < 3; ++k)
        add->addAction(tx(kinds[k]), this, [this, k] { guarded([&] { AddSource(k); }); });
    PopupMenu5->addAction(tx("&Delete"), this, [this] { guarded([this] { RemoveSelectedSource(); }); });
    PopupMenu7 = new QMenu(this);
    PopupMenu7->addAction(tx("&Edit"), this, [this] { guarded([this] { EditSelectedSource(); }); });
    PopupMenu7->addAction(tx("&Delete"), this, [this] { guarded([this] { RemoveSelectedSource(); }); });
    EditTable1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditTable1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (Page_ == vm::Grid)
            PopupMenu4->popup(EditTable1->viewport()->mapToGlobal(pos));
        else if (Page_ == vm::Sources)
            PopupMenu5->popup(EditTable1->viewport()->mapToGlobal(pos));
    });
    lower->addWidget(EditTable1, 1);

    auto *statusLine = new QHBoxLayout();
    PanelCoordinates = new QLabel(this);
    PanelCoordinates->setMinimumWidth(220);
    Panel5 = new QLabel(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    // A long message takes more lines rather than being cut.
    Panel5->setWordWrap(true);
    statusLine->addWidget(PanelCoordinates);
    statusLine->addWidget(Panel5, 1);
    layout->addLayout(statusLine);

    SetGridStatusSink([this](const QString &text, int level) { ShowStatus(text, level, ssender::GridStatus); });
    // The form hears the construction's messages while it lives (a script
    // run puts the document's own sink in between).
    Sink_ = std::make_unique<TMessageHookScope>(
        [this](const QString &text, bool &handled, int kind) { MessageSink(text, handled, kind); });
    OwnDocument_ = std::make_unique<TConstructionDocument>();
    bindDocument(OwnDocument_.get());
    SetPage(vm::Geometry);
    resize(640, 560);
}

TfrmConstruction::~TfrmConstruction()
{
    // The table's widgets outlive its model while the form goes.
    disconnect(EditTable1->verticalScrollBar(), nullptr, this, nullptr);
    SetGridStatusSink({});
    Sink_.reset();
    bindDocument(nullptr);
}

VDBPaintBox *TfrmConstruction::PaintBox() const { return VScrollPaintBox1->PaintBox(); }

TConstruction_Path &TfrmConstruction::Path() const { return Doc_->Path(); }

int TfrmConstruction::Page() const { return Page_; }

TFRect TfrmConstruction::RubberBand() const
{
    return FRect(std::min(Anchor_.X, BandEnd_.X), std::max(Anchor_.Y, BandEnd_.Y), std::max(Anchor_.X, BandEnd_.X),
                 std::min(Anchor_.Y, BandEnd_.Y));
}

void TfrmConstruction::bindDocument(TConstructionDocument *document)
{
    if (Doc_ == document)
        return;
    if (Doc_) {
        Doc_->Path().GetCanvasFunc = {};
        Doc_->Lexer().OnUserKeyword = {};
        Doc_->OnStatus = {};
        Doc_->OnTakeEdits = {};
    }
    Doc_ = document;
    if (!Doc_) {
        if (TableModel_)
            TableModel_->SetPath(nullptr);
        return;
    }
    Doc_->Path().GetCanvasFunc = [this]() -> VCanvas * { return PaintBox()->GetBufferCanvas(); };
    Doc_->Path().BackgroundColor = 0xFFFFFF;
    Doc_->Lexer().OnUserKeyword = [this](const QString &name) { SynPSSyn1.AddUserKeyword(name); };
    Doc_->OnStatus = [this](const QString &text, int level) {
        ShowStatus(text, level, level == 0 ? ssender::Ready : ssender::Interpreter);
    };
    Doc_->OnTakeEdits = [this] { TakeEdits(); };
    PickedEdge_ = -1;
    // The editor shows the document's script before anything draws (a
    // drawing of a changed path runs the editor's script).
    showScript(Doc_->Script);
    TableModel_->SetPath(&Doc_->Path());
    // The page is laid out again for the new construction.
    const int page = Page_;
    Page_ = -1;
    if (page >= 0)
        SetPage(page);
}

void TfrmConstruction::SetData(IInterface *data)
{
    // Another page shows the construction again from its script.
    TakeEdits();
    Dialog_ = Supports<IConstructionDialog>(data);
    if (Dialog_) {
        bindDocument(Dialog_->GetDocument());
        SetPage(Dialog_->GetPage());
        if (data != PreviousData_) {
            VDBPaintBox *view = PaintBox();
            view->SetScale(Dialog_->GetScale());
            view->SetOriginX(Dialog_->GetOriginX());
            view->SetOriginY(Dialog_->GetOriginY());
            // A project's construction shows whole when it opens.
            FitPending_ = true;
            FittedExtent_.reset();
        }
        setGridLimitEdits();
    }
    PreviousData_ = data;
    TRavoDialogForm::SetData(data);
}

void TfrmConstruction::DataToControls()
{
    if (!Dialog_)
        return;
    showScript(Doc_->Script);
    guarded([this] { RunScript(); });
    showGridNote();
    PaintBox()->Repaint();
}

void TfrmConstruction::SetPage(int page)
{
    if (page < vm::Geometry || page > vm::Sources || page == Page_)
        return;
    if (Page_ >= 0)
        clearPickedEdge();
    Page_ = page;
    Path().SetViewMode(static_cast<std::uint8_t>(page));
    Memo1->setVisible(page == vm::Geometry);
    EditTable1->setVisible(page != vm::Geometry);
    Panel3->setVisible(page == vm::Grid);
    if (page == vm::Geometry)
        setDrawFlags();
    else if (page == vm::Sources)
        Flags_ = mf::DrawingAllowed;
    else
        Flags_ = 0;
    setupTable();
    if (page == vm::Grid) {
        setGridLimitEdits();
        showGridNote();
    }
    refreshView();
}

void TfrmConstruction::showGridNote()
{
    // Why the grid of a new construction is in the Manual mode.
    if (Page_ == vm::Grid && Path().Grid && !Path().Grid->StartNote.isEmpty())
        ShowStatus(Path().Grid->StartNote, gsl::Info, ssender::GridStatus);
}

void TfrmConstruction::setupTable()
{
    if (Page_ == vm::Grid && Path().Grid)
        Path().Grid->ClearSelection();
    TableModel_->SetPage(Page_);
    EditTable1->horizontalHeader()->setStretchLastSection(false);
    layoutColumns();
}

void TfrmConstruction::layoutColumns()
{
    QScrollBar *bar = EditTable1->verticalScrollBar();
    const int barWidth = bar->maximum() > bar->minimum() ? bar->sizeHint().width() : 0;
    QHeaderView *header = EditTable1->horizontalHeader();
    // A column is at least as wide as its heading needs.
    const QFontMetrics fm(header->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    for (int column = 0; column < TableModel_->columnCount(); ++column) {
        const QString heading = TableModel_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        header->resizeSection(column, std::max(TableModel_->ColumnWidth(column, barWidth),
                                               fm.horizontalAdvance(heading) + margin));
    }
}

void TfrmConstruction::placeEditButtons()
{
    for (int column = 0; column < TableModel_->columnCount(); ++column) {
        if (!TableModel_->IsEditColumn(column))
            continue;
        for (int row = 0; row < TableModel_->rowCount(); ++row) {
            // The button stands 4 pixels in from the sides and 2 from the
            // top and bottom of its cell.
            auto *cell = new QWidget;
            auto *inset = new QHBoxLayout(cell);
            inset->setContentsMargins(4, 2, 4, 2);
            auto *button = new QPushButton(tx("Edit..."), cell);
            button->setObjectName(QStringLiteral("BtnEdit"));
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            inset->addWidget(button);
            connect(button, &QPushButton::clicked, this,
                    [this, column, row] { guarded([&] { editButtonClicked(column, row); }); });
            EditTable1->setIndexWidget(TableModel_->index(row, column), cell);
        }
    }
}

void TfrmConstruction::setScriptText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo1->setPlainText(plain);
    Memo1->document()->setModified(false);
}

void TfrmConstruction::showScript(const QString &text)
{
    setScriptText(RemoveTrailingEmptyLine(TranslateHeaderComments(text)));
    HeaderShown_ = HeaderComments(true);
}

void TfrmConstruction::TranslateTexts() { RavoTranslator1->TranslateOwner(); }

void TfrmConstruction::afterTranslate()
{
    // The script keeps its lines; only the header comments change language.
    const QStringList now = HeaderComments(true);
    if (Memo1->toPlainText().isEmpty())
        setScriptText(RemoveTrailingEmptyLine(GT().SScriptHeader));
    else
        setScriptText(ReplaceHeaderComments(Memo1->toPlainText(), HeaderShown_, now));
    HeaderShown_ = now;
    Memo1->setToolTip(tx("Ctrl+Enter for new Line"));
}

QString TfrmConstruction::scriptText() const
{
    return Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void TfrmConstruction::ShowStatus(const QString &text, int level, int sender)
{
    Status_.Show(text, level, sender);
    Panel5->setText(Status_.Text());
    QFont f = Panel5->font();
    f.setBold(Status_.Level() > 0);
    Panel5->setFont(f);
    QPalette palette = Panel5->palette();
    palette.setColor(QPalette::WindowText, Status_.Level() > 0 ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    Panel5->setPalette(palette);
}

void TfrmConstruction::MessageSink(const QString &text, bool &handled, int kind)
{
    if (kind == psmClear) {
        ShowStatus(QString(), 0, ssender::Interpreter);
        handled = true;
        return;
    }
    Doc_->MessageSink(text, handled, kind);
}

void TfrmConstruction::RunScript()
{
    Path().PaintRect = TRect{0, 0, PaintBox()->width(), PaintBox()->height()};
    Path().ClearBackground();
    Doc_->Script = scriptText();
    Memo1->document()->setModified(false);
    Status_.BeginRun();
    Doc_->Loading = Dialog_ && Dialog_->IsLoading();
    struct TAfterRun {
        TfrmConstruction *Form;
        ~TAfterRun()
        {
            Form->setDrawFlags();
            Form->extentAfterRun();
            Form->Path().Redraw();
            Form->TableModel_->Reload();
        }
    } afterRun{this};
    Doc_->RunScript();
}

void TfrmConstruction::TakeEdits()
{
    if (Doc_ && (Memo1->document()->isModified() || Path().Modified))
        guarded([this] { RunScript(); });
}

void TfrmConstruction::setDrawFlags()
{
    if (Page_ != vm::Geometry)
        return;
    if (Path().GetPolyCount() == 0)
        Flags_ |= mf::DrawingAllowed;
    else
        Flags_ &= ~mf::DrawingAllowed;
}

bool TfrmConstruction::constructionExtent(TFRect &extent) const
{
    if (Path().GetPolyCount() == 0)
        return false;
    extent = BoundingBox(Path().GetPoly(0)->Points);
    for (int i = 1; i < Path().GetPolyCount(); ++i) {
        const TFRect b = BoundingBox(Path().GetPoly(i)->Points);
        extent = FRect(std::min(extent.Left, b.Left), std::max(extent.Top, b.Top), std::max(extent.Right, b.Right),
                       std::min(extent.Bottom, b.Bottom));
    }
    return true;
}

void TfrmConstruction::extentAfterRun()
{
    // A construction of another extent is shown whole when it does not fit
    // the view as it is; the same extent keeps the user's zoom.
    TFRect extent;
    if (constructionExtent(extent) && (!FittedExtent_ || !(*FittedExtent_ == extent))) {
        FittedExtent_ = extent;
        FitPending_ = true;
    }
    fitConstruction();
}

void TfrmConstruction::fitConstruction()
{
    VDBPaintBox *view = PaintBox();
    // Fitted once the view has its size on the screen.
    if (!FitPending_ || !view->isVisible() || view->width() < kFitMinimum || view->height() < kFitMinimum)
        return;
    FitPending_ = false;
    TFRect extent;
    if (constructionExtent(extent) && !view->ShowsWhole(extent))
        view->FitWorld(extent, kFitMargin);
}

void TfrmConstruction::paintView(const TRect &rect)
{
    fitConstruction();
    Path().PaintRect = rect;
    guarded([this] {
        if (Path().Modified)
            RunScript();
        else
            Path().Redraw();
    });
}

void TfrmConstruction::refreshView()
{
    EditTable1->viewport()->update();
    PaintBox()->Repaint();
}

void TfrmConstruction::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        ShowMessageBox(this, e.Message(), windowTitle(), mbf::OK | mbf::IconError);
    } catch (const std::exception &e) {
        ShowMessageBox(this, QString::fromUtf8(e.what()), windowTitle(), mbf::OK | mbf::IconError);
    }
}

// ---- script editor -----------------------------------------------------------

bool TfrmConstruction::memoKey(QKeyEvent *event)
{
    const int key = event->key();
    QTextCursor cursor = Memo1->textCursor();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            cursor.insertText(QStringLiteral("\n"));
            Memo1->setTextCursor(cursor);
        } else {
            Path().SetModified(true);
            PaintBox()->Invalidate();
        }
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (Path().GetPolyCount() == 0)
            return true;
        const bool backward = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const auto range =
            NextScriptValue(Memo1->toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), backward);
        if (range) {
            cursor.setPosition(range->Start);
            cursor.setPosition(range->Start + range->Length, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
        }
        return true;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && isFloatChar(typed[0])) {
        if (RefusesThirdDecimal(Memo1->toPlainText(), cursor.position(), cursor.selectionEnd() - cursor.selectionStart(),
                                cursor.selectionEnd())) {
            Beep();
            return true;
        }
    }
    return false;
}

void TfrmConstruction::LoadFromFile(const QString &fileName)
{
    const TScriptFile file = LoadScriptFile(fileName);
    bool take = file.OwnCreator();
    if (!take)
        take = ShowMessageBox(this,
                              Format(tx("File %s%swas not created by Ravo2D!%sRead anyway?"),
                                     {fileName, QStringLiteral("\r"), QStringLiteral("\r")}),
                              tx("Import File"), mbf::YesNo | mbf::IconWarning) == 6;
    if (take) {
        showScript(file.Text);
        Memo1->moveCursor(QTextCursor::End);
    }
    RunScript();
}

void TfrmConstruction::SaveToFile(const QString &fileName) { SaveScriptFile(fileName, Memo1->toPlainText()); }

void TfrmConstruction::SetViewScaleAndOrigin(float scale, float originX, float originY)
{
    VDBPaintBox *view = PaintBox();
    view->SetScale(scale);
    view->SetOriginX(originX);
    view->SetOriginY(originY);
    if (Dialog_) {
        Dialog_->SetScale(scale);
        Dialog_->SetOriginX(originX);
        Dialog_->SetOriginY(originY);
    }
    view->Repaint();
}

void TfrmConstruction::showEvent(QShowEvent *event)
{
    TRavoDialogForm::showEvent(event);
    // The divider where the user left it; at the first show without a kept
    // place the lower panel takes two fifths.
    int height = Config() ? Config()->GetOption(QString::fromLatin1(kFormSection), QString::fromLatin1(kDividerKey), -1)
                          : -1;
    if (height <= 0 && !DividerPlaced_)
        height = Splitter1->height() * 2 / 5;
    DividerPlaced_ = true;
    if (height > 0 && height < Splitter1->height())
        Splitter1->setSizes({Splitter1->height() - Splitter1->handleWidth() - height, height});
    fitConstruction();
    PaintBox()->Repaint();
}

void TfrmConstruction::keyPressEvent(QKeyEvent *event)
{
    VScrollPaintBox1->KeyDown(event->key(), ShiftStateOf(event->modifiers()));
    TRavoDialogForm::keyPressEvent(event);
}

void TfrmConstruction::keyReleaseEvent(QKeyEvent *event)
{
    VScrollPaintBox1->KeyUp(event->key(), ShiftStateOf(event->modifiers()));
    TRavoDialogForm::keyReleaseEvent(event);
}

// ---- mouse -------------------------------------------------------------------

double TfrmConstruction::snapTolerance() const
{
    const TXForm &form = PaintBox()->XForm();
    return SnapTolerance(form.M11, form.M22);
}

void TfrmConstruction::setSnapPoint(const TFPoint &point)
{
    SnapPoint_ = point;
    movePointerTo(point);
}

void TfrmConstruction::movePointerTo(const TFPoint &point)
{
    IConfig *config = Config();
    if (config && config->GetObjectSnap()) {
        const TPoint screen = PaintBox()->WorldToScreen(point);
        QCursor::setPos(screen.X, screen.Y);
    }
}

bool TfrmConstruction::pointerHeld(const TFPoint &point)
{
    const double tolerance = snapTolerance();
    const bool xSnapped = (Flags_ & mf::XSnapped) != 0, ySnapped = (Flags_ & mf::YSnapped) != 0;
    TFPoint held = point;
    if (Page_ == vm::Geometry) {
        if (!xSnapped || !ySnapped || (Flags_ & mf::RubberBand))
            return false;
        if (std::hypot(point.X - SnapPoint_.X, point.Y - SnapPoint_.Y) >= tolerance)
            return false;
        held = SnapPoint_;
    } else if (Page_ == vm::Surfaces) {
        // Each snapped axis keeps its coordinate while the pointer stays near
        // it and the held point stays on the picked edge.
        const TEdge *edge = pickedEdge();
        if (!edge || (!xSnapped && !ySnapped))
            return false;
        if ((xSnapped && std::fabs(point.X - SnapPoint_.X) >= tolerance) ||
            (ySnapped && std::fabs(point.Y - SnapPoint_.Y) >= tolerance))
            return false;
        if (xSnapped)
            held.X = SnapPoint_.X;
        if (ySnapped)
            held.Y = SnapPoint_.Y;
        if (!PointOnSegment(held, edge->Line.P1, edge->Line.P2))
            return false;
    } else {
        return false;
    }
    // The pointer goes back onto the held point unless it is there already.
    const TPoint from = PaintBox()->WorldToClient(point), to = PaintBox()->WorldToClient(held);
    if (from.X != to.X || from.Y != to.Y)
        movePointerTo(held);
    return true;
}

void TfrmConstruction::mouseMoveReal(TShiftState shift, double x, double y)
{
    TFPoint point = FPoint(x, y);
    // Shift or Ctrl (zoom, pan) let go of a held pointer.
    if (shift & (ssShift | ssCtrl))
        Flags_ &= ~mf::SnapEvaluated;
    if ((Flags_ & mf::SnapEvaluated) && pointerHeld(point))
        return;
    Flags_ &= ~(mf::XSnapped | mf::YSnapped);
    if (Page_ == vm::Geometry)
        geometryMouseMove(point);
    else if (Page_ == vm::Surfaces)
        edgesMouseMove(Path().BoundaryEdges, point);
    else if (Page_ == vm::InnerSurfaces)
        edgesMouseMove(Path().InnerEdges, point);
    else if (Page_ == vm::Materials)
        materialsMouseMove(point);
    else if (Page_ == vm::Sources)
        sourcesMouseMove(point);
    // The point snapped to the outline, which the next move may hold.
    if (Page_ <= vm::InnerSurfaces) {
        int edge = -1;
        SnapToEdges(Path().BoundaryEdges, point, edge, Flags_, snapTolerance(), Page_ != vm::Geometry);
        if (Page_ != vm::Geometry)
            SnapPoint_ = point;
    }
    Flags_ |= mf::SnapEvaluated;
    const int decimals = Doc_->Precision();
    TFPoint shown = point;
    if (Page_ == vm::Sources && Path().GetPolyCount() > 0) {
        const TFPoint min = Path().Polygons.GetMinCorner();
        shown = FPoint(point.X - min.X, point.Y - min.Y);
    }
    PanelCoordinates->setText(Format(QStringLiteral("(x,y)[mm]: (%6.*f,%6.*f)"), {decimals, shown.X, decimals, shown.Y}));
}

void TfrmConstruction::mouseDownReal(Qt::MouseButton button, TShiftState shift, double x, double y)
{
    static_cast<void>(button);
    if (Page_ == vm::Geometry)
        geometryMouseDown(shift, FPoint(x, y));
    else if (Page_ == vm::Surfaces && pickedEdge())
        assignSurface(false);
    else if (Page_ == vm::InnerSurfaces && pickedEdge())
        assignSurface(true);
    else if (Page_ == vm::Materials && OverPolygon_)
        assignMaterial(button == Qt::RightButton);
    else if (Page_ == vm::Sources)
        sourcesMouseDown(button, FPoint(x, y));
    EditTable1->viewport()->update();
}

void TfrmConstruction::mouseUpReal(Qt::MouseButton button, TShiftState shift, double x, double y)
{
    static_cast<void>(button);
    if (Page_ == vm::Geometry)
        geometryMouseUp(FPoint(x, y));
    else if (Page_ == vm::Cavity)
        cavityMouseUp(shift, FPoint(x, y));
    else if (Page_ == vm::Sources)
        sourcesMouseUp(FPoint(x, y));
    EditTable1->viewport()->update();
}

void TfrmConstruction::drawRubberBand(const TFPoint &to)
{
    BandEnd_ = to;
    VDBPaintBox *view = PaintBox();
    view->Paint();
    VCanvas *canvas = view->GetControlCanvas();
    canvas->Pen.Color = 0;
    canvas->Pen.Width = 2;
    canvas->Brush.Clear = true;
    canvas->Brush.Bitmap = nullptr;
    canvas->RectangleF(RubberBand());
}

void TfrmConstruction::geometryMouseMove(TFPoint point)
{
    int edge = -1;
    SnapToEdges(Path().BoundaryEdges, point, edge, Flags_, snapTolerance(), false);
    const bool both = (Flags_ & mf::XSnapped) && (Flags_ & mf::YSnapped);
    if (both)
        setSnapPoint(point);
    if (Path().GetPolyCount() > 0) {
        if (both)
            Flags_ |= mf::DrawingAllowed;
        else
            Flags_ &= ~mf::DrawingAllowed;
    }
    if (Flags_ & mf::RubberBand)
        drawRubberBand(point);
    const int poly = Path().FindPolyAt(point);
    PaintBox()->setToolTip(poly >= 0 ? Path().GetPoly(poly)->ID : QString());
}

void TfrmConstruction::geometryMouseDown(TShiftState shift, TFPoint point)
{
    if (shift != TShiftState(ssLeft) || !(Flags_ & mf::DrawingAllowed))
        return;
    if (Path().GetPolyCount() > 0) {
        int edge = -1;
        unsigned flags = Flags_;
        SnapToEdges(Path().BoundaryEdges, point, edge, flags, snapTolerance(), false);
        if (!((flags & mf::XSnapped) && (flags & mf::YSnapped)))
            return;
    }
    Flags_ |= mf::RubberBand;
    Anchor_ = point;
    BandEnd_ = point;
}

void TfrmConstruction::geometryMouseUp(TFPoint point)
{
    if (!(Flags_ & mf::RubberBand))
        return;
    Flags_ &= ~mf::RubberBand;
    int edge = -1;
    unsigned flags = 0;
    SnapToEdges(Path().BoundaryEdges, point, edge, flags, snapTolerance(), false);
    BandEnd_ = point;
    const TFRect rect = RubberBand();
    const int decimals = std::max(Doc_->Precision(), configuredDecimals());
    try {
        if (!RectangleLineHasArea(rect, decimals)) {
            Beep();
        } else {
            if (Path().FindOverlap(RectToPolygon(rect), true) < 0) {
                const QString line = FormatRectangleLine(rect, NextRectName(Path()), decimals);
                QString text = Memo1->toPlainText();
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    text += u'\n';
                Memo1->setPlainText(text + line);
                Memo1->moveCursor(QTextCursor::End);
                Path().SetModified(true);
            }
        }
    } catch (const std::exception &) {
        Beep();
    }
    Flags_ |= mf::DrawingAllowed;
    setDrawFlags();
    PaintBox()->Invalidate();
}

// ---- surfaces and cavities ------------------------------------------------------

namespace {

// The edge's bounding box widened by half a millimetre on every side.
bool inEdgeHitBox(const TEdge &edge, const TFPoint &p)
{
    constexpr double widen = 0.5;
    const TFLine &l = edge.Line;
    return p.X >= std::min(l.P1.X, l.P2.X) - widen && p.X <= std::max(l.P1.X, l.P2.X) + widen &&
           p.Y >= std::min(l.P1.Y, l.P2.Y) - widen && p.Y <= std::max(l.P1.Y, l.P2.Y) + widen;
}

void addDistinct(TFaceList &list, ICFDFace *face)
{
    if (face && std::none_of(list.begin(), list.end(), [face](const IPtr<ICFDFace> &f) { return f.get() == face; }))
        list.emplace_back(face);
}

} // namespace

TEdge *TfrmConstruction::pickedEdge() const
{
    const TEdgeList &edges = Page_ == vm::InnerSurfaces ? Path().InnerEdges : Path().BoundaryEdges;
    return PickedEdge_ >= 0 && PickedEdge_ < edges.Count() ? edges.Edge(PickedEdge_) : nullptr;
}

void TfrmConstruction::clearPickedEdge()
{
    if (TEdge *edge = pickedEdge())
        edge->Selected = false;
    PickedEdge_ = -1;
}

void TfrmConstruction::edgesMouseMove(TEdgeList &edges, TFPoint point)
{
    const int previous = PickedEdge_;
    clearPickedEdge();
    int found = -1;
    SnapToEdges(edges, point, found, Flags_, snapTolerance(), true);
    if (found >= 0) {
        PickedEdge_ = found;
        edges.Edge(found)->Selected = true;
        PaintBox()->setToolTip(edges.Edge(found)->GetSurfaceName());
    } else {
        PaintBox()->setToolTip(QString());
    }
    if (found != previous)
        PaintBox()->Repaint();
}

void TfrmConstruction::assignSurface(bool inner)
{
    TEdge *edge = pickedEdge();
    if (!edge)
        return;
    // The dialog shows this list and may add to it and delete from it;
    // what it lists at its end counts.
    TFaceList surfaces = Path().OfferedSurfaces(inner);
    ICFDFace *former = edge->GetSurface();
    IPtr<ICFDFace> chosen;
    if (const TChooseSurface &choose = inner ? ChooseInnerSurface : ChooseOuterSurface)
        chosen = choose(former, surfaces);
    else
        chosen = inner ? defaultAllocationDialog(former, surfaces, false) : defaultOuterSurfaceDialog(former, surfaces);
    if (!chosen)
        return;
    LastSurface_ = chosen;
    Path().SurfaceChosen(inner, *edge, chosen.get(), surfaces);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

IPtr<ICFDFace> TfrmConstruction::chooseCavityProperty(ICFDFace *current)
{
    TFaceList properties;
    for (int i = 0; i < Path().CavityEdges.Count(); ++i)
        addDistinct(properties, Path().CavityEdges.Edge(i)->GetSurface());
    return ChooseCavityProperty ? ChooseCavityProperty(current, properties)
                                : defaultAllocationDialog(current, properties, true);
}

void TfrmConstruction::cavityMouseUp(TShiftState shift, const TFPoint &point)
{
    TEdgeList &cavities = Path().CavityEdges;
    for (int i = 0; i < cavities.Count(); ++i) {
        TEdge &edge = *cavities.Edge(i);
        if (!inEdgeHitBox(edge, point))
            continue;
        if (!(shift & ssAlt)) {
            if (const IPtr<ICFDFace> chosen = chooseCavityProperty(edge.GetSurface()))
                edge.SetSurface(chosen.get());
        } else if (std::hypot(point.X - edge.Line.P1.X, point.Y - edge.Line.P1.Y) <= 0.5) {
            cavities.Delete(i);
        } else {
            edge.Line.P2 = point;
        }
        PaintBox()->Repaint();
        return;
    }
    const TEdge *base = nullptr;
    for (const TEdgeList *list : {&Path().InnerEdges, &Path().BoundaryEdges}) {
        for (int i = 0; i < list->Count() && !base; ++i)
            if (inEdgeHitBox(*list->Edge(i), point))
                base = list->Edge(i);
        if (base)
            break;
    }
    if (!base)
        return;
    auto edge = std::make_unique<TEdge>();
    TFLine line = base->Line;
    line.P2 = point;
    edge->SetLine(line);
    const int same = cavities.IndexOf(line);
    if (same >= 0) {
        // The new edge takes the place, the property and the name of the old.
        TEdge *old = cavities.Edge(same);
        edge->SetSurface(old->GetSurface());
        edge->ID = old->ID;
        edge->Line.Name = old->Line.Name;
        cavities.SetEdge(same, edge.release());
        if (cavities.OwnsEdges())
            delete old;
    } else {
        if (const IPtr<ICFDFace> chosen = chooseCavityProperty(nullptr))
            edge->SetSurface(chosen.get());
        cavities.Add(edge.release());
    }
    PaintBox()->Repaint();
}

IPtr<ICFDFace> TfrmConstruction::defaultOuterSurfaceDialog(ICFDFace *current, TFaceList &surfaces)
{
    TfrmOuterface dialog(this);
    const QString base = current ? current->GetName() : tx("New Item");
    dialog.SetOnNewSurface([base](QObject *, IPtr<ICFDFace> &surface) {
        IPtr<ICFDOuterFace> made = NewOuterSurface();
        made->SetName(base);
        surface = IPtr<ICFDFace>(made.get());
    });
    // A copy has every setting of its source but an identity of its own.
    dialog.SetOnCopySurface([](QObject *, ICFDFace *source, IPtr<ICFDFace> &copy) {
        IPtr<ICFDOuterFace> made = NewOuterSurface();
        made->AssignKeepID(source);
        copy = IPtr<ICFDFace>(made.get());
    });
    dialog.SetSurfaces(surfaces);
    // Only surfaces that no edge carries may go.
    dialog.SetDeletableSurfaces(Path().Replaced(false));
    dialog.SelectSurface(current ? current : LastSurface_.get());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.AssignedSurface();
}

IPtr<ICFDFace> TfrmConstruction::defaultAllocationDialog(ICFDFace *current, TFaceList &surfaces, bool cavity)
{
    TfrmSelCreIntf dialog(this);
    // Inner surfaces: new ones go to the replaced ones, which are the only
    // ones that may be deleted (no edge carries them).
    TItemList model(surfaces.begin(), surfaces.end());
    if (!cavity)
        model.assign(Path().Replaced(true).begin(), Path().Replaced(true).end());
    TItemList shown(surfaces.begin(), surfaces.end());
    dialog.List.SetModelList(&model);
    dialog.List.SetShownList(&shown);
    const QString base = tx("New Item");
    dialog.List.OnNew = [base, cavity](IPtr<IInterface> &item) {
        IPtr<ICFDFace> made = cavity ? IPtr<ICFDFace>(NewOuterSurface().get()) : NewInnerSurface();
        made->SetName(base);
        item = IPtr<IInterface>(made.get());
    };
    // Inner surfaces are edited in their own dialog, centred on the main
    // window; it changes the surface only with OK.
    if (!cavity)
        dialog.List.OnEdit = [this](IInterface *item) {
            if (const IPtr<ICFDFace> surface = Supports<ICFDFace>(item)) {
                TfrmInnerSurfProp edit(window());
                edit.SetSurface(surface.get());
                edit.exec();
            }
        };
    dialog.List.SetAssigned(current);
    dialog.Refill();
    const bool assigned = dialog.exec() == QDialog::Accepted && dialog.List.Result;
    const auto faces = [](const TItemList &items) {
        TFaceList list;
        for (const IPtr<IInterface> &item : items)
            if (const IPtr<ICFDFace> face = Supports<ICFDFace>(item.get()))
                list.push_back(face);
        return list;
    };
    if (!cavity) {
        surfaces = faces(shown);
        Path().Replaced(true) = faces(model);
    }
    return assigned ? Supports<ICFDFace>(dialog.List.Result) : IPtr<ICFDFace>();
}

// ---- materials -------------------------------------------------------------------

namespace {

QString materialName(IMaterialProperties *m) { return IsRealMaterial(m) ? m->GetName() : QString(); }

} // namespace

void TfrmConstruction::materialsMouseMove(const TFPoint &point)
{
    Path().HighlightPolyAt(point);
    TOrthoPoly *poly = Path().GetPoly(Path().CurrentPolygon);
    OverPolygon_ = poly != nullptr;
    if (poly && poly->GetMaterial()) {
        TMaterial2D &m = *poly->GetMaterial();
        PaintBox()->setToolTip(Format(QStringLiteral("%s%sx=%s%sy=%s"),
                                      {m.GetCaptionFor(poly->ID), QStringLiteral("\r"), materialName(m.GetXMaterial()),
                                       QStringLiteral("\r"), materialName(m.GetYMaterial())}));
    } else {
        PaintBox()->setToolTip(QString());
    }
    Path().Color = 0;
    PaintBox()->Paint();
}

void TfrmConstruction::assignMaterial(bool y)
{
    TOrthoPoly *poly = Path().GetPoly(Path().CurrentPolygon);
    if (!poly || !poly->GetMaterial())
        return;
    TMaterial2D &assignment = *poly->GetMaterial();
    IMaterialProperties *formerX = assignment.GetXMaterial(), *formerY = assignment.GetYMaterial();
    TMaterialChoice choice;
    const bool sameIds = assignment.XMaterialID == assignment.YMaterialID;
    choice.X = !y || sameIds || !IsRealMaterial(formerX);
    choice.Y = y || sameIds || !IsRealMaterial(formerY);
    choice.Current = y ? formerY : formerX;
    choice.Materials = Path().OfferedMaterials();
    const IPtr<IMaterialProperties> chosen = ChooseMaterial ? ChooseMaterial(choice) : defaultMaterialDialog(choice);
    if (!chosen)
        return;
    LastMaterial_ = chosen;
    Path().MaterialChosen(assignment, chosen.get(), choice.X, choice.Y);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

IPtr<IMaterialProperties> TfrmConstruction::defaultMaterialDialog(TMaterialChoice &choice)
{
    TfrmSelCreIntf dialog(this);
    TItemList model;
    for (const IPtr<IMaterialProperties> &m : choice.Materials)
        model.emplace_back(m.get());
    TItemList shown = model;
    dialog.List.SetModelList(&model);
    dialog.List.SetShownList(&shown);
    dialog.CheckBox1->setText(QStringLiteral("X"));
    dialog.CheckBox2->setText(QStringLiteral("Y"));
    dialog.CheckBox1->setVisible(true);
    dialog.CheckBox2->setVisible(true);
    dialog.CheckBox1->setChecked(choice.X);
    dialog.CheckBox2->setChecked(choice.Y);
    dialog.List.OnEdit = [this, &dialog](IInterface *item) {
        if (const IPtr<IMaterialProperties> m = Supports<IMaterialProperties>(item))
            editMaterial(m.get(), &dialog);
    };
    dialog.List.OnNew = [this, &dialog](IPtr<IInterface> &item) {
        if (const IPtr<IMaterialProperties> m = newMaterial(&dialog))
            item = IPtr<IInterface>(m.get());
    };
    dialog.List.SetAssigned(IsRealMaterial(choice.Current) ? choice.Current
                                                           : static_cast<IInterface *>(LastMaterial_.get()));
    dialog.Refill();
    if (dialog.exec() != QDialog::Accepted || !dialog.List.Result)
        return {};
    choice.X = dialog.CheckBox1->isChecked();
    choice.Y = dialog.CheckBox2->isChecked();
    return Supports<IMaterialProperties>(dialog.List.Result);
}

bool TfrmConstruction::materialDatabaseReachable()
{
    if (MaterialDatabase.Available && MaterialDatabase.Available())
        return true;
    MsgDlg(tx("The material database window is not available: Java or its material components are missing."),
           mtWarning, mb::OK);
    return false;
}

void TfrmConstruction::editMaterial(IMaterialProperties *material, QWidget *dialog)
{
    if (!material || !materialDatabaseReachable())
        return;
    dialog->setEnabled(false);
    const IPtr<IMaterialProperties> pending(material);
    const QPointer<QWidget> guard(dialog);
    MaterialDatabase.Edit(QString::fromUtf8(material->GetXMLText(false)), [this, pending, guard](const QString &xml) {
        materialEdited(pending.get(), xml, guard.data());
    });
}

IPtr<IMaterialProperties> TfrmConstruction::newMaterial(QWidget *dialog)
{
    if (!materialDatabaseReachable())
        return {};
    IPtr<IMaterialProperties> material;
    CreateMaterial(material);
    if (!material)
        return {};
    dialog->setEnabled(false);
    const QPointer<QWidget> guard(dialog);
    MaterialDatabase.Select([this, material, guard](const QString &xml) {
        materialEdited(material.get(), xml, guard.data());
    });
    return material;
}

void TfrmConstruction::materialEdited(IMaterialProperties *material, const QString &xml, QWidget *dialog)
{
    if (dialog) {
        dialog->setEnabled(true);
        dialog->raise();
        dialog->activateWindow();
    }
    guarded([&] {
        material->LoadFromXMLText(xml);
        const QString errors = material->GetErrors();
        if (!errors.isEmpty())
            ShowMessageBox(dialog ? dialog : this, errors + QStringLiteral("\r") + tx("This might cause unexpected results!"),
                           windowTitle(), mbf::OK | mbf::IconWarning);
    });
}

// ---- sources -------------------------------------------------------------------

void TfrmConstruction::sourcesMouseMove(const TFPoint &point)
{
    if (Flags_ & mf::RubberBand) {
        drawRubberBand(point);
        return;
    }
    QString hint;
    if (Path().GetPolyCount() > 0) {
        const TFPoint min = Path().Polygons.GetMinCorner();
        if (TSource *source = Path().Sources->SourceAt(point.X - min.X, point.Y - min.Y))
            hint = source->Name;
    }
    PaintBox()->setToolTip(hint);
}

void TfrmConstruction::selectSourceRow(int row)
{
    EditTable1->setCurrentIndex(TableModel_->index(row, sourcecol::ID));
}

void TfrmConstruction::sourcesMouseDown(Qt::MouseButton button, const TFPoint &point)
{
    TSource *source = nullptr;
    if (Path().GetPolyCount() > 0) {
        const TFPoint min = Path().Polygons.GetMinCorner();
        source = Path().Sources->SourceAt(point.X - min.X, point.Y - min.Y);
    }
    if (source) {
        selectSourceRow(Path().Sources->IndexOf(source));
        if (button == Qt::RightButton)
            PopupMenu7->popup(QCursor::pos());
        else
            source->Edit();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    Flags_ |= mf::DrawingAllowed | mf::RubberBand;
    Anchor_ = point;
    BandEnd_ = point;
    PaintBox()->setToolTip(QString());
}

void TfrmConstruction::sourcesMouseUp(const TFPoint &point)
{
    if (!(Flags_ & mf::RubberBand))
        return;
    Flags_ &= ~mf::RubberBand;
    BandEnd_ = point;
    TFRect rect = RubberBand();
    PaintBox()->Paint();
    if (Path().GetPolyCount() == 0 || Path().FindOverlap(RectToPolygon(rect), false) < 0)
        return;
    // Within the polygons' extent, relative to its lower left corner.
    const TFPoint min = Path().Polygons.GetMinCorner(), max = Path().Polygons.GetMaxCorner();
    rect.Left = std::max(rect.Left, min.X) - min.X;
    rect.Right = std::min(rect.Right, max.X) - min.X;
    rect.Bottom = std::max(rect.Bottom, min.Y) - min.Y;
    rect.Top = std::min(rect.Top, max.Y) - min.Y;
    int kind = -1;
    if (ChooseSourceKind) {
        kind = ChooseSourceKind();
    } else {
        QMenu menu(this);
        const char *const kinds[] = {"&Heat Source", "&Moisture Source", "&Air Exchange Source"};
        for (int k = 0; k < 3; ++k)
            menu.addAction(tx(kinds[k]))->setData(k);
        if (QAction *action = menu.exec(QCursor::pos()))
            kind = action->data().toInt();
    }
    if (kind < 0)
        return;
    TSource *source = AddSource(kind);
    if (!source)
        return;
    const auto text = [](double v) { return FloatToStr(v); };
    source->SetXPos(text(rect.Left));
    source->SetYPos(text(rect.Bottom));
    source->SetWidth(text(rect.Right - rect.Left));
    source->SetHeight(text(rect.Top - rect.Bottom));
    // Tidy texts from the rectangle snapped to the grid.
    TFRect snapped;
    Path().GetSourceRect(*source, snapped);
    const auto tidy = [](IGrid1D &grid, double from, double to, QString &start, QString &size) {
        start = NiceCoordinate(grid, FloatToStr(from), false);
        const QString end = NiceCoordinate(grid, FloatToStr(to), true, StrToFloat(start));
        const int decimals = std::max(start.section(u'.', 1).size(), end.section(u'.', 1).size());
        size = Format(QStringLiteral("%*.*f"), {decimals + 4, decimals, StrToFloat(end) - StrToFloat(start)}).trimmed();
    };
    QString x, width, yPos, height;
    tidy(*Path().Grid->XGrid, snapped.Left - min.X, snapped.Right - min.X, x, width);
    tidy(*Path().Grid->YGrid, snapped.Bottom - min.Y, snapped.Top - min.Y, yPos, height);
    source->XPos = x;
    source->YPos = yPos;
    source->Width = width;
    source->Height = height;
    TableModel_->Reload();
    PaintBox()->Repaint();
}

TSource *TfrmConstruction::AddSource(int kind)
{
    TSource *source = Path().Sources->Add(kind);
    TableModel_->Reload();
    PaintBox()->Repaint();
    return source;
}

void TfrmConstruction::RemoveSelectedSource()
{
    const int row = EditTable1->currentIndex().row();
    if (row < 0 || row >= Path().Sources->GetCount())
        return;
    Path().Sources->Delete(row);
    TableModel_->Reload();
    PaintBox()->Repaint();
}

void TfrmConstruction::EditSelectedSource()
{
    const int row = EditTable1->currentIndex().row();
    if (TSource *source = Path().Sources->GetSource(row))
        source->Edit();
    TableModel_->Reload();
    PaintBox()->Repaint();
}

// ---- tables ------------------------------------------------------------------

void TfrmConstruction::selectCell(int column, int row)
{
    static_cast<void>(column);
    switch (Page_) {
    case vm::Surfaces:
        clearPickedEdge();
        if (row >= 0 && row < Path().BoundaryEdges.Count()) {
            PickedEdge_ = row;
            Path().BoundaryEdges.Edge(row)->Selected = true;
        }
        break;
    case vm::Materials:
        Path().SelectPoly(row);
        PaintBox()->Paint();
        return;
    case vm::Grid: {
        IGrid1D *grid = nullptr;
        int halfLayer = 0;
        bool isX = false;
        if (!TableModel_->GridRow(row, grid, halfLayer, isX))
            return;
        Path().Grid->SelectedX = isX ? halfLayer : -1;
        Path().Grid->SelectedY = isX ? -1 : halfLayer;
        break;
    }
    default:
        break;
    }
    PaintBox()->Repaint();
}

void TfrmConstruction::editButtonClicked(int column, int row)
{
    EditTable1->setCurrentIndex(TableModel_->index(row, 0));
    selectCell(column, row);
    if (Page_ == vm::Surfaces)
        assignSurface(false);
    else if (Page_ == vm::Materials)
        assignMaterial(column == materialcol::YEdit);
    else if (Page_ == vm::Sources)
        EditSelectedSource();
    TableModel_->Reload();
    PaintBox()->Repaint();
}

void TfrmConstruction::setGridLimitEdits()
{
    if (!Path().Grid)
        return;
    SettingLimits_ = true;
    RavoEdit1->setText(QString::number(Path().Grid->XGrid->GetMinElements()));
    RavoEdit2->setText(QString::number(Path().Grid->XGrid->GetMaxElements()));
    RavoEdit3->setText(QString::number(Path().Grid->YGrid->GetMinElements()));
    RavoEdit4->setText(QString::number(Path().Grid->YGrid->GetMaxElements()));
    SettingLimits_ = false;
    updateTotals();
}

void TfrmConstruction::updateTotals()
{
    if (!Doc_ || !Path().Grid)
        return;
    LTotalX->setText(QString::number(Path().Grid->XGrid->GetTotalElements()));
    LTotalY->setText(QString::number(Path().Grid->YGrid->GetTotalElements()));
}

void TfrmConstruction::gridLimitChanged(bool x, bool max)
{
    if (SettingLimits_ || !Path().Grid)
        return;
    guarded([&] {
        IGrid1D *grid = x ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
        TRavoEdit *edit = x ? (max ? RavoEdit2 : RavoEdit1) : (max ? RavoEdit4 : RavoEdit3);
        const QString text = edit->text().trimmed();
        std::int32_t value = 0;
        const bool isNumber = TryStrToInt(text, value);
        if (!max) {
            if (!isNumber)
                return;
            if (value < 1) {
                edit->setText(QStringLiteral("1"));  // raises the change again
                return;
            }
            grid->SetMinElements(value);
        } else {
            if (!isNumber && (!x || !text.isEmpty()))
                return;
            if (isNumber) {
                if (value > kMaxGridElements) {
                    value = kMaxGridElements;
                    SettingLimits_ = true;
                    edit->setText(QString::number(value));
                    SettingLimits_ = false;
                }
                grid->SetMaxElements(value);
            }
        }
        const bool updated = grid->Update();
        // A failed update leaves no elements; the totals say so.
        updateTotals();
        if (updated) {
            TableModel_->Reload();
            refreshView();
        }
    });
}

void TfrmConstruction::updateGridModeMenu()
{
    if (!Path().Grid)
        return;
    const QList<QAction *> menus = PopupMenu4->actions();
    for (int m = 0; m < menus.size() && m < 2; ++m) {
        IGrid1D *grid = m == 0 ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
        for (QAction *action : menus[m]->menu()->actions()) {
            const auto mode = static_cast<std::uint8_t>(action->data().toInt());
            action->setChecked(grid->GetMode() == mode);
            if (mode == gm::Manual)
                action->setEnabled(grid->IsComplete());
        }
    }
}

void TfrmConstruction::setGridMode(bool x, std::uint8_t mode)
{
    IGrid1D *grid = x ? static_cast<IGrid1D *>(Path().Grid->XGrid.get()) : Path().Grid->YGrid.get();
    grid->SetMode(mode);
    Path().Grid->StartNote.clear();
    if (mode != gm::Manual)
        grid->Update();
    TableModel_->Reload();
    updateTotals();
    refreshView();
}

// ---- module ------------------------------------------------------------------

TRavoDialogForm *TConstruction::CreateForm() { return new TfrmConstruction(this); }

void TConstruction::Deactivate()
{
    if (auto *form = static_cast<TfrmConstruction *>(Form()))
        form->TakeEdits();
    TRavoDialog::Deactivate();
}

void RegisterConstructionModule() { RegisterModuleClass<TConstruction>(QStringLiteral("TConstruction")); }

} // namespace ravo
