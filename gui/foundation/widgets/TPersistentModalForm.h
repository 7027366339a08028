// A modal form that keeps its size, position and window state between runs
// (FormPlacement.h): restored whenever it is shown, stored when it closes
// with any modal result.
#pragma once

#include "ModalForms.h"

namespace ravo {

class TPersistentModalForm : public TModalForm {
    Q_OBJECT

public:
    explicit TPersistentModalForm(QWidget *owner = nullptr);

    void setVisible(bool visible) override;
    void done(int modalResult) override;
};

} // namespace ravo
