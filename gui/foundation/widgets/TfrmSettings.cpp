/*
 * Builds the tabbed settings dialog, loads it from the configuration object and writes it back
 * when it closes with OK. The constructor creates and translates the controls, then FillControls
 * loads them. Until OK, edits live in the controls and in PatternBuffer_, which the pattern grid
 * and the preview share. CloseQuery checks the kernel file, lets StoreControls and
 * SwitchCacheDirectory do their part, and stores the kernel, patterns and grid colour last. Any
 * other result only checks the configured cache directory, which can keep the dialog open.
 */
#include "TfrmSettings.h"

#include "Beep.h"
#include "BrowseForFolder.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TColoredSpeedButton.h"
#include "THookHelpSystem.h"
#include "Tools.h"
#include "TPatternGrid.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "TSelectFileEdit.h"
#include "WidgetHelpers.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ravo {

namespace {

constexpr int kHelpContextSettings = 1500;
constexpr int kPreviewInset = 8;
constexpr int kPreviewSize = 16;
constexpr int kMaxPenWidth = 20;
constexpr int kDebugScripts = 1;     // debug mode: outside batch files with a window
constexpr int kDebugKeepCache = 2;   // debug mode: the old cache folder is kept

// A read-only folder or file edit with a "..." button.
QLineEdit *pathEdit(QWidget *page, QFormLayout *form, const QString &label, const char *name,
                    const std::function<void()> &choose)
{
    // The edit cannot be typed into, so its path changes only through the choose callback or the
    // program. The page is the connection's context, so the callback is dropped together with the
    // page.
    auto *row = new QHBoxLayout();
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    auto *button = new QToolButton(page);
    button->setText(QStringLiteral("..."));
    QObject::connect(button, &QToolButton::clicked, page, choose);
    row->addWidget(edit, 1);
    row->addWidget(button);
    form->addRow(label, row);
    return edit;
}

QSpinBox *penWidth(QWidget *parent, const char *name)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // QSpinBox brings a value outside its range to the nearest bound, so a stored width of 0 is
    // shown, and saved on OK, as 1.
    s->setRange(1, kMaxPenWidth);
    return s;
}

// Fills a framed rectangle with the x and y patterns combined. It reads the form's buffer at each
// paint and keeps no copy, so a plain update() is enough after a change.
class TPatternPreview : public QWidget {
public:
    TPatternPreview(TfrmSettings *form, QWidget *parent) : QWidget(parent), Form_(form)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumSize(96, 96);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The remainder steps back from the visible block to the x block of its pair. With P for
        // kPatternBytes, the y pattern of "Selected" starts at 3P; 3P modulo 2P is P, so kind
        // starts at 2P.
        const std::uint8_t *x = Form_->VisiblePattern();
        // The x and y blocks of the visible kind (default or selected).
        const std::uint8_t *kind = x - (x - Form_->PatternBuffer().data()) % (2 * kPatternBytes);
        QPainter p(this);
        p.setBrush(QBrush(QPixmap::fromImage(HatchPreview(kind, kind + kPatternBytes))));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(kPreviewInset, kPreviewInset, -kPreviewInset, -kPreviewInset));
    }

private:
    TfrmSettings *Form_;
};

} // namespace

// Draws one 16 x 16 tile of four 8 x 8 quadrants: the x pattern top left and bottom right, the y
// pattern in the other two. The quadrants do not overlap, so neither pattern hides the other, and
// a brush can repeat the tile.
QImage HatchPreview(const std::uint8_t *xPattern, const std::uint8_t *yPattern)
{
    QImage image(kPreviewSize, kPreviewSize, QImage::Format_Indexed8);
    // The pixel values set below are indices into this table: 0 is white, 1 is red for x and 2 is
    // blue for y.
    image.setColorTable({qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    image.fill(0);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            // Patterns are stored column by column. Byte 19 is x = 2, y = 3: in the x pattern it
            // marks pixels (2, 3) and (10, 11), in the y pattern (2, 11) and (10, 3).
            const int n = 8 * x + y;
            if (xPattern[n]) {
                image.setPixel(x, y, 1);
                image.setPixel(x + 8, y + 8, 1);
            }
            if (yPattern[n]) {
                image.setPixel(x, y + 8, 2);
                image.setPixel(x + 8, y, 2);
            }
        }
    return image;
}

// Creates every control first, then translates, fills and connects them. FillControls uses nearly
// all of the controls, so a new one that it loads must be created before that call.
TfrmSettings::TfrmSettings(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("frmSettings"));
    SetHelpContext(this, kHelpContextSettings);
    Pages_ = new QTabWidget(this);
    Pages_->setObjectName(QStringLiteral("PageControl1"));

    // Application
    auto *application = new QWidget(Pages_);
    auto *appForm = new QFormLayout(application);
    eWorkDir_ = pathEdit(application, appForm, QStringLiteral("Cache directory"), "eWorkDir",
                         [this] { SelectCacheDirectory(); });
    EHomeDir_ = pathEdit(application, appForm, QStringLiteral("Home directory"), "EHomeDir",
                         [this] { SelectHomeDirectory(); });
    eVisitApp_ = pathEdit(application, appForm, QStringLiteral("VisIt"), "eVisitApp",
                          [this] { SelectVisitApplication(); });
    Pages_->addTab(application, QStringLiteral("Application"));

    // Design, with its own pages.
    auto *design = new QTabWidget(Pages_);
    design->setObjectName(QStringLiteral("PageControl2"));
    auto *general = new QWidget(design);
    auto *generalForm = new QFormLayout(general);
    cbObjectSnap_ = new QCheckBox(QStringLiteral("Object Snap"), general);
    cbObjectSnap_->setObjectName(QStringLiteral("cbObjectSnap"));
    generalForm->addRow(cbObjectSnap_);
    SENK_ = new QSpinBox(general);
    SENK_->setObjectName(QStringLiteral("SENK"));
    SENK_->setRange(0, 1);
    // The filter is installed on the spin box and on its inner line edit, since a key press can
    // arrive at either; eventFilter accepts both as the source.
    SENK_->installEventFilter(this);
    SENK_->findChild<QLineEdit *>()->installEventFilter(this);
    generalForm->addRow(QStringLiteral("Number of decimal places"), SENK_);
    design->addTab(general, QStringLiteral("General"));

    auto *grid = new QWidget(design);
    auto *gridForm = new QFormLayout(grid);
    SBGridColor_ = new TColoredSpeedButton(grid);
    SBGridColor_->setObjectName(QStringLiteral("SBGridColor"));
    gridForm->addRow(QStringLiteral("Color"), SBGridColor_);
    design->addTab(grid, QStringLiteral("Grid"));

    auto *materials = new QWidget(design);
    auto *materialsLayout = new QVBoxLayout(materials);
    TabControl2_ = new QTabBar(materials);
    TabControl2_->setObjectName(QStringLiteral("TabControl2"));
    // The tab order is part of the pattern layout: VisiblePattern takes index 1 of this bar as
    // "Selected" and index 1 of the other bar as the y direction.
    TabControl2_->addTab(QStringLiteral("Default"));
    TabControl2_->addTab(QStringLiteral("Selected"));
    TabControl1_ = new QTabBar(materials);
    TabControl1_->setObjectName(QStringLiteral("TabControl1"));
    TabControl1_->addTab(QStringLiteral("x-Direction"));
    TabControl1_->addTab(QStringLiteral("y-Direction"));
    DrawGrid1_ = new TPatternGrid(materials);
    DrawGrid1_->setObjectName(QStringLiteral("DrawGrid1"));
    PaintBox1_ = new TPatternPreview(this, materials);
    auto *patternRow = new QHBoxLayout();
    patternRow->addWidget(DrawGrid1_);
    patternRow->addWidget(PaintBox1_, 1);
    materialsLayout->addWidget(TabControl2_);
    materialsLayout->addWidget(TabControl1_);
    materialsLayout->addLayout(patternRow);
    design->addTab(materials, QStringLiteral("Materials"));

    auto *surfaces = new QWidget(design);
    auto *surfacesLayout = new QGridLayout(surfaces);
    auto *selected = new QGroupBox(QStringLiteral("Selected"), surfaces);
    auto *selectedForm = new QFormLayout(selected);
    SBColor_ = new TColoredSpeedButton(selected);
    SBColor_->setObjectName(QStringLiteral("SBColor"));
    SESelectedWidth_ = penWidth(selected, "SESelectedWidth");
    selectedForm->addRow(QStringLiteral("Color"), SBColor_);
    selectedForm->addRow(QStringLiteral("Width"), SESelectedWidth_);
    auto *assigned = new QGroupBox(QStringLiteral("Assigned"), surfaces);
    auto *assignedForm = new QFormLayout(assigned);
    SEAssignedWidth_ = penWidth(assigned, "SEAssignedWidth");
    assignedForm->addRow(QStringLiteral("Width"), SEAssignedWidth_);
    auto *defaults = new QGroupBox(QStringLiteral("Default"), surfaces);
    auto *defaultForm = new QFormLayout(defaults);
    SEDefaultWidth_ = penWidth(defaults, "SEDefaultWidth");
    defaultForm->addRow(QStringLiteral("Width"), SEDefaultWidth_);
    auto *boundary = new QGroupBox(QStringLiteral("Boundary Colors"), surfaces);
    auto *boundaryForm = new QFormLayout(boundary);
    SBAdiabatic_ = new TColoredSpeedButton(boundary);
    SBAdiabatic_->setObjectName(QStringLiteral("SBAdiabatic"));
    SBInner_ = new TColoredSpeedButton(boundary);
    SBInner_->setObjectName(QStringLiteral("SBInner"));
    SBOuter_ = new TColoredSpeedButton(boundary);
    SBOuter_->setObjectName(QStringLiteral("SBOuter"));
    boundaryForm->addRow(QStringLiteral("Adiabatic"), SBAdiabatic_);
    boundaryForm->addRow(QStringLiteral("Inner"), SBInner_);
    boundaryForm->addRow(QStringLiteral("Outer"), SBOuter_);
    surfacesLayout->addWidget(selected, 0, 0);
    surfacesLayout->addWidget(assigned, 0, 1);
    surfacesLayout->addWidget(defaults, 1, 0);
    surfacesLayout->addWidget(boundary, 1, 1);
    design->addTab(surfaces, QStringLiteral("Surfaces"));
    Pages_->addTab(design, QStringLiteral("Design"));

    // Advanced
    auto *advanced = new QWidget(Pages_);
    auto *advancedForm = new QFormLayout(advanced);
    cbClearProjectDir_ = new QCheckBox(QStringLiteral("Clear project directory before saving"), advanced);
    cbClearProjectDir_->setObjectName(QStringLiteral("cbClearProjectDir"));
    cbDebugMode_ = new QCheckBox(QStringLiteral("Debug Scripts"), advanced);
    cbDebugMode_->setObjectName(QStringLiteral("cbDebugMode"));
    SFEKernel_ = new TSelectFileEdit(advanced);
    SFEKernel_->setObjectName(QStringLiteral("SFEKernel"));
    SFEKernel_->SetFilter(QStringLiteral("Executables|*"));
    cbExperiencedUser_ = new QCheckBox(QStringLiteral("I'm an experienced user and know what I'm doing"), advanced);
    cbExperiencedUser_->setObjectName(QStringLiteral("cbExperiencedUser"));
    cbExperiencedUser_->setToolTip(QStringLiteral("Suppress some confirmation dialogs and enable parallel processing"));
    cbSurfacePrompt_ = new QCheckBox(QStringLiteral("Assign surface properties without prompt"), advanced);
    cbSurfacePrompt_->setObjectName(QStringLiteral("cbSurfacePrompt"));
    advancedForm->addRow(cbClearProjectDir_);
    advancedForm->addRow(cbDebugMode_);
    advancedForm->addRow(QStringLiteral("Kernel"), SFEKernel_);
    advancedForm->addRow(cbExperiencedUser_);
    advancedForm->addRow(cbSurfacePrompt_);
    Pages_->addTab(advanced, QStringLiteral("Advanced"));

    Ok_ = new QPushButton(QStringLiteral("&OK"), this);
    Ok_->setDefault(true);
    Cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    Help_ = new QPushButton(QStringLiteral("&Help"), this);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(Help_);
    buttons->addStretch();
    buttons->addWidget(Ok_);
    buttons->addWidget(Cancel_);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Pages_);
    main->addLayout(buttons);

    // Translation comes before FillControls, so that the loaded paths are not yet among the form's
    // texts. The window title is set separately because it is joined from two translated parts.
    TranslateForm(this);
    setWindowTitle(TranslateText(QStringLiteral("Options")) + QStringLiteral(": ") +
                   TranslateText(QStringLiteral("Settings")));
    FillControls();

    for (TColoredSpeedButton *b : {SBColor_, SBInner_, SBOuter_, SBAdiabatic_, SBGridColor_}) {
        b->setMinimumSize(40, 22);
        // The chosen colour stays in the button until the dialog closes with OK. A cancelled
        // colour dialog returns an invalid colour, which leaves the button as it was.
        connect(b, &QToolButton::clicked, this, [this, b] {
            const QColor c = QColorDialog::getColor(b->Color(), this);
            if (c.isValid())
                b->SetColor(c);
        });
    }
    connect(TabControl1_, &QTabBar::currentChanged, this, &TfrmSettings::PatternChanged);
    connect(TabControl2_, &QTabBar::currentChanged, this, &TfrmSettings::PatternChanged);
    // A toggled cell only needs a repaint here, because the preview takes its bytes from
    // PatternBuffer_ when it paints.
    connect(DrawGrid1_, &TPatternGrid::Toggled, PaintBox1_, qOverload<>(&QWidget::update));
    connect(Ok_, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(Cancel_, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(Help_, &QPushButton::clicked, this, [] { ShowContextHelp(kHelpContextSettings); });
}

// Loads the controls from the configuration. StoreControls and the end of CloseQuery are its
// counterpart, so a setting added here needs its line there too.
void TfrmSettings::FillControls()
{
    IConfig *c = Config();
    EHomeDir_->setText(c->GetHomeDirectory());
    eWorkDir_->setText(c->GetCacheDirectory());
    eVisitApp_->setText(c->GetVisitPath());
    // Only the kDebugScripts bit has a check box: a debug mode of 3 shows it checked, a mode of 2
    // unchecked.
    cbDebugMode_->setChecked(c->GetDebugMode() & kDebugScripts);
    cbClearProjectDir_->setChecked(c->GetClearProjectDir());
    cbExperiencedUser_->setChecked(c->GetExperiencedUser());
    // The box offers to assign without a prompt, so it is the negation of the stored setting;
    // StoreControls negates it back.
    cbSurfacePrompt_->setChecked(!c->GetPromptInSurface());
    cbObjectSnap_->setChecked(c->GetObjectSnap());
    const TSurfaceStyle style = c->GetSurfaceDrawSettings();
    SBColor_->SetColor(ColorOfTColor(style.SelectedColor));
    SESelectedWidth_->setValue(style.SelectedPenWidth);
    SEAssignedWidth_->setValue(style.AssignedPenWidth);
    SEDefaultWidth_->setValue(style.DefaultPenWidth);
    SBOuter_->SetColor(ColorOfTColor(style.OuterColor));
    SBInner_->SetColor(ColorOfTColor(style.InnerColor));
    SBAdiabatic_->SetColor(ColorOfTColor(style.AdiabaticColor));
    SFEKernel_->setText(c->GetKernel());
    // The buffer has to be filled before the grid is given its visible block at the end.
    c->GetPatterns(PatternBuffer_);
    SBGridColor_->SetColor(ColorOfTColor(c->GetGridSelectedColor()));
    SENK_->setValue(c->GetDecimalPlaces());
    DrawGrid1_->SetPattern(VisiblePattern());
}

// The buffer holds four blocks in the order default x, default y, selected x, selected y.
// "Selected" with "y-Direction" gives 2 + 1 = 3 blocks of offset. The result points into
// PatternBuffer_, so it must not outlive the form.
std::uint8_t *TfrmSettings::VisiblePattern()
{
    const int offset = 2 * kPatternBytes * (TabControl2_->currentIndex() == 1 ? 1 : 0) +
                       kPatternBytes * (TabControl1_->currentIndex() == 1 ? 1 : 0);
    return PatternBuffer_.data() + offset;
}

void TfrmSettings::PatternChanged()
{
    // Switching tabs only moves the grid to another block of the same buffer; nothing is loaded
    // from the configuration again, so the other blocks keep their contents.
    DrawGrid1_->SetPattern(VisiblePattern());
    PaintBox1_->update();
}

void TfrmSettings::showEvent(QShowEvent *event)
{
    // Every showing starts on the Application page, whichever page was open before.
    Pages_->setCurrentIndex(0);
    TModalForm::showEvent(event);
    raise();
    activateWindow();
}

bool TfrmSettings::eventFilter(QObject *watched, QEvent *event)
{
    // The decimal places take a digit within the edit's range, typed into an
    // empty or wholly selected edit; backspace and "." pass, other typed
    // characters are refused with a beep.
    if (event->type() == QEvent::KeyPress && (watched == SENK_ || watched->parent() == SENK_)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Returning false passes the key on to the widget. This covers keys without text and
        // control characters such as Enter and Tab, so that moving about and closing the dialog
        // keep working.
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || text == QStringLiteral(".") ||
            !text[0].isPrint())
            return false;
        QLineEdit *edit = SENK_->findChild<QLineEdit *>();
        // With "0" in the edit and nothing selected, typing 1 would give "01", so it is refused;
        // with the "0" selected, the 1 replaces it.
        const bool replaceable = edit->text().isEmpty() || edit->selectedText() == edit->text();
        const bool digitInRange = text.size() == 1 && text[0].isDigit() &&
                                  text[0].digitValue() >= SENK_->minimum() && text[0].digitValue() <= SENK_->maximum();
        if (digitInRange && replaceable)
            return false;
        // Returning true after the beep swallows the key, so the spin box never sees it.
        Beep();
        return true;
    }
    return TModalForm::eventFilter(watched, event);
}

void TfrmSettings::SelectHomeDirectory()
{
    // The variable goes in with the present path and is taken over only when the dialog returns
    // true, so a cancelled choice leaves the edit unchanged.
    QString folder = EHomeDir_->text();
    if (BrowseForFolder(GT().SSelectHomeDirectory + u'\r' + GT().SDirectoryHomeDirectoryRavo2DProjects, {}, true,
                        folder))
        EHomeDir_->setText(folder);
}

void TfrmSettings::SelectVisitApplication()
{
    const QString file = QFileDialog::getOpenFileName(this, {}, eVisitApp_->text(), QStringLiteral("Executables (*)"));
    if (!file.isEmpty())
        eVisitApp_->setText(file);
}

// Shows the message for two of the refusals and returns true only for kCacheUsable. Other refusals
// return false without a message, which is why CloseQuery reports kCacheCannotCreate itself.
bool TfrmSettings::ReportCacheCheck(int result)
{
    switch (result) {
    case kCacheNotWritable: ConfirmDlg(GT().SSelectedDirectoryReadonly, mtError, mr::OK, mb::OK); break;
    case kCacheSystemDirectory: ConfirmDlg(GT().SMustNotUseSystemDirectory, mtError, mr::OK, mb::OK); break;
    default: break;
    }
    return result == kCacheUsable;
}

// Asks until a usable folder is chosen or the dialog is dismissed. The result goes only into the
// edit; the configuration keeps its old cache directory until SwitchCacheDirectory runs on OK.
void TfrmSettings::SelectCacheDirectory()
{
    IConfig *c = Config();
    const QString previous = eWorkDir_->text();
    // Declared outside the loop, so a refused folder is what the next round passes to the dialog.
    // The earlier path is kept apart in previous for a "No" further down.
    QString folder = previous;
    for (;;) {
        if (!BrowseForFolder(GT().SSelectCacheDirectory + u'\r' + GT().SDirectoryCompletelyManagedRavo2D, {}, true,
                             folder))
            return;
        if (IsSystemDirectory(folder)) {
            ConfirmDlg(GT().SMustNotUseSystemDirectory, mtError, mr::OK, mb::OK);
            continue;
        }
        folder = WithTrailingSlash(folder);
        if (!ReportCacheCheck(c->CheckCacheDirectory(folder)))
            continue;
        QString cache;
        c->MakeCacheDirectory(folder, cache);
        // Hidden and system entries count as contents, so a folder holding nothing but a hidden
        // file still brings up the question.
        const bool hasEntries =
            !QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
        if (hasEntries) {
            const QString question =
                GT().SCanOnlySelectEmptyDirectories + u'\n' + Format(GT().SDeleteALLContents, {cache});
            if (ConfirmDlg(question, mtConfirmation, mr::Yes, mb::Yes | mb::No)) {
                // The contents are deleted at once, not on OK, so cancelling the settings
                // afterwards does not bring them back. The directory is then made again under the
                // same path.
                DeleteDirTree(cache);
                c->MakeCacheDirectory(cache, cache);
            } else {
                // After "No" the edit gets the directory made from the earlier path, and the
                // selection ends without asking again.
                c->MakeCacheDirectory(previous, cache);
            }
        }
        eWorkDir_->setText(cache);
        return;
    }
}

// Writes back most of the controls. The kernel, the patterns, the grid colour and the cache
// directory are left to CloseQuery, which calls this only after the kernel file has been found.
void TfrmSettings::StoreControls()
{
    IConfig *c = Config();
    c->SetVisitPath(eVisitApp_->text());
    c->SetHomeDirectory(EHomeDir_->text());
    // Starts from the stored style and overwrites the fields that have a control, so that any
    // others keep their values.
    TSurfaceStyle style = c->GetSurfaceDrawSettings();
    style.SelectedColor = TColorOfColor(SBColor_->Color());
    style.SelectedPenWidth = SESelectedWidth_->value();
    style.AssignedPenWidth = SEAssignedWidth_->value();
    style.DefaultPenWidth = SEDefaultWidth_->value();
    style.OuterColor = TColorOfColor(SBOuter_->Color());
    style.InnerColor = TColorOfColor(SBInner_->Color());
    style.AdiabaticColor = TColorOfColor(SBAdiabatic_->Color());
    c->SetSurfaceStyle(style);
    c->SetClearProjectDir(cbClearProjectDir_->isChecked());
    c->SetExperiencedUser(cbExperiencedUser_->isChecked());
    c->SetPromptInSurface(!cbSurfacePrompt_->isChecked());
    c->SetObjectSnap(cbObjectSnap_->isChecked());
    c->SetDecimalPlaces(SENK_->value());
    // Changes one bit and keeps the rest: clearing the box turns a mode of 3 into 2, so
    // kDebugKeepCache survives.
    const int debug = c->GetDebugMode();
    c->SetDebugMode(cbDebugMode_->isChecked() ? debug | kDebugScripts : debug & ~kDebugScripts);
}

// Makes the directory in the edit the configured cache and moves the old contents there. It
// returns false only when the chosen directory fails its check; a copy that fails still returns
// true and leaves the old cache in place.
bool TfrmSettings::SwitchCacheDirectory()
{
    IConfig *c = Config();
    const QString chosen = eWorkDir_->text();
    const QString old = c->GetCacheDirectory();
    if (chosen == old)
        return true;
    if (c->CheckCacheDirectory(chosen) != kCacheUsable)
        return false;
    // Set before the copy, because the copy's target is read back from the configuration.
    c->SetCacheDirectory(chosen);
    // An old directory that IsCacheDirectoryName does not accept is neither copied nor cleared.
    // The second test stops the case where the configuration still gives the old path: source and
    // target would be one, and clearing the source would empty the cache in use.
    if (!c->IsCacheDirectoryName(old) || c->GetCacheDirectory() == old)
        return true;
    // The old cache goes only when every file reached the new one.
    const bool copied = CopyDirectory(old, c->GetCacheDirectory(), false, false, false, {});
    if (copied && !(c->GetDebugMode() & kDebugKeepCache))
        ClearDirectory(old, {}, false, false);
    return true;
}

// Decides whether the dialog may close with the given result; false keeps it open with the user's
// entries still in the controls.
bool TfrmSettings::CloseQuery(int modalResult)
{
    IConfig *c = Config();
    if (modalResult != mr::OK) {
        // Even without changes the dialog closes only on a usable cache.
        const int result = c->CheckCacheDirectory(c->GetCacheDirectory());
        if (result == kCacheCannotCreate)
            ConfirmDlg(GT().SDirectoryNotCreatable, mtError, mr::OK, mb::OK);
        return ReportCacheCheck(result);
    }
    const QString kernel = SFEKernel_->text();
    // Tested before anything is stored, so a missing kernel file leaves the configuration as it
    // was. A directory of that name does not pass either.
    if (!QFileInfo(kernel).isFile()) {
        ConfirmDlg(Format(GT().SCouldNotFindFile, {kernel}), mtInformation, mr::OK, mb::OK);
        return false;
    }
    StoreControls();
    if (!SwitchCacheDirectory())
        return false;
    c->SetKernel(kernel);
    // Stores all four blocks, not just the visible one. Until this line pattern edits exist only
    // in the buffer, so closing with Cancel leaves the stored patterns alone.
    c->SetPatterns(PatternBuffer_);
    c->SetGridSelectedColor(TColorOfColor(SBGridColor_->Color()));
    return true;
}

namespace {

// Constructed during static initialisation; it hands over the class name and a factory that
// creates the dialog for a given owner.
const TWindowRegistration registration("TfrmSettings", "",
                                       [](QWidget *owner) { return std::make_unique<TfrmSettings>(owner); });

} // namespace

} // namespace ravo
