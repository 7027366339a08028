/*
 * Calls static Java methods through plain JNI on the bridge's own environment, so a test must have
 * started the JVM through the bridge first. Argument strings come from StubString, which notes
 * their local references in a shared list; the next StubCall uses them and then releases the whole
 * list. A missing method or a Java exception becomes a test failure and is cleared, so that it
 * does not stay pending for later JNI calls.
 */
#include "StubAccess.h"

#include "JavaUnit.h"
#include "TRJNI.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravotest {

namespace {

JNIEnv *env()
{
    ravo::TRJNI *bridge = ravo::javaunit::ExistingBridge();
    JNIEnv *e = bridge ? bridge->Env() : nullptr;
    // ADD_FAILURE does not stop the test, so callers still have to handle the null.
    if (!e)
        ADD_FAILURE() << "no running JVM";
    return e;
}

// Strings made for arguments, released after the call.
std::vector<jobject> &pending()
{
    static std::vector<jobject> refs;
    return refs;
}

} // namespace

jstring StubString(const QString &text)
{
    JNIEnv *e = env();
    if (!e)
        return nullptr;
    jstring s = ravo::ToJavaString(e, text);
    pending().push_back(s);
    return s;
}

QString StubCall(const char *className, const char *method, const char *signature, std::initializer_list<jvalue> args)
{
    JNIEnv *e = env();
    if (!e)
        return {};
    QString result;
    jclass cls = e->FindClass(className);
    jmethodID m = cls ? e->GetStaticMethodID(cls, method, signature) : nullptr;
    if (!m) {
        // A failed lookup leaves its Java error pending, and few JNI functions may be called
        // before that is cleared.
        e->ExceptionClear();
        ADD_FAILURE() << "no method " << className << "." << method << signature;
    } else {
        const std::vector<jvalue> a(args);
        // The ")" ties the match to the result type: "(Ljava/lang/String;)I" takes a string but
        // counts as int. Signatures matching none of the three endings are called as void and
        // leave the result empty.
        const bool text = std::string(signature).ends_with(")Ljava/lang/String;");
        if (text) {
            auto s = static_cast<jstring>(e->CallStaticObjectMethodA(cls, m, a.data()));
            if (!e->ExceptionCheck())
                result = ravo::FromJavaString(e, s);
            if (s)
                e->DeleteLocalRef(s);
        } else if (std::string(signature).ends_with(")Z")) {
            result = e->CallStaticBooleanMethodA(cls, m, a.data()) ? QStringLiteral("true") : QStringLiteral("false");
        } else if (std::string(signature).ends_with(")I")) {
            result = QString::number(e->CallStaticIntMethodA(cls, m, a.data()));
        } else {
            e->CallStaticVoidMethodA(cls, m, a.data());
        }
        if (e->ExceptionCheck()) {
            e->ExceptionDescribe();
            e->ExceptionClear();
            ADD_FAILURE() << "Java exception in " << className << "." << method;
        }
    }
    if (cls)
        e->DeleteLocalRef(cls);
    for (jobject r : pending())
        e->DeleteLocalRef(r);
    // Without this the next call would delete the same references again. It also means that a
    // StubString serves one StubCall only.
    pending().clear();
    return result;
}

int StubCount(const char *name)
{
    const jvalue key = ravo::JObj(StubString(QString::fromUtf8(name)));
    // After a failed call the text is empty and toInt gives 0, so only the recorded failure tells
    // it from a true count of 0.
    return StubCall("ravo/stub/Log", "count", "(Ljava/lang/String;)I", {key}).toInt();
}

QString StubLast(const char *name)
{
    return StubCall("ravo/stub/Log", "last", "(Ljava/lang/String;)Ljava/lang/String;",
                    {ravo::JObj(StubString(QString::fromUtf8(name)))});
}

QString StubOrder() { return StubCall("ravo/stub/Log", "order", "()Ljava/lang/String;"); }

void StubClear() { StubCall("ravo/stub/Log", "clear", "()V"); }

void StubSet(const char *key, const QString &value)
{
    // The test is isNull, not isEmpty: QString() passes a Java null, while QString("") reaches
    // Java as an empty string.
    jstring v = value.isNull() ? nullptr : StubString(value);
    StubCall("ravo/stub/Log", "set", "(Ljava/lang/String;Ljava/lang/String;)V",
             {ravo::JObj(StubString(QString::fromUtf8(key))), ravo::JObj(v)});
}

QString StubProperty(const char *key)
{
    return StubCall("ravo/stub/Log", "property", "(Ljava/lang/String;)Ljava/lang/String;",
                    {ravo::JObj(StubString(QString::fromUtf8(key)))});
}

} // namespace ravotest
