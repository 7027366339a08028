// climgen: monthly means of an outdoor and an indoor climate into a monthly
// climate file (.kli).
#include "MessageBoxes.h"
#include "TFormMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("climgen"));
    ravo::InstallMessageBoxes();
    ravo::climgen::TFormMain form;
    form.show();
    return app.exec();
}
