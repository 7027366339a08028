// The native methods of the Java class ravo.ext.libRavoClimate. Each native
// forwards to one C function of the library. A C pointer argument arrives as
// a triple (object, byte offset, direct flag): a primitive array or a direct
// NIO buffer. Offsets and the bytes each native touches are checked against
// the array or buffer before the C function is called; strings and buffer
// addresses are resolved before any critical array section is entered, and
// natives whose C function reads files copy their arrays instead.
#define RAVOCLIMATE_BUILDING 1
#include "ravoclimate.h"

#include "JniBuffers.h"
#include "JniText.h"

#include <jni.h>

#include <cstring>

namespace {

using ravo::jni::Buffer;
using ravo::jni::Call;
using ravo::jni::javaString;
using ravo::jni::Kind;
using ravo::jni::withBuffers;

constexpr int kParamInfoSize = 36;     // numbers written by getParamInfo
constexpr int kOrientedOutputs = 12;

// A file name for a C function: UTF-8 text, or no pointer for a Java null.
using FileName = ravo::jni::Utf8Text;

bool utf8Of(JNIEnv *env, jstring text, const char *native, FileName &name)
{
    return ravo::jni::utf8Of(env, text, "fname", native, name);
}

// Java keeps ids as 64-bit longs while the C functions take a 32-bit int, so ids pass through here
// on their way in.
int idOf(jlong id)
{
    return ravo::jni::lowWord(id);
}

// Size in bytes of n elements, for the room a buffer must have past its offset: 3 ints need 12, 3
// doubles 24. The result is a long long because 300000000 doubles need 2400000000 bytes, more than
// a 32-bit int holds.
long long count(jint n, Kind kind)
{
    return ravo::jni::byteCount(n, kind);
}

} // namespace

#define D8 (long long)sizeof(jdouble)
#define I4 (long long)sizeof(jint)
// Builds the exported symbol that the JVM looks up, so method name and argument types must match
// the Java declaration or the call fails to link. In the names, __ starts the argument types, J is
// a long, Z a boolean and _2 a semicolon. Methods that take triples end in 1: getClimateDataExt21
// stands for getClimateDataExt2.
#define NATIVE(type, name) extern "C" JNIEXPORT type JNICALL Java_ravo_ext_libRavoClimate_##name

// Each of the twelve outputs is one double. Buffers are matched to the C arguments by position
// alone: o1 is the short wave value, o12 the tangent of the azimuth difference. As all are double
// pointers, two swapped ones would still compile and give Java the wrong quantities.
NATIVE(jint, getOrientedClimateData1__JIDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, jlong id, jint mode, jdouble azimuth, jdouble inclination, jdouble rain1, jdouble rain2,
    TRIPLE(o1), TRIPLE(o2), TRIPLE(o3), TRIPLE(o4), TRIPLE(o5), TRIPLE(o6), TRIPLE(o7), TRIPLE(o8), TRIPLE(o9),
    TRIPLE(o10), TRIPLE(o11), TRIPLE(o12))
{
    BUFFER(o1, Kind::Double, D8); BUFFER(o2, Kind::Double, D8); BUFFER(o3, Kind::Double, D8);
    BUFFER(o4, Kind::Double, D8); BUFFER(o5, Kind::Double, D8); BUFFER(o6, Kind::Double, D8);
    BUFFER(o7, Kind::Double, D8); BUFFER(o8, Kind::Double, D8); BUFFER(o9, Kind::Double, D8);
    BUFFER(o10, Kind::Double, D8); BUFFER(o11, Kind::Double, D8); BUFFER(o12, Kind::Double, D8);
    // The false flag lets arrays be used in place, within a critical section where JNI allows no
    // other JNI call and no blocking; the lambda therefore does nothing but the C call. Pointers
    // are read inside it, since an array has a usable address only while it is held. The 0 is the
    // result when the buffers cannot be had.
    return withBuffers<jint>(env, false, {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8, &o9, &o10, &o11, &o12}, 0, [&] {
        return getOrientedClimateData(idOf(id), mode, azimuth, inclination, rain1, rain2, (double *)o1.ptr,
                                      (double *)o2.ptr, (double *)o3.ptr, (double *)o4.ptr, (double *)o5.ptr,
                                      (double *)o6.ptr, (double *)o7.ptr, (double *)o8.ptr, (double *)o9.ptr,
                                      (double *)o10.ptr, (double *)o11.ptr, (double *)o12.ptr);
    });
}

// Differs from getOrientedClimateData1 by the four coefficients c1 to c4, which stand between
// rain2 and the first output in both the Java and the C order.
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

// Both arrays are sized by n: numbers is read as n ints and values takes n doubles, so n = 5 needs
// 20 and 40 bytes from the offsets on.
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

// Plain values need no buffer, so the native is a bare call. It takes no lock, and Java callers
// must serialise it with all other calls.
NATIVE(jint, nextTimeStep__DI)(JNIEnv *, jclass, jdouble hours, jint average)
{
    return nextTimeStep(hours, average);
}

NATIVE(jint, nextTimeStepS__JDI)(JNIEnv *, jclass, jlong id, jdouble hours, jint average)
{
    return nextTimeStepS(idOf(id), hours, average);
}

// The output is a single 32-bit int, so Java passes an int array or buffer although the id beside
// it is a long.
NATIVE(jint, getNumberOfTimeStepsS1__JLjava_lang_Object_2IZ)(JNIEnv *env, jclass, jlong id, TRIPLE(steps))
{
    BUFFER(steps, Kind::Int, I4);
    return withBuffers<jint>(env, false, {&steps}, 0, [&] { return getNumberOfTimeStepsS(idOf(id), (int *)steps.ptr); });
}

NATIVE(jint, startCalc__IIID)(JNIEnv *, jclass, jint year, jint month, jint day, jdouble hour)
{
    return startCalc(year, month, day, hour);
}

// Year comes first here, while DateToRVJD1 starts with the day; all three are ints, so a mix-up
// would compile.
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
    // The true flag has arrays copied instead of held in a critical section, the way used for C
    // functions that read files.
    return withBuffers<jint>(env, true, {&longitude, &latitude}, 0, [&] {
        return getLongitudeLatitude(idOf(id), (double *)longitude.ptr, (double *)latitude.ptr);
    });
}

// Here id is an output: the C function writes the new climate's 32-bit id, so it is an int array
// or buffer, whereas parent comes in by value as a long. With n = 7, params needs 56 bytes.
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
    // A first call without a number buffer only asks how many numbers the type has, so the room
    // can be checked before anything is written to Java memory. The count starts at 0 in case the
    // call leaves it alone.
    int written = 0;
    getParamInfoDerivated(type, &written, nullptr);
    // Type 3 has six numbers: n then needs 4 bytes and numbers 24. With no numbers, both need 0
    // bytes, so empty arrays will do.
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
    // Declared outside the lambda so that the pointer from c_str() stays valid during the C call.
    // The conversion itself needs JNI calls and so comes before the buffers are taken.
    FileName name;
    if (!utf8Of(env, fname, "setClimateFile", name))
        return 0;
    BUFFER(id, Kind::Int, I4);
    BUFFER(params, Kind::Double, count(n, Kind::Double));
    // Reading a climate file can block, so the arrays are copied (true) and no critical section is
    // held meanwhile.
    return withBuffers<jint>(env, true, {&id, &params}, 0, [&] {
        return setClimateFile((int *)id.ptr, name.c_str(), n, (const double *)params.ptr);
    });
}

// The room for values is known only once n has been read, so the steps of withBuffers are done by
// hand: check fname and n, read the count, check values, then acquire all three, call and release.
// The count is read before the acquire, while JNI calls are still allowed.
NATIVE(jint, getInfoToParam1__Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jclass, TRIPLE(fname), jint paramNumber, TRIPLE(n), TRIPLE(values))
{
    BUFFER(fname, Kind::Byte, 1);
    // The C function reads on to the zero byte, so one byte of room is not enough of a bound: the
    // text must end within its array or buffer.
    fname.terminated = true;
    BUFFER(n, Kind::Int, I4);
    Call call(env, true);
    if (!call.check(fname) || !call.check(n))
        return 0;
    // The C function writes as many values as the count says on entry.
    jint entry = 0;
    // A direct buffer is read through its address, with memcpy because the address need not be
    // aligned for an int. For an array the byte offset becomes an index: 8 gives element 2. With a
    // null n, entry stays 0 and values needs no room.
    if (nObj && nDirect)
        std::memcpy(&entry, n.ptr, sizeof entry);
    else if (nObj)
        env->GetIntArrayRegion(static_cast<jintArray>(nObj), nOff / jint(sizeof(jint)), 1, &entry);
    // GetIntArrayRegion reports a bad range by a pending Java exception, after which the native
    // must not go on with ordinary JNI calls.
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
    // The full 36 ints, 144 bytes, are demanded even for short lists, such as the eight numbers of
    // an EPW file with ground depths, as getParamInfo fills the whole array.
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
    // printCDate takes its second argument through an ellipsis, where nothing is converted to the
    // type the callee expects; the cast therefore fixes the type as long.
    return printCDate(dateTime, long(cTime));
}

NATIVE(jint, setDebug__I)(JNIEnv *, jclass, jint level)
{
    return setDebug(level);
}

// Three int outputs and one double: hour can carry a fraction, so it needs 8 bytes where the
// others need 4.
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
    // Room is asked for only when width is at least 1 and n at least width: n = 24 with width 3
    // needs 192 bytes in both arrays, n = 2 with width 3 none. The condition has to stay in step
    // with the cases in which average() touches its arrays, or memory would be used unchecked.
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

// Here n comes last, but in channelAvailableExt1 it stands before the arrays. It sizes both: n
// codes of 4 bytes and n values of 8.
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
    // The availability flags are ints, not Java booleans, so both arrays need the same 4 bytes per
    // channel.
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

// Nothing follows the __ in the symbol because the Java method has no arguments.
NATIVE(jint, finalizeClimate__)(JNIEnv *, jclass)
{
    return finalizeClimate();
}
