/*
 * Shows a caller's list of surfaces as a tree, lets the user edit them and hands one back as the
 * assigned surface. The controls and the weather editor work on a copy of the selected surface;
 * CommitSurface writes it back when the selection moves to another surface, before copying, and
 * when the dialog closes with Assign or Close. The caller gives the handlers and lists first and
 * then calls SelectSurface, which needs the tree filled. Snapshots of the working copy tell the
 * user's edits from the dialog's own changes. While Updating is set, the tree's signals are
 * ignored.
 */
#include "TfrmOuterface.h"

#include "ClimateDataConnector.h"
#include "DialogButtons.h"
#include "DialogHelp.h"
#include "GlobalTexts.h"
#include "IConfig.h"
#include "ItemNames.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "OrientationViews.h"
#include "OuterFaceRules.h"
#include "TColoredSpeedButton.h"
#include "Translator.h"
#include "TRavoEdit.h"
#include "TRowComboBox.h"
#include "UserAction.h"
#include "VPainterCanvas.h"
#include "WindowRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ravo {

namespace {

constexpr int kImageSize = 16;
constexpr int kHelpTree = 590;
// eventFilter indexes this table with the current page of Notebook1, so it must keep the order of
// the pages.
constexpr int kHelpPages[] = {610, 1300, 1350, 1320};  // by TPage
const QString kOptionSection = QStringLiteral("TfrmOuterface");
const QString kOptionDivider = QStringLiteral("Divider");

bool experiencedUser() { return Config() && Config()->GetExperiencedUser(); }

TSurfaceStyle surfaceStyle()
{
    // Without a configuration the style keeps its default values.
    TSurfaceStyle style;
    if (Config())
        Config()->GetSurfaceStyle(style);
    return style;
}

// The images of the page nodes: 0 and 3 coefficients, 1 climate, 2
// orientation.
QIcon pageImage(int image)
{
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 1:  // a sun
        p.setPen(QColor(200, 140, 0));
        p.setBrush(QColor(255, 200, 0));
        p.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    case 2:  // a compass needle
        p.setPen(Qt::gray);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(kArrowColor);
        p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(10, 8), QPointF(6, 8)}));
        break;
    default:  // coefficients: layers
        p.setPen(Qt::NoPen);
        // Three bars stand at x 2, 6 and 10, each darker than the one before. For image 3 the blue
        // part falls from 200 to 160 and 120, otherwise the green part from 160 to 130 and 100.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(image == 3 ? QColor(120, 120, 200 - 40 * i) : QColor(160, 160 - 30 * i, 120));
            p.drawRect(QRectF(2 + 4 * i, 2, 3, 12));
        }
        break;
    }
    return QIcon(pm);
}

QToolButton *toolButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(TranslateText(text));
    b->setToolTip(TranslateText(hint));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Two small arrow buttons on top of each other. They hold no value themselves: a click calls
// OnStep with 1 or -1, and nothing happens while no handler is set.
TUpDown::TUpDown(QWidget *parent) : QWidget(parent), Up(new QToolButton(this)), Down(new QToolButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {Up, Down}) {
        b->setFixedSize(16, 11);
        layout->addWidget(b);
    }
    connect(Up, &QToolButton::clicked, this, [this] { RunUserAction([this] { if (OnStep) OnStep(1); }); });
    connect(Down, &QToolButton::clicked, this, [this] { RunUserAction([this] { if (OnStep) OnStep(-1); }); });
}

// Construction ------------------------------------------------------------------

TfrmOuterface::TfrmOuterface(QWidget *parent, IDBSQL *lists, IWeatherEditor *weatherEditor)
    : QDialog(parent), Editor(weatherEditor ? *weatherEditor : WeatherEditor()), FixedLines(NoJavaDatabase())
{
    // FixedLines is a member of the dialog, so its life must not depend on references that are
    // taken and released.
    FixedLines.RefCounted = false;
    // Surfaces points to an empty list of the dialog's own until SetSurfaces is called, so the
    // other methods can use it without testing for null.
    Surfaces = &NoSurfaces;
    setObjectName(QStringLiteral("frmOuterface"));
    setWindowTitle(TranslateText(QStringLiteral("Surface/Climate")));

    auto *layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(Splitter1, 1);
    buildTreePanel();
    Notebook1 = new QStackedWidget(Splitter1);
    Notebook1->setMinimumSize(600, 400);
    // ShowPage uses TPage directly as the index in the stack, so the pages must be built in the
    // order of that enumeration.
    buildAdiabaticPage();
    buildCoefficientsPage();
    buildClimatePage();
    buildOrientationPage();
    Splitter1->setStretchFactor(1, 1);

    BtnOK = new QPushButton(TranslateText(QStringLiteral("&Assign")), this);
    BtnCancel = new QPushButton(TranslateText(QStringLiteral("&Close")), this);
    BtnHelp = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    BtnOK->setDefault(true);
    layout->addLayout(ButtonRow({BtnOK, BtnCancel, BtnHelp}));
    connect(BtnOK, &QPushButton::clicked, this, [this] { RunUserAction([this] { done(mr::OK); }); });
    // Close is not a plain cancel: mr::Abort makes done offer the changes for saving. Leaving with
    // the Escape key or the window's close button does not.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { RunUserAction([this] { done(mr::Abort); }); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowDialogHelp(this); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        // The width is stored while the divider moves, and showEvent restores it the next time.
        // The weather editor has to follow the new size of its panel.
        if (Config())
            Config()->SetOption(kOptionSection, kOptionDivider, LeftPanel->width());
        Editor.Resize(Panel12);
    });
    LeftPanel->installEventFilter(this);
    Notebook1->installEventFilter(this);

    makeTemplates();
    // Lists given by the caller come first, then those of the database, and the built-in lines
    // when there is neither.
    fillLists(lists ? *lists : DBInterface() ? *DBInterface() : static_cast<IDBSQL &>(FixedLines));
    // There is no working copy yet at this point. noteUserEdits and keepShownState, which ShowPage
    // calls, test for that.
    ShowPage(pgAdiabatic);

    // The weather editor lives in the climate page for the dialog's life.
    if (Editor.Available()) {
        LabelNoWeatherEditor->hide();
        Editor.Show(Panel12);
        // The handler brings later changes of the editor's size limits. The limits it has already
        // are fetched once below.
        Editor.SetTabHandler([this](int width, int height) { SetWeatherTabConstraints(width, height); });
        const QSize size = Editor.TabConstraints();
        SetWeatherTabConstraints(size.width(), size.height());
    }
    // Makes an empty surface and its working copy, so that methods such as placeColorButton find a
    // WorkingCopy_ even before a surface is selected.
    showSurface(nullptr);
    SetDialogHelpContext(this, kHelpTree);
}

void TfrmOuterface::SetWeatherTabConstraints(int width, int height)
{
    // The three panels share the same minimum so that changing the page does not change the space
    // needed. A width or height of 0 or less leaves the former minimum in force.
    for (QWidget *w : {Panel12, Panel24, static_cast<QWidget *>(Memo1)}) {
        if (width > 0)
            w->setMinimumWidth(width);
        if (height > 0)
            w->setMinimumHeight(height);
    }
}

TfrmOuterface::~TfrmOuterface()
{
    // The handler holds a pointer to this dialog, so it is removed before the editor is hidden and
    // the dialog goes away.
    Editor.SetTabHandler({});
    Editor.Hide();
}

void TfrmOuterface::makeTemplates()
{
    const TSurfaceStyle style = surfaceStyle();
    AdiabaticTemplate = NewOuterSurface();
    AdiabaticTemplate->SetName(GT().SAdiabaticSystemBorder);
    AdiabaticTemplate->SetColor(style.AdiabaticColor);
    // An outlet boundary of 1 marks a system border: such a surface gets no page nodes in the
    // tree, and the list takes no second one through the New button. Unlike the other two
    // templates, this object itself is put into the list by NewSurface.
    AdiabaticTemplate->SetOutletBoundary(1);
    InnerTemplate = NewOuterSurface();
    initInnerTemplate(InnerTemplate.get(), GT().SInnerSurface);
    OuterTemplate = NewOuterSurface();
    initOuterTemplate(OuterTemplate.get(), GT().SOuterSurface);
}

// Gives a surface the settings of a new inner one. It serves the template with the plain name and
// NewSurface with a name made unique. The climate part is skipped for a surface that has none.
void TfrmOuterface::initInnerTemplate(ICFDFace *surface, const QString &name)
{
    surface->SetName(name);
    surface->SetColor(surfaceStyle().InnerColor);
    surface->SetFaceType(ft::Interior);
    surface->SetIsInside(true);
    surface->SetHeatTransferCoefficient(QStringLiteral("8.0"));
    surface->SetHTDBId(kNoneKey);
    if (IPtr<IRavoClimate> climate = RavoClimateOf(surface)) {
        // The side type is what SendClimateToEditor looks at: 1 selects the editor's weather 1,
        // and the 0 of an outer surface selects weather 0.
        climate->SetConstructionSideType(1);
        climate->SetClimateType(3);
    }
}

// The counterpart of initInnerTemplate for outer surfaces. The face type Exterior is also what
// gives the surface an orientation page in addPageNodes.
void TfrmOuterface::initOuterTemplate(ICFDFace *surface, const QString &name)
{
    surface->SetName(name);
    surface->SetColor(surfaceStyle().OuterColor);
    surface->SetFaceType(ft::Exterior);
    surface->SetIsInside(false);
    surface->SetHeatTransferCoefficient(QStringLiteral("17.0"));
    // The coefficient and the key beside it are set together, as are the radiation values and
    // their key below; change them as pairs.
    surface->SetHTDBId(25);
    surface->SetRadiationAbsorption(QStringLiteral("0.2"));
    surface->SetRadiationEmissivity(QStringLiteral("0.9"));
    surface->SetRadiationDBId(12);
    if (IPtr<IRavoClimate> climate = RavoClimateOf(surface))
        climate->SetConstructionSideType(0);
}

void TfrmOuterface::fillLists(IDBSQL &lists)
{
    TLSLines lines;
    // Each combo box is paired with the query that delivers its rows, so a further list needs just
    // one more entry here.
    const std::pair<TRowComboBox *, void (IDBSQL::*)(TLSLines &)> fills[] = {
        {CBRadiationType, &IDBSQL::GetAbsEmList},       {CBGroundShortRefl, &IDBSQL::GetReflectionShortList},
        {cbRainAbs, &IDBSQL::GetRainAbsorptionList},    {CBSd, &IDBSQL::GetSdValueList},
        {CBHTC, &IDBSQL::GetHeatTransferList},          {CBRainload, &IDBSQL::GetDrivRainCoeffList},
        {CBDepositionFactor, &IDBSQL::GetDepositionFactorList},
    };
    for (const auto &[combo, fill] : fills) {
        (lists.*fill)(lines);
        combo->SetLines(std::move(lines));
        // After the move the content of lines is unspecified; clearing it gives the next query an
        // empty list to fill.
        lines.clear();
    }
}

void TfrmOuterface::buildTreePanel()
{
    LeftPanel = new QWidget(Splitter1);
    auto *layout = new QVBoxLayout(LeftPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    BtnNewOuter = toolButton(LeftPanel, QStringLiteral("Outer"), QStringLiteral("New Outer Surface"));
    BtnNewInner = toolButton(LeftPanel, QStringLiteral("Inner"), QStringLiteral("New Inner Surface"));
    BtnNewAdiabatic = toolButton(LeftPanel, QStringLiteral("Adiabatic"), QStringLiteral("New Adiabatic Surface"));
    BtnCopy = toolButton(LeftPanel, QStringLiteral("Copy"), QStringLiteral("Copy"));
    btnDel = toolButton(LeftPanel, QStringLiteral("Delete"), QStringLiteral("Delete"));
    // The tags follow the order of the buttons and are what NewSurface expects: 0 outer, 1 inner,
    // 2 adiabatic. popupMenu counts in the same way.
    int tag = 0;
    for (QToolButton *b : {BtnNewOuter, BtnNewInner, BtnNewAdiabatic}) {
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] { RunUserAction([this, tag] { NewSurface(tag); }); });
        ++tag;
    }
    row->addWidget(BtnCopy);
    row->addWidget(btnDel);
    row->addStretch(1);
    connect(BtnCopy, &QToolButton::clicked, this, [this] { RunUserAction([this] { CopySurface(); }); });
    connect(btnDel, &QToolButton::clicked, this, [this] { RunUserAction([this] { DeleteSurface(); }); });
    layout->addLayout(row);

    TreeView1 = new QTreeWidget(LeftPanel);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(kImageSize, kImageSize));
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Delete and F2 before the tree handles them.
    TreeView1->installEventFilter(this);
    layout->addWidget(TreeView1, 1);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                RunUserAction([&] { currentNodeChanged(current, previous); });
            });
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // The signal also comes when an icon or a font is set, not just after a rename. The code
        // that sets those raises Updating first. Page nodes have a parent and are no names of
        // surfaces.
        if (!Updating && !item->parent())
            RunUserAction([&] { RenameSurface(item, item->text(0)); });
    });
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { RunUserAction([&] { popupMenu(at); }); });

    // The colour of the selected surface, beside its root node.
    SBColor = new TColoredSpeedButton(TreeView1->viewport());
    SBColor->setToolTip(TranslateText(QStringLiteral("Color in Model")));
    SBColor->setAutoRaise(true);
    SBColor->hide();
    connect(SBColor, &QToolButton::clicked, this, [this] { RunUserAction([this] { ChooseSurfaceColor(); }); });

    PopupMenu1 = new QMenu(this);
}

void TfrmOuterface::buildAdiabaticPage()
{
    PageAdiabatic = new QWidget(Notebook1);
    auto *layout = new QVBoxLayout(PageAdiabatic);
    auto *text = new QLabel(TranslateText(QStringLiteral(
                                "A system border is adiabatic and impermeable: no heat, moisture or air crosses it. "
                                "Use it on the edges where the construction is cut at a symmetry axis or where the "
                                "part calculated ends and the rest of the construction continues alike.")),
                            PageAdiabatic);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(1);
    Notebook1->addWidget(PageAdiabatic);
}

void TfrmOuterface::buildClimatePage()
{
    PageClimate = new QWidget(Notebook1);
    auto *layout = new QVBoxLayout(PageClimate);
    Panel12 = new QWidget(PageClimate);
    // The attribute gives the panel a native window of its own, in which the weather editor is
    // shown.
    Panel12->setAttribute(Qt::WA_NativeWindow);
    auto *panelLayout = new QVBoxLayout(Panel12);
    LabelNoWeatherEditor = new QLabel(
        TranslateText(QStringLiteral("The weather editor is not available: Java or its weather component is missing. "
                                     "The climate of the surface cannot be changed here.")),
        Panel12);
    LabelNoWeatherEditor->setWordWrap(true);
    panelLayout->addWidget(LabelNoWeatherEditor);
    panelLayout->addStretch(1);
    layout->addWidget(Panel12, 1);
    Notebook1->addWidget(PageClimate);
}

IRavoClimate *TfrmOuterface::WorkingClimate() const
{
    return WorkingCopy_ ? RavoClimateOf(WorkingCopy_.get()).get() : nullptr;
}

// The interface of the construction editor ----------------------------------

void TfrmOuterface::SetOnNewSurface(TNewSurfaceHandler handler) { OnNewSurface = std::move(handler); }

void TfrmOuterface::SetOnCopySurface(TCopySurfaceHandler handler)
{
    OnCopySurface = handler;
    // OnCopySurface is emptied while a system border is selected, which disables copying. This
    // second handler is what currentNodeChanged puts back for other surfaces.
    KeptCopySurface = std::move(handler);
}

// Fills the tree from the caller's list. The list is sorted in place and its address is kept, so
// it must live as long as the dialog uses it, and additions and deletions show up in it directly.
void TfrmOuterface::SetSurfaces(TFaceList &list)
{
    // Clearing the tree changes the current item. Without the flag currentNodeChanged would try to
    // commit the working copy to a surface that is on its way out.
    Updating = true;
    TreeView1->clear();
    NodeSurfaces.clear();
    PreviousNode = nullptr;
    Updating = false;
    SBColor->hide();
    // The stable sort leaves surfaces that rank equal in the order the caller gave.
    std::stable_sort(list.begin(), list.end(),
                     [](const IPtr<ICFDFace> &a, const IPtr<ICFDFace> &b) { return SurfaceBefore(a.get(), b.get()); });
    Surfaces = &list;
    Updating = true;
    for (const IPtr<ICFDFace> &surface : list)
        addSurfaceNode(surface.get());
    Updating = false;
    SBColor->setVisible(!list.empty());
    btnDel->setEnabled(!list.empty());
    BtnCopy->setEnabled(!list.empty());
    // With an empty list at the start, whatever the user adds is new, so updateButtons and
    // DeleteSurface allow any of it to be deleted.
    StartedEmpty = list.empty();
}

void TfrmOuterface::SetDeletableSurfaces(TFaceList &list)
{
    // The copy is what done restores when the dialog is cancelled, because the caller's list
    // itself is changed by adding and deleting.
    DeletableBackup = list;
    DeletableSurfaces = &list;
}

// Marks the surface that the edge carries now and makes it current. Null, or a surface that is not
// in the tree, leaves nothing assigned and both indexes at -1.
void TfrmOuterface::SelectSurface(ICFDFace *surface)
{
    AssignedSurface_.reset();
    AssignedIndex = SelectedIndex = -1;
    if (QTreeWidgetItem *node = surface ? RootOf(surface) : nullptr) {
        // This raises currentItemChanged, and through currentNodeChanged the surface is loaded
        // into the pages.
        TreeView1->setCurrentItem(node);
        AssignedSurface_ = surface;
        AssignedIndex = SelectedIndex = nodeIndex(node);
    }
    // The root of the assigned surface is drawn bold.
    const bool updating = std::exchange(Updating, true);
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = TreeView1->topLevelItem(i);
        QFont font = root->font(0);
        font.setBold(SurfaceOf(root) == AssignedSurface_.get());
        root->setFont(0, font);
    }
    Updating = updating;
}

// Tree -----------------------------------------------------------------------------

ICFDFace *TfrmOuterface::SurfaceOf(QTreeWidgetItem *node) const
{
    // The root and its page nodes all lead to the same surface. A null or unknown node gives null,
    // which the callers test for.
    auto it = node ? NodeSurfaces.find(node) : NodeSurfaces.end();
    return it == NodeSurfaces.end() ? nullptr : it->second.get();
}

QTreeWidgetItem *TfrmOuterface::RootOf(ICFDFace *surface) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (SurfaceOf(TreeView1->topLevelItem(i)) == surface)
            return TreeView1->topLevelItem(i);
    return nullptr;
}

// Counts the nodes from top to bottom as if all were expanded, and gives -1 for a node not found.
// With two outer surfaces of three pages each, the first root is 0, its pages 1 to 3 and the
// second root 4.
int TfrmOuterface::nodeIndex(QTreeWidgetItem *node) const
{
    int index = 0;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = TreeView1->topLevelItem(i);
        if (root == node)
            return index;
        ++index;
        for (int c = 0; c < root->childCount(); ++c, ++index)
            if (root->child(c) == node)
                return index;
    }
    return -1;
}

// The reverse of nodeIndex. With two roots of three pages each, index 6 is beyond the first root,
// which takes off 4; the remaining 2 is the second page of the second root. A negative index gives
// null.
QTreeWidgetItem *TfrmOuterface::nodeAt(int index) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount() && index >= 0; ++i) {
        QTreeWidgetItem *root = TreeView1->topLevelItem(i);
        if (index == 0)
            return root;
        if (index <= root->childCount())
            return root->child(index - 1);
        index -= root->childCount() + 1;
    }
    return nullptr;
}

QString TfrmOuterface::UniqueName(const QString &base) const
{
    auto taken = [this](const QString &name) {
        // The iterator visits the page nodes as well, so a new surface cannot get the name of a
        // page either.
        QTreeWidgetItemIterator it(TreeView1);
        for (; *it; ++it)
            if ((*it)->text(0) == name)
                return true;
        return false;
    };
    return UniqueItemName(base, static_cast<int>(Surfaces->size()), taken);
}

void TfrmOuterface::setRootImage(QTreeWidgetItem *root, TColor color)
{
    if (!root)
        return;
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.fillRect(QRect(2, 2, kImageSize - 4, kImageSize - 4), ToQColor(color));
    p.end();
    // The new icon raises itemChanged, so the flag has to be set here for callers that have not
    // set it themselves.
    const bool updating = std::exchange(Updating, true);
    root->setIcon(0, QIcon(pm));
    Updating = updating;
}

QTreeWidgetItem *TfrmOuterface::addSurfaceNode(ICFDFace *surface)
{
    const bool updating = std::exchange(Updating, true);
    auto *root = new QTreeWidgetItem(TreeView1, QStringList{surface->GetName()});
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    // The entry is needed before the node can become current, because SurfaceOf finds the surface
    // through this map.
    NodeSurfaces[root] = surface;
    setRootImage(root, surface->GetColor());
    // A system border stays a root without children. currentNodeChanged relies on this and shows
    // the adiabatic page for a root with no children.
    if (surface->GetOutletBoundary() == 0)
        addPageNodes(root, surface);
    Updating = updating;
    return root;
}

// The order of the nodes is fixed, as currentNodeChanged picks the page by the child's index. An
// exterior surface has climate, orientation and coefficients; the others have climate and
// coefficients.
void TfrmOuterface::addPageNodes(QTreeWidgetItem *root, ICFDFace *surface)
{
    auto add = [&](const char *text, int image) {
        auto *node = new QTreeWidgetItem(root, QStringList{TranslateText(QString::fromLatin1(text))});
        node->setIcon(0, pageImage(image));
        NodeSurfaces[node] = surface;
    };
    add("Climate", 1);
    if (surface->GetFaceType() == ft::Exterior) {
        add("Orientation", 2);
        add("Surface Coefficients", 3);
    } else {
        add("Surface Coefficients", 0);
    }
}

bool TfrmOuterface::hasSystemBorder() const
{
    // Page nodes are looked at too, which is harmless because they lead to the same surfaces as
    // their roots.
    return std::any_of(NodeSurfaces.begin(), NodeSurfaces.end(),
                       [](const auto &entry) { return entry.second->GetOutletBoundary() == 1; });
}

bool TfrmOuterface::isDeletable(ICFDFace *surface) const
{
    // The comparison is by object, not by name or content. Without a list from the caller no
    // surface counts as deletable.
    return surface && DeletableSurfaces &&
           std::any_of(DeletableSurfaces->begin(), DeletableSurfaces->end(),
                       [surface](const IPtr<ICFDFace> &s) { return s.get() == surface; });
}

void TfrmOuterface::currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (Updating)
        return;
    PreviousNode = previous;
    ICFDFace *surface = SurfaceOf(current);
    ICFDFace *before = SurfaceOf(previous);
    // Leaving a surface gives it the working copy's settings.
    if (before && surface != before)
        CommitSurface(before, true);
    if (current) {
        // Without a previous node the working copy is compared, which is
        // never a surface of the tree.
        if (!previous || surface != before) {
            SBColor->hide();
            showSurface(surface);
        }
        // This must follow showSurface, because the button takes its colour from the new working
        // copy.
        placeColorButton(current);
        if (QTreeWidgetItem *root = current->parent()) {
            switch (root->indexOfChild(current)) {
            case 0: ShowPage(pgClimate); break;
            // The second child is the orientation for an exterior surface and the coefficients for
            // any other, as addPageNodes created them. The third exists for exterior surfaces
            // alone.
            case 1: ShowPage(WorkingCopy_->GetFaceType() == ft::Exterior ? pgOrientation : pgCoefficients); break;
            default: ShowPage(pgCoefficients); break;
            }
        } else {
            current->setExpanded(true);
            // A root with children opens on its climate page. One without is a system border,
            // which has no settings to show and cannot be copied.
            if (current->childCount() > 0) {
                ShowPage(pgClimate);
                OnCopySurface = KeptCopySurface;
            } else {
                ShowPage(pgAdiabatic);
                OnCopySurface = nullptr;
            }
        }
    }
    SetDialogHelpContext(this, kHelpTree);
    // The buttons come last, since the state of Copy depends on the handler chosen above.
    updateButtons();
}

void TfrmOuterface::placeColorButton(QTreeWidgetItem *node)
{
    QTreeWidgetItem *root = node->parent() ? node->parent() : node;
    const QRect r = TreeView1->visualItemRect(root);
    // The rectangle of the root is in viewport coordinates, as is the button's position. The
    // button is 18 wide, 2 more than the icon it covers, and at least 16 high.
    SBColor->setGeometry(3, r.top(), kImageSize + 2, std::max(r.height(), kImageSize));
    SBColor->SetColor(ToQColor(WorkingCopy_->GetColor()));
    SBColor->show();
    SBColor->raise();
}

void TfrmOuterface::updateButtons()
{
    const bool any = !Surfaces->empty();
    if (!any)
        ShowPage(pgAdiabatic);
    BtnNewOuter->setEnabled(bool(OnNewSurface));
    BtnNewInner->setEnabled(bool(OnNewSurface));
    // One system border is the limit: NewSurface adds the template object itself, and a second
    // time would put the same object into the list twice.
    BtnNewAdiabatic->setEnabled(OnNewSurface && !hasSystemBorder());
    BtnCopy->setEnabled(any && OnCopySurface);
    QTreeWidgetItem *current = TreeView1->currentItem();
    // Deleting is allowed for surfaces on the caller's deletable list, or for all of them when the
    // dialog started with none.
    btnDel->setEnabled((current && isDeletable(SurfaceOf(current))) || StartedEmpty);
    BtnOK->setEnabled(any);
}

void TfrmOuterface::ShowPage(TPage page)
{
    // The edits are noted before the page is prepared and the new state is kept afterwards.
    // Changes that the preparation itself makes to the working copy are thus not taken for edits
    // of the user.
    noteUserEdits();
    if (page == pgOrientation)
        checkOrientationPage();
    else if (page == pgCoefficients)
        setupCoefficientsPage();
    Notebook1->setCurrentIndex(page);
    keepShownState();
}

// Actions --------------------------------------------------------------------------

void TfrmOuterface::addNewSurface(IPtr<ICFDFace> surface)
{
    // The surface enters the lists before its node becomes current, because updateButtons, called
    // through that change, reads them. Being new, it is also deletable at once.
    Surfaces->push_back(surface);
    if (DeletableSurfaces)
        DeletableSurfaces->push_back(surface);
    TreeView1->setCurrentItem(addSurfaceNode(surface.get()));
}

void TfrmOuterface::NewSurface(int tag)
{
    // Without a handler nothing is created, not even the adiabatic surface, which would not need
    // it.
    if (!OnNewSurface)
        return;
    IPtr<ICFDFace> surface;
    if (tag == 2)
        surface = AdiabaticTemplate;
    else
        OnNewSurface(this, surface);
    if (surface) {
        // The settings by tag are for surfaces of the outer kind. Any other object from the
        // handler is added as it came, with the name it has.
        if (Supports<ICFDOuterFace>(surface)) {
            if (tag == 0)
                initOuterTemplate(surface.get(), UniqueName(GT().SOuterSurface));
            else if (tag == 1)
                initInnerTemplate(surface.get(), UniqueName(GT().SInnerSurface));
            else
                surface->SetName(UniqueName(surface->GetName()));
        }
        addNewSurface(surface);
    }
    if (TreeView1->isVisible() && TreeView1->isEnabled())
        TreeView1->setFocus();
    updateButtons();
}

void TfrmOuterface::CopySurface()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    ICFDFace *source = SurfaceOf(node);
    // Committing first lets the copy include the edits made so far. If the user declines them, the
    // copy has the surface's stored values.
    CommitSurface(source, true);
    if (OnCopySurface) {
        IPtr<ICFDFace> copy;
        OnCopySurface(this, source, copy);
        if (copy) {
            // The name is made unique while the copy is not yet in the tree; afterwards its own
            // node would count as taken.
            copy->SetName(UniqueName(copy->GetName()));
            addNewSurface(copy);
        }
    }
    updateButtons();
    TreeView1->setFocus();
}

void TfrmOuterface::DeleteSurface()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // The Delete key gets here without the button, so the button's state is tested again.
    if (!node || !btnDel->isEnabled())
        return;
    QTreeWidgetItem *root = node->parent() ? node->parent() : node;
    // The reference keeps the surface alive while its nodes and list entries are removed; the
    // comparison in drop still needs it.
    IPtr<ICFDFace> surface(SurfaceOf(root));
    if (!isDeletable(surface.get()) && !StartedEmpty)
        return;
    // Experienced users are not asked. For the others anything but Yes keeps the surface.
    if (!experiencedUser() &&
        !ConfirmDlg(Format(GT().SReallyDeleteItem, {root->text(0)}), mtConfirmation, mr::Yes, mb::Yes | mb::No))
        return;
    const int index = TreeView1->indexOfTopLevelItem(root);
    // Without the flag, leaving the node would commit the working copy to the surface being
    // deleted.
    Updating = true;
    TreeView1->setCurrentItem(nullptr);
    // The map is keyed by node addresses. All entries must go before the delete, which also frees
    // the children, or a later node at the same address could find the wrong surface.
    for (int c = 0; c < root->childCount(); ++c)
        NodeSurfaces.erase(root->child(c));
    NodeSurfaces.erase(root);
    delete root;
    Updating = false;
    PreviousNode = nullptr;
    auto drop = [&surface](TFaceList &list) {
        std::erase_if(list, [&surface](const IPtr<ICFDFace> &s) { return s == surface; });
    };
    if (DeletableSurfaces)
        drop(*DeletableSurfaces);
    drop(*Surfaces);
    const int count = TreeView1->topLevelItemCount();
    if (count > 0) {
        // The next surface takes over the selection, or the last one if the end was deleted: after
        // removing index 2 of three, min(2, 1) selects index 1. There is no previous node now, so
        // currentNodeChanged loads it afresh.
        TreeView1->setCurrentItem(TreeView1->topLevelItem(std::min(index, count - 1)));
    } else {
        // With no surface left no change of the current node follows, so the button is hidden and
        // the others are updated here.
        SBColor->hide();
        updateButtons();
    }
}

void TfrmOuterface::RenameSurface(QTreeWidgetItem *root, const QString &name)
{
    // The new name goes to the working copy and reaches the surface with the next commit. A root
    // whose surface is not the one shown is ignored, as the working copy does not belong to it.
    if (root && !root->parent() && SurfaceOf(root) == ShownSurface_.get())
        WorkingCopy_->SetName(name);
}

void TfrmOuterface::ChooseSurfaceColor()
{
    TColor color = WorkingCopy_->GetColor();
    if (ChooseColor && ChooseColor(this, color))
        setSurfaceColor(color);
}

// Keeps the button, the working copy and the icon of the current root the same. The surface itself
// gets the colour when it is committed.
void TfrmOuterface::setSurfaceColor(TColor color)
{
    SBColor->SetColor(ToQColor(color));
    WorkingCopy_->SetColor(color);
    if (QTreeWidgetItem *node = TreeView1->currentItem())
        setRootImage(node->parent() ? node->parent() : node, color);
}

void TfrmOuterface::popupMenu(const QPoint &at)
{
    // The node under the mouse becomes current first, because the actions work on the current
    // node. A click on free space keeps the selection.
    if (QTreeWidgetItem *under = TreeView1->itemAt(at))
        TreeView1->setCurrentItem(under);
    QTreeWidgetItem *node = TreeView1->currentItem();
    PopupMenu1->clear();
    QMenu *newMenu = PopupMenu1->addMenu(TranslateText(QStringLiteral("New")));
    int tag = 0;
    for (const char *text : {"Outer", "Inner", "Adiabatic"}) {
        QAction *a = newMenu->addAction(TranslateText(QString::fromLatin1(text)));
        // Outer and inner follow the state of the whole submenu; just the adiabatic entry has the
        // further limit of one system border, read from its button.
        a->setEnabled(tag != 2 || BtnNewAdiabatic->isEnabled());
        connect(a, &QAction::triggered, this, [this, tag] { RunUserAction([this, tag] { NewSurface(tag); }); });
        ++tag;
    }
    newMenu->setEnabled(bool(OnNewSurface));
    QAction *copy = PopupMenu1->addAction(TranslateText(QStringLiteral("Copy")));
    copy->setEnabled(node && BtnCopy->isEnabled());
    connect(copy, &QAction::triggered, this, [this] { RunUserAction([this] { CopySurface(); }); });
    QAction *del = PopupMenu1->addAction(TranslateText(QStringLiteral("Delete")));
    del->setEnabled(node && btnDel->isEnabled());
    connect(del, &QAction::triggered, this, [this] { RunUserAction([this] { DeleteSurface(); }); });
    QAction *rename = PopupMenu1->addAction(TranslateText(QStringLiteral("Rename")));
    // Page nodes have fixed titles, so renaming is offered for roots alone.
    rename->setEnabled(node && !node->parent());
    connect(rename, &QAction::triggered, this, [this, node] { TreeView1->editItem(node, 0); });
    QAction *color = PopupMenu1->addAction(TranslateText(QStringLiteral("Color")));
    color->setEnabled(node != nullptr);
    connect(color, &QAction::triggered, this, [this] { RunUserAction([this] { ChooseSurfaceColor(); }); });
    PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
}

// Showing and committing ---------------------------------------------------------

void TfrmOuterface::showSurface(ICFDFace *surface)
{
    InitClimateDataConnector({});
    // Without a surface an empty one stands in, so that the pages and the working copy have
    // something to refer to.
    ShownSurface_ = surface ? IPtr<ICFDFace>(surface) : IPtr<ICFDFace>(NewOuterSurface());
    WorkingCopy_ = NewOuterSurface();
    // From here on the controls change the copy. The shown surface stays as it is until
    // CommitSurface writes to it.
    WorkingCopy_->AssignFrom(ShownSurface_.get());
    EditorFailureShown = false;
    fillCoefficients();
    setSurfaceColor(WorkingCopy_->GetColor());
    SendClimateToEditor();
    // The snapshot comes last, after the fields and the weather editor have been filled. Taken
    // earlier, the filling itself would look like an edit by the user.
    UserEdited_ = false;
    keepShownState();
}

void TfrmOuterface::keepShownState()
{
    if (WorkingCopy_)
        ShownState_ = editorSurface(true);
}

void TfrmOuterface::noteUserEdits()
{
    // Once set, the mark stays until showSurface loads a surface again. It has to, because
    // ShowPage replaces the snapshot each time and a later comparison would no longer see the
    // earlier edit.
    if (!UserEdited_ && WorkingCopy_ && ShownState_ && editorSurface(true)->Compare(ShownState_.get()) != 0)
        UserEdited_ = true;
}

bool TfrmOuterface::userEdited()
{
    noteUserEdits();
    return UserEdited_;
}

void TfrmOuterface::SendClimateToEditor()
{
    IRavoClimate *climate = WorkingClimate();
    if (!climate || !Editor.Available())
        return;
    // The text is made from a copy, so the working climate is not involved in the exchange. If
    // there is no text, the editor keeps what it shows.
    IPtr<IRavoClimate> exchange(MakeObj<TRavoClimate>());
    exchange->AssignFrom(climate);
    const QString text = exchange->ToXML();
    if (text.isEmpty())
        return;
    Editor.SetWeatherXML(text);
    Editor.SelectWeather(climate->GetConstructionSideType() != 0 ? 1 : 0);
}

// Takes the editor's weather text into the climate and tells whether it did. An empty or
// unreadable text gives false. Quiet is for the snapshots, which are taken often and must not
// bring up a message.
bool TfrmOuterface::readEditorInto(IRavoClimate *climate, bool force, bool quiet)
{
    if (!climate)
        return false;
    const QString text = Editor.WeatherXML(force);
    if (text.trimmed().isEmpty())
        return false;
    // A text the climate cannot read leaves it as it was.
    try {
        // The text is tried on a copy first, since a failure halfway through reading could leave
        // the real climate partly changed.
        IPtr<IRavoClimate> trial(MakeObj<TRavoClimate>());
        trial->AssignFrom(climate);
        trial->FromXML(text);
    } catch (const Exception &e) {
        // The message appears once for each surface shown, as showSurface resets the mark. Quiet
        // reads stop at the first test and do not use it up.
        if (!quiet && !std::exchange(EditorFailureShown, true))
            MsgDlg(TranslateFmt(QStringLiteral("The climate of the weather editor cannot be read; the surface keeps "
                                               "its climate.%s%s"),
                                {QStringLiteral("\n"), e.Message()}),
                   mtError, mb::OK);
        return false;
    }
    climate->FromXML(text);
    return true;
}

void TfrmOuterface::ReadClimateFromEditor() { readEditorInto(WorkingClimate(), true); }

// Builds a separate surface from the working copy and the editor's present climate, for the
// snapshots and their comparison. The working copy is not changed.
IPtr<ICFDOuterFace> TfrmOuterface::editorSurface(bool quiet)
{
    IPtr<ICFDOuterFace> surface = NewOuterSurface();
    surface->AssignFrom(WorkingCopy_.get());
    const bool modified = Editor.Modified();
    readEditorInto(RavoClimateOf(surface.get()).get(), true, quiet);
    // The editor's modified flag is put back as it was found, so that taking a snapshot has no
    // lasting effect on it.
    Editor.SetModified(modified);
    return surface;
}

void TfrmOuterface::CommitSurface(ICFDFace *target, bool ask)
{
    if (!target)
        return;
    // The editor holds the newest climate, so it is read into the working copy before anything is
    // compared.
    ReadClimateFromEditor();
    // A system border takes its changes without a question.
    if (target != static_cast<ICFDFace *>(WorkingCopy_.get()) && target->GetOutletBoundary() == 1)
        ask = false;
    if (WorkingCopy_->Compare(target) == 0)
        return;
    // Only looking at a surface leaves it as it is.
    if (!userEdited())
        return;
    // The question needs both the caller's wish and the user's setting; without a configuration
    // the changes are applied directly. After No the target keeps its values.
    if (ask && Config() && Config()->GetPromptInSurface()) {
        // The English text of the key; translations keep the key.
        QString question = GT().SApplyChangeInWeatherProp;
        if (question == QLatin1String("ApplyChangeInWeatherProp"))
            question = QStringLiteral("Apply the changes made to this surface?");
        if (!ConfirmDlg(question, mtConfirmation, mr::Yes, mb::Yes | mb::No))
            return;
    }
    target->AssignFrom(WorkingCopy_.get());
}

void TfrmOuterface::applyChanges(bool ask) { CommitSurface(ShownSurface_.get(), ask); }

// Showing and closing the dialog ------------------------------------------------

void TfrmOuterface::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // SelectSurface has already made the assigned surface current, so the focus is all that is
    // left to set.
    if (AssignedIndex >= 0) {
        TreeView1->setFocus();
    } else if (QTreeWidgetItem *node = nodeAt(SelectedIndex)) {
        TreeView1->setCurrentItem(node);
        TreeView1->setFocus();
    } else {
        // A disabled button cannot take the focus, so all are enabled for the moment;
        // updateButtons below sets their real state.
        for (QToolButton *b : {BtnNewOuter, BtnNewInner, BtnNewAdiabatic, BtnCopy})
            b->setEnabled(true);
        BtnNewOuter->setFocus();
    }
    updateButtons();
    const int current = LeftPanel->width();
    const int divider = Config() ? Config()->GetOption(kOptionSection, kOptionDivider, current) : current;
    const int total = Splitter1->width();
    // A stored divider that does not fit into the dialog is ignored. With 200 stored and a
    // splitter 900 wide, the parts get 200 and 700.
    if (divider > 0 && divider < width())
        Splitter1->setSizes({divider, std::max(0, total - divider)});
    Editor.Resize(Panel12);
}

void TfrmOuterface::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Editor.Resize(Panel12);
}

bool TfrmOuterface::eventFilter(QObject *watched, QEvent *event)
{
    // The help topic follows the mouse: the tree's topic over the left panel and the current
    // page's topic over the pages.
    if (event->type() == QEvent::Enter) {
        if (watched == LeftPanel)
            SetDialogHelpContext(this, kHelpTree);
        else if (watched == Notebook1)
            SetDialogHelpContext(this, kHelpPages[Notebook1->currentIndex()]);
    } else if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        // While a name is edited the keys go to the edit field, not here.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            RunUserAction([this] { DeleteSurface(); });
            return true;
        }
        if (key->key() == Qt::Key_F2) {
            QTreeWidgetItem *node = TreeView1->currentItem();
            if (node && !node->parent())
                TreeView1->editItem(node, 0);
            // F2 is used up on page nodes too, so that the tree does not start editing them by
            // itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Assign and Close both apply the changes, and Close may ask first. Two cases return early and
// keep the dialog open: the radiation question not answered with Yes, and Assign without a current
// node.
void TfrmOuterface::done(int result)
{
    if (result == mr::OK || result == mr::Abort) {
        // The question below looks at the working climate, so the editor's latest state must be in
        // it.
        ReadClimateFromEditor();
        QString inclination;
        if (RadiationBalanceQuestion(WorkingClimate(), inclination) &&
            MsgDlg(Format(GT().SRadiationBalanceDisabled, {inclination, QStringLiteral("\n")}), mtConfirmation,
                   mb::Yes | mb::No) != mr::Yes)
            return;
        // Assign counts as consent and commits without asking.
        applyChanges(result == mr::Abort);
        if (result == mr::OK) {
            QTreeWidgetItem *node = TreeView1->currentItem();
            if (!node) {
                MsgDlg(GT().SThereNoItemSelectedAssign, mtInformation, mb::OK);
                return;
            }
            // The surface of the current node is assigned, whether its root or one of its pages is
            // selected.
            AssignedSurface_ = SurfaceOf(node);
        }
        QDialog::done(result);
        return;
    }
    // Closed otherwise: nothing is applied and the deletable list is as it was.
    if (DeletableSurfaces)
        *DeletableSurfaces = DeletableBackup;
    QDialog::done(mr::Cancel);
}

namespace {

// Enters the dialog under its class name when the program starts. Created this way it has just an
// owner, so the constructor falls back on the shared weather editor and lists.
const TWindowRegistration registration("TfrmOuterface", "",
                                       [](QWidget *owner) { return std::make_unique<TfrmOuterface>(owner); });

} // namespace

} // namespace ravo
