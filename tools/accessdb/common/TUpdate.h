// The progress form of a pump: "Database Update", one progress bar.
#pragma once

#include "PumpDatabase.h"

#include <QDialog>

class QProgressBar;

namespace ravo::accessdb {

class TUpdate : public QDialog, public IPumpProgressView {
    Q_OBJECT

public:
    explicit TUpdate(QWidget *parent = nullptr);

    void ShowProgress() override;
    void SetProgress(int Percent) override;
    void HideProgress() override;

    QProgressBar *ProgressBar1;
};

} // namespace ravo::accessdb
