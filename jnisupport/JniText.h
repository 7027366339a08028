// Texts between Java and the C functions of the JNI libraries: Java strings
// to UTF-8 (surrogate pairs joined, so that characters beyond the basic
// plane reach C as real UTF-8 rather than as the JVM's modified form) and
// C texts back to Java strings.
#pragma once

#include <jni.h>

#include <string>

namespace ravo::jni {

// A Java string as a C text: UTF-8, or no pointer for a Java null.
struct Utf8Text {
    std::string text;
    bool isNull = false;
    const char *c_str() const { return isNull ? nullptr : text.c_str(); }
};

// Converts text; false with an exception raised: IllegalArgumentException
// when it contains a zero character, OutOfMemoryError "Failed to get UTF-8
// chars for argument "<argument>" in native dispatcher for "<native>"" when
// memory runs out.
bool utf8Of(JNIEnv *env, jstring text, const char *argument, const char *native, Utf8Text &out);

// A C text as a Java string: UTF-8, with bytes that are no UTF-8 read as
// Latin-1; null for no text (or with an exception pending when memory runs
// out).
jstring javaString(JNIEnv *env, const char *text);

} // namespace ravo::jni
