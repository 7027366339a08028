/*
 * Routes help requests to the newest hook and from there to the help display. Hooks form a chain:
 * the constructor remembers the previous hook and takes its place, and the destructor puts it
 * back. F1 is caught by a filter on the application, turned into a context and sent through
 * ShowContextHelp like a direct request. A topic that cannot be shown ends in a message box with
 * the reason.
 */
#include "THookHelpSystem.h"

#include "MessageDialogs.h"
#include "RJNI.h"
#include "Translator.h"
#include "helpbridge.h"
#include "helpfiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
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
    // A context of 0 means none, so the search climbs on. parentWidget() also leads from a dialog
    // to its owner, which lets a dialog without a context take that of the window behind it.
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

QString HelpNotShownText(int product, int language, int context)
{
    using namespace helpbridge;
    const auto text = [](const std::string &s) { return QString::fromStdString(s); };
    const auto quoted = [&](const std::string &s) { return u'"' + text(s) + u'"'; };
    // Looks the help up afresh, since the display call itself only tells shown or not shown.
    const HelpCheck check = checkHelp(product, language, context);
    switch (check.problem) {
    case HelpProblem::noFile: {
        QStringList names{quoted(languageFileName(product, language))};
        // With equal names the same file would otherwise be listed twice, joined by "or".
        if (baseFileName(product) != languageFileName(product, language))
            names.append(quoted(baseFileName(product)));
        QStringList folders;
        for (const std::string &folder : helpFolders())
            folders.append(quoted(folder));
        return TranslateFmt(QStringLiteral("The help is not installed: the help file %s was not found in %s."),
                            {names.join(TranslateText(QStringLiteral(" or "))),
                             folders.join(TranslateText(QStringLiteral(" or ")))});
    }
    case HelpProblem::unreadable:
        return TranslateFmt(QStringLiteral("The help file %s cannot be read as compiled HTML help."),
                            {quoted(check.file)});
    case HelpProblem::noTopic:
        return TranslateFmt(QStringLiteral("The help file %s has no topic %d."), {quoted(check.file), context});
    case HelpProblem::noViewer:
        return TranslateFmt(QStringLiteral("The help viewer %s was not found, so %s cannot be shown. Install it "
                                           "(Debian package xchm) or name another program that shows CHM files "
                                           "in the variable RAVO_HELP_VIEWER."),
                            {quoted(check.viewer), quoted(check.file)});
    case HelpProblem::none:
        break;
    }
    // The check found nothing missing, yet the topic was not shown: what remains is the viewer.
    return TranslateFmt(QStringLiteral("The help viewer %s could not show %s."),
                        {quoted(check.viewer), quoted(check.file)});
}

THookHelpSystem *CurrentHelpSystem()
{
    return current();
}

THookHelpSystem::THookHelpSystem(int product, int language, QObject *parent)
    : QObject(parent), Product_(product), Language_(language), Previous_(current())
{
    // A plain pointer to the previous hook is kept, so hooks have to be destroyed in the reverse
    // order of their creation.
    current() = this;
    // Without an application object F1 is not caught, but HelpCommand still reaches the hook.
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
    const int shown = displayProc() ? displayProc()(Product_, Language_, context)
                                    : displayTopic(Product_, Language_, context);
    if (!shown)
        MsgDlg(HelpNotShownText(Product_, Language_, context), mtInformation, mb::OK);
}

bool THookHelpSystem::HookOnHelp(int command, long long data)
{
    switch (command) {
    case kHelpContext:
    case kHelpContextPopup:
        DisplayHelpByContext(static_cast<int>(data));
        break;
    case kHelpSetPopupPos:
        // The casts to 16 bits keep the sign of positions left of or above the origin: 0x00C80064
        // gives (100, 200), and 0xFFFF in the low half gives x = -1.
        PopupPosition_ = QPoint(static_cast<qint16>(data & 0xFFFF), static_cast<qint16>((data >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
    return true;
}

bool THookHelpSystem::eventFilter(QObject *watched, QEvent *event)
{
    // Qt passes the same key press to the QWindow first; the widget test skips that delivery, so
    // the cast below is valid and help opens once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            w = static_cast<QWidget *>(watched);
        // With a context the key press ends here; without one it goes on to the widget.
        if (int context = InheritedHelpContext(w)) {
            ShowContextHelp(context);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ravo
