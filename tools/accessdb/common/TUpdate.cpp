#include "TUpdate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

namespace ravo::accessdb {

TUpdate::TUpdate(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Database Update"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    setFixedSize(453, 19);
}

void TUpdate::ShowProgress()
{
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    QApplication::processEvents();
}

void TUpdate::SetProgress(int Percent)
{
    ProgressBar1->setValue(std::clamp(Percent, 0, 100));
    QApplication::processEvents();
}

void TUpdate::HideProgress()
{
    setResult(QDialog::Accepted);
    hide();
}

} // namespace ravo::accessdb
