// The tool bars of the main window as the user wants them: which bars are
// shown and which of their actions they hold.  The choice is kept as
// integer options of the window's section in the configuration: the bar's
// name (1 shown, 0 hidden) and "bar.action" for each action left out (0).
#pragma once

#include "ModalForms.h"

#include <QList>
#include <QString>

#include <vector>

class QAction;
class QToolBar;
class QTreeWidget;

namespace ravo {

class TActionBars {
public:
    // The bar with its actions (separators included) as built: what the
    // user chooses from.  Bars and actions are told apart by object name.
    void Add(QToolBar *bar);

    bool IsShown(const QToolBar *bar) const;
    bool IsActionShown(const QToolBar *bar, const QAction *action) const;
    void SetShown(QToolBar *bar, bool shown);
    void SetActionShown(QToolBar *bar, QAction *action, bool shown);

    // The choice read from / written to the section; Load applies it.
    void Load(const QString &section);
    void Store(const QString &section) const;
    // Each bar holds its chosen actions in their first order (a separator
    // only between two shown actions) and is shown as chosen.
    void Apply();

    struct TBar {
        QToolBar *Bar;
        QList<QAction *> Actions;
        QList<QAction *> Hidden;
        bool Shown = true;
    };
    const std::vector<TBar> &Bars() const { return Bars_; }

private:
    TBar *find(const QToolBar *bar);
    const TBar *find(const QToolBar *bar) const;
    std::vector<TBar> Bars_;
};

// "&Customize...": a tree of the bars with their actions, each with a check
// box; OK applies and stores the choice.
class TfrmCustomize : public TModalForm {
    Q_OBJECT

public:
    TfrmCustomize(TActionBars &bars, const QString &section, QWidget *owner = nullptr);

    QTreeWidget *Tree() const { return Tree_; }
    // With mr::OK the choice is applied and stored.
    void done(int result) override;

private:
    TActionBars &Bars_;
    QString Section_;
    QTreeWidget *Tree_;
};

} // namespace ravo
