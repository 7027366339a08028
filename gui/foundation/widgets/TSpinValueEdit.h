// A value edit with up and down buttons at its right edge; its text starts
// as "0".
#pragma once

#include "TValueEdit.h"

class QToolButton;

namespace ravo {

class TSpinValueEdit : public TValueEdit {
    Q_OBJECT

public:
    explicit TSpinValueEdit(QWidget *parent = nullptr);

    QToolButton *UpButton() const { return Up_; }
    QToolButton *DownButton() const { return Down_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    QToolButton *Up_;
    QToolButton *Down_;
};

} // namespace ravo
