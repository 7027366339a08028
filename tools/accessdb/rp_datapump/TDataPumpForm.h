// The progress window of rp_datapump: "Ravoplex DB data pump", a dialog
// frame without buttons in its title, centred on the screen, one progress
// bar.  It is on the screen from ShowProgress to HideProgress, and each step
// lets the window repaint.
#pragma once

#include "PumpDatabase.h"

#include <QDialog>

class QProgressBar;

namespace ravo::accessdb {

class TDataPumpForm : public QDialog, public IPumpProgressView {
    Q_OBJECT

public:
    explicit TDataPumpForm(QWidget *parent = nullptr);

    // Shows the window and waits (a few seconds at most) until the window
    // system has put it on the screen, so that the copy runs under it.
    void ShowProgress() override;
    void SetProgress(int Percent) override;
    void HideProgress() override;

    // Whether the window is on the screen now.
    bool OnScreen() const;

    QProgressBar *ProgressBar1;
};

} // namespace ravo::accessdb
