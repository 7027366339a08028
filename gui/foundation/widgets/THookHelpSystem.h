// Context help of the main program.  Every help request (F1, the Help
// buttons of the dialogs and message boxes, the Java components) ends in
// ShowContextHelp, which the help hook routes to displayTopic of the help
// display library with the product and the language the hook was created
// with.  Without a hook help requests do nothing.
//
// A widget's help context is its property "helpContext"; F1 uses the first
// non-zero context up the parent chain of the focused widget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace ravo {

// Help commands of the application's help event.
constexpr int kHelpContext = 1;
constexpr int kHelpContextPopup = 8;
constexpr int kHelpSetPopupPos = 13;

void SetHelpContext(QWidget *widget, int context);
// The widget's own help context, 0 when it has none.
int HelpContext(const QWidget *widget);
// The first non-zero help context of the widget and its parents.
int InheritedHelpContext(const QWidget *widget);

// The application's help: (command, data) to the installed hook; false
// without one.
bool HelpCommand(int command, long long data);
// HelpCommand(kHelpContext, context) / (kHelpContextPopup, context).
void ShowContextHelp(int context);
void ShowPopupHelp(int context);

// Why a topic of the product's help in the language was not shown, in
// words that name what is missing: the help file (with the folders
// searched), the topic or the viewer.
QString HelpNotShownText(int product, int language, int context);

// The help display library's entry (displayTopic unless replaced, so that
// tests can watch the calls): (product, language, context) -> shown.
using TDisplayTopicProc = std::function<int(int product, int language, int context)>;
void SetDisplayTopicProc(TDisplayTopicProc proc);

class THookHelpSystem : public QObject {
    Q_OBJECT

public:
    // Becomes the application's only help viewer until it is destroyed (the
    // hook it replaced comes back then).
    THookHelpSystem(int product, int language, QObject *parent = nullptr);
    ~THookHelpSystem() override;

    int Product() const { return Product_; }
    int Language() const { return Language_; }
    QPoint PopupPosition() const { return PopupPosition_; }

    // displayTopic(product, language, context); when it shows nothing, a
    // message says what is missing (HelpNotShownText).
    void DisplayHelpByContext(int context);
    // Contexts (1) and context pop-ups (8) show the topic, 13 keeps the
    // pop-up position (x in the low, y in the high 16 bits); always handled.
    bool HookOnHelp(int command, long long data);

protected:
    // F1 anywhere in the application.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int Product_;
    int Language_;
    QPoint PopupPosition_;
    THookHelpSystem *Previous_;
};

// The installed hook, or none.
THookHelpSystem *CurrentHelpSystem();

} // namespace ravo
