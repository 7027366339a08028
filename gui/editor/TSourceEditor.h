// The dialog in which the user edits one source: its name, colour, whether
// it is constant or read from a series file in the cache (with a preview of
// the series as a step curve), the constant value and the associated
// boundary.  The source changes only when the dialog closes with "&Ok" and
// every check passed.  InstallSourceEditor makes TSource::Edit show it.
#pragma once

#include "ColorChoice.h"
#include "TSource.h"

#include <QDialog>

#include <vector>

class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QValueAxis;

namespace ravo {

class TColoredSpeedButton;
class TRavoEdit;
class TSelectEditFileEdit;

class TSourceEditor : public QDialog {
    Q_OBJECT

public:
    TSourceEditor(QWidget *parent, TSource &source);

    // Reads the series file (a name in the cache) into the preview; an
    // empty name does nothing, a missing file is reported.  Raises for a
    // file that is no table of two number columns (the preview is empty).
    void LoadPreview(const QString &name);
    void SetFile(const QString &name);
    void SetColor(TColor color);
    ICFDFace *ChosenBoundary() const { return Boundary.get(); }

    // The actions of the file edit: a file chosen, the file to open in the
    // user's editor (its full path), and the editor closed.
    void FileSelected();
    QString FileToEdit();
    void FileEditFinished();

    void done(int result) override;

    TChooseColor ChooseColor = ChooseColorDialog;
    TSource &Source;

    QLineEdit *eName;
    TColoredSpeedButton *SBColor;
    QGroupBox *RadioGroup1;
    QRadioButton *rbConstant;
    QRadioButton *rbTransient;
    QGroupBox *gbClimate;
    QComboBox *cbClimate;
    QWidget *Panel2;
    QLabel *lConstant;
    TRavoEdit *eConstant;
    QWidget *Panel4;
    TSelectEditFileEdit *SelectFileEdit1;
    QChartView *crtFile;
    QLineSeries *Series1;
    QValueAxis *AxisX;
    QValueAxis *AxisY;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

private:
    void sourceTypeChanged();
    void writeBack();

    TColor Color = 0;
    IPtr<ICFDFace> Boundary;
    std::vector<IPtr<ICFDFace>> Boundaries;
    QString FileName;
};

// Makes TSource::Edit show the source editor (over the active window).
void InstallSourceEditor();

} // namespace ravo
