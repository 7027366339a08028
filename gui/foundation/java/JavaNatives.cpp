// The native methods that the program registers on the component classes,
// and what they do in the program.  A native entered on a Java thread other
// than the GUI thread acts on the GUI through a queued call (then
// processMessages does nothing); answers are taken where the call arrives.
#include "IJavaHost.h"
#include "JavaUnit.h"
#include "RJNI.h"
#include "TDBResultTimer.h"

#include <iterator>

namespace ravo::javaunit {

namespace {

void JNICALL processMessages(JNIEnv *, jobject)
{
    if (OnGuiThread())
        ProcessMessages();
}

// Stored on the calling thread without queueing. The flag is atomic, so a WeatherXML call that
// follows on the GUI thread already sees the change.
void JNICALL setModified(JNIEnv *, jobject) { SetWeatherModifiedFlag(true); }

void JNICALL displayTopic(JNIEnv *, jobject, jint topic)
{
    RunOnGuiThread([topic] { Host().ShowHelpTopic(topic); });
}

void JNICALL block(JNIEnv *, jobject, jboolean on)
{
    RunOnGuiThread([on] { Block(on == JNI_TRUE); });
}

void JNICALL setResult(JNIEnv *env, jobject, jstring text)
{
    // The capture is evaluated here, on the calling thread, because env belongs to that thread and
    // the text reference ends when the native returns. The queued call then carries a QString of
    // its own.
    RunOnGuiThread([result = FromJavaString(env, text)] { ravo::ResultTimer().SetResult(result); });
}

// Not queued, since Java waits for the number; MonitorNumber picks a source that suits the calling
// thread.
jint JNICALL getMonitorNum(JNIEnv *, jobject) { return MonitorNumber(); }

void JNICALL setFocusToWeatherTab(JNIEnv *, jobject, jint tab)
{
    RunOnGuiThread([tab] { Host().FocusWeatherTab(tab); });
}

jstring JNICALL getCurrentDir(JNIEnv *env, jobject) { return ToJavaString(env, Host().GetCurrentDirectory()); }

void JNICALL setWeatherTabConstraints(JNIEnv *, jobject, jint width, jint height)
{
    // The bridge is looked up when the call runs, not when it is queued, because FreeBridge may
    // come in between. The size is stored before the handler runs, so a handler that asks
    // GetWeatherTabConstraints gets the new one.
    RunOnGuiThread([width, height] {
        Host().WeatherTabConstraintsChanged(width, height);
        if (TRJNI *b = ExistingBridge()) {
            b->WeatherTabSize = QPoint(width, height);
            if (b->WeatherTabHandler)
                b->WeatherTabHandler(b, width, height);
        }
    });
}

void JNICALL setHelpId(JNIEnv *, jobject, jint helpId)
{
    RunOnGuiThread([helpId] { SetHelpId(helpId); });
}

jstring JNICALL getVersion(JNIEnv *env, jobject) { return ToJavaString(env, Host().GetProgramVersion()); }

// The macro turns the function's own name into the Java method name, so renaming one of these
// functions breaks its link to Java. The signature must match the Java declaration exactly.
#define RAVO_NATIVE(name, signature) \
    JNINativeMethod { const_cast<char *>(#name), const_cast<char *>(signature), reinterpret_cast<void *>(&name) }

const JNINativeMethod kClimateFirst[] = {
    RAVO_NATIVE(setModified, "()V"),
    RAVO_NATIVE(displayTopic, "(I)V"),
    RAVO_NATIVE(block, "(Z)V"),
};
const JNINativeMethod kClimateSecond[] = {
    RAVO_NATIVE(getMonitorNum, "()I"),
    RAVO_NATIVE(setFocusToWeatherTab, "(I)V"),
    RAVO_NATIVE(getCurrentDir, "()Ljava/lang/String;"),
    RAVO_NATIVE(setWeatherTabConstraints, "(II)V"),
    RAVO_NATIVE(setHelpId, "(I)V"),
    RAVO_NATIVE(getVersion, "()Ljava/lang/String;"),
};
const JNINativeMethod kProcessMessages[] = {
    RAVO_NATIVE(processMessages, "()V"),
};
const JNINativeMethod kDatabaseSecond[] = {
    RAVO_NATIVE(displayTopic, "(I)V"),
    RAVO_NATIVE(block, "(Z)V"),
    RAVO_NATIVE(setResult, "(Ljava/lang/String;)V"),
    RAVO_NATIVE(getMonitorNum, "()I"),
};
const JNINativeMethod kDatabaseThird[] = {
    RAVO_NATIVE(setHelpId, "(I)V"),
};

#undef RAVO_NATIVE

// N is deduced from the table, so the count passed to JNI follows when entries are added or
// removed.
template <std::size_t N> void registerGroup(JNIEnv *env, jclass cls, const JNINativeMethod (&group)[N])
{
    // A failed registration leaves a Java exception pending. It has to be cleared before the next
    // group is registered, as most JNI calls are not allowed while one is pending.
    if (env->RegisterNatives(cls, group, static_cast<jint>(N)) != 0)
        env->ExceptionClear();  // a group the class does not declare
}

} // namespace

void RegisterNatives(JNIEnv *env, jclass cls, TJavaClass which)
{
    switch (which) {
    case jcClimate:
        registerGroup(env, cls, kClimateFirst);
        registerGroup(env, cls, kClimateSecond);
        break;
    case jcDatabase:
        registerGroup(env, cls, kProcessMessages);
        registerGroup(env, cls, kDatabaseSecond);
        registerGroup(env, cls, kDatabaseThird);
        break;
    case jcProject: registerGroup(env, cls, kProcessMessages); break;
    default: break;
    }
}

} // namespace ravo::javaunit
