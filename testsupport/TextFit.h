// Whether the texts of a window show whole: every label, button caption,
// group and tab title, table header, chart title and axis title, and the
// window's own title, measured with QFontMetrics in the widget's font
// against the room the widget gives it.  A cut text is listed with its
// window and widget.
//
// Widgets that draw their texts themselves are measured by rules that the
// caller adds (the text, its font and the room for it).
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractAxis>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace textfit {

struct TCut {
    QString Window;
    QString Widget;
    QString Text;
    int Needed = 0;     // pixels the text takes
    int Available = 0;  // pixels the widget gives it
};

// Receives each text a window shows: the widget, the text, the pixels it
// takes and the pixels the widget gives it (both 0 for a text that is not
// measured, such as an item of a closed list).
using TTextVisitor = std::function<void(const QWidget *widget, const QString &text, int needed, int available)>;
// A rule for widgets that draw their own texts: tells the visitor each of
// them.
using TRule = std::function<void(QWidget *widget, const TTextVisitor &visit)>;

// A text without its mnemonic marks ("&&" stays one "&").
inline QString WithoutMnemonic(QString text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            out += text[i];
            continue;
        }
        if (text[i] != u'&')
            out += text[i];
    }
    return out;
}

// The width of the widest line of a text.
inline int LineWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Where a widget is: its object names (or classes) from below the window.
inline QString WidgetPath(const QWidget *w)
{
    QStringList parts;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        const QString name = p->objectName();
        if (!name.isEmpty() || p == w)
            parts.prepend(name.isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : name);
    }
    return parts.join(u'/');
}

// The room a window's title bar leaves for its title: the window's width
// less the icon and three buttons, each as wide as the bar is high.
inline int TitleRoom(const QWidget *window)
{
    const QFontMetrics fm(QApplication::font());
    const int bar = fm.height() + 10;
    return window->frameGeometry().width() - 4 * bar;
}


inline void CheckLabel(QLabel *l, const TTextVisitor &visit)
{
    if (l->text().isEmpty())
        return;
    const QFontMetrics fm(l->font());
    int room = l->contentsRect().width() - 2 * l->margin();
    if (l->indent() > 0)
        room -= l->indent();
    else if (l->indent() < 0 && l->frameWidth() > 0)
        room -= fm.horizontalAdvance(u'x') / 2;
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QString plain = l->text();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(l->text());
        plain = doc.toPlainText();
    }
    if (l->buddy() || l->text().contains(u'&'))
        plain = WithoutMnemonic(plain);
    if (!l->wordWrap()) {
        visit(l, plain, LineWidth(fm, plain), room);
        return;
    }
    // A wrapped text: no word wider than the label, and every line in its
    // height.
    for (const QString &word : plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        visit(l, plain, fm.horizontalAdvance(word), room);
    const int height = l->heightForWidth(l->width());
    if (height > l->height())
        visit(l, plain + QStringLiteral(" (lines below the label)"), height, l->height());
}

inline void CheckButton(QAbstractButton *b, const TTextVisitor &visit)
{
    const QString text = WithoutMnemonic(b->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(b->font());
    int room = b->width();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (qobject_cast<QCheckBox *>(b))
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    else if (qobject_cast<QRadioButton *>(b))
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    else if (qobject_cast<QPushButton *>(b))
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    else if (auto *t = qobject_cast<QToolButton *>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly || qobject_cast<QToolBar *>(t->parentWidget()))
            return;
        visit(b, text, t->sizeHint().width(), t->width());
        return;
    }
    if (!b->icon().isNull())
        room -= b->iconSize().width() + 4;
    visit(b, text, LineWidth(fm, text), room);
}

inline void CheckGroupBox(QGroupBox *g, const TTextVisitor &visit)
{
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    const int left = std::max(label.left(), 0);
    visit(g, WithoutMnemonic(g->title()), fm.horizontalAdvance(WithoutMnemonic(g->title())),
          g->width() - left);
}

inline void CheckTabBar(QTabBar *bar, const TTextVisitor &visit)
{
    const QFontMetrics fm(bar->font());
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QString text = WithoutMnemonic(bar->tabText(i));
        visit(bar, text, fm.horizontalAdvance(text) + space, bar->tabRect(i).width());
    }
}

inline void CheckHeader(QHeaderView *h, const TTextVisitor &visit)
{
    if (!h->model() || h->orientation() != Qt::Horizontal || !h->isVisible())
        return;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s))
            continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        QFont font = h->font();
        const QVariant f = h->model()->headerData(s, Qt::Horizontal, Qt::FontRole);
        if (f.canConvert<QFont>())
            font = f.value<QFont>();
        const QFontMetrics fm(font);
        visit(h, text, LineWidth(fm, text) + 2 * margin, h->sectionSize(s));
    }
}

inline void CheckChart(QChartView *view, const TTextVisitor &visit)
{
    QChart *chart = view->chart();
    if (!chart)
        return;
    if (!chart->title().isEmpty())
        visit(view, chart->title(), QFontMetrics(chart->titleFont()).horizontalAdvance(chart->title()),
              static_cast<int>(chart->size().width() - chart->margins().left() - chart->margins().right()));
    const QRectF plot = chart->plotArea();
    for (QAbstractAxis *axis : chart->axes()) {
        if (!axis->isVisible() || !axis->isTitleVisible() || axis->titleText().isEmpty())
            continue;
        const int room = static_cast<int>(axis->orientation() == Qt::Vertical ? plot.height() : plot.width());
        visit(view, axis->titleText(),
              QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()), room);
    }
}

// Every text of a shown window: its title and the texts of every visible
// widget.
inline void ForEachText(QWidget *window, const std::vector<TRule> &rules, const TTextVisitor &visit)
{
    if (!window->windowTitle().isEmpty() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
        window->isWindow()) {
        const QString title = window->windowTitle();
        visit(window, title + QStringLiteral(" (title)"), QFontMetrics(QApplication::font()).horizontalAdvance(title),
              TitleRoom(window));
    }
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || (w->isWindow() && w != window))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            CheckLabel(l, visit);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            CheckButton(b, visit);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            CheckGroupBox(g, visit);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            CheckTabBar(t, visit);
        else if (auto *h = qobject_cast<QHeaderView *>(w))
            CheckHeader(h, visit);
        else if (auto *c = qobject_cast<QChartView *>(w))
            CheckChart(c, visit);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                visit(combo, combo->itemText(i), 0, 0);
        for (const TRule &rule : rules)
            rule(w, visit);
    }
}

// Every text of a shown window and of every page of its tab widgets, each
// page shown in turn.
inline void ForEachTextOfAllPages(QWidget *window, const std::vector<TRule> &rules, const TTextVisitor &visit)
{
    ForEachText(window, rules, visit);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown)
                continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            ForEachText(tabs->widget(i), rules, visit);
        }
        tabs->setCurrentIndex(shown);
    }
}

// The cut texts of a shown window and of all its pages.
inline std::vector<TCut> CutTexts(QWidget *window, const QString &name, const std::vector<TRule> &rules = {})
{
    std::vector<TCut> cuts;
    ForEachTextOfAllPages(window, rules, [&](const QWidget *w, const QString &text, int needed, int available) {
        if (!text.trimmed().isEmpty() && needed > available)
            cuts.push_back({name, WidgetPath(w), text, needed, available});
    });
    return cuts;
}

inline std::string Describe(const std::vector<TCut> &cuts)
{
    std::ostringstream out;
    for (const TCut &c : cuts)
        out << c.Window.toStdString() << " / " << c.Widget.toStdString() << ": \"" << c.Text.toStdString()
            << "\" needs " << c.Needed << " px, has " << c.Available << "\n";
    return out.str();
}

} // namespace textfit
