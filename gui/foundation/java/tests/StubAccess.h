// The tests' own way into the stand-in Java components: their call log,
// their scripted answers and the triggers of the natives.  Every call runs on
// the bridge's thread with the bridge's JVM.
#pragma once

#include <jni.h>

#include <QString>

#include <initializer_list>

namespace ravotest {

// The number of logged calls of that name ("db.showmdb" ...).
int StubCount(const char *name);
// The arguments of its last call joined by "|"; empty when never called.
QString StubLast(const char *name);
// All calls in order, joined by ",".
QString StubOrder();
void StubClear();
// A scripted answer; a null text removes it.
void StubSet(const char *key, const QString &value);
// A system property as the JVM sees it.
QString StubProperty(const char *key);
// Calls a static method that returns void, a string (the text), an int or a
// boolean ("true", "false").
QString StubCall(const char *className, const char *method, const char *signature,
                 std::initializer_list<jvalue> args = {});
// A Java string for an argument (released with the next StubCall).
jstring StubString(const QString &text);

} // namespace ravotest
