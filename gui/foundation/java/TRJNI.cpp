/*
 * Hosts the Java VM in this process and turns C++ requests into JNI calls on the Java components.
 * Construction starts the VM, keeps global references to the component classes in Classes_ and
 * then passes the host's settings to them. After that a typical call opens a TEnvScope with its
 * own local frame, finds the method through the id cache Ids_, calls it and passes any Java
 * exception to HandleJavaException, so that the caller gets a fallback value. Local references die
 * with their frame, so classes and frames that must outlive a call are held as global references.
 * The destructor undoes this in order: database, frames, class references, VM.
 */
#include "TRJNI.h"

#include "EJavaError.h"
#include "IJavaHost.h"
#include "JavaUnit.h"
#include "JvmLocator.h"
#include "JvmOptions.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "SpecialFolders.h"
#include "Tools.h"
#include "Translator.h"

#include <algorithm>
#include <cstring>

namespace ravo {

namespace {

// Capacity requested with each PushLocalFrame. GridGenerate is the largest user here, with six
// arrays, a profile and perhaps a message string at once.
constexpr jint kLocalFrame = 32;  // local references of one bridge operation

using TCreateJavaVM = jint(JNICALL *)(JavaVM **, void **, void *);

QString programFolder() { return WithTrailingSlash(QString::fromStdString(platform::programDir())); }

} // namespace

// The names use slashes because FindClass expects that form. Their order must follow TJavaClass,
// since the enum value is the array index.
const char *JavaClassName(TJavaClass cls)
{
    static const char *const kNames[jcCount] = {
        "ravo/climate/V6", "ravo/db/V6", "ravo/project/V6", "ravo/grid/Grid", "ravo/grid/GridProfile",
        "sun/awt/X11/XEmbeddedFrame",
    };
    return kNames[cls];
}

// A null Java string gives an empty text. QChar and jchar are both 16-bit UTF-16 units, so the
// characters are copied straight into the QString buffer without conversion.
QString FromJavaString(JNIEnv *env, jstring s)
{
    if (!s)
        return {};
    const jsize n = env->GetStringLength(s);
    QString text(n, Qt::Uninitialized);
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar *>(text.data()));
    return text;
}

// The length is passed explicitly, so embedded zero characters survive. The result is a local
// reference of the current frame, or null with a Java exception pending when the VM has no memory
// for it.
jstring ToJavaString(JNIEnv *env, const QString &text)
{
    return env->NewString(reinterpret_cast<const jchar *>(text.utf16()), static_cast<jsize>(text.size()));
}

// The order matters: the classes must be loaded before their initialize methods are called. When
// the VM did not start, the three Init calls find no environment and do nothing.
TRJNI::TRJNI(std::int32_t unitId) : UnitId(unitId)
{
    CreateJavaVM();
    InitClimateClass();
    InitDatabaseClass();
    InitGridLanguage();
}

TRJNI::~TRJNI()
{
    if (!Vm_)
        return;
    // closeDB and the frame disposal still call into Java, so they come before the class
    // references are deleted and the VM is destroyed.
    CallVoid(jcDatabase, "closeDB", "()V");
    DisposeParentFrame();
    DisposeWeatherFrame();
    if (JNIEnv *env = Env()) {
        for (jclass &cls : Classes_) {
            if (cls)
                env->DeleteGlobalRef(cls);
            cls = nullptr;
        }
    }
    // The library stays loaded: a JVM cannot be started again in a process.
    Vm_->DestroyJavaVM();
    // With Vm_ null, Env answers null from here on.
    Vm_ = nullptr;
    MainEnv_ = nullptr;
}

// A JNIEnv belongs to one thread, so it is asked from the VM each time and not taken from
// MainEnv_. The calling thread is not attached here; an unknown one gets null.
JNIEnv *TRJNI::Env() const
{
    if (!Vm_)
        return nullptr;
    void *env = nullptr;
    if (Vm_->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK)
        return nullptr;  // a thread the VM does not know
    return static_cast<JNIEnv *>(env);
}

// Leaves Vm_ null on every failure, which the other methods take as "no Java". AcquireEnv comes
// here again whenever Vm_ is null, and TakeStartAttempt decides whether another start is tried.
void TRJNI::CreateJavaVM()
{
    if (Vm_ || !javaunit::TakeStartAttempt())
        return;
    IJavaHost &host = javaunit::Host();
    try {
        const QString program = programFolder();
        const QStringList options = JvmOptionList(program, ProgramArguments());
        const TJvmPlaces places{program, host.GetProgramFilesFolder(), host.GetCommonDataFolder(),
                                SystemRuntimeHomes()};
        const TJvmLibrary lib = LoadJvmLibrary(FindJvmDll(places));

        // Owns the bytes that the optionString pointers refer to, so it must live until the VM has
        // been created. JNI expects the options in the platform's local encoding.
        std::vector<QByteArray> texts;
        for (const QString &o : options)
            texts.push_back(o.toLocal8Bit());
        std::vector<JavaVMOption> vmOptions(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            vmOptions[i].optionString = texts[i].data();
            vmOptions[i].extraInfo = nullptr;
        }
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_4;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        // Unknown options that begin with -X or an underscore are skipped, so a runtime that lacks
        // one of them still starts.
        args.ignoreUnrecognized = JNI_TRUE;

        JavaVM *vm = nullptr;
        JNIEnv *env = nullptr;
        const jint rc = reinterpret_cast<TCreateJavaVM>(lib.CreateJavaVM)(&vm, reinterpret_cast<void **>(&env), &args);
        // JNI_EEXIST is itself negative (-5), so it must be tested before the general rc < 0
        // branch to get its own message.
        if (rc == JNI_EEXIST) {
            host.ReportError(TranslateText(QStringLiteral("JVM has already been loaded. Only one VM can be loaded.")),
                             mtError, mb::OK, 0);
            return;
        }
        if (rc < 0) {
            host.ReportError(TranslateFmt(QStringLiteral("Error creating JVM, code = %d"), {static_cast<int>(rc)}),
                             mtError, mb::OK, 0);
            return;
        }
        // Set before SetUpClasses, because HandleJavaException and the lookups reach the VM
        // through Vm_.
        Vm_ = vm;
        MainEnv_ = env;
        SetUpClasses();
    } catch (const Exception &e) {
        MsgDlg(TranslateText(QStringLiteral("JVM failed: ")) + e.Message(), mtCustom, mb::OK);
    }
}

// Loads the component classes and registers their native methods. A class that is not found leaves
// its Classes_ entry null; its methods then count as missing, and the other classes are still
// loaded. jcFrame is left out here because CreateEmbeddedFrame loads it on first use.
void TRJNI::SetUpClasses()
{
    JNIEnv *env = MainEnv_;
    if (env->PushLocalFrame(kLocalFrame) != 0) {
        env->ExceptionClear();
        return;
    }
    QStringList missing;
    for (TJavaClass cls : {jcClimate, jcDatabase, jcProject, jcGrid, jcProfile}) {
        jclass local = env->FindClass(JavaClassName(cls));
        if (!local) {
            env->ExceptionClear();
            missing << QString::fromLatin1(JavaClassName(cls));
            continue;
        }
        // The local reference ends with this frame, while the class is needed until the destructor
        // runs.
        Classes_[cls] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        javaunit::RegisterNatives(env, Classes_[cls], cls);
        // A failed registration must not leave an exception pending, or the next FindClass in the
        // loop would be illegal.
        if (env->ExceptionCheck())
            env->ExceptionClear();
    }
    if (!missing.isEmpty())
        javaunit::Host().ReportError(
            TranslateFmt(QStringLiteral("Java component classes not found: %s"), {missing.join(QStringLiteral(", "))}),
            mtError, mb::OK, 0);

    // AWT must not clear the background of frames embedded in our windows.
    if (jclass system = env->FindClass("java/lang/System")) {
        // This runs before the constructor goes on to InitDatabaseClass, which creates the first
        // embedded frame. Any failure in these steps is cleared below and the start continues.
        jmethodID setProperty = env->GetStaticMethodID(system, "setProperty",
                                                       "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
        if (setProperty) {
            jstring key = env->NewStringUTF("sun.awt.noerasebackground");
            jstring value = key ? env->NewStringUTF("true") : nullptr;
            if (value)
                env->CallStaticObjectMethod(system, setProperty, key, value);
        }
    }
    if (env->ExceptionCheck())
        env->ExceptionClear();
    env->PopLocalFrame(nullptr);
}

// The outer scope is opened first because Str creates a local reference before CallVoid opens its
// own frame; the string needs a frame to live in. The five numbers must keep the order of the
// signature.
void TRJNI::InitClimateClass()
{
    TEnvScope env(*this);
    if (!env)
        return;
    IJavaHost &host = javaunit::Host();
    CallVoid(jcClimate, "initialize", "(Ljava/lang/String;IIIII)V",
             {JObj(Str(host.GetClimatePath())), JInt(host.GetLanguageIndex()), JInt(host.GetUnitId()),
              JInt(host.GetHostCode()), JInt(host.GetDefaultMap()), JInt(host.GetHostFlag())});
}

void TRJNI::InitDatabaseClass()
{
    TEnvScope env(*this);
    if (!env)
        return;
    IJavaHost &host = javaunit::Host();
    // Null when frames cannot be embedded; Java then receives a null window. Otherwise it is a
    // global reference that stays with the bridge.
    jobject parent = GetParentFrame();
    CallVoid(jcDatabase, "initialize", "(Ljava/awt/Window;Ljava/lang/String;III)V",
             {JObj(parent), JObj(Str(host.GetDatabasePath())), JInt(host.GetLanguageIndex()), JInt(host.GetUnitId()),
              JInt(host.GetHostCode())});
}

// The class is needed once, so it is used through a local reference and has no entry in Classes_.
// When class or method is absent, the grid keeps its own language.
void TRJNI::InitGridLanguage()
{
    TEnvScope env(*this);
    if (!env)
        return;
    jclass configuration = env->FindClass("ravo/grid/Configuration");
    if (!configuration) {
        env->ExceptionClear();
        return;
    }
    jmethodID setLanguage = env->GetStaticMethodID(configuration, "setLanguage", "(I)V");
    if (!setLanguage) {
        env->ExceptionClear();
        return;
    }
    env->CallStaticVoidMethod(configuration, setLanguage, static_cast<jint>(javaunit::Host().GetLanguageIndex()));
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

// Opens one bridge operation: starts the VM if needed, clears what an earlier call left pending
// and pushes a local frame. A non-null answer must be matched by one ReleaseEnv. Calls nest, each
// with its own frame, and Depth_ counts them.
JNIEnv *TRJNI::AcquireEnv()
{
    if (!Vm_)
        CreateJavaVM();
    JNIEnv *env = Env();
    if (!env)
        return nullptr;
    HandleJavaException();  // a stale one
    if (env->PushLocalFrame(kLocalFrame) != 0) {
        env->ExceptionClear();
        return nullptr;
    }
    ++Depth_;
    return env;
}

// Does nothing without an open frame, so the pops cannot outnumber the pushes. The exception is
// handled before the pop, while the frame's references are still valid.
void TRJNI::ReleaseEnv()
{
    JNIEnv *env = Env();
    if (!env || Depth_ == 0)
        return;
    HandleJavaException();
    --Depth_;
    env->PopLocalFrame(nullptr);
}

// Answers true when an exception was pending, and leaves none pending. It must follow each Java
// call before further JNI calls, as most of these are illegal while an exception is pending.
bool TRJNI::HandleJavaException()
{
    JNIEnv *env = Env();
    if (!env || !env->ExceptionCheck())
        return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionDescribe();
    // Cleared before the report, because looking up and calling exceptionOccurred are JNI calls
    // themselves. The thrown object stays reachable through its local reference.
    env->ExceptionClear();
    if (jmethodID report = StaticMethod(jcClimate, "exceptionOccurred", "(Ljava/lang/Throwable;)V")) {
        env->CallStaticVoidMethod(Classes_[jcClimate], report, thrown);
        // An exception of the report itself is dropped, never reported again.
        if (env->ExceptionCheck())
            env->ExceptionClear();
    }
    env->DeleteLocalRef(thrown);
    return true;
}

// Caches failures as well: a method that was not found is not searched again. A class that is
// still null returns before the cache is touched, so the frame methods can be found once jcFrame
// is loaded. The key lacks isStatic, so one class, name and signature must be asked for in one
// way.
jmethodID TRJNI::lookup(TJavaClass cls, const char *name, const char *signature, bool isStatic)
{
    jclass c = Classes_[cls];
    JNIEnv *env = Env();
    if (!c || !env)
        return nullptr;
    TCachedId &slot = Ids_[{static_cast<int>(cls), name, signature}];
    if (!slot.LookedUp) {
        slot.LookedUp = true;
        slot.Id = isStatic ? env->GetStaticMethodID(c, name, signature) : env->GetMethodID(c, name, signature);
        // A pending NoSuchMethodError would make the next JNI call illegal.
        if (!slot.Id)
            env->ExceptionClear();
    }
    return slot.Id;
}

jmethodID TRJNI::StaticMethod(TJavaClass cls, const char *name, const char *signature)
{
    return lookup(cls, name, signature, true);
}

jmethodID TRJNI::Method(TJavaClass cls, const char *name, const char *signature)
{
    return lookup(cls, name, signature, false);
}

// The string is a local reference, so the caller must hold an open scope for as long as it uses
// it. Null means no environment or no memory.
jstring TRJNI::Str(const QString &text)
{
    JNIEnv *env = Env();
    if (!env)
        return nullptr;
    jstring s = ToJavaString(env, text);
    if (!s)
        HandleJavaException();
    return s;
}

// Separates two failures: missing is the answer when there is no environment, class or method,
// failed the answer after a Java exception. The value of a call that threw is undefined and is
// dropped.
template <class R, class Call>
R TRJNI::callStatic(TJavaClass cls, const char *name, const char *signature, TJavaArgs args, R missing, R failed,
                    Call call)
{
    TEnvScope env(*this);
    jmethodID m = env ? StaticMethod(cls, name, signature) : nullptr;
    if (!m)
        return missing;
    const std::vector<jvalue> a(args);
    const R r = call(env.get(), Classes_[cls], m, a.data());
    return HandleJavaException() ? failed : r;
}

// With missing = 7, an absent method answers 7 and a method that throws answers -1.
jint TRJNI::CallInt(TJavaClass cls, const char *name, const char *signature, jint missing, TJavaArgs args)
{
    return callStatic<jint>(cls, name, signature, args, missing, -1,
                            [](JNIEnv *e, jclass c, jmethodID m, const jvalue *a) {
                                return e->CallStaticIntMethodA(c, m, a);
                            });
}

// An exception answers false even when missing is true.
bool TRJNI::CallBool(TJavaClass cls, const char *name, const char *signature, bool missing, TJavaArgs args)
{
    return callStatic<bool>(cls, name, signature, args, missing, false,
                            [](JNIEnv *e, jclass c, jmethodID m, const jvalue *a) {
                                return e->CallStaticBooleanMethodA(c, m, a) == JNI_TRUE;
                            });
}

// Opens no scope of its own, unlike the other calls, because popping a frame would free the
// returned object. The caller must hold the scope and use the object within it. found tells an
// absent method from a null answer.
jobject TRJNI::callObject(TJavaClass cls, const char *name, const char *signature, TJavaArgs args, bool &found)
{
    JNIEnv *env = Env();
    jmethodID m = env ? StaticMethod(cls, name, signature) : nullptr;
    found = m != nullptr;
    if (!m)
        return nullptr;
    const std::vector<jvalue> a(args);
    jobject r = env->CallStaticObjectMethodA(Classes_[cls], m, a.data());
    if (HandleJavaException())
        return nullptr;
    return r;
}

QString TRJNI::CallText(TJavaClass cls, const char *name, const char *signature, TJavaArgs args)
{
    // This scope keeps the Java string alive until its characters have been copied into the
    // result.
    TEnvScope env(*this);
    if (!env)
        return {};
    bool found = false;
    jobject r = callObject(cls, name, signature, args, found);
    return FromJavaString(env.get(), static_cast<jstring>(r));
}

void TRJNI::CallVoid(TJavaClass cls, const char *name, const char *signature, TJavaArgs args)
{
    TEnvScope env(*this);
    jmethodID m = env ? StaticMethod(cls, name, signature) : nullptr;
    if (!m)
        return;
    const std::vector<jvalue> a(args);
    env->CallStaticVoidMethodA(Classes_[cls], m, a.data());
    HandleJavaException();
}

// Calls a static method of a class outside the id cache and returns the answer as text. The type
// comes from the signature, since JNI has a separate call for each return type. The text stays
// empty for void methods and after an exception. wantText requires a method that returns a String,
// because the object is cast without a check.
void TRJNI::CallStaticByName(jclass cls, const char *name, const char *signature, TJavaArgs args, bool wantText,
                             QString &result)
{
    result.clear();
    if (!cls)
        return;
    // Without a running VM the failed start has been reported already.
    TEnvScope env(*this);
    if (!env)
        return;
    jmethodID m = env->GetStaticMethodID(cls, name, signature);
    if (!m) {
        env->ExceptionClear();
        MsgDlg(TranslateText(QStringLiteral("Can't find method: ")) + QString::fromLatin1(name), mtCustom, mb::OK);
        return;
    }
    const std::vector<jvalue> a(args);
    const char *close = std::strchr(signature, ')');
    // The character after the closing parenthesis is the return type: "(I)J" gives J and a long
    // call, "()Ljava/lang/String;" gives L and an object call. A signature without a parenthesis
    // is called as void.
    const char kind = close ? close[1] : 'V';
    // The Java call is the argument of number, so it has finished before the exception check
    // inside runs. A char becomes its code, so 'A' gives "65"; a boolean gives "1" or "0".
    auto number = [&](auto value) {
        if (!HandleJavaException())
            result = QString::number(value);
    };
    switch (kind) {
    case 'B': number(static_cast<int>(env->CallStaticByteMethodA(cls, m, a.data()))); break;
    case 'C': number(static_cast<unsigned>(env->CallStaticCharMethodA(cls, m, a.data()))); break;
    case 'S': number(static_cast<int>(env->CallStaticShortMethodA(cls, m, a.data()))); break;
    case 'I': number(static_cast<int>(env->CallStaticIntMethodA(cls, m, a.data()))); break;
    case 'J': number(static_cast<qlonglong>(env->CallStaticLongMethodA(cls, m, a.data()))); break;
    case 'Z': number(env->CallStaticBooleanMethodA(cls, m, a.data()) ? 1 : 0); break;
    case 'F':
    case 'D': {
        const double v = kind == 'F' ? env->CallStaticFloatMethodA(cls, m, a.data())
                                     : env->CallStaticDoubleMethodA(cls, m, a.data());
        if (!HandleJavaException())
            result = QString::fromStdString(platform::shortestDouble(v));
        break;
    }
    case 'L':
    case '[': {
        jobject r = env->CallStaticObjectMethodA(cls, m, a.data());
        // Cleared here without a report to Java, so the HandleJavaException at the end finds
        // nothing for this case.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (wantText)
            result = FromJavaString(env.get(), static_cast<jstring>(r));
        if (r)
            env->DeleteLocalRef(r);
        break;
    }
    default: env->CallStaticVoidMethodA(cls, m, a.data()); break;
    }
    // Needed for the void call, whose case does not check for an exception itself.
    HandleJavaException();
}

// The id is stored even if a component lacks setUnitId, so the same value is not sent again on the
// next call.
void TRJNI::SyncUnitId(std::int32_t unitId)
{
    if (unitId == UnitId)
        return;
    UnitId = unitId;
    CallVoid(jcDatabase, "setUnitId", "(I)V", {JInt(unitId)});
    CallVoid(jcClimate, "setUnitId", "(I)V", {JInt(unitId)});
}

// Returns a global reference that the caller owns and must release through disposeFrame, or null
// when no frame can be made. A failing setSize is reported but does not discard the frame.
jobject TRJNI::CreateEmbeddedFrame(std::uint64_t windowHandle, int width, int height)
{
    if (!windowHandle || !javaunit::FramesAvailable())
        return nullptr;
    TEnvScope env(*this);
    if (!env)
        return nullptr;
    if (!Classes_[jcFrame]) {
        jclass local = env->FindClass(JavaClassName(jcFrame));
        if (!local) {
            env->ExceptionClear();
            return nullptr;
        }
        // Kept from the first frame on; later frames reuse it and the destructor deletes it with
        // the other classes.
        Classes_[jcFrame] = static_cast<jclass>(env->NewGlobalRef(local));
    }
    jmethodID create = Method(jcFrame, "<init>", "(J)V");
    jmethodID setSize = Method(jcFrame, "setSize", "(II)V");
    // The result is not used; the call puts the id into the cache for later repaints.
    Method(jcFrame, "repaint", "()V");
    if (!create)
        return nullptr;
    jobject local = env->NewObject(Classes_[jcFrame], create, static_cast<jlong>(windowHandle));
    if (HandleJavaException() || !local)
        return nullptr;
    jobject frame = env->NewGlobalRef(local);
    if (setSize) {
        env->CallVoidMethod(frame, setSize, static_cast<jint>(width), static_cast<jint>(height));
        HandleJavaException();
    }
    return frame;
}

// Creates the frame on first use, 1 by 1 pixel in the hidden window. After a failure ParentFrame_
// stays null, so the next call tries again.
jobject TRJNI::GetParentFrame()
{
    if (!ParentFrame_ && Running()) {
        HandleJavaException();
        ParentFrame_ = CreateEmbeddedFrame(javaunit::HiddenWindowHandle(), 1, 1);
    }
    return ParentFrame_;
}

// The instance counterpart of CallVoid: a null frame, an unloaded frame class or an unknown method
// makes it do nothing.
void TRJNI::CallFrame(jobject frame, const char *name, const char *signature, TJavaArgs args)
{
    TEnvScope env(*this);
    jmethodID m = env && frame ? Method(jcFrame, name, signature) : nullptr;
    if (!m)
        return;
    const std::vector<jvalue> a(args);
    env->CallVoidMethodA(frame, m, a.data());
    HandleJavaException();
}

namespace {

// Takes the field by reference so that it is null afterwards and a second disposal does nothing.
// Java's dispose comes first, while the global reference still holds the frame.
void disposeFrame(TRJNI &bridge, jobject &frame)
{
    if (!frame)
        return;
    bridge.CallFrame(frame, "dispose", "()V");
    if (JNIEnv *env = bridge.Env())
        env->DeleteGlobalRef(frame);
    frame = nullptr;
}

} // namespace

void TRJNI::DisposeWeatherFrame() { disposeFrame(*this, WeatherFrame_); }
void TRJNI::DisposeParentFrame() { disposeFrame(*this, ParentFrame_); }

// Returns 0 with the arrays filled, or a nonzero code when the grid cannot be reached or its error
// text cannot be fetched. Other failures raise EJavaError.
int TRJNI::GridGenerate(int minimumCount, const std::vector<double> &lengths, int elementCount, TGridArrays &arrays)
{
    TEnvScope env(*this);
    if (!env)
        return -1;
    bool found = false;
    // callObject leaves the profile in this method's frame, where it must stay valid until
    // generate has run.
    jobject profile = callObject(jcProfile, "getProfile", "(I)Lravo/grid/GridProfile;", {JInt(1)}, found);
    jmethodID generate = StaticMethod(jcGrid, "generate", "(I[DILravo/grid/GridProfile;[D[I[D[I[D)I");
    if (!profile || !generate)
        return -1;
    if (jmethodID setNmin = Method(jcProfile, "setNmin", "(I)V")) {
        env->CallVoidMethod(profile, setNmin, static_cast<jint>(minimumCount));
        HandleJavaException();
    }
    const jsize n = static_cast<jsize>(lengths.size());
    // A negative count becomes 0, since Java arrays cannot have a negative length.
    const jsize elements = std::max(elementCount, 0);
    // For 3 segments and an elementCount of 40 the arrays hold 3 lengths, then 6, 3, 6, 3 and 40
    // values for the generator to fill.
    jdoubleArray jl = env->NewDoubleArray(n);
    jdoubleArray ja = env->NewDoubleArray(2 * n);
    jintArray jb = env->NewIntArray(n);
    jdoubleArray jc = env->NewDoubleArray(2 * n);
    jintArray jd = env->NewIntArray(n);
    jdoubleArray jw = env->NewDoubleArray(elements);
    if (!jl || !ja || !jb || !jc || !jd || !jw) {
        HandleJavaException();
        return -1;
    }
    env->SetDoubleArrayRegion(jl, 0, n, lengths.data());
    jint code = env->CallStaticIntMethod(Classes_[jcGrid], generate, n, jl, elements, profile, ja, jb, jc, jd, jw);
    // An exception joins the error path below as code -1, so it too normally ends in EJavaError.
    if (HandleJavaException())
        code = -1;
    if (code != 0) {
        QString message;
        bool isNull = true;
        if (jmethodID errorMessage = StaticMethod(jcGrid, "getErrorMessage", "(I)Ljava/lang/String;")) {
            jobject s = env->CallStaticObjectMethod(Classes_[jcGrid], errorMessage, code);
            if (HandleJavaException())
                return code;
            // Distinguishes a null message, or an absent getErrorMessage, from an empty one: null
            // gets the general text, while an empty message is passed on as it is.
            isNull = s == nullptr;
            message = FromJavaString(env.get(), static_cast<jstring>(s));
        }
        throw EJavaError(isNull ? TranslateText(QStringLiteral("error in grid without message")) : message);
    }
    // Sizes the target to count with zeros first, then copies no more than the Java array holds,
    // as a region past its end would raise a Java exception.
    auto copyBack = [&](auto array, auto &target, jsize count, auto get) {
        target.assign(static_cast<std::size_t>(count), {});
        const jsize available = std::min(count, env->GetArrayLength(array));
        (env.get()->*get)(array, 0, available, target.data());
    };
    copyBack(ja, arrays.A, 2 * n, &JNIEnv::GetDoubleArrayRegion);
    copyBack(jb, arrays.B, n, &JNIEnv::GetIntArrayRegion);
    copyBack(jc, arrays.C, 2 * n, &JNIEnv::GetDoubleArrayRegion);
    copyBack(jd, arrays.D, n, &JNIEnv::GetIntArrayRegion);
    copyBack(jw, arrays.W, elements, &JNIEnv::GetDoubleArrayRegion);
    return 0;
}

} // namespace ravo
