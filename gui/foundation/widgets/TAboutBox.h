// The about box: the program name, the release and the version of the
// material database (from the ".ver" file beside the database, else from
// the Java components when they run, else from the material database
// library), shown as a link that opens the database's folder.
// Any left click closes it; "Cooperations" opens the cooperation form.
#pragma once

#include "ModalForms.h"

class QLabel;

namespace ravo {

class TAboutBox : public TModalForm {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner = nullptr);

    QLabel *LVersion() const { return LVersion_; }
    QLabel *LDesc() const { return LDesc_; }
    QLabel *Label3() const { return Label3_; }
    QLabel *Label5() const { return Label5_; }
    QLabel *Label6() const { return Label6_; }
    // The version text that Label5 shows.
    const QString &DatabaseVersion() const { return DatabaseVersion_; }
    // Opens the folder of the database file.
    void OpenDatabaseFolder();
    // Opens the cooperation form.
    void ShowCooperations();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *LVersion_;
    QLabel *LDesc_;
    QLabel *Label3_;
    QLabel *Label5_;
    QLabel *Label6_;
    QString DatabaseVersion_;
};

// The value of "version" in the ".ver" file of the database (the database
// path with the extension ".ver"); empty when there is no such file or key.
QString DatabaseVersionOfFile(const QString &databasePath);

} // namespace ravo
