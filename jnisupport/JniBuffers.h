// Checked access to the array arguments of JNI natives.
//
// A C pointer argument of a native arrives as a triple (object, byte offset,
// direct flag): a primitive array or a direct NIO buffer.  Before the C
// function sees a pointer, the offset and the bytes it will touch are checked
// against the array length or the buffer capacity; a violation (a negative,
// misaligned or too large offset, too few bytes) raises
// ArrayIndexOutOfBoundsException, a wrong array type or an offset given with
// a null object IllegalArgumentException, and the C function is not called.  Arrays are either pinned in a critical
// section (short C calls that neither block nor call back into Java) or
// copied in and out (everything else).
#pragma once

#include <jni.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ravo::jni {

enum class Kind { Int, Double, Byte };

long long elementSize(Kind kind);

// The bytes of n elements of kind; 0 for a count below 1.
long long byteCount(jint n, Kind kind);

// The low 32 bits of a handle or id that Java passes as a long.
int lowWord(jlong value);

// Throws a new exception of className, unless one is pending already.
void raise(JNIEnv *env, const char *className, const std::string &message);

// One array-or-buffer argument.
struct Buffer {
    Buffer(jobject o, jint off, jboolean d, Kind k, long long touched, const char *argName)
        : obj(o), offset(off), direct(d == JNI_TRUE), kind(k), bytes(touched < 0 ? 0 : touched), name(argName)
    {
    }
    jobject obj;
    jint offset;
    bool direct;
    Kind kind;
    long long bytes;           // bytes the C function reads or writes
    const char *name;
    bool terminated = false;   // a zero-terminated text that must end inside
    bool discard = false;      // released without copying changes back (JNI_ABORT)
    long long capacity = 0;    // bytes from the offset to the end
    void *base = nullptr;      // acquired array storage
    void *ptr = nullptr;       // what the C function gets
};

// Checks, acquires and releases the buffers of one native call.
class Call {
public:
    // copying: copy arrays in and out instead of pinning them in a critical
    // section.
    Call(JNIEnv *env, bool copying) : env_(env), copying_(copying) {}
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    ~Call() { release(); }

    // False with an exception raised when the buffer does not hold its bytes.
    bool check(Buffer &b);
    // Acquires the checked buffers; false with an exception raised.
    bool acquire(std::initializer_list<Buffer *> buffers);
    void release();

private:
    long long bufferElementSize(jobject obj);

    JNIEnv *env_;
    bool copying_;
    std::vector<Buffer *> held_;
};

// Runs call with the buffers checked and acquired; fallback when an exception
// was raised.
template <typename R, typename F>
R withBuffers(JNIEnv *env, bool copying, std::initializer_list<Buffer *> buffers, R fallback, F call)
{
    Call c(env, copying);
    for (Buffer *b : buffers)
        if (!c.check(*b))
            return fallback;
    if (!c.acquire(buffers))
        return fallback;
    R result = call();
    c.release();
    return result;
}

} // namespace ravo::jni

// A triple in an argument list, and the Buffer made from it.
#define TRIPLE(n) jobject n##Obj, jint n##Off, jboolean n##Direct
#define BUFFER(n, kind, bytes) ravo::jni::Buffer n(n##Obj, n##Off, n##Direct, kind, bytes, #n)
