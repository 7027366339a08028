/*
 * Lets the user edit the wall flag and the colour of one inner surface. SetSurface copies both
 * from the surface into the controls, where they can be changed freely. The surface itself is
 * written in done, and there just for OK, so every other way of closing leaves it untouched. The
 * colour lives in Color_ and is changed through setSwatch, which keeps the button in step with it.
 */
#include "TfrmInnerSurfProp.h"

#include "DialogButtons.h"
#include "DialogHelp.h"
#include "MessageDialogs.h"
#include "TColoredSpeedButton.h"
#include "Translator.h"
#include "UserAction.h"
#include "VPainterCanvas.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravo {

namespace {
constexpr int kHelpContext = 1400;
constexpr TColor kWallColor = 0x000000, kNoWallColor = 0x808080;
} // namespace

TfrmInnerSurfProp::TfrmInnerSurfProp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInnerSurfProp"));
    setWindowTitle(TranslateText(QStringLiteral("Inner Surface")));
    SetDialogHelpContext(this, kHelpContext);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    CBWall = new QCheckBox(TranslateText(QStringLiteral("Wall")), this);
    grid->addWidget(CBWall, 0, 0, 1, 2);
    grid->addWidget(new QLabel(TranslateText(QStringLiteral("Color")), this), 1, 0);
    SBColor = new TColoredSpeedButton(this);
    SBColor->setAutoRaise(true);
    SBColor->setFixedSize(40, 24);
    grid->addWidget(SBColor, 1, 1);
    layout->addLayout(grid);
    BtnOK = new QPushButton(TranslateText(QStringLiteral("&OK")), this);
    BtnCancel = new QPushButton(TranslateText(QStringLiteral("&Cancel")), this);
    BtnHelp = new QPushButton(TranslateText(QStringLiteral("Help")), this);
    BtnOK->setDefault(true);
    layout->addLayout(ButtonRow({BtnOK, BtnCancel, BtnHelp}));

    // The signal clicked comes from the user alone, unlike toggled. The setChecked in SetSurface
    // therefore does not replace the surface's own colour by the default one.
    connect(CBWall, &QCheckBox::clicked, this, [this](bool wall) { setSwatch(wall ? kWallColor : kNoWallColor); });
    connect(SBColor, &QToolButton::clicked, this, [this] {
        RunUserAction([this] {
            // The chooser works on a copy, so a cancelled choice leaves the swatch as it was.
            TColor color = Color_;
            if (ChooseColor && ChooseColor(this, color))
                setSwatch(color);
        });
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(mr::OK); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowDialogHelp(this); });
}

void TfrmInnerSurfProp::SetSurface(ICFDFace *surface)
{
    // Without a surface a new one is made, which the caller can fetch through Surface()
    // afterwards. From here on Surface_ is set; the test in done is for a dialog closed before
    // SetSurface was called.
    Surface_ = surface ? IPtr<ICFDFace>(surface) : NewInnerSurface();
    CBWall->setChecked(Surface_->GetFaceType() == ft::Wall);
    setSwatch(Surface_->GetColor());
}

void TfrmInnerSurfProp::setSwatch(TColor color)
{
    Color_ = color;
    SBColor->SetColor(ToQColor(color));
}

void TfrmInnerSurfProp::done(int result)
{
    if (result == mr::OK && Surface_) {
        Surface_->SetFaceType(CBWall->isChecked() ? ft::Wall : ft::InnerNoWall);
        // The colour must follow the type, because setting the type also sets a colour.
        Surface_->SetColor(Color_);
    }
    // Results other than OK, such as the one of the Escape key, are reported as Cancel.
    QDialog::done(result == mr::OK ? mr::OK : mr::Cancel);
}

namespace {

// The object is constructed while the program starts and enters the dialog under its class name,
// with a function that creates it for a given owner.
const TWindowRegistration registration("TfrmInnerSurfProp", "",
                                       [](QWidget *owner) { return std::make_unique<TfrmInnerSurfProp>(owner); });

} // namespace

} // namespace ravo
