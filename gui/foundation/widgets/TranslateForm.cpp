#include "TranslateForm.h"

#include "TPropTrans.h"
#include "Translator.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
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
#include <optional>

namespace ravo {

namespace {

// Text properties of widgets and actions that hold captions, not values.
const char *const kTextProperties[] = {"windowTitle", "title",  "toolTip",  "statusTip",       "whatsThis",
                                       "placeholderText", "prefix", "suffix", "specialValueText", "iconText"};

const QString kDefaultFontName = QStringLiteral("Microsoft Sans Serif");

// The lines of the error log of one form's translation; null while texts
// without a translation are not collected.
using TErrorLog = QStringList;

// The object's name and those of its parents up to the form, joined by ".".
QString namePath(const QObject *o, const QObject *form)
{
    QStringList names;
    for (; o; o = o->parent()) {
        names.prepend(o->objectName());
        if (o == form)
            break;
    }
    return names.join(u'.');
}

void translateProperty(QObject *o, const char *name, TErrorLog *log, const QObject *form)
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
    if (translated == value)
        return;
    // A setter that raises, or one that keeps its old text, counts as a
    // failure.
    bool written = false;
    try {
        written = p.write(o, translated) && p.read(o).toString() == translated;
    } catch (...) {
        written = false;
    }
    if (!written && log) {
        log->append(QStringLiteral("Could not change '%1' into '%2'").arg(value, translated));
        log->append(QStringLiteral("Could not set new value for '%1' of '%2' (is class '%3')")
                        .arg(QLatin1String(name), namePath(o, form), QLatin1String(o->metaObject()->className())));
    }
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

void translateObject(QObject *o, TErrorLog *log, const QObject *form)
{
    for (const char *name : kTextProperties)
        translateProperty(o, name, log, form);
    if (textIsCaption(o))
        translateProperty(o, "text", log, form);
    translateLists(o);
    translateTextEdit(o);
}

// The object and everything below it, except excluded objects and their
// contents.
void translateTree(QObject *o, const QString &font, TErrorLog *log, const QObject *form)
{
    if (!IsTranslatable(o))
        return;
    translateObject(o, log, form);
    if (!font.isEmpty() && o->isWidgetType()) {
        auto *w = static_cast<QWidget *>(o);
        if (w->isWindow()) {
            QFont f = w->font();
            f.setFamily(font);
            w->setFont(f);
        }
    }
    for (QObject *child : o->children())
        translateTree(child, font, log, form);
}

// The error log of a form's translation, written beside the language file
// when it holds lines.
void saveErrorLog(const TErrorLog &log, const QWidget *form)
{
    const QString languageFile = TranslationEngine()->LanguageFile();
    if (log.isEmpty() || languageFile.isEmpty())
        return;
    QFile file(ErrorLogFileName(languageFile, form->objectName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    const QStringList lines =
        QStringList{QStringLiteral("Error while translating '%1'").arg(form->objectName())} + log;
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

QStringList &ExcludedClasses()
{
    // The data behind views (the class library's data sets and their
    // connections) and the translator component itself.
    static QStringList classes{QStringLiteral("QAbstractItemModel"), QStringLiteral("ravo::TRavoTranslator")};
    return classes;
}

QString ErrorLogFileName(const QString &languageFile, const QString &formName)
{
    return languageFile + formName + QStringLiteral(".txt");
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
    if (!form)
        return;
    try {
        std::optional<TErrorLog> log;
        if (MissingTextLog())
            log.emplace();
        translateTree(form, TranslatedFontFamily(), log ? &*log : nullptr, form);
        if (log)
            saveErrorLog(*log, form);
    } catch (...) {
        // A form that cannot be translated stays as it is; a log that cannot
        // be written is passed over.
    }
}

} // namespace ravo
