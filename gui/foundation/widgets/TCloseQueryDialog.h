// A dialog that asks CloseQuery before it closes with a modal result (the
// class library's OnCloseQuery).  Escape and the window's close button close
// with mr::Cancel, through done, so that CloseQuery is asked once.
#pragma once

#include <QDialog>

namespace ravo {

class TCloseQueryDialog : public QDialog {
    Q_OBJECT

public:
    explicit TCloseQueryDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void done(int modalResult) override;
    void reject() override;

protected:
    // Whether the dialog may close with this modal result (true here).
    virtual bool CloseQuery(int modalResult);
    // A dialog of its own is at least as wide as its title needs.
    void showEvent(QShowEvent *event) override;
};

} // namespace ravo
