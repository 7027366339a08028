// The native methods of the Java class ravo.ext.libRavoClimate. Each native
// forwards to one C function of the library. A C pointer argument arrives as
// a triple (object, byte offset, direct flag): a primitive array or a direct
// NIO buffer. Offsets and the bytes each native touches are checked against
// the array or buffer before the C function is called; strings and buffer
// addresses are resolved before any critical array section is entered, and
// natives whose C function reads files copy their arrays instead.
#define RAVOCLIMATE_BUILDING 1
#include "ravoclimate.h"

#include <jni.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

namespace {

enum class Kind { Int, Double, Byte };

constexpr int kParamInfoSize = 36;     // numbers written by getParamInfo
constexpr int kOrientedOutputs = 12;

long long elementSize(Kind kind)
{
    switch (kind) {
    case Kind::Int: return sizeof(jint);
    case Kind::Double: return sizeof(jdouble);
    case Kind::Byte: return 1;
    }
    return 1;
}

void raise(JNIEnv *env, const char *className, const std::string &message)
{
    if (env->ExceptionCheck())
        return;
    jclass cls = env->FindClass(className);
    if (cls)
        env->ThrowNew(cls, message.c_str());
}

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
    long long capacity = 0;    // bytes from the offset to the end
    void *base = nullptr;      // acquired array storage
    void *ptr = nullptr;       // what the C function gets
};

// Checks, acquires and releases the buffers of one native call.
class Call {
public:
    Call(JNIEnv *env, bool copying) : env_(env), copying_(copying) {}
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;
    ~Call() { release(); }

    bool check(Buffer &b);
    bool acquire(std::initializer_list<Buffer *> buffers);
    void release();

private:
    long long bufferElementSize(jobject obj);
    const char *arrayClass(Kind kind) const
    {
        return kind == Kind::Int ? "[I" : kind == Kind::Double ? "[D" : "[B";
    }

    JNIEnv *env_;
    bool copying_;
    std::vector<Buffer *> held_;
};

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
        const long long size = address ? bufferElementSize(b.obj) : -1;
        if (env_->ExceptionCheck())
            return false;
        if (!address || elements < 0 || size < 0) {
            raise(env_, "java/lang/IllegalArgumentException", what + ": not a direct buffer");
            return false;
        }
        total = elements * size;
        b.ptr = static_cast<char *>(address) + b.offset;
        if (std::uintptr_t(b.ptr) % std::uintptr_t(align) != 0) {
            raise(env_, "java/lang/IllegalArgumentException", what + ": misaligned byte offset");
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
                  what + ": expected an array of " + (b.kind == Kind::Int ? "int" : b.kind == Kind::Double ? "double" : "byte"));
            return false;
        }
        total = (long long)env_->GetArrayLength(static_cast<jarray>(b.obj)) * align;
        if (b.offset % align != 0) {
            raise(env_, "java/lang/IllegalArgumentException", what + ": misaligned byte offset");
            return false;
        }
    }
    if (b.offset > total || b.bytes > total - b.offset) {
        raise(env_, "java/lang/ArrayIndexOutOfBoundsException",
              what + ": " + std::to_string(b.bytes) + " bytes from offset " + std::to_string(b.offset) +
                  " exceed the " + std::to_string(total) + " bytes there");
        return false;
    }
    b.capacity = total - b.offset;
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
                sharedWith[i] = sharedWith[j] ? sharedWith[j] : list[j];
                break;
            }
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Buffer *b = list[i];
        if (!b->obj || b->direct)
            continue;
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
        if (copying_) {
            switch (b->kind) {
            case Kind::Int: env_->ReleaseIntArrayElements(static_cast<jintArray>(array), static_cast<jint *>(b->base), 0); break;
            case Kind::Double:
                env_->ReleaseDoubleArrayElements(static_cast<jdoubleArray>(array), static_cast<jdouble *>(b->base), 0);
                break;
            case Kind::Byte: env_->ReleaseByteArrayElements(static_cast<jbyteArray>(array), static_cast<jbyte *>(b->base), 0); break;
            }
        } else {
            env_->ReleasePrimitiveArrayCritical(array, b->base, 0);
        }
    }
    held_.clear();
}

// Runs call with the buffers checked and acquired; fallback when an exception was raised.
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

// A file name for a C function: UTF-8 text, or no pointer for a Java null.
struct FileName {
    std::string text;
    bool isNull = false;
    const char *c_str() const { return isNull ? nullptr : text.c_str(); }
};

// A Java string as a file name; false with an exception raised.
bool utf8Of(JNIEnv *env, jstring text, const char *native, FileName &name)
{
    std::string &out = name.text;
    name.isNull = text == nullptr;
    out.clear();
    if (name.isNull)
        return true;
    try {
        const jsize length = env->GetStringLength(text);
        std::vector<jchar> units(static_cast<std::size_t>(length));
        env->GetStringRegion(text, 0, length, units.data());
        if (env->ExceptionCheck())
            return false;
        for (std::size_t i = 0; i < units.size(); ++i) {
            std::uint32_t c = units[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;
            }
            if (c == 0) {
                raise(env, "java/lang/IllegalArgumentException",
                      std::string("argument \"fname\" of \"") + native + "\" contains a zero character");
                return false;
            }
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xF0 | (c >> 18));
                out += char(0x80 | ((c >> 12) & 0x3F));
                out += char(0x80 | ((c >> 6) & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return true;
    } catch (const std::bad_alloc &) {
        raise(env, "java/lang/OutOfMemoryError",
              std::string("Failed to get UTF-8 chars for argument \"fname\" in native dispatcher for \"") + native +
                  "\"");
        return false;
    }
}

// A C text as a Java string: UTF-8, with bytes that are no UTF-8 read as Latin-1.
jstring javaString(JNIEnv *env, const char *text)
{
    if (!text)
        return nullptr;
    std::vector<jchar> units;
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    const std::size_t n = std::strlen(text);
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::uint32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xC2 && c <= 0xF4) {
            const std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            bool ok = i + need <= n;
            for (std::size_t k = 1; ok && k < need; ++k)
                ok = (s[i + k] & 0xC0) == 0x80;
            if (ok) {
                cp = need == 2 ? c & 0x1F : need == 3 ? c & 0x0F : c & 0x07;
                for (std::size_t k = 1; k < need; ++k)
                    cp = (cp << 6) | (s[i + k] & 0x3F);
                const bool overlong = (need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF));
                const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
                if (overlong || surrogate)
                    cp = c;
                else
                    len = need;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(jchar(0xD800 + (cp >> 10)));
            units.push_back(jchar(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(jchar(cp));
        }
        i += len;
    }
    return env->NewString(units.data(), jsize(units.size()));
}

int idOf(jlong id)
{
    return int(std::int32_t(std::uint32_t(std::uint64_t(id))));
}

long long count(jint n, Kind kind)
{
    return n > 0 ? (long long)n * elementSize(kind) : 0;
}

} // namespace

// A triple in an argument list, and the Buffer made from it.
#define TRIPLE(n) jobject n##Obj, jint n##Off, jboolean n##Direct
#define BUFFER(n, kind, bytes) Buffer n(n##Obj, n##Off, n##Direct, kind, bytes, #n)
#define D8 (long long)sizeof(jdouble)
#define I4 (long long)sizeof(jint)
#define NATIVE(type, name) extern "C" JNIEXPORT type JNICALL Java_ravo_ext_libRavoClimate_##name

NATIVE(jint, getOrientedClimateData1__JIDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, jint mode, jdouble azimuth, jdouble inclination, jdouble rain1, jdouble rain2,
    TRIPLE(o1), TRIPLE(o2), TRIPLE(o3), TRIPLE(o4), TRIPLE(o5), TRIPLE(o6), TRIPLE(o7), TRIPLE(o8), TRIPLE(o9),
    TRIPLE(o10), TRIPLE(o11), TRIPLE(o12))
{
    BUFFER(o1, Kind::Double, D8); BUFFER(o2, Kind::Double, D8); BUFFER(o3, Kind::Double, D8);
    BUFFER(o4, Kind::Double, D8); BUFFER(o5, Kind::Double, D8); BUFFER(o6, Kind::Double, D8);
    BUFFER(o7, Kind::Double, D8); BUFFER(o8, Kind::Double, D8); BUFFER(o9, Kind::Double, D8);
    BUFFER(o10, Kind::Double, D8); BUFFER(o11, Kind::Double, D8); BUFFER(o12, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9, &o10, &o11, &o12}, 0, [&] {
        return getOrientedClimateData(idOf(id), mode, azimuth, inclination, rain1, rain2, (double *)o1.ptr,
                                      (double *)o2.ptr, (double *)o3.ptr, (double *)o4.ptr, (double *)o5.ptr,
                                      (double *)o6.ptr, (double *)o7.ptr, (double *)o8.ptr, (double *)o9.ptr,
                                      (double *)o10.ptr, (double *)o11.ptr, (double *)o12.ptr);
    });
}

NATIVE(jint, getOrientedClimateData21__JIDDDDDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, jint mode, jdouble azimuth, jdouble inclination, jdouble rain1, jdouble rain2,
    jdouble c1, jdouble c2, jdouble c3, jdouble c4, TRIPLE(o1), TRIPLE(o2), TRIPLE(o3), TRIPLE(o4), TRIPLE(o5),
    TRIPLE(o6), TRIPLE(o7), TRIPLE(o8), TRIPLE(o9), TRIPLE(o10), TRIPLE(o11), TRIPLE(o12))
{
    BUFFER(o1, Kind::Double, D8); BUFFER(o2, Kind::Double, D8); BUFFER(o3, Kind::Double, D8);
    BUFFER(o4, Kind::Double, D8); BUFFER(o5, Kind::Double, D8); BUFFER(o6, Kind::Double, D8);
    BUFFER(o7, Kind::Double, D8); BUFFER(o8, Kind::Double, D8); BUFFER(o9, Kind::Double, D8);
    BUFFER(o10, Kind::Double, D8); BUFFER(o11, Kind::Double, D8); BUFFER(o12, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9, &o10, &o11, &o12}, 0, [&] {
        return getOrientedClimateData2(idOf(id), mode, azimuth, inclination, rain1, rain2, c1, c2, c3, c4,
                                       (double *)o1.ptr, (double *)o2.ptr, (double *)o3.ptr, (double *)o4.ptr,
                                       (double *)o5.ptr, (double *)o6.ptr, (double *)o7.ptr, (double *)o8.ptr,
                                       (double *)o9.ptr, (double *)o10.ptr, (double *)o11.ptr, (double *)o12.ptr);
    });
}

NATIVE(jint, getClimateData1__JLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, TRIPLE(pressure), TRIPLE(temperature), TRIPLE(humidity))
{
    BUFFER(pressure, Kind::Double, D8);
    BUFFER(temperature, Kind::Double, D8);
    BUFFER(humidity, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&pressure, &temperature, &humidity}, 0, [&] {
        return getClimateData(idOf(id), (double *)pressure.ptr, (double *)temperature.ptr, (double *)humidity.ptr);
    });
}

NATIVE(jint, getClimateDataExt1__JIDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, jint mode, jdouble azimuth, jdouble inclination, jdouble rain1, jdouble rain2,
    jint n, TRIPLE(numbers), TRIPLE(values))
{
    BUFFER(numbers, Kind::Int, count(n, Kind::Int));
    BUFFER(values, Kind::Double, count(n, Kind::Double));
    return withBuffers<jint>(env, false, {&numbers, &values}, 0, [&] {
        return getClimateDataExt(idOf(id), mode, azimuth, inclination, rain1, rain2, n, (const int *)numbers.ptr,
                                 (double *)values.ptr);
    });
}

NATIVE(jint, getClimateDataExt21__JIDDDDDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, jint mode, jdouble azimuth, jdouble inclination, jdouble rain1, jdouble rain2,
    jdouble c1, jdouble c2, jdouble c3, jdouble c4, jint n, TRIPLE(numbers), TRIPLE(values))
{
    BUFFER(numbers, Kind::Int, count(n, Kind::Int));
    BUFFER(values, Kind::Double, count(n, Kind::Double));
    return withBuffers<jint>(env, false, {&numbers, &values}, 0, [&] {
        return getClimateDataExt2(idOf(id), mode, azimuth, inclination, rain1, rain2, c1, c2, c3, c4, n,
                                  (const int *)numbers.ptr, (double *)values.ptr);
    });
}

NATIVE(jint, nextTimeStep__DI)(JNIEnv *, jclass, jdouble hours, jint average)
{
    return nextTimeStep(hours, average);
}

NATIVE(jint, nextTimeStepS__JDI)(JNIEnv *, jclass, jlong id, jdouble hours, jint average)
{
    return nextTimeStepS(idOf(id), hours, average);
}

NATIVE(jint, getNumberOfTimeStepsS1__JLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id, TRIPLE(steps))
{
    BUFFER(steps, Kind::Int, I4);
    return withBuffers<jint>(env, false, {&steps}, 0, [&] { return getNumberOfTimeStepsS(idOf(id), (int *)steps.ptr); });
}

NATIVE(jint, startCalc__IIID)(JNIEnv *, jclass, jint year, jint month, jint day, jdouble hour)
{
    return startCalc(year, month, day, hour);
}

NATIVE(jint, startCalcS__JIIID)(JNIEnv *, jclass, jlong id, jint year, jint month, jint day, jdouble hour)
{
    return startCalcS(idOf(id), year, month, day, hour);
}

NATIVE(jstring, getFileName__J)(JNIEnv *env, jclass, jlong id)
{
    return javaString(env, getFileName(idOf(id)));
}

NATIVE(jstring, getStationName__J)(JNIEnv *env, jclass, jlong id)
{
    return javaString(env, getStationName(idOf(id)));
}

NATIVE(jint, getLongitudeLatitude1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id,
                                                                                 TRIPLE(longitude), TRIPLE(latitude))
{
    BUFFER(longitude, Kind::Double, D8);
    BUFFER(latitude, Kind::Double, D8);
    return withBuffers<jint>(env, true, {&longitude, &latitude}, 0, [&] {
        return getLongitudeLatitude(idOf(id), (double *)longitude.ptr, (double *)latitude.ptr);
    });
}

NATIVE(jint, setClimateDerivated1__Ljava_lang_Object_2IZJIILjava_lang_Object_2IZ)(JNIEnv *env, jclass, TRIPLE(id),
                                                                                  jlong parent, jint type, jint n,
                                                                                  TRIPLE(params))
{
    BUFFER(id, Kind::Int, I4);
    BUFFER(params, Kind::Double, count(n, Kind::Double));
    return withBuffers<jint>(env, false, {&id, &params}, 0, [&] {
        return setClimateDerivated((int *)id.ptr, idOf(parent), type, n, (const double *)params.ptr);
    });
}

NATIVE(void, getParamInfoDerivated1__ILjava_lang_Object_2IZLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jint type,
                                                                                  TRIPLE(n), TRIPLE(numbers))
{
    int written = 0;
    getParamInfoDerivated(type, &written, nullptr);
    BUFFER(n, Kind::Int, written > 0 ? I4 : 0);
    BUFFER(numbers, Kind::Int, count(written, Kind::Int));
    withBuffers<int>(env, false, {&n, &numbers}, 0, [&] {
        getParamInfoDerivated(type, (int *)n.ptr, (int *)numbers.ptr);
        return 0;
    });
}

NATIVE(jint, setClimateFile1__Ljava_lang_Object_2IZLjava_lang_String_2ILjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, TRIPLE(id), jstring fname, jint n, TRIPLE(params))
{
    FileName name;
    if (!utf8Of(env, fname, "setClimateFile", name))
        return 0;
    BUFFER(id, Kind::Int, I4);
    BUFFER(params, Kind::Double, count(n, Kind::Double));
    return withBuffers<jint>(env, true, {&id, &params}, 0, [&] {
        return setClimateFile((int *)id.ptr, name.c_str(), n, (const double *)params.ptr);
    });
}

NATIVE(jint, getInfoToParam1__Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, TRIPLE(fname), jint paramNumber, TRIPLE(n), TRIPLE(values))
{
    BUFFER(fname, Kind::Byte, 1);
    fname.terminated = true;
    BUFFER(n, Kind::Int, I4);
    Call call(env, true);
    if (!call.check(fname) || !call.check(n))
        return 0;
    // The C function writes as many values as the count says on entry.
    jint entry = 0;
    if (nObj && nDirect)
        std::memcpy(&entry, n.ptr, sizeof entry);
    else if (nObj)
        env->GetIntArrayRegion(static_cast<jintArray>(nObj), nOff / jint(sizeof(jint)), 1, &entry);
    if (env->ExceptionCheck())
        return 0;
    BUFFER(values, Kind::Double, count(entry, Kind::Double));
    if (!call.check(values) || !call.acquire({&fname, &n, &values}))
        return 0;
    const jint result = getInfoToParam((const char *)fname.ptr, paramNumber, (int *)n.ptr, (double *)values.ptr);
    call.release();
    return result;
}

NATIVE(void, getParamInfo1__Ljava_lang_String_2Ljava_lang_Object_2IZLjava_lang_Object_2IZ)(JNIEnv *env, jclass,
                                                                                           jstring fname, TRIPLE(n),
                                                                                           TRIPLE(numbers))
{
    FileName name;
    if (!utf8Of(env, fname, "getParamInfo", name))
        return;
    BUFFER(n, Kind::Int, I4);
    BUFFER(numbers, Kind::Int, kParamInfoSize * I4);
    withBuffers<int>(env, true, {&n, &numbers}, 0, [&] {
        getParamInfo(name.c_str(), (int *)n.ptr, (int *)numbers.ptr);
        return 0;
    });
}

NATIVE(jint, getFaultyLineNumber__J)(JNIEnv *, jclass, jlong id)
{
    return getFaultyLineNumber(idOf(id));
}

NATIVE(jstring, decodeError__I)(JNIEnv *env, jclass, jint code)
{
    return javaString(env, decodeError(code));
}

NATIVE(jint, getClimateType__Ljava_lang_String_2)(JNIEnv *env, jclass, jstring fname)
{
    FileName name;
    if (!utf8Of(env, fname, "getClimateType", name))
        return 0;
    return getClimateType(name.c_str());
}

NATIVE(jint, supports__Ljava_lang_String_2)(JNIEnv *env, jclass, jstring fname)
{
    FileName name;
    if (!utf8Of(env, fname, "supports", name))
        return 0;
    return supports(name.c_str());
}

NATIVE(jdouble, printCDate__DJ)(JNIEnv *, jclass, jdouble dateTime, jlong cTime)
{
    return printCDate(dateTime, long(cTime));
}

NATIVE(jint, setDebug__I)(JNIEnv *, jclass, jint level)
{
    return setDebug(level);
}

NATIVE(jint, RVJDToDate1__DILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jdouble dayNumber, jint flag, TRIPLE(day), TRIPLE(month), TRIPLE(year), TRIPLE(hour))
{
    BUFFER(day, Kind::Int, I4);
    BUFFER(month, Kind::Int, I4);
    BUFFER(year, Kind::Int, I4);
    BUFFER(hour, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&day, &month, &year, &hour}, 0, [&] {
        return RVJDToDate(dayNumber, flag, (int *)day.ptr, (int *)month.ptr, (int *)year.ptr, (double *)hour.ptr);
    });
}

NATIVE(jint, DateToRVJD1__IIIDILjava_lang_Object_2IZ)(JNIEnv *env, jclass, jint day, jint month, jint year,
                                                     jdouble hour, jint flag, TRIPLE(result))
{
    BUFFER(result, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&result}, 0,
                             [&] { return DateToRVJD(day, month, year, hour, flag, (double *)result.ptr); });
}

NATIVE(jdouble, getHL__DIDD)(JNIEnv *, jclass, jdouble rate, jint type, jdouble airChange, jdouble volume)
{
    return getHL(rate, type, airChange, volume);
}

NATIVE(jdouble, getMGR__IIID)(JNIEnv *, jclass, jint userDefined, jint bedrooms, jint extra, jdouble userRate)
{
    return getMGR(userDefined, bedrooms, extra, userRate);
}

NATIVE(jint, average1__Ljava_lang_Object_2IZLjava_lang_Object_2IZII)(JNIEnv *env, jclass, TRIPLE(input),
                                                                     TRIPLE(output), jint n, jint width)
{
    const long long bytes = width >= 1 && n >= width ? count(n, Kind::Double) : 0;
    BUFFER(input, Kind::Double, bytes);
    BUFFER(output, Kind::Double, bytes);
    return withBuffers<jint>(env, false, {&input, &output}, 0,
                             [&] { return average((const double *)input.ptr, (double *)output.ptr, n, width); });
}

NATIVE(jint, getSunAngles1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id,
                                                                         TRIPLE(height), TRIPLE(azimuth))
{
    BUFFER(height, Kind::Double, D8);
    BUFFER(azimuth, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&height, &azimuth}, 0,
                             [&] { return getSunAngles(idOf(id), (double *)height.ptr, (double *)azimuth.ptr); });
}

NATIVE(jint, getValueExt1__JLjava_lang_Object_2IZLjava_lang_Object_2IZI)(JNIEnv *env, jclass, jlong id,
                                                                         TRIPLE(codes), TRIPLE(values), jint n)
{
    BUFFER(codes, Kind::Int, count(n, Kind::Int));
    BUFFER(values, Kind::Double, count(n, Kind::Double));
    return withBuffers<jint>(env, false, {&codes, &values}, 0,
                             [&] { return getValueExt(idOf(id), (const int *)codes.ptr, (double *)values.ptr, n); });
}

NATIVE(jint, getValue1__JILjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id, jint code, TRIPLE(value))
{
    BUFFER(value, Kind::Double, D8);
    return withBuffers<jint>(env, false, {&value}, 0, [&] { return getValue(idOf(id), code, (double *)value.ptr); });
}

NATIVE(jint, channelAvailableExt1__JILjava_lang_Object_2IZLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id,
                                                                                 jint n, TRIPLE(channels),
                                                                                 TRIPLE(available))
{
    BUFFER(channels, Kind::Int, count(n, Kind::Int));
    BUFFER(available, Kind::Int, count(n, Kind::Int));
    return withBuffers<jint>(env, false, {&channels, &available}, 0, [&] {
        return channelAvailableExt(idOf(id), n, (const int *)channels.ptr, (int *)available.ptr);
    });
}

NATIVE(jint, channelAvailable1__JILjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id, jint channel,
                                                         TRIPLE(available))
{
    BUFFER(available, Kind::Int, I4);
    return withBuffers<jint>(env, false, {&available}, 0,
                             [&] { return channelAvailable(idOf(id), channel, (int *)available.ptr); });
}

NATIVE(jint, setManualMonth__JI)(JNIEnv *, jclass, jlong id, jint month)
{
    return setManualMonth(idOf(id), month);
}

NATIVE(jint, finalizeClimateS__J)(JNIEnv *, jclass, jlong id)
{
    return finalizeClimateS(idOf(id));
}

NATIVE(jint, finalizeClimate__)(JNIEnv *, jclass)
{
    return finalizeClimate();
}
