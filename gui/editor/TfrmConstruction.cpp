/*
 * Runs the construction editor's form: a paint box above, and below it the script or a table,
 * depending on the page. A TConstructionDocument holds the script and its path. bindDocument hangs
 * the form's callbacks on one document at a time, and SetData swaps in the document of the project
 * being edited. A change repaints the view, and painting a modified path runs the script first, so
 * table, script and drawing meet in paintView. Fitting is deferred through FitPending_ until the
 * view is visible and large enough. User actions go through guarded, which turns exceptions into
 * message boxes.
 */
#include "TfrmConstruction.h"

#include "ConstructionTables.h"
#include "EditorTexts.h"
#include "Exceptions.h"
#include "GridInterface.h"
#include "IConfig.h"
#include "IModuleFactory.h"
#include "MessageBoxes.h"
#include "TConstructionDocument.h"
#include "TSpinValueEdit.h"
#include "TfrmPageSetup.h"
#include "TRavoTranslator.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "VDBPaintBox.h"
#include "VPSHighlighter.h"
#include "VScrollPaintBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ravo {

namespace {

// Section and key are used both where the divider is stored and where showEvent reads it back;
// changing either loses the place the user has kept.
constexpr char kFormSection[] = "TfrmConstruction";
constexpr char kDividerKey[] = "Divider";
// A construction fitted to the view keeps this many pixels to the view's
// edges; a view smaller than kFitMinimum is not fitted to yet.
constexpr int kFitMargin = 12;
// At 40 pixels the two margins of 12 still leave 16 for the construction.
constexpr int kFitMinimum = 40;

} // namespace

// Builds the widgets first, then the model with its connections, then the message sinks, and last
// binds the form's own document. That binding needs the table model and the script editor to
// exist, and SetPage needs a bound document because it goes through Path().
TfrmConstruction::TfrmConstruction(TRavoDialog *module) : TRavoDialogForm(module)
{
    // The script is the user's text: the form's translation leaves it alone.
    const QString scriptClass = QString::fromLatin1(TScriptEdit::staticMetaObject.className());
    // The list can already hold the class, for instance from an earlier form, so it is appended
    // only once.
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
        // Stores the lower panel's height in pixels rather than the splitter's proportions;
        // showEvent works out the upper part from it. Without a configuration the place is simply
        // not kept.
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
    // While the middle button is down it is the move key itself, so dragging with it needs no
    // Ctrl; the release brings Ctrl+left back.
    box->OnMouseDown = [box](VDBPaintBox *, Qt::MouseButton button, TShiftState, int, int) {
        if (button == Qt::MiddleButton)
            box->SetMoveKey(ssMiddle);
    };
    box->OnMouseUp = [box](VDBPaintBox *, Qt::MouseButton button, TShiftState, int, int) {
        if (button == Qt::MiddleButton)
            box->SetMoveKey(ssCtrl | ssLeft);
    };
    box->OnMouseEnter = [this, box](VDBPaintBox *) {
        // Entering starts from Ctrl+left again, whatever move key an earlier middle press left
        // behind.
        box->SetMoveKey(ssCtrl | ssLeft);
        Flags_ &= ~mf::SnapEvaluated;
    };
    box->OnMouseLeave = [this](VDBPaintBox *) { PanelCoordinates->clear(); };
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(tx("Page Setup..."), this, [this] {
        guarded([this] {
            TfrmPageSetup dialog(this);
            // The dialog starts from the view as it is now, and its values take effect only when
            // it is accepted; cancelling leaves view and project alone.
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

    // The grid limits (grid page only), the script (geometry page) and the
    // table of the other pages.
    buildGridLimits(lower);
    buildScriptEditor(lower);

    EditTable1 = new QTableView(LowerPanel_);
    EditTable1->setObjectName(QStringLiteral("EditTable1"));
    setupMaterialDatabase();
    TableModel_ = std::make_unique<TConstructionTableModel>();
    TableModel_->OnStatus = [this](const QString &text, int level) { ShowStatus(text, level, ssender::GridInput); };
    TableModel_->OnChanged = [this] { refreshView(); };
    TableModel_->OnFailure = [this](const QString &message) {
        ShowMessageBox(this, message, windowTitle(), mbf::OK | mbf::IconError);
    };
    // Has to come before the connections below. The view makes its selection model here, which the
    // currentChanged connection needs. Qt also calls slots in the order they were connected, so on
    // modelReset the view has dropped its old cell widgets before placeEditButtons puts in new
    // ones.
    EditTable1->setModel(TableModel_.get());
    // The element totals follow whatever the table shows again: a grid
    // cell, a limit, a mode, the script, a new construction or page.
    connect(TableModel_.get(), &QAbstractItemModel::modelReset, this, [this] { updateTotals(); });
    connect(TableModel_.get(), &QAbstractItemModel::dataChanged, this, [this] { updateTotals(); });
    // The table is the delegate's parent and deletes it; setItemDelegate itself takes no
    // ownership.
    EditTable1->setItemDelegate(new TConstructionCellDelegate(*TableModel_, EditTable1));
    // The widths follow the vertical scroll bar as it comes and goes.
    connect(EditTable1->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { layoutColumns(); });
    EditTable1->setSelectionMode(QAbstractItemView::SingleSelection);
    EditTable1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // Fires for keyboard moves as well as clicks. An invalid index, as after a reset, selects
    // nothing.
    connect(EditTable1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    guarded([&] { selectCell(current.column(), current.row()); });
            });
    // Every reset of the rows gets its Edit buttons again.
    connect(TableModel_.get(), &QAbstractItemModel::modelReset, this, [this] { placeEditButtons(); });
    buildGridModeMenu();
    buildSourceMenus();
    EditTable1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For an item view the position is in viewport coordinates, hence the mapping through
    // viewport() and not through the table. The other pages show no menu.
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

    // The sink captures this form, so the destructor has to take it out again.
    SetGridStatusSink([this](const QString &text, int level) { ShowStatus(text, level, ssender::GridStatus); });
    // The form hears the construction's messages while it lives (a script
    // run puts the document's own sink in between).
    Sink_ = std::make_unique<TMessageHookScope>(
        [this](const QString &text, bool &handled, int kind) { MessageSink(text, handled, kind); });
    // Stands in until SetData brings a project's document, so that Doc_ is set from here on and
    // Path() can be used.
    OwnDocument_ = std::make_unique<TConstructionDocument>();
    bindDocument(OwnDocument_.get());
    SetPage(vm::Geometry);
    resize(640, 560);
}

// Takes the form out of everything that could still call it: the scroll bar's signal, the grid
// status sink, the message hook and the document's callbacks. A project's document is not owned by
// the form and can live on.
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

// The drag can run in any direction, so the corners are sorted, with y growing upwards. An anchor
// of (5, 2) and an end of (1, 8) give left 1, top 8, right 5, bottom 2.
TFRect TfrmConstruction::RubberBand() const
{
    return FRect(std::min(Anchor_.X, BandEnd_.X), std::max(Anchor_.Y, BandEnd_.Y), std::max(Anchor_.X, BandEnd_.X),
                 std::min(Anchor_.Y, BandEnd_.Y));
}

// Moves the form's callbacks from the old document to the new one. Null only unbinds; afterwards
// Path() must not be called, since it dereferences Doc_.
void TfrmConstruction::bindDocument(TConstructionDocument *document)
{
    // Binding the same document again keeps the picked edge, the script editor's text and the page
    // as they are.
    if (Doc_ == document)
        return;
    if (Doc_) {
        // These callbacks capture this form; left in place, the old document would go on drawing
        // and reporting into it.
        Doc_->Path().GetCanvasFunc = {};
        Doc_->Lexer().OnUserKeyword = {};
        Doc_->OnStatus = {};
        Doc_->OnTakeEdits = {};
    }
    Doc_ = document;
    if (!Doc_) {
        // The model is told first to let go of the path, which belongs to the document being
        // unbound.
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
    // The index counted in the old document's boundary edges and means nothing in the new one.
    PickedEdge_ = -1;
    // The editor shows the document's script before anything draws (a
    // drawing of a changed path runs the editor's script).
    showScript(Doc_->Script);
    TableModel_->SetPath(&Doc_->Path());
    // The page is laid out again for the new construction.
    const int page = Page_;
    // SetPage returns at once for the page already shown. With -1 it does the full layout, and it
    // also skips clearPickedEdge, as there is no page being left.
    Page_ = -1;
    if (page >= 0)
        SetPage(page);
}

void TfrmConstruction::SetData(IInterface *data)
{
    // Another page shows the construction again from its script.
    TakeEdits();
    // Data without IConstructionDialog gives a null Dialog_; the form then keeps the document and
    // page it has.
    Dialog_ = Supports<IConstructionDialog>(data);
    if (Dialog_) {
        bindDocument(Dialog_->GetDocument());
        SetPage(Dialog_->GetPage());
        // Scale and origin are taken over only for other data. Setting the same data again, for
        // example to change the page, keeps the user's zoom.
        if (data != PreviousData_) {
            VDBPaintBox *view = PaintBox();
            view->SetScale(Dialog_->GetScale());
            view->SetOriginX(Dialog_->GetOriginX());
            view->SetOriginY(Dialog_->GetOriginY());
            // A project's construction shows whole when it opens.
            FitPending_ = true;
            // With no remembered extent, the next script run treats whatever extent it finds as
            // new.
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
    // A script that fails shows its message here, and the grid note and the repaint still follow.
    guarded([this] { RunScript(); });
    showGridNote();
    PaintBox()->Repaint();
}

// Ignores a page out of range and the page already shown. Page_ is set before the rest because
// setupTable and the selection handling read it.
void TfrmConstruction::SetPage(int page)
{
    if (page < vm::Geometry || page > vm::Sources || page == Page_)
        return;
    // The picked edge belongs to the page being left and is cleared while Page_ still names that
    // page.
    if (Page_ >= 0)
        clearPickedEdge();
    Page_ = page;
    // The path is told the page as its view mode before the repaint at the end, which thus draws
    // it in the new mode.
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

void TfrmConstruction::setupTable()
{
    // Opening the grid page starts with no layer marked in the drawing.
    if (Page_ == vm::Grid && Path().Grid)
        Path().Grid->ClearSelection();
    // The model changes page before the columns are laid out, since their number, headings and
    // widths come from it.
    TableModel_->SetPage(Page_);
    EditTable1->horizontalHeader()->setStretchLastSection(false);
    layoutColumns();
}

void TfrmConstruction::layoutColumns()
{
    QScrollBar *bar = EditTable1->verticalScrollBar();
    // A range of more than one value means the rows do not fit and the bar takes up room;
    // otherwise the columns may use the full width.
    const int barWidth = bar->maximum() > bar->minimum() ? bar->sizeHint().width() : 0;
    QHeaderView *header = EditTable1->horizontalHeader();
    // A column is at least as wide as its heading needs.
    const QFontMetrics fm(header->font());
    // With a header margin of 4 this is 2 * 4 + 2 = 10 pixels. A heading 70 pixels wide then needs
    // 80, so a model width of 60 is raised to 80 and one of 100 stays.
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
            // With its size hint ignored, the button fills whatever the insets leave and cannot
            // force a row or column to grow.
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            inset->addWidget(button);
            connect(button, &QPushButton::clicked, this,
                    [this, column, row] { guarded([&] { editButtonClicked(column, row); }); });
            // The table takes ownership of the cell widget. Column and row were captured by value
            // above, which holds because the buttons are made anew after each model reset.
            EditTable1->setIndexWidget(TableModel_->index(row, column), cell);
        }
    }
}

void TfrmConstruction::TranslateTexts() { RavoTranslator1->TranslateOwner(); }

// Status_ decides what stands after the new message, so text and level are read back from it
// instead of using the arguments. A level above 0 shows bold and red; level 0 returns to the
// form's own text colour.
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

// Unites the bounding boxes of the polygons, starting from the first so that no artificial start
// value gets in. Top takes the larger y and Bottom the smaller. Boxes reaching from 0 to 10 and
// from 5 to 20 in x give 0 to 20. Without polygons it returns false and leaves extent untouched.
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
    // Compares with the extent last noted, not with what the view shows. A run that yields no
    // polygons leaves the noted extent alone.
    if (constructionExtent(extent) && (!FittedExtent_ || !(*FittedExtent_ == extent))) {
        FittedExtent_ = extent;
        FitPending_ = true;
    }
    // Fits at once if the view is ready; otherwise the request stays pending for showEvent or the
    // next paint.
    fitConstruction();
}

void TfrmConstruction::fitConstruction()
{
    VDBPaintBox *view = PaintBox();
    // Fitted once the view has its size on the screen.
    if (!FitPending_ || !view->isVisible() || view->width() < kFitMinimum || view->height() < kFitMinimum)
        return;
    // Cleared before fitting, so a paint that leads back here finds nothing pending. It is also
    // used up when there are no polygons or the construction already shows whole.
    FitPending_ = false;
    TFRect extent;
    if (constructionExtent(extent) && !view->ShowsWhole(extent))
        view->FitWorld(extent, kFitMargin);
}

void TfrmConstruction::paintView(const TRect &rect)
{
    // Comes before the drawing, so that this paint already uses the fitted scale and origin.
    fitConstruction();
    Path().PaintRect = rect;
    guarded([this] {
        // A changed path is rebuilt from the script; an unchanged one is only drawn again.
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

// Runs an action on behalf of an event handler, so that its exceptions end in a message box
// instead of passing through Qt's event loop. EAbort ends the action silently and is listed first
// because handlers are tried in order. What the action had done before the throw is not undone.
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

void TfrmConstruction::SetViewScaleAndOrigin(float scale, float originX, float originY)
{
    VDBPaintBox *view = PaintBox();
    view->SetScale(scale);
    view->SetOriginX(originX);
    view->SetOriginY(originY);
    // The project's dialog gets the same values, which SetData reads when the view is set up for
    // other data.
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
    // Only the first show falls back to two fifths: a splitter 500 high gives 200. Later shows
    // without a kept height leave the divider where it is.
    if (height <= 0 && !DividerPlaced_)
        height = Splitter1->height() * 2 / 5;
    DividerPlaced_ = true;
    // The handle takes its share from the upper part: 500 high with a handle of 5 and a height of
    // 200 gives 295 and 200. A kept height that no longer fits the splitter is ignored.
    if (height > 0 && height < Splitter1->height())
        Splitter1->setSizes({Splitter1->height() - Splitter1->handleWidth() - height, height});
    // Follows the placing of the divider, which determines the height the construction is fitted
    // to.
    fitConstruction();
    PaintBox()->Repaint();
}

void TfrmConstruction::keyPressEvent(QKeyEvent *event)
{
    // The paint box hears the key before the base class handles it, so it can follow keys that
    // reach the form.
    VScrollPaintBox1->KeyDown(event->key(), ShiftStateOf(event->modifiers()));
    TRavoDialogForm::keyPressEvent(event);
}

void TfrmConstruction::keyReleaseEvent(QKeyEvent *event)
{
    VScrollPaintBox1->KeyUp(event->key(), ShiftStateOf(event->modifiers()));
    TRavoDialogForm::keyReleaseEvent(event);
}

// ---- tables ------------------------------------------------------------------

void TfrmConstruction::selectCell(int column, int row)
{
    // The row alone decides what is selected.
    static_cast<void>(column);
    switch (Page_) {
    case vm::Surfaces:
        // The earlier pick is released before the new one is marked. A row outside the boundary
        // edges therefore just clears the pick.
        clearPickedEdge();
        if (row >= 0 && row < Path().BoundaryEdges.Count()) {
            PickedEdge_ = row;
            Path().BoundaryEdges.Edge(row)->Selected = true;
        }
        break;
    case vm::Materials:
        Path().SelectPoly(row);
        // Paints the box itself and returns, which skips the Repaint at the end.
        PaintBox()->Paint();
        return;
    case vm::Grid: {
        IGrid1D *grid = nullptr;
        int halfLayer = 0;
        bool isX = false;
        // A row that stands for no grid layer leaves the selection as it was.
        if (!TableModel_->GridRow(row, grid, halfLayer, isX))
            return;
        // A layer is marked on one axis only, and -1 unmarks the other. Half layer 3 of the x grid
        // gives SelectedX 3 and SelectedY -1.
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
    // Changing the current row already selects it through currentChanged, but that signal stays
    // away when the cell is current already; hence the direct selectCell call after it.
    EditTable1->setCurrentIndex(TableModel_->index(row, 0));
    selectCell(column, row);
    if (Page_ == vm::Surfaces)
        assignSurface(false);
    else if (Page_ == vm::Materials)
        assignMaterial(column == materialcol::YEdit);
    else if (Page_ == vm::Sources)
        EditSelectedSource();
    // Shows the outcome of the edit. If the edit throws, the click handler's guard catches it and
    // this step is skipped.
    TableModel_->Reload();
    PaintBox()->Repaint();
}

// ---- module ------------------------------------------------------------------

TRavoDialogForm *TConstruction::CreateForm() { return new TfrmConstruction(this); }

void TConstruction::Deactivate()
{
    // Edits still in the form are taken over before the base class deactivates the module. The
    // form can be null; the cast relies on CreateForm making a TfrmConstruction.
    if (auto *form = static_cast<TfrmConstruction *>(Form()))
        form->TakeEdits();
    TRavoDialog::Deactivate();
}

void RegisterConstructionModule() { RegisterModuleClass<TConstruction>(QStringLiteral("TConstruction")); }

} // namespace ravo
