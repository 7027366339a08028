/*
 * Holds the process-wide state of the Java bridge and the operations through which the program
 * uses the Java components. An operation gets the bridge either from EnsureBridge, which makes it
 * on first use, or straight from unit() where Java must not be started just for that call. It then
 * passes a method name and a JNI signature to the bridge, and falls back to an empty or default
 * answer when there is none. Calls from Java come in through the javaunit functions and work on
 * the same state. FinalizeJavaBridge takes it all down.
 */
#include "RJNI.h"

#include "IJavaHost.h"
#include "JavaUnit.h"
#include "MessageDialogs.h"
#include "TRJNI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <limits>

namespace ravo {

namespace {

// Answers of the bridge when the program has handed over no host.
class TNoJavaHost final : public IJavaHost {
public:
    std::int32_t QueryInterface(const TGUID &, void **obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // The object is a member of TUnit and is not reference counted, so the counts are fixed at -1.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    QString GetProgramFilesFolder() override { return {}; }
    QString GetCommonDataFolder() override { return {}; }
    QString GetCurrentDirectory() override { return {}; }
    QString GetDatabasePath() override { return {}; }
    QString GetClimatePath() override { return {}; }
    std::int32_t GetDefaultMap() override { return 0; }
    std::int32_t GetHostFlag() override { return 0; }
    std::int32_t GetLanguageIndex() override { return 0; }
    std::int32_t GetHostCode() override { return 0; }
    std::int32_t GetUnitId() override { return 0; }
    QString GetProgramVersion() override { return {}; }
    void ShowHelpTopic(std::int32_t) override {}
    void ReportError(const QString &text, std::int32_t kind, std::uint16_t buttons, std::int32_t helpContext) override
    {
        MsgDlg(text, kind, buttons, helpContext);
    }
    void FocusWeatherTab(std::int32_t) override {}
    void WeatherTabConstraintsChanged(std::int32_t, std::int32_t) override {}
    void Reserved() override {}
};

// One per process; never destroyed at exit (FinalizeJavaBridge ends it).
struct TUnit {
    IPtr<IJavaHost> Host;
    TNoJavaHost NoHost;
    TRJNI *Bridge = nullptr;
    bool Creating = false;
    // Stays set when FreeBridge deletes the bridge, so a bridge made later does not get a second
    // start attempt.
    bool StartAttempted = false;
    // Atomic because setModified writes it on whatever thread Java calls from.
    std::atomic<bool> WeatherModified{false};
    bool Blocked = false;
    // Becomes null by itself when the form is destroyed while blocked, so that lifting the block
    // does not touch a deleted widget.
    QPointer<QWidget> BlockedForm;
    std::uint64_t WeatherPanel = 0;  // native window that last received the weather frame
    TDBResultTimer *Timer = nullptr;
    // Written by MainFormMonitor and read by MonitorNumber on other threads, hence atomic.
    std::atomic<int> LastMonitor{0};
    QWindow *HiddenWindow = nullptr;
};

TUnit &unit()
{
    static TUnit *u = new TUnit;
    return *u;
}

// The bridge, made (and the JVM started) when there is none; a changed unit
// id goes to Java.  Null while the bridge is being made (a native that
// processes messages may bring the program back here).
TRJNI *EnsureBridge()
{
    TUnit &u = unit();
    if (u.Creating)
        return nullptr;
    if (!u.Bridge) {
        u.Creating = true;
        // If the constructor throws, Creating has to be reset before the exception goes on;
        // otherwise later calls would take the bridge to be in the making and return null for
        // good.
        try {
            u.Bridge = new TRJNI(javaunit::Host().GetUnitId());
        } catch (...) {
            u.Creating = false;
            throw;
        }
        u.Creating = false;
    }
    // Done on each call that gets this far, so a unit change in the host reaches Java with the
    // next operation.
    u.Bridge->SyncUnitId(javaunit::Host().GetUnitId());
    return u.Bridge;
}

// An id: -1 without a running JVM or without the class, the caller's value
// when the method is missing, -1 after a Java exception.
int callId(TRJNI *b, TJavaClass cls, const char *name, const char *signature, int current, TJavaArgs args)
{
    if (!b || !b->Running() || !b->Class(cls))
        return -1;
    return b->CallInt(cls, name, signature, current, args);
}

// The 0 handed to CallInt is the fallback value, so a caller that loops over the count does
// nothing when Java has no answer.
int callCount(TJavaClass cls, const char *name, const char *signature, TJavaArgs args = {})
{
    TRJNI *b = EnsureBridge();
    return b ? b->CallInt(cls, name, signature, 0, args) : 0;
}

QString callText(TRJNI *b, TJavaClass cls, const char *name, const char *signature, TJavaArgs args = {})
{
    return b ? b->CallText(cls, name, signature, args) : QString();
}

void callVoid(TJavaClass cls, const char *name, const char *signature, TJavaArgs args = {})
{
    if (TRJNI *b = EnsureBridge())
        b->CallVoid(cls, name, signature, args);
}

constexpr const char *kTextOfInt = "(I)Ljava/lang/String;";
constexpr const char *kTextOfIntBool = "(IZ)Ljava/lang/String;";

// Opens a window of the database component. The Java methods used here share the first two
// arguments, parent frame and monitor number, and differ in the third: a text when material is
// given, otherwise the select flag. The signature must agree with that choice.
void openDatabaseWindow(const char *name, const char *signature, const QString *material, bool select)
{
    TRJNI *b = EnsureBridge();
    if (!b)
        return;
    // One scope spans both the making of the Java string and the call that uses it, since a JNI
    // reference is tied to the thread and environment that made it.
    TRJNI::TEnvScope env(*b);
    if (!env)
        return;
    const jvalue last = material ? JObj(b->Str(*material)) : JBool(select);
    b->CallVoid(jcDatabase, name, signature, {JObj(b->GetParentFrame()), JInt(MainFormMonitor()), last});
}

} // namespace

namespace javaunit {

IJavaHost &Host()
{
    TUnit &u = unit();
    return u.Host ? *u.Host : static_cast<IJavaHost &>(u.NoHost);
}

TRJNI *ExistingBridge() { return unit().Bridge; }

bool TakeStartAttempt()
{
    TUnit &u = unit();
    if (u.StartAttempted)
        return false;
    // Set before the start is tried, so a start that fails counts as well.
    u.StartAttempted = true;
    return true;
}

bool OnGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no GUI thread to compare with, and the current thread counts
    // as one. RunOnGuiThread relies on this: its queued branch is reached only when an application
    // exists.
    return !app || QThread::currentThread() == app->thread();
}

// When queued, the call returns before fn has run, so fn must own what it uses and must not refer
// to locals of the caller.
void RunOnGuiThread(std::function<void()> fn)
{
    if (OnGuiThread())
        fn();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

bool WeatherModifiedFlag() { return unit().WeatherModified.load(); }
void SetWeatherModifiedFlag(bool value) { unit().WeatherModified.store(value); }

void Block(bool block)
{
    TUnit &u = unit();
    // Active windows exist only under a QApplication; with a plain core application the pointer
    // stays null and the widget steps are skipped.
    QWidget *active = qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeWindow()
                                                                                   : nullptr;
    if (block) {
        // Blocks do not nest: a second one changes nothing, and a single call with false lifts the
        // block. Without this test a second block could replace the remembered form with another
        // window, and the first would stay disabled.
        if (u.Blocked)
            return;
        u.Blocked = true;
        if (active) {
            active->setEnabled(false);
            u.BlockedForm = active;
        }
        return;
    }
    u.Blocked = false;
    if (active)
        active->setEnabled(true);
    // With no form remembered, the window active now takes its place and is brought to the front.
    // BlockedForm is kept after the block ends, so SetHelpId still finds a form.
    if (!u.BlockedForm)
        u.BlockedForm = active;
    if (QWidget *form = u.BlockedForm) {
        // While a Java window had the focus no Qt window is active: the form
        // disabled by the block is enabled again all the same.
        form->setEnabled(true);
        form->raise();
        form->activateWindow();
    }
}

void SetHelpId(std::int32_t helpId)
{
    // The id goes to the form remembered by Block; when there is none it is dropped.
    if (QWidget *form = unit().BlockedForm)
        form->setProperty(kHelpContextProperty, static_cast<int>(helpId));
}

void ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

int MonitorNumber()
{
    // Widgets may be used on the GUI thread only, so another thread gets the stored number, which
    // is 0 until MainFormMonitor has stored one.
    if (!OnGuiThread())
        return unit().LastMonitor.load();
    return MainFormMonitor();
}

bool FramesAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() == QStringLiteral("xcb");
}

std::uint64_t HiddenWindowHandle()
{
    if (!FramesAvailable())
        return 0;
    TUnit &u = unit();
    if (!u.HiddenWindow) {
        u.HiddenWindow = new QWindow;
        u.HiddenWindow->resize(1, 1);
    }
    // winId creates the native window if need be, without showing it. The same window serves until
    // FreeBridge deletes it, so the handle stays valid across calls.
    return static_cast<std::uint64_t>(u.HiddenWindow->winId());
}

} // namespace javaunit

void SetJavaHost(IJavaHost *host) { unit().Host = host; }

bool WeatherModified() { return javaunit::WeatherModifiedFlag(); }
void SetWeatherModified(bool value) { javaunit::SetWeatherModifiedFlag(value); }

void JavaHidePopups()
{
    // Uses the bridge only if it exists: without one there are no popups to hide, and Java should
    // not be started for this.
    if (TRJNI *b = unit().Bridge)
        b->CallVoid(jcClimate, "hidePopups", "()V");
}

void SetWeatherTabHandler(TWeatherTabHandler handler)
{
    // The handler is kept in the bridge. It is dropped when no bridge exists yet, and goes with
    // the bridge in FreeBridge, so it has to be set after a bridge is made.
    if (TRJNI *b = unit().Bridge)
        b->WeatherTabHandler = std::move(handler);
}

QPoint GetWeatherTabConstraints()
{
    TRJNI *b = unit().Bridge;
    return b ? b->WeatherTabSize : QPoint(0, 0);
}

void ShowMaterialDatabase() { openDatabaseWindow("showmdb", "(Ljava/awt/Window;IZ)V", nullptr, false); }

void SelectMaterialFromDatabase(TResultHandler handler)
{
    // Set before the window opens, because Java may deliver a result through setResult while the
    // call below is still running.
    ResultTimer().ResultHandler = std::move(handler);
    openDatabaseWindow("showmdb", "(Ljava/awt/Window;IZ)V", nullptr, true);
}

void EditMaterialInDatabase(const QString &material, TResultHandler handler)
{
    ResultTimer().ResultHandler = std::move(handler);
    openDatabaseWindow("editMaterial", "(Ljava/awt/Window;ILjava/lang/String;)V", &material, false);
}

void SetRatC2(bool value) { callVoid(jcDatabase, "setRatC2", "(Z)V", {JBool(value)}); }

int JavaNumberOfLanguages()
{
    TRJNI *b = EnsureBridge();
    if (!b)
        return 0;
    QString result;
    // The result of the static call comes back as text even for an int method, so it is parsed
    // below; an empty or unreadable text gives 0.
    b->CallStaticByName(b->Class(jcDatabase), "getNumberOfLanguages", "()I", {}, false, result);
    bool ok = false;
    const int n = result.toInt(&ok);
    return ok ? n : 0;
}

void JavaLanguage(int index, int languageIndex, QString &name)
{
    name = callText(EnsureBridge(), jcDatabase, "getLanguage", "(II)Ljava/lang/String;",
                    {JInt(index), JInt(languageIndex)});
}

int SelectedRegionId(int defaultId)
{
    TRJNI *b = unit().Bridge;
    // No bridge is made here; the default serves both when there is none and as the fallback value
    // of the Java call.
    if (!b)
        return defaultId;
    return b->CallInt(jcClimate, "getSelectedRegionId", "()I", defaultId);
}

int NoOfDrivRainCoeff() { return callCount(jcDatabase, "getNoOfDrivRainCoeff", "()I"); }

void DrivRainCoeff(int index, int selector, int &id, QString &description, QString &r1, QString &r2)
{
    TRJNI *b = EnsureBridge();
    // The incoming id is passed along as the value to keep when the Java class lacks the method,
    // so the caller must set it beforehand. The texts have no such fallback and become empty
    // without a bridge.
    id = callId(b, jcDatabase, "getDrivRainCoeffId", "(I)I", id, {JInt(index)});
    description = callText(b, jcDatabase, "getDrivRainCoeffDesc", "(II)Ljava/lang/String;",
                           {JInt(index), JInt(selector)});
    r1 = callText(b, jcDatabase, "getDrivRainCoeffR1", kTextOfInt, {JInt(index)});
    r2 = callText(b, jcDatabase, "getDrivRainCoeffR2", kTextOfInt, {JInt(index)});
}

int NoOfHeatTransfer() { return callCount(jcDatabase, "getNoOfHeatTransfer", "()I"); }

void HeatTransfer(int index, int &id, QString &description, QString &coefficientTrue, QString &coefficientFalse,
                  QString &radiantTrue, QString &resistanceTrue, QString &resistanceFalse, bool &rainRelevant)
{
    TRJNI *b = EnsureBridge();
    id = callId(b, jcDatabase, "getHeatTransferId", "(I)I", id, {JInt(index)});
    description = callText(b, jcDatabase, "getHeatTransferDesc", kTextOfInt, {JInt(index)});
    coefficientTrue = callText(b, jcDatabase, "getHeatTransfer", kTextOfIntBool, {JInt(index), JBool(true)});
    coefficientFalse = callText(b, jcDatabase, "getHeatTransfer", kTextOfIntBool, {JInt(index), JBool(false)});
    radiantTrue = callText(b, jcDatabase, "getHeatTransferRadiant", kTextOfIntBool, {JInt(index), JBool(true)});
    resistanceTrue = callText(b, jcDatabase, "getHeatTransferResistance", kTextOfIntBool, {JInt(index), JBool(true)});
    resistanceFalse =
        callText(b, jcDatabase, "getHeatTransferResistance", kTextOfIntBool, {JInt(index), JBool(false)});
    // With a running JVM the caller's value is the fallback; without one the answer is false
    // whatever came in.
    if (b && b->Running())
        rainRelevant = b->CallBool(jcDatabase, "getHeatTransferIsRainRelevant", "(IZ)Z", rainRelevant,
                                   {JInt(index), JBool(true)});
    else
        rainRelevant = false;
}

int NoOfSdValue(bool flag) { return callCount(jcDatabase, "getNoOfSdValue", "(Z)I", {JBool(flag)}); }

void SdValue(int index, bool flag, int &id, QString &description, QString &value)
{
    TRJNI *b = EnsureBridge();
    id = callId(b, jcDatabase, "getSdValueId", "(IZ)I", id, {JInt(index), JBool(flag)});
    description = callText(b, jcDatabase, "getSdValueDesc", kTextOfIntBool, {JInt(index), JBool(flag)});
    value = callText(b, jcDatabase, "getSdValue", kTextOfIntBool, {JInt(index), JBool(flag)});
}

int NoOfReflectionShort() { return callCount(jcDatabase, "getNoOfReflectionShort", "()I"); }

void ReflectionShort(int index, int &id, QString &description, QString &value)
{
    TRJNI *b = EnsureBridge();
    id = callId(b, jcDatabase, "getReflectionShortId", "(I)I", id, {JInt(index)});
    description = callText(b, jcDatabase, "getReflectionShortDesc", kTextOfInt, {JInt(index)});
    value = callText(b, jcDatabase, "getReflectionShort", kTextOfInt, {JInt(index)});
}

int NoOfAbsEm() { return callCount(jcDatabase, "getNoOfAbsEm", "()I"); }

void AbsEm(int index, int &id, QString &description, QString &absorption, QString &emission)
{
    TRJNI *b = EnsureBridge();
    id = callId(b, jcDatabase, "getAbsEmId", "(I)I", id, {JInt(index)});
    description = callText(b, jcDatabase, "getAbsEmDesc", kTextOfInt, {JInt(index)});
    absorption = callText(b, jcDatabase, "getAbsorption", kTextOfInt, {JInt(index)});
    emission = callText(b, jcDatabase, "getEmission", kTextOfInt, {JInt(index)});
}

void JavaVersion(QString &text) { text = callText(EnsureBridge(), jcDatabase, "getVersion", "()Ljava/lang/String;"); }

bool JavaRunning()
{
    // Only looks at the state, whereas JavaDatabaseAvailable and JavaWeatherEditorAvailable below
    // may make the bridge and start Java in order to answer.
    const TRJNI *b = unit().Bridge;
    return b && b->Running();
}

bool JavaDatabaseAvailable()
{
    TRJNI *b = EnsureBridge();
    return b && b->Running() && b->Class(jcDatabase);
}

bool JavaWeatherEditorAvailable()
{
    TRJNI *b = EnsureBridge();
    return b && b->Running() && b->Class(jcClimate) && javaunit::FramesAvailable();
}

void SelectWeather(int side) { callVoid(jcClimate, "selectWeather", "(I)V", {JInt(side)}); }

void WeatherFileName(int id, QString &name)
{
    name = callText(EnsureBridge(), jcClimate, "getWeatherFileName", kTextOfInt, {JInt(id)});
}

void WeatherXML(bool force, QString &text)
{
    // An empty text tells the caller that nothing has changed since the last fetch; force skips
    // that test. The flag is cleared after the fetch, so the next call without force returns
    // nothing until Java reports a change.
    text.clear();
    if (!force && !WeatherModified())
        return;
    text = callText(EnsureBridge(), jcClimate, "getXMLString", "()Ljava/lang/String;");
    SetWeatherModified(false);
}

void WeatherGeoData(const QString &fileName, double &v3, double &v1, double &v2, double &v4, double &v5,
                    QString &message)
{
    QString answer;
    if (TRJNI *b = EnsureBridge()) {
        TRJNI::TEnvScope env(*b);
        if (env)
            answer = b->CallText(jcClimate, "getGeoData", "(Ljava/lang/String;)Ljava/lang/String;",
                                 {JObj(b->Str(fileName))});
    }
    // The parameters here start with v3, while the answer's fields are numbered in order. For
    // "1;2;3;4;5" the first double parameter receives 3 and the second receives 1, so callers must
    // go by the names. Without a bridge the answer is empty, and the defaults for an empty answer
    // apply.
    ApplyGeoDataAnswer(answer, v1, v2, v3, v4, v5, message);
}

void SetWeatherXML(const QString &text)
{
    if (TRJNI *b = EnsureBridge()) {
        TRJNI::TEnvScope env(*b);
        if (env) {
            b->CallVoid(jcClimate, "setXMLString", "(Ljava/lang/String;)V", {JObj(b->Str(text))});
            b->CallFrame(b->WeatherFrame(), "repaint", "()V");
        }
    }
    // Text set by the program is not an edit by the user. The flag is cleared last so that a
    // setModified sent by Java during the call does not remain.
    SetWeatherModified(false);
}

void ShowWeatherEditor(QWidget *panel)
{
    TUnit &u = unit();
    // The editor does not make the first bridge; until some other operation has made one, this
    // call does nothing.
    if (!u.Bridge || !panel)
        return;
    const QColor colour = panel->palette().color(panel->backgroundRole()).toRgb();
    // Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 give 16711680 + 32768 = 16744448.
    const jint packed = colour.red() * 65536 + colour.green() * 256 + colour.blue();
    // The bridge exists already; going through EnsureBridge brings the unit id up to date before
    // the editor shows.
    TRJNI *b = EnsureBridge();
    if (!b || !javaunit::FramesAvailable())
        return;  // no embedded frame without X11: its calls are skipped
    const std::uint64_t handle = static_cast<std::uint64_t>(panel->winId());
    // A new frame for another panel, and also after HideWeatherEditor, so
    // that the editor shows again in the same panel.
    if (handle != u.WeatherPanel || !b->WeatherFrame()) {
        // The old frame goes first, as the bridge holds one weather frame at a time. The editor is
        // then placed in the new frame.
        b->DisposeWeatherFrame();
        b->SetWeatherFrame(b->CreateEmbeddedFrame(handle, panel->width(), panel->height()));
        if (b->WeatherFrame())
            b->CallVoid(jcClimate, "getWeatherEditor", "(ILjava/awt/Container;)V",
                        {JInt(packed), JObj(b->WeatherFrame())});
        // Stored even if no frame could be made; the next call tries again because WeatherFrame is
        // still null.
        u.WeatherPanel = handle;
    }
    if (!b->WeatherFrame())
        return;
    b->CallVoid(jcClimate, "setWeatherEditorVisible", "(Z)V", {JBool(true)});
    b->CallFrame(b->WeatherFrame(), "repaint", "()V");
}

void HideWeatherEditor()
{
    if (TRJNI *b = unit().Bridge)
        b->DisposeWeatherFrame();
}

void ResizeWeatherEditor(QWidget *panel)
{
    TRJNI *b = EnsureBridge();
    if (!b || !panel || !b->WeatherFrame())
        return;
    // Leaves a border of 2 pixels on each side: a panel of 300 by 200 gives a frame of 296 by 196.
    const QRect inner = panel->rect().adjusted(2, 2, -2, -2);
    b->CallFrame(b->WeatherFrame(), "setSize", "(II)V", {JInt(inner.width()), JInt(inner.height())});
}

void JavaNewProject() { callVoid(jcClimate, "onNewProject", "()V"); }

int GenerateGrid(int minimumCount, int segmentCount, int elementCount, const std::vector<double> &lengths,
                 std::vector<double> &halfLengths, std::vector<double> &ratios, std::vector<int> &cellCounts,
                 std::vector<double> &nodes)
{
    TRJNI *b = EnsureBridge();
    if (!b || !b->Running())
        return -1;
    // The lengths are brought to exactly segmentCount entries: surplus ones are cut off, absent
    // ones are 0, and a negative count gives none.
    std::vector<double> segments(static_cast<std::size_t>(std::max(segmentCount, 0)), 0.0);
    std::copy_n(lengths.begin(), std::min(lengths.size(), segments.size()), segments.begin());
    TGridArrays arrays;
    const int code = b->GridGenerate(minimumCount, segments, elementCount, arrays);
    // A code other than 0 goes straight back to the caller, and the output vectors keep what they
    // held, as they do for the -1 above.
    if (code != 0)
        return code;
    GridSegmentsFromArrays(segments, arrays, halfLengths, ratios, cellCounts);
    nodes = NodesFromWidths(arrays.W, elementCount);
    return 0;
}

int MainFormMonitor()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return 0;
    QWidget *main = nullptr;
    if (qobject_cast<QApplication *>(app)) {
        // The first visible main window counts as the program's window; the active window is used
        // only when there is none.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
                main = w;
                break;
            }
        if (!main)
            main = QApplication::activeWindow();
    }
    const QList<QScreen *> screens = QGuiApplication::screens();
    int number = 0;
    if (main && !screens.isEmpty()) {
        const QPoint corner = main->frameGeometry().topLeft();
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < screens.size(); ++i) {
            const QRect g = screens[i]->geometry();
            // Distance from the window's corner to the screen, 0 when the corner lies within its
            // range. With screens at x 0 to 1919 and 1920 to 3839, a corner at x = -8 is 8 away
            // from the first and 1928 from the second, so a window slightly off the edge still
            // gets number 0. The squares are 64-bit so that they do not overflow.
            const qint64 dx = std::max({g.left() - corner.x(), 0, corner.x() - g.right()});
            const qint64 dy = std::max({g.top() - corner.y(), 0, corner.y() - g.bottom()});
            // The strict comparison lets the lower number win when two screens are equally near,
            // as with mirrored screens.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                number = i;
            }
        }
    }
    unit().LastMonitor.store(number);
    return number;
}

TDBResultTimer &ResultTimer()
{
    TUnit &u = unit();
    // Made on first use; a call after FinalizeJavaBridge would make a new one.
    if (!u.Timer)
        u.Timer = new TDBResultTimer;
    return *u.Timer;
}

void FreeBridge()
{
    TUnit &u = unit();
    // The pointer is cleared before the destructor runs, so code that calls ExistingBridge
    // meanwhile gets null and not a half-destroyed object. The hidden window goes after the bridge
    // because the bridge's parent frame belongs to it.
    delete std::exchange(u.Bridge, nullptr);
    u.WeatherPanel = 0;
    delete std::exchange(u.HiddenWindow, nullptr);
}

void FinalizeJavaBridge()
{
    TUnit &u = unit();
    // The timer goes first, then the bridge, and the host last, so Host() still answers from the
    // program's host while the other two are being destroyed.
    delete std::exchange(u.Timer, nullptr);
    FreeBridge();
    u.Host.reset();
}

} // namespace ravo
