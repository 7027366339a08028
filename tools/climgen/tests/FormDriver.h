// Drives climgen's window as a user does: clicks into the table, types into
// the cell editor, switches tabs, answers the save dialog and the message
// boxes.  The tests and climgen_export_driver share it.
#pragma once

#include "MonthlyTable.h"
#include "TFormMain.h"

#include <QStringList>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>

namespace climgentest {

enum Column { Temperature = 1, Humidity = 2 };

// Shows the form as the active window and waits until the chart is laid out.
bool showForm(ravo::climgen::TFormMain &form);

// The centre of a cell of the table, in the table's pixels.
QPoint cellCentre(ravo::climgen::TFormMain &form, int col, int row);

// Clicks a cell, types the keys of text into its editor over the selected
// old text, then presses Enter (unless enter is false).  False when no
// editor came up.
bool typeIntoCell(ravo::climgen::TFormMain &form, int col, int row, const QString &text, bool enter = true);

// Clicks the outdoor (0) or indoor (1) tab.
void clickTab(ravo::climgen::TFormMain &form, int index);

// Replaces the pressure field's text by typing.
void typePressure(ravo::climgen::TFormMain &form, const QString &text);

// The edits of the test climate, typed into the window: January outdoors
// -3.5 °C, February outdoors 65,0 %, July indoors 22,5 °C, December indoors
// 45 %; the outdoor tab is current again afterwards.
bool enterTestClimate(ravo::climgen::TFormMain &form);
// The same edits made on the tables by hand.
ravo::climgen::TMonthlyTable testOutdoor();
ravo::climgen::TMonthlyTable testIndoor();

// Polls for the next modal widget and hands it to answer until answer takes
// it (returns true).
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<bool(QWidget *modal)> answer);
    bool Answered() const { return Answered_; }

private:
    std::function<bool(QWidget *)> Answer_;
    QTimer Timer_;
    bool Answered_ = false;
};

// Answers the next file dialog with a file name, or cancels it when empty.
class FileDialogAnswer : public ModalAnswer {
public:
    explicit FileDialogAnswer(const QString &fileName);
    QString Filter;        // the dialog's name filter
    QString DefaultSuffix;
};

// Answers every message box while it lives, with Yes where the box asks,
// else with its first button, and keeps their texts in order.
class MessageBoxAnswers {
public:
    MessageBoxAnswers();
    QStringList Texts;

private:
    QTimer Timer_;
};

// Clicks "Export in File" with the save dialog answered by fileName.
void exportTo(ravo::climgen::TFormMain &form, const QString &fileName);

} // namespace climgentest
