// A main window that keeps its size, position and window state between runs
// (FormPlacement.h): restored before it is first shown and every time it is
// shown again, stored when it closes.  The main window derives from it.
#pragma once

#include <QMainWindow>

namespace ravo {

class TPersistentForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TPersistentForm(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace ravo
