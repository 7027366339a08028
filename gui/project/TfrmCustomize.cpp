/*
 * Keeps which tool bars and actions the user wants, puts that choice on the real bars and lets it
 * be edited in a tree of check boxes. Add records a bar's actions as built, and later choices are
 * made from that list by keeping a second list of hidden actions. Load reads the choice and
 * applies it; on OK the dialog writes its ticks back through the setters, then calls Apply and
 * Store. Tree items carry no link to their action and are matched by position alone.
 */
#include "TfrmCustomize.h"

#include "IConfig.h"
#include "MessageDialogs.h"
#include "THookHelpSystem.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ravo {

namespace {

constexpr int kHelpCustomize = 470;

QString actionKey(const QToolBar *bar, const QAction *action)
{
    return bar->objectName() + u'.' + action->objectName();
}

QString plainCaption(const QAction *action)
{
    QString text = action->text();
    text.remove(u'&');
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text;
}

} // namespace

void TActionBars::Add(QToolBar *bar)
{
    // The actions are listed now, so the bar must be filled before; an action put on it later is
    // not in the list and goes with the next Apply.
    Bars_.push_back({bar, bar->actions(), {}, true});
}

TActionBars::TBar *TActionBars::find(const QToolBar *bar)
{
    for (TBar &b : Bars_)
        if (b.Bar == bar)
            return &b;
    return nullptr;
}

const TActionBars::TBar *TActionBars::find(const QToolBar *bar) const
{
    return const_cast<TActionBars *>(this)->find(bar);
}

bool TActionBars::IsShown(const QToolBar *bar) const
{
    const TBar *b = find(bar);
    return b && b->Shown;
}

bool TActionBars::IsActionShown(const QToolBar *bar, const QAction *action) const
{
    const TBar *b = find(bar);
    return b && b->Actions.contains(action) && !b->Hidden.contains(action);
}

void TActionBars::SetShown(QToolBar *bar, bool shown)
{
    if (TBar *b = find(bar))
        b->Shown = shown;
}

void TActionBars::SetActionShown(QToolBar *bar, QAction *action, bool shown)
{
    TBar *b = find(bar);
    if (!b || !b->Actions.contains(action))
        return;
    // Removing first keeps an action at most once in Hidden, however often it is hidden.
    b->Hidden.removeAll(action);
    if (!shown)
        b->Hidden.append(action);
}

void TActionBars::Load(const QString &section)
{
    if (IConfig *c = Config())
        for (TBar &b : Bars_) {
            // The default 1 shows a bar or action that has no stored option yet.
            b.Shown = c->GetOption(section, b.Bar->objectName(), 1) != 0;
            b.Hidden.clear();
            for (QAction *a : b.Actions)
                if (!a->isSeparator() && c->GetOption(section, actionKey(b.Bar, a), 1) == 0)
                    b.Hidden.append(a);
        }
    Apply();
}

void TActionBars::Store(const QString &section) const
{
    IConfig *c = Config();
    if (!c)
        return;
    for (const TBar &b : Bars_) {
        c->SetOption(section, b.Bar->objectName(), b.Shown ? 1 : 0);
        for (QAction *a : b.Actions)
            if (!a->isSeparator())
                c->SetOption(section, actionKey(b.Bar, a), b.Hidden.contains(a) ? 0 : 1);
    }
}

void TActionBars::Apply()
{
    for (TBar &b : Bars_) {
        // The bar's separators are its own: they are made anew.
        for (QAction *a : b.Bar->actions())
            if (a->isSeparator() && !b.Actions.contains(a))
                delete a;
        // Clearing takes the actions off the bar without deleting them, so the pointers in Actions
        // stay good.
        b.Bar->clear();
        bool separatorDue = false;
        for (QAction *a : b.Actions) {
            if (a->isSeparator()) {
                // A separator is only noted here and made when a shown action follows. With A | B
                // | C and B hidden, the second separator finds the first still due, and the bar
                // gets A | C with one line; with A hidden, none comes first.
                separatorDue = !b.Bar->actions().isEmpty();
                continue;
            }
            if (b.Hidden.contains(a))
                continue;
            if (separatorDue)
                b.Bar->addSeparator();
            separatorDue = false;
            b.Bar->addAction(a);
        }
        b.Bar->setVisible(b.Shown);
    }
}

TfrmCustomize::TfrmCustomize(TActionBars &bars, const QString &section, QWidget *owner)
    : TModalForm(owner), Bars_(bars), Section_(section)
{
    setObjectName(QStringLiteral("frmCustomize"));
    setWindowTitle(QStringLiteral("Customize"));
    SetHelpContext(this, kHelpCustomize);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tool bars and the actions they show:"), this));
    Tree_ = new QTreeWidget(this);
    Tree_->setObjectName(QStringLiteral("Tree"));
    Tree_->setHeaderHidden(true);
    for (const TActionBars::TBar &b : bars.Bars()) {
        auto *barItem = new QTreeWidgetItem(Tree_, {b.Bar->windowTitle()});
        barItem->setCheckState(0, b.Shown ? Qt::Checked : Qt::Unchecked);
        for (QAction *a : b.Actions) {
            if (a->isSeparator())
                continue;
            auto *item = new QTreeWidgetItem(barItem, {plainCaption(a)});
            item->setIcon(0, a->icon());
            item->setCheckState(0, b.Hidden.contains(a) ? Qt::Unchecked : Qt::Checked);
        }
    }
    Tree_->expandAll();
    layout->addWidget(Tree_, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(mr::OK); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mr::Cancel); });
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowContextHelp(kHelpCustomize); });
    layout->addWidget(buttons);
    resize(320, 420);
}

void TfrmCustomize::done(int result)
{
    if (result == mr::OK) {
        int i = 0;
        for (const TActionBars::TBar &b : Bars_.Bars()) {
            // The tree was built from the same list in the same order, so counters find the items.
            // Separators have no item and must not advance j: in New, Open, separator, Save the
            // last is child 2, not 3.
            QTreeWidgetItem *barItem = Tree_->topLevelItem(i++);
            Bars_.SetShown(b.Bar, barItem->checkState(0) == Qt::Checked);
            int j = 0;
            for (QAction *a : b.Actions)
                if (!a->isSeparator())
                    Bars_.SetActionShown(b.Bar, a, barItem->child(j++)->checkState(0) == Qt::Checked);
        }
        // Applied once after all ticks are taken over, so the bars are rebuilt a single time.
        Bars_.Apply();
        Bars_.Store(Section_);
    }
    TModalForm::done(result);
}

} // namespace ravo
