// The cooperation partners: their logos, each with its web address as its
// tool tip, under the title "Our Cooperation Partners".  A click on a logo
// opens the address in the browser ("http://" in front when the address has
// no "http"), any key and a click on the background close the form.  The
// logos are the product's artwork and are added by whoever has them.
#pragma once

#include "ModalForms.h"

#include <QList>

class QLabel;

namespace ravo {

class TFormCooperations : public TModalForm {
    Q_OBJECT

public:
    explicit TFormCooperations(QWidget *owner = nullptr);

    QLabel *Title() const { return Title_; }
    QWidget *Panel1() const { return Panel1_; }
    // A logo with its web address, below the logos before it.
    QLabel *AddPartner(const QPixmap &logo, const QString &address);
    const QList<QLabel *> &Logos() const { return Logos_; }
    // The address that a click on the logo opens.
    static QString WebAddress(const QString &hint);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Title_;
    QWidget *Panel1_;
    QList<QLabel *> Logos_;
};

} // namespace ravo
