// The dialog "Inner Surface": whether an inner surface is a wall, and its
// drawing colour.  The surface is edited in place, and only when the dialog
// closes with "&OK": a wall gets type 1, any other inner surface type 0, and
// then the chosen colour (which replaces the one the type sets).
#pragma once

#include "ColorChoice.h"
#include "TCFDFace.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace ravo {

class TColoredSpeedButton;

class TfrmInnerSurfProp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmInnerSurfProp(QWidget *parent = nullptr);

    // The surface to edit; with none a new inner surface.
    void SetSurface(ICFDFace *surface);
    IPtr<ICFDFace> Surface() const { return Surface_; }
    TColor SwatchColor() const { return Color_; }

    void done(int result) override;

    TChooseColor ChooseColor = ChooseColorDialog;
    QCheckBox *CBWall;
    TColoredSpeedButton *SBColor;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;
    QPushButton *BtnHelp;

private:
    void setSwatch(TColor color);

    IPtr<ICFDFace> Surface_;
    TColor Color_ = 0x808080;
};

} // namespace ravo
