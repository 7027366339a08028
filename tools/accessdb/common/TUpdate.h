// The progress form of a pump ("Database Update") or of a copy
// ("Ravoplex DB data pump"): one progress bar, centred on the screen, on the
// screen from ShowProgress to HideProgress.
#pragma once

#include "PumpDatabase.h"

#include <QDialog>

class QProgressBar;

namespace ravo::accessdb {

class TUpdate : public QDialog, public IPumpProgressView {
    Q_OBJECT

public:
    explicit TUpdate(QWidget *parent = nullptr, const QString &caption = QStringLiteral("Database Update"));

    // Shows the form and waits (a few seconds at most) until the window
    // system has put it on the screen, so that the work runs under it.
    void ShowProgress() override;
    void SetProgress(int Percent) override;
    void HideProgress() override;

    // Whether the form is on the screen now.
    bool OnScreen() const;

    QProgressBar *ProgressBar1;
};

} // namespace ravo::accessdb
