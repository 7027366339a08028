// The bridge object: the hosted JVM, the Java classes of the components, the
// cached method ids, the embedded AWT frames and the calls into Java.  Only
// the free operations of RJNI.h use it; it runs on the GUI thread.
#pragma once

#include "JavaResults.h"
#include "RJNI.h"

#include <jni.h>

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ravo {

// The Java classes the bridge calls; jcFrame is AWT's embedded frame.
enum TJavaClass { jcClimate, jcDatabase, jcProject, jcGrid, jcProfile, jcFrame, jcCount };

// The JNI name of a class ("ravo/climate/V6" ...).
const char *JavaClassName(TJavaClass cls);

// Arguments of a call.
inline jvalue JInt(jint v) { jvalue j; j.i = v; return j; }
inline jvalue JBool(bool v) { jvalue j; j.z = v ? JNI_TRUE : JNI_FALSE; return j; }
inline jvalue JLong(jlong v) { jvalue j; j.j = v; return j; }
inline jvalue JObj(jobject v) { jvalue j; j.l = v; return j; }

// Text both ways as UTF-16; a null string reads as empty text.
QString FromJavaString(JNIEnv *env, jstring s);
jstring ToJavaString(JNIEnv *env, const QString &text);

using TJavaArgs = std::initializer_list<jvalue>;

class TRJNI {
public:
    explicit TRJNI(std::int32_t unitId);
    ~TRJNI();
    TRJNI(const TRJNI &) = delete;
    TRJNI &operator=(const TRJNI &) = delete;

    // True while a VM runs.
    bool Running() const { return Vm_ != nullptr; }
    JNIEnv *Env() const;

    // One bridge operation: AcquireEnv on entry, ReleaseEnv on exit.  All
    // local references made inside are released together at the end.
    class TEnvScope {
    public:
        explicit TEnvScope(TRJNI &bridge) : bridge_(bridge), env_(bridge.AcquireEnv()) {}
        ~TEnvScope()
        {
            if (env_)
                bridge_.ReleaseEnv();
        }
        TEnvScope(const TEnvScope &) = delete;
        TEnvScope &operator=(const TEnvScope &) = delete;
        JNIEnv *get() const { return env_; }
        JNIEnv *operator->() const { return env_; }
        explicit operator bool() const { return env_ != nullptr; }

    private:
        TRJNI &bridge_;
        JNIEnv *env_;
    };
    JNIEnv *AcquireEnv();
    void ReleaseEnv();

    // Describes, clears and reports a pending Java exception (to the climate
    // class's exceptionOccurred); false when none was pending.
    bool HandleJavaException();

    // The global reference of a class, or null when it was not found.
    jclass Class(TJavaClass cls) const { return Classes_[cls]; }
    // A cached method id (looked up once; a failed lookup gives null and its
    // NoSuchMethodError is cleared).
    jmethodID StaticMethod(TJavaClass cls, const char *name, const char *signature);
    jmethodID Method(TJavaClass cls, const char *name, const char *signature);

    // Static calls.  Missing class or method: the call is skipped and the
    // `missing` value comes back; a Java exception gives -1, false, empty
    // text or null.
    jint CallInt(TJavaClass cls, const char *name, const char *signature, jint missing, TJavaArgs args = {});
    bool CallBool(TJavaClass cls, const char *name, const char *signature, bool missing, TJavaArgs args = {});
    QString CallText(TJavaClass cls, const char *name, const char *signature, TJavaArgs args = {});
    void CallVoid(TJavaClass cls, const char *name, const char *signature, TJavaArgs args = {});
    // Convenience: a string argument made inside the current operation.
    jstring Str(const QString &text);

    // A static call whose result type follows the signature.  The result
    // starts empty; with wantText a string result becomes the text, other
    // results their decimal text.  Raises nothing: a missing method is
    // reported with "Can't find method: " and the name.
    void CallStaticByName(jclass cls, const char *name, const char *signature, TJavaArgs args, bool wantText,
                          QString &result);

    // Hands a changed unit id to the database and then the climate class.
    void SyncUnitId(std::int32_t unitId);

    // Embedded frames (only where Qt draws through X11).
    jobject GetParentFrame();
    jobject CreateEmbeddedFrame(std::uint64_t windowHandle, int width, int height);
    void DisposeWeatherFrame();
    void DisposeParentFrame();
    jobject WeatherFrame() const { return WeatherFrame_; }
    void SetWeatherFrame(jobject frame) { WeatherFrame_ = frame; }
    void CallFrame(jobject frame, const char *name, const char *signature, TJavaArgs args = {});

    // The Java part of the grid generation: 0 and the filled arrays, -1 when
    // the grid classes cannot be reached, or the generator's code (raised as
    // EJavaError with its message unless that call failed itself).
    int GridGenerate(int minimumCount, const std::vector<double> &lengths, int elementCount, TGridArrays &arrays);

    QPoint WeatherTabSize;
    TWeatherTabHandler WeatherTabHandler;
    std::int32_t UnitId = 0;

private:
    void CreateJavaVM();
    void SetUpClasses();
    void InitClimateClass();
    void InitDatabaseClass();
    void InitGridLanguage();
    jmethodID lookup(TJavaClass cls, const char *name, const char *signature, bool isStatic);
    template <class R, class Call>
    R callStatic(TJavaClass cls, const char *name, const char *signature, TJavaArgs args, R missing, R failed,
                 Call call);
    jobject callObject(TJavaClass cls, const char *name, const char *signature, TJavaArgs args, bool &found);

    JavaVM *Vm_ = nullptr;
    JNIEnv *MainEnv_ = nullptr;
    jclass Classes_[jcCount] = {};
    jobject ParentFrame_ = nullptr;
    jobject WeatherFrame_ = nullptr;
    int Depth_ = 0;  // nested operations
    struct TCachedId {
        bool LookedUp = false;
        jmethodID Id = nullptr;
    };
    std::map<std::tuple<int, std::string, std::string>, TCachedId> Ids_;
};

} // namespace ravo
