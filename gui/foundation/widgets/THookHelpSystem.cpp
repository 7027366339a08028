#include "THookHelpSystem.h"

#include "RJNI.h"
#include "helpbridge.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace ravo {

namespace {

THookHelpSystem *&current()
{
    static THookHelpSystem *hook = nullptr;
    return hook;
}

TDisplayTopicProc &displayProc()
{
    static TDisplayTopicProc proc;
    return proc;
}

} // namespace

void SetHelpContext(QWidget *widget, int context)
{
    if (widget)
        widget->setProperty(kHelpContextProperty, context);
}

int HelpContext(const QWidget *widget)
{
    return widget ? widget->property(kHelpContextProperty).toInt() : 0;
}

int InheritedHelpContext(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (int context = HelpContext(widget))
            return context;
    return 0;
}

bool HelpCommand(int command, long long data)
{
    THookHelpSystem *hook = current();
    return hook && hook->HookOnHelp(command, data);
}

void ShowContextHelp(int context)
{
    HelpCommand(kHelpContext, context);
}

void ShowPopupHelp(int context)
{
    HelpCommand(kHelpContextPopup, context);
}

void SetDisplayTopicProc(TDisplayTopicProc proc)
{
    displayProc() = std::move(proc);
}

THookHelpSystem *CurrentHelpSystem()
{
    return current();
}

THookHelpSystem::THookHelpSystem(int product, int language, QObject *parent)
    : QObject(parent), Product_(product), Language_(language), Previous_(current())
{
    current() = this;
    if (qApp)
        qApp->installEventFilter(this);
}

THookHelpSystem::~THookHelpSystem()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (current() == this)
        current() = Previous_;
}

void THookHelpSystem::DisplayHelpByContext(int context)
{
    if (displayProc())
        displayProc()(Product_, Language_, context);
    else
        displayTopic(Product_, Language_, context);
}

bool THookHelpSystem::HookOnHelp(int command, long long data)
{
    switch (command) {
    case kHelpContext:
    case kHelpContextPopup:
        DisplayHelpByContext(static_cast<int>(data));
        break;
    case kHelpSetPopupPos:
        PopupPosition_ = QPoint(static_cast<qint16>(data & 0xFFFF), static_cast<qint16>((data >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
    return true;
}

bool THookHelpSystem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            w = static_cast<QWidget *>(watched);
        if (int context = InheritedHelpContext(w)) {
            ShowContextHelp(context);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ravo
