/*
 * Turns simulated clicks and keys into edits of the form's table, pressure field and export, so
 * values take the path a user's input takes through the editors. showForm has to come first:
 * cellCentre reads the table's laid-out geometry, and the clicks need an active window. A click
 * that opens a modal dialog does not return until the dialog closes, so the answering objects are
 * built before it and work from timers that fire inside the dialog's own event loop.
 */
#include "FormDriver.h"

#include "TChartView.h"
#include "TEditTableBase.h"
#include "TRavoEdit.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QChart>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

namespace climgentest {

using ravo::climgen::TFormMain;
using ravo::climgen::TMonthlyTable;

bool showForm(TFormMain &form)
{
    if (!widgettest::showActive(form))
        return false;
    return widgettest::waitFor([&] { return form.crt->chart()->plotArea().width() > 0; });
}

QPoint cellCentre(TFormMain &form, int col, int row)
{
    const ravo::TAuxiliaryData &g = form.etb->Geometry();
    // Geometry holds the rows by their place on the screen: with TopRow 2, month row 6 is slot 4.
    // The row has to be in view.
    const int slot = row - form.etb->TopRow();
    return {(g.Cols[col].Start + g.Cols[col].End) / 2, (g.Rows[slot].Start + g.Rows[slot].End) / 2};
}

bool typeIntoCell(TFormMain &form, int col, int row, const QString &text, bool enter)
{
    QTest::mouseClick(form.etb, Qt::LeftButton, Qt::NoModifier, cellCentre(form, col, row));
    // The editor must sit on the clicked cell, or the keys would go into another month or column.
    if (form.etb->EditorControl() != form.rvd || form.etb->EditorCol() != col || form.etb->EditorDataRow() != row)
        return false;
    // The click selects the old text; the keys replace it.
    if (form.rvd->selectedText() != form.rvd->text())
        return false;
    QTest::keyClicks(form.rvd, text);
    if (enter)
        QTest::keyClick(form.rvd, Qt::Key_Return);
    return true;
}

void clickTab(TFormMain &form, int index)
{
    QTest::mouseClick(form.tbc, Qt::LeftButton, Qt::NoModifier, form.tbc->tabRect(index).center());
}

void typePressure(TFormMain &form, const QString &text)
{
    QTest::mouseClick(form.rvdPress, Qt::LeftButton);
    QTest::keyClick(form.rvdPress, Qt::Key_End);
    // The length is read once, before the first Backspace shortens the text: 933 takes three.
    for (qsizetype i = form.rvdPress->text().size(); i > 0; --i)
        QTest::keyClick(form.rvdPress, Qt::Key_Backspace);
    QTest::keyClicks(form.rvdPress, text);
}

bool enterTestClimate(TFormMain &form)
{
    bool ok = typeIntoCell(form, Temperature, 0, QStringLiteral("-3.5")) &&
              typeIntoCell(form, Humidity, 1, QStringLiteral("65,0"));
    // The tab changes even after a failed edit, so the outdoor tab is current again on each way
    // out.
    clickTab(form, 1);
    ok = ok && typeIntoCell(form, Temperature, 6, QStringLiteral("22,5")) &&
         typeIntoCell(form, Humidity, 11, QStringLiteral("45"));
    clickTab(form, 0);
    return ok;
}

TMonthlyTable testOutdoor()
{
    TMonthlyTable t = ravo::climgen::DefaultOutdoorTable();
    t[0].Temperature = QStringLiteral("-3.5");
    t[1].Humidity = QStringLiteral("65,0");
    return t;
}

TMonthlyTable testIndoor()
{
    TMonthlyTable t = ravo::climgen::DefaultIndoorTable();
    t[6].Temperature = QStringLiteral("22,5");
    t[11].Humidity = QStringLiteral("45");
    return t;
}

ModalAnswer::ModalAnswer(std::function<bool(QWidget *)> answer) : Answer_(std::move(answer))
{
    Timer_.setInterval(10);
    QObject::connect(&Timer_, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        // A refused widget leaves the timer running, and the next tick tries again.
        if (!modal || !Answer_(modal))
            return;
        Timer_.stop();
        Answered_ = true;
    });
    Timer_.start();
}

FileDialogAnswer::FileDialogAnswer(const QString &fileName)
    : ModalAnswer([this, fileName](QWidget *modal) {
          auto *dialog = qobject_cast<QFileDialog *>(modal);
          if (!dialog)
              return false;
          Filter = dialog->selectedNameFilter();
          DefaultSuffix = dialog->defaultSuffix();
          if (fileName.isEmpty()) {
              dialog->reject();
          } else {
              // Typed into the name field, as a user does; selectFile leaves
              // a focused field alone.
              auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
              if (!name)
                  return false;
              name->setText(fileName);
              // accept is protected in QFileDialog and public in QDialog; the call is virtual, so
              // the file dialog's own accept still runs.
              static_cast<QDialog *>(dialog)->accept();
          }
          return true;
      })
{
}

MessageBoxAnswers::MessageBoxAnswers()
{
    Timer_.setInterval(10);
    QObject::connect(&Timer_, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty())
            return;
        Texts << box->text();
        // button returns null when the box has no Yes. The timer keeps running after the click, so
        // a second box is answered too.
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->buttons().constFirst())->click();
    });
    Timer_.start();
}

void exportTo(TFormMain &form, const QString &fileName)
{
    FileDialogAnswer answer(fileName);
    QTest::mouseClick(form.btnExport, Qt::LeftButton);
    // The offscreen platform leaves no window active when the dialog goes.
    widgettest::showActive(form);
}

} // namespace climgentest
