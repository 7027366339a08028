#include "TranslateForm.h"

#include "Translator.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>

#include <exception>

namespace ravo {

namespace {

// Text properties of widgets and actions that hold captions, not values.
const char *const kTextProperties[] = {"windowTitle", "title",  "toolTip",  "statusTip",       "whatsThis",
                                       "placeholderText", "prefix", "suffix", "specialValueText", "iconText"};

const QString kDefaultFontName = QStringLiteral("Microsoft Sans Serif");

void translateProperty(QObject *o, const char *name)
{
    const int index = o->metaObject()->indexOfProperty(name);
    if (index < 0)
        return;
    QMetaProperty p = o->metaObject()->property(index);
    if (!p.isReadable() || !p.isWritable() || p.metaType().id() != QMetaType::QString)
        return;
    const QString value = p.read(o).toString();
    if (value.isEmpty())
        return;
    const QString translated = TranslateText(value);
    if (translated != value)
        p.write(o, translated);
}

// "text" is a caption of labels, buttons and actions, but a value of edits.
bool textIsCaption(const QObject *o)
{
    return o->inherits("QLabel") || o->inherits("QAbstractButton") || o->inherits("QAction");
}

void translateLists(QObject *o)
{
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        const int index = c->currentIndex();
        for (int i = 0; i < c->count(); ++i)
            c->setItemText(i, TranslateText(c->itemText(i)));
        c->setCurrentIndex(index);
    } else if (auto *l = qobject_cast<QListWidget *>(o)) {
        const int row = l->currentRow();
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setText(TranslateText(l->item(i)->text()));
        l->setCurrentRow(row);
    } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
        for (int i = 0; i < t->count(); ++i) {
            t->setTabText(i, TranslateText(t->tabText(i)));
            t->setTabToolTip(i, TranslateText(t->tabToolTip(i)));
        }
    } else if (auto *b = qobject_cast<QTabBar *>(o)) {
        if (qobject_cast<QTabWidget *>(b->parent()))
            return;  // its tab widget translates it
        for (int i = 0; i < b->count(); ++i) {
            b->setTabText(i, TranslateText(b->tabText(i)));
            b->setTabToolTip(i, TranslateText(b->tabToolTip(i)));
        }
    } else if (auto *x = qobject_cast<QToolBox *>(o)) {
        for (int i = 0; i < x->count(); ++i)
            x->setItemText(i, TranslateText(x->itemText(i)));
    } else if (auto *tree = qobject_cast<QTreeWidget *>(o)) {
        QTreeWidgetItem *h = tree->headerItem();
        for (int i = 0; h && i < h->columnCount(); ++i)
            h->setText(i, TranslateText(h->text(i)));
    } else if (auto *table = qobject_cast<QTableWidget *>(o)) {
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem *h = table->horizontalHeaderItem(i))
                h->setText(TranslateText(h->text()));
        for (int i = 0; i < table->rowCount(); ++i)
            if (QTableWidgetItem *h = table->verticalHeaderItem(i))
                h->setText(TranslateText(h->text()));
    }
}

void translateTextEdit(QObject *o)
{
    QString text;
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        text = p->toPlainText();
    else if (auto *t = qobject_cast<QTextEdit *>(o))
        text = t->toPlainText();
    else
        return;
    text.remove(u'\n');
    text.remove(u'\r');
    if (text.isEmpty())
        return;
    const QString translated = TranslateText(text);
    if (translated == text)
        return;
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        p->setPlainText(translated);
    else
        static_cast<QTextEdit *>(o)->setPlainText(translated);
}

void translateObject(QObject *o)
{
    for (const char *name : kTextProperties)
        translateProperty(o, name);
    if (textIsCaption(o))
        translateProperty(o, "text");
    translateLists(o);
    translateTextEdit(o);
}

// The object and everything below it, except excluded objects and their
// contents.
void translateTree(QObject *o, const QString &font)
{
    if (!IsTranslatable(o))
        return;
    translateObject(o);
    if (!font.isEmpty() && o->isWidgetType()) {
        auto *w = static_cast<QWidget *>(o);
        if (w->isWindow()) {
            QFont f = w->font();
            f.setFamily(font);
            w->setFont(f);
        }
    }
    for (QObject *child : o->children())
        translateTree(child, font);
}

} // namespace

QStringList &ExcludedClasses()
{
    static QStringList classes;
    return classes;
}

bool IsTranslatable(const QObject *object)
{
    if (!object)
        return false;
    for (const QString &c : ExcludedClasses())
        if (object->inherits(c.toLatin1().constData()))
            return false;
    return true;
}

QString TranslatedFontFamily()
{
    const QString name = TranslatorFontName();
    return name == kDefaultFontName ? QString() : name;
}

void TranslateForm(QWidget *form)
{
    try {
        translateTree(form, TranslatedFontFamily());
    } catch (...) {
        // A form that cannot be translated stays as it is.
    }
}

} // namespace ravo
