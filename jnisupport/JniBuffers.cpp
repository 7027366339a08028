/*
 * Checks the arguments of a native call against the Java objects behind them, then turns arrays
 * into C pointers and gives them back. Call::check works out how many bytes lie beyond the offset
 * and leaves that in the Buffer, where acquire needs it, so check must come first. Direct buffers
 * get their pointer in check, arrays only in acquire. acquire notes what it obtained in held_, and
 * release works through that list. Failures leave a Java exception pending and return false.
 */
#include "JniBuffers.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace ravo::jni {

namespace {

const char *arrayClass(Kind kind)
{
    return kind == Kind::Int ? "[I" : kind == Kind::Double ? "[D" : "[B";
}

const char *elementName(Kind kind)
{
    return kind == Kind::Int ? "int" : kind == Kind::Double ? "double" : "byte";
}

} // namespace

long long elementSize(Kind kind)
{
    switch (kind) {
    case Kind::Int: return sizeof(jint);
    case Kind::Double: return sizeof(jdouble);
    case Kind::Byte: return 1;
    }
    // Reached only for a value outside the enumeration.
    return 1;
}

long long byteCount(jint n, Kind kind)
{
    // Widened before the multiplication: 300,000,000 doubles are 2,400,000,000 bytes, more than a
    // 32-bit int holds.
    return n > 0 ? (long long)n * elementSize(kind) : 0;
}

int lowWord(jlong value)
{
    // Going through unsigned types drops the upper half: 0x100000005 gives 5 and 0xFFFFFFFF gives
    // -1.
    return int(std::int32_t(std::uint32_t(std::uint64_t(value))));
}

void raise(JNIEnv *env, const char *className, const std::string &message)
{
    // JNI allows few calls while an exception is pending, FindClass not among them, and the first
    // failure is the one worth reporting.
    if (env->ExceptionCheck())
        return;
    jclass cls = env->FindClass(className);
    // When the class is not found, FindClass has already left an exception pending, so the caller
    // still sees a failure.
    if (cls) {
        env->ThrowNew(cls, message.c_str());
        env->DeleteLocalRef(cls);
    }
}

// Bytes per element of an NIO buffer, found by trying the buffer classes in turn. The result -1
// means either an unknown class or a pending exception, which the caller tells apart with
// ExceptionCheck.
long long Call::bufferElementSize(jobject obj)
{
    static const std::pair<const char *, long long> kBuffers[] = {
        {"java/nio/ByteBuffer", 1}, {"java/nio/IntBuffer", 4},   {"java/nio/DoubleBuffer", 8},
        {"java/nio/FloatBuffer", 4}, {"java/nio/LongBuffer", 8}, {"java/nio/ShortBuffer", 2},
        {"java/nio/CharBuffer", 2}};
    for (auto [name, size] : kBuffers) {
        jclass cls = env_->FindClass(name);
        if (!cls || env_->ExceptionCheck())
            return -1;
        const bool match = env_->IsInstanceOf(obj, cls);
        env_->DeleteLocalRef(cls);
        if (match)
            return size;
    }
    return -1;
}

bool Call::check(Buffer &b)
{
    const std::string what = std::string("argument \"") + b.name + "\"";
    if (!b.obj) {
        // Null is passed on as a null pointer. An offset would turn it into an invalid address
        // that is no longer null.
        if (b.offset != 0) {
            raise(env_, "java/lang/IllegalArgumentException", what + ": a null object needs a byte offset of 0");
            return false;
        }
        b.ptr = nullptr;
        return true;
    }
    if (b.offset < 0) {
        raise(env_, "java/lang/ArrayIndexOutOfBoundsException", what + ": negative byte offset");
        return false;
    }
    const long long align = elementSize(b.kind);
    long long total = 0;
    if (b.direct) {
        void *address = env_->GetDirectBufferAddress(b.obj);
        const jlong elements = env_->GetDirectBufferCapacity(b.obj);
        if (env_->ExceptionCheck())
            return false;
        // The address is null when the object is no direct buffer, and then the class lookup is
        // skipped.
        const long long size = address ? bufferElementSize(b.obj) : -1;
        if (env_->ExceptionCheck())
            return false;
        if (!address || elements < 0 || size < 0) {
            raise(env_, "java/lang/IllegalArgumentException", what + ": not a direct buffer");
            return false;
        }
        // The capacity counts elements, not bytes: an IntBuffer of 10 has 40. The size comes from
        // the buffer's class rather than b.kind, so a ByteBuffer may carry ints.
        total = elements * size;
        b.ptr = static_cast<char *>(address) + b.offset;
        // The address itself is tested, because a direct buffer may start anywhere in memory. For
        // arrays the offset alone is tested.
        if (std::uintptr_t(b.ptr) % std::uintptr_t(align) != 0) {
            raise(env_, "java/lang/ArrayIndexOutOfBoundsException", what + ": misaligned byte offset");
            return false;
        }
    } else {
        jclass cls = env_->FindClass(arrayClass(b.kind));
        if (!cls || env_->ExceptionCheck())
            return false;
        const bool match = env_->IsInstanceOf(b.obj, cls);
        env_->DeleteLocalRef(cls);
        if (!match) {
            raise(env_, "java/lang/IllegalArgumentException",
                  what + ": expected an array of " + elementName(b.kind));
            return false;
        }
        total = (long long)env_->GetArrayLength(static_cast<jarray>(b.obj)) * align;
        if (b.offset % align != 0) {
            raise(env_, "java/lang/ArrayIndexOutOfBoundsException", what + ": misaligned byte offset");
            return false;
        }
    }
    // Comparing with the rest avoids adding offset and length. With 10 ints, total is 40; offset 8
    // leaves 32 bytes, so a request for 36 is refused.
    if (b.offset > total || b.bytes > total - b.offset) {
        raise(env_, "java/lang/ArrayIndexOutOfBoundsException",
              what + ": " + std::to_string(b.bytes) + " bytes from offset " + std::to_string(b.offset) +
                  " exceed the " + std::to_string(total) + " bytes there");
        return false;
    }
    b.capacity = total - b.offset;
    // Only a direct buffer can be searched already; an array has no pointer before acquire, which
    // makes the same test there.
    if (b.terminated && b.direct && !std::memchr(b.ptr, 0, std::size_t(b.capacity))) {
        raise(env_, "java/lang/ArrayIndexOutOfBoundsException", what + ": the text has no terminating zero");
        return false;
    }
    return true;
}

bool Call::acquire(std::initializer_list<Buffer *> buffers)
{
    // An array passed in several triples is acquired once: a JVM may hand
    // out a separate copy per acquisition, and the copies would overwrite
    // each other on release. Found before any critical section begins.
    std::vector<Buffer *> list(buffers);
    std::vector<Buffer *> sharedWith(list.size(), nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->obj || list[i]->direct)
            continue;
        for (std::size_t j = 0; j < i; ++j)
            if (list[j]->obj && !list[j]->direct && env_->IsSameObject(list[i]->obj, list[j]->obj)) {
                // Refers to the first triple with this array, also for a third or fourth one. That
                // owner has a lower index, so its base is set before the second loop needs it.
                sharedWith[i] = sharedWith[j] ? sharedWith[j] : list[j];
                // Changes through any of the triples are copied back.
                sharedWith[i]->discard = sharedWith[i]->discard && list[i]->discard;
                break;
            }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Buffer *b = list[i];
        if (!b->obj || b->direct)
            continue;
        // Only the owner enters held_, so the array is released once.
        if (Buffer *owner = sharedWith[i]) {
            b->base = owner->base;
            b->ptr = static_cast<char *>(b->base) + b->offset;
            continue;
        }
        jarray array = static_cast<jarray>(b->obj);
        if (copying_) {
            switch (b->kind) {
            case Kind::Int: b->base = env_->GetIntArrayElements(static_cast<jintArray>(array), nullptr); break;
            case Kind::Double: b->base = env_->GetDoubleArrayElements(static_cast<jdoubleArray>(array), nullptr); break;
            case Kind::Byte: b->base = env_->GetByteArrayElements(static_cast<jbyteArray>(array), nullptr); break;
            }
        } else {
            b->base = env_->GetPrimitiveArrayCritical(array, nullptr);
        }
        // release must come before raise, since raising makes JNI calls that are forbidden inside
        // a critical section.
        if (!b->base) {
            release();
            raise(env_, "java/lang/OutOfMemoryError", std::string("cannot access argument \"") + b->name + "\"");
            return false;
        }
        held_.push_back(b);
        b->ptr = static_cast<char *>(b->base) + b->offset;
        if (b->terminated && !std::memchr(b->ptr, 0, std::size_t(b->capacity))) {
            release();
            raise(env_, "java/lang/ArrayIndexOutOfBoundsException",
                  std::string("argument \"") + b->name + "\": the text has no terminating zero");
            return false;
        }
    }
    return true;
}

void Call::release()
{
    for (Buffer *b : held_) {
        jarray array = static_cast<jarray>(b->obj);
        // Mode 0 copies changes back and frees the storage; JNI_ABORT frees it without copying.
        const jint mode = b->discard ? JNI_ABORT : 0;
        if (copying_) {
            switch (b->kind) {
            case Kind::Int:
                env_->ReleaseIntArrayElements(static_cast<jintArray>(array), static_cast<jint *>(b->base), mode);
                break;
            case Kind::Double:
                env_->ReleaseDoubleArrayElements(static_cast<jdoubleArray>(array), static_cast<jdouble *>(b->base),
                                                 mode);
                break;
            case Kind::Byte:
                env_->ReleaseByteArrayElements(static_cast<jbyteArray>(array), static_cast<jbyte *>(b->base), mode);
                break;
            }
        } else {
            env_->ReleasePrimitiveArrayCritical(array, b->base, mode);
        }
    }
    // Emptying the list makes a second release do nothing, as when the destructor follows an
    // explicit call.
    held_.clear();
}

} // namespace ravo::jni
