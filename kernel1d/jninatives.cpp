// The native methods of the Java class ext.Core1d.  Each native forwards to
// one C entry of the library.  A C pointer argument arrives as a triple
// (object, byte offset, direct flag): a primitive array or a direct NIO
// buffer.  Offsets and the bytes each entry touches are checked before the C
// entry is called; an array the entry needs may not be null.  The step
// native copies its arrays in and out, because the progress callback calls
// back into Java while the step holds them.
#include "libravo1dkernel.h"

#include "JniBuffers.h"

#include <jni.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

using ravo::jni::Buffer;
using ravo::jni::Kind;
using ravo::jni::withBuffers;

// Bytes that n elements of this kind occupy, the size against which an array argument is checked.
// Where the size is 0, needed accepts a null array.
long long count(jint n, Kind kind) { return ravo::jni::byteCount(n, kind); }

// True when every buffer that the entry touches has an object; else
// NullPointerException.  A null object with an offset is left to the
// checks of the buffers (IllegalArgumentException).
bool needed(JNIEnv *env, std::initializer_list<const Buffer *> buffers)
{
    // Stops at the first missing buffer in list order, so the exception names one argument.
    // Buffers of size 0 are skipped, as the entry touches nothing there.
    for (const Buffer *b : buffers)
        if (!b->obj && b->bytes > 0 && b->offset == 0) {
            ravo::jni::raise(env, "java/lang/NullPointerException",
                             std::string("argument \"") + b->name + "\" is null");
            // The exception is now pending; the natives return 0 at once, a value that Java never
            // sees.
            return false;
        }
    return true;
}

// What the progress callback of a step needs: the caller's environment, the
// callback object and the instance id.
struct Data {
    // Lives on the stack of the step native. A JNIEnv belongs to one thread and obj is a local
    // reference, so the callback has to run on the thread that called the native, before it
    // returns.
    JNIEnv *env;
    jobject obj;
    jint id;
    bool failed; // doOnProgress threw: no further call into Java
};

// Forwards a progress call to obj.doOnProgress(id, int[1]).  An exception
// that it throws asks the step to stop and stays pending for the caller.
void onProgress(void *pd, int *abort)
{
    Data *d = static_cast<Data *>(pd);
    // With an exception pending, JNI calls such as GetObjectClass are not allowed, so a repeated
    // call just asks for the stop again.
    if (d->failed) {
        *abort = 1;
        return;
    }
    JNIEnv *env = d->env;
    // Looked up from the object's own class at each call, so a class with a method
    // doOnProgress(int, int[]) will do; no interface is required.
    jclass cls = env->GetObjectClass(d->obj);
    jmethodID m = cls ? env->GetMethodID(cls, "doOnProgress", "(I[I)V") : nullptr;
    if (!m) {
        // The failed lookup left an exception pending, which has to go before further JNI calls. A
        // missing method does not stop the step: *abort keeps its value and a message goes to
        // stdout.
        env->ExceptionClear();
        std::printf("java function onProgress not bound - called from id=%d\n", d->id);
        std::fflush(stdout);
        if (cls)
            env->DeleteLocalRef(cls);
        return;
    }
    jintArray flag = env->NewIntArray(1);
    if (!flag) {
        // NewIntArray left an OutOfMemoryError pending. It is treated like an exception from the
        // callback: ask for the stop, and let Java see the error once the native returns.
        d->failed = true;
        *abort = 1;
        env->DeleteLocalRef(cls);
        return;
    }
    // The one-element array carries *abort both ways: Java finds the current value in it, and
    // whatever it leaves there becomes the new *abort.
    const jint value = *abort;
    env->SetIntArrayRegion(flag, 0, 1, &value);
    env->CallVoidMethod(d->obj, m, d->id, flag);
    // Tested before flag is read, because GetIntArrayRegion must not be called while an exception
    // is pending.
    if (env->ExceptionCheck()) {
        d->failed = true;
        *abort = 1;
    } else {
        jint answer = 0;
        env->GetIntArrayRegion(flag, 0, 1, &answer);
        *abort = answer;
    }
    // Local references would otherwise pile up until the native returns, and a step may report
    // progress more than once. DeleteLocalRef is permitted with an exception pending.
    env->DeleteLocalRef(flag);
    env->DeleteLocalRef(cls);
}

} // namespace

// Sizes of the single-value arguments, 8 and 4 bytes, as long long to match count.
#define D8 (long long)sizeof(jdouble)
#define I4 (long long)sizeof(jint)

extern "C" JNIEXPORT jint JNICALL
Java_ext_Core1d_ravoStep1__IDILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2(
    JNIEnv *env, jclass, jint id, jdouble dt, jint n, TRIPLE(te), TRIPLE(fi), TRIPLE(w), TRIPLE(it),
    TRIPLE(resfi), TRIPLE(reste), TRIPLE(flag), jobject cb)
{
    // te, fi and w hold one value per node, so n = 12 needs 96 bytes for each; the other four
    // buffers take a single value.
    BUFFER(te, Kind::Double, count(n, Kind::Double));
    BUFFER(fi, Kind::Double, count(n, Kind::Double));
    BUFFER(w, Kind::Double, count(n, Kind::Double));
    BUFFER(it, Kind::Int, I4);
    BUFFER(resfi, Kind::Double, D8);
    BUFFER(reste, Kind::Double, D8);
    BUFFER(flag, Kind::Int, I4);
    if (!needed(env, {&te, &fi, &w, &it, &resfi, &reste, &flag}))
        return 0;
    // Has to outlive the call below, since ravoStep gets its address and onProgress receives it as
    // pd.
    Data data{env, cb, id, false};
    // The argument true selects copying: onProgress makes JNI calls and runs Java code, which JNI
    // forbids while an array is held in a critical region. The natives without a callback pass
    // false.
    return withBuffers<jint>(env, true, {&te, &fi, &w, &it, &resfi, &reste, &flag}, 0, [&] {
        // With a null cb no function is passed, so data.obj is not read.
        return ravoStep(id, dt, n, (double *)te.ptr, (double *)fi.ptr, (double *)w.ptr,
                        (int *)it.ptr, (double *)resfi.ptr, (double *)reste.ptr, (int *)flag.ptr,
                        cb ? onProgress : nullptr, &data);
    });
}

// Takes plain numbers, so it forwards directly without buffers or null checks, as do the other
// scalar natives below.
extern "C" JNIEXPORT void JNICALL Java_ext_Core1d_setNumThreads__I(JNIEnv *, jclass, jint n)
{
    setNumThreads(n);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_getMaxThreads__(JNIEnv *, jclass)
{
    return getMaxThreads();
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_checkbool1__ILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint b, TRIPLE(i), TRIPLE(btrue), TRIPLE(bfalse))
{
    BUFFER(i, Kind::Int, I4);
    BUFFER(btrue, Kind::Int, I4);
    BUFFER(bfalse, Kind::Int, I4);
    // The pattern of the array natives below: give each buffer its size, check for null, then call
    // the C entry with the pointers that withBuffers provides. The pointers are used inside the
    // lambda alone, while the arrays are held.
    return needed(env, {&i, &btrue, &bfalse}) ? withBuffers<jint>(env, false, {&i, &btrue, &bfalse}, 0, [&] { return checkbool(b, (int *)i.ptr, (int *)btrue.ptr, (int *)bfalse.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoCreateContext__(JNIEnv *, jclass)
{
    return ravoCreateContext();
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoDeleteContext__I(JNIEnv *, jclass, jint id)
{
    return ravoDeleteContext(id);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetGrid1__IILjava_lang_Object_2IZDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint nim, TRIPLE(x), jdouble r0, TRIPLE(ks))
{
    BUFFER(x, Kind::Double, count(nim, Kind::Double));
    // One material fewer than coordinates, because setgrid reads them for nodes 2..nim. With nim =
    // 3, x needs 24 bytes and ks 8.
    BUFFER(ks, Kind::Int, count(nim - 1, Kind::Int));
    return needed(env, {&x, &ks}) ? withBuffers<jint>(env, false, {&x, &ks}, 0, [&] { return ravoSetGrid(id, nim, (double *)x.ptr, r0, (int *)ks.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetMaterial__IIDDDI(JNIEnv *, jclass, jint id, jint imat, jdouble rho, jdouble por, jdouble cap, jint nofi)
{
    return ravoSetMaterial(id, imat, rho, por, cap, nofi);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetMaterialFunction1__IIIIILjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jint itype, jint mode, jint n, TRIPLE(x), TRIPLE(y))
{
    BUFFER(x, Kind::Double, count(n, Kind::Double));
    BUFFER(y, Kind::Double, count(n, Kind::Double));
    return needed(env, {&x, &y}) ? withBuffers<jint>(env, false, {&x, &y}, 0, [&] { return ravoSetMaterialFunction(id, imat, itype, mode, n, (double *)x.ptr, (double *)y.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetParameter__IIIIIIIIIIII(JNIEnv *, jclass, jint id, jint lcalte, jint lcalfi, jint lcaldw, jint lhiac, jint lconv, jint lhiconv, jint lrv0, jint lrs0, jint lats, jint atn, jint atm)
{
    return ravoSetParameter(id, lcalte, lcalfi, lcaldw, lhiac, lconv, lhiconv, lrv0, lrs0, lats, atn, atm);
}

// Like ravoSetParameter with lrvt0 inserted between lrv0 and lrs0. These are jint arguments alike,
// so a shifted one would still compile.
extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetParameter1__IIIIIIIIIIIII(JNIEnv *, jclass, jint id, jint lcalte, jint lcalfi, jint lcaldw, jint lhiac, jint lconv, jint lhiconv, jint lrv0, jint lrvt0, jint lrs0, jint lats, jint atn, jint atm)
{
    return ravoSetParameter1(id, lcalte, lcalfi, lcaldw, lhiac, lconv, lhiconv, lrv0, lrvt0, lrs0, lats, atn, atm);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetParameterExt1__IIIIIIIIIIIIIILjava_lang_Object_2IZDIIIIIDIII(JNIEnv *env, jclass, jint id, jint lcalte, jint lcalfi, jint lcaldw, jint lhiac, jint lconv, jint lhiconv, jint lrv0, jint lrvt0, jint lrs0, jint lats, jint atn, jint atm, jint nurf, TRIPLE(urf), jdouble conver, jint itstop, jint itmax, jint pvt, jint resmode, jint ratc2, jdouble adjdt, jint limtone, jint diffmode, jint psizero)
{
    // setparameterext reads at most five factors, so a larger nurf asks for no more than 40 bytes.
    // nurf = 2 needs 16, and with nurf = 0 urf may be null.
    BUFFER(urf, Kind::Double, count(std::min(nurf, 5), Kind::Double));
    return needed(env, {&urf}) ? withBuffers<jint>(env, false, {&urf}, 0, [&] { return ravoSetParameterExt(id, lcalte, lcalfi, lcaldw, lhiac, lconv, lhiconv, lrv0, lrvt0, lrs0, lats, atn, atm, nurf, (double *)urf.ptr, conver, itstop, itmax, pvt, resmode, ratc2, adjdt, limtone, diffmode, psizero); }) : 0;
}

// press applies to both sides; then come the w side and the e side with the same seven values
// each. alfarad stands after rain here but directly after alfa in ravoTransBoundExt, and the
// compiler cannot catch a mix-up between two jdouble values.
extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetSurfaceCondition__IDDDDDDDIDDDDDDI(JNIEnv *, jclass, jint id, jdouble press, jdouble alfaw, jdouble sdw, jdouble rabsw, jdouble remisw, jdouble rainw, jdouble alfaradw, jint lt4w, jdouble alfae, jdouble sde, jdouble rabse, jdouble remise, jdouble raine, jdouble alfarade, jint lt4e)
{
    return ravoSetSurfaceCondition(id, press, alfaw, sdw, rabsw, remisw, rainw, alfaradw, lt4w, alfae, sde, rabse, remise, raine, alfarade, lt4e);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSetSource1__IIIIIDDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint isource, jint itype, jint imodel, jint bid, jdouble xpos, jdouble width, TRIPLE(value))
{
    // Room for three doubles is required whatever imodel is, although setsource itself reads just
    // value[0] unless imodel is 1.
    BUFFER(value, Kind::Double, 3 * D8);
    return needed(env, {&value}) ? withBuffers<jint>(env, false, {&value}, 0, [&] { return ravoSetSource(id, isource, itype, imodel, bid, xpos, width, (double *)value.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoUpdateSource1__IILjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint isource, TRIPLE(value))
{
    BUFFER(value, Kind::Double, 3 * D8);
    return needed(env, {&value}) ? withBuffers<jint>(env, false, {&value}, 0, [&] { return ravoUpdateSource(id, isource, (double *)value.ptr); }) : 0;
}

// Has no alfaradw and alfarade: transbound fills in the values already stored for the two
// surfaces.
extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoTransBound__IDDDDDDDDDDDDDDD(JNIEnv *, jclass, jint id, jdouble alfaw, jdouble sdw, jdouble tew, jdouble fiw, jdouble radsw, jdouble radlw, jdouble rainw, jdouble alfae, jdouble sde, jdouble tee, jdouble fie, jdouble radse, jdouble radle, jdouble raine, jdouble press)
{
    return ravoTransBound(id, alfaw, sdw, tew, fiw, radsw, radlw, rainw, alfae, sde, tee, fie, radse, radle, raine, press);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoTransBoundExt__IDDDDDDDDDDDDDDDDD(JNIEnv *, jclass, jint id, jdouble alfaw, jdouble alfaradw, jdouble sdw, jdouble tew, jdouble fiw, jdouble radsw, jdouble radlw, jdouble rainw, jdouble alfae, jdouble alfarade, jdouble sde, jdouble tee, jdouble fie, jdouble radse, jdouble radle, jdouble raine, jdouble press)
{
    return ravoTransBoundExt(id, alfaw, alfaradw, sdw, tew, fiw, radsw, radlw, rainw, alfae, alfarade, sde, tee, fie, radse, radle, raine, press);
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetGrid1__IILjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint nim, TRIPLE(x))
{
    BUFFER(x, Kind::Double, count(nim, Kind::Double));
    return needed(env, {&x}) ? withBuffers<jint>(env, false, {&x}, 0, [&] { return ravoGetGrid(id, nim, (double *)x.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetFlux1__IILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint n, TRIPLE(te), TRIPLE(fi), TRIPLE(flute), TRIPLE(fluh), TRIPLE(fludif), TRIPLE(flukap))
{
    BUFFER(te, Kind::Double, count(n, Kind::Double));
    BUFFER(fi, Kind::Double, count(n, Kind::Double));
    // Fluxes belong to the faces between nodes, one fewer than the nodes: n = 5 needs 40 bytes
    // each for te and fi and 32 for each flux array.
    BUFFER(flute, Kind::Double, count(n - 1, Kind::Double));
    BUFFER(fluh, Kind::Double, count(n - 1, Kind::Double));
    BUFFER(fludif, Kind::Double, count(n - 1, Kind::Double));
    BUFFER(flukap, Kind::Double, count(n - 1, Kind::Double));
    return needed(env, {&te, &fi, &flute, &fluh, &fludif, &flukap}) ? withBuffers<jint>(env, false, {&te, &fi, &flute, &fluh, &fludif, &flukap}, 0, [&] { return ravoGetFlux(id, n, (double *)te.ptr, (double *)fi.ptr, (double *)flute.ptr, (double *)fluh.ptr, (double *)fludif.ptr, (double *)flukap.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetIntermediate1__IILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint n, TRIPLE(te), TRIPLE(fi), TRIPLE(w), TRIPLE(ps), TRIPLE(dewte), jint nmat, TRIPLE(wcm), TRIPLE(twca2), TRIPLE(twca))
{
    BUFFER(te, Kind::Double, count(n, Kind::Double));
    BUFFER(fi, Kind::Double, count(n, Kind::Double));
    BUFFER(w, Kind::Double, count(n, Kind::Double));
    BUFFER(ps, Kind::Double, count(n, Kind::Double));
    BUFFER(dewte, Kind::Double, count(n, Kind::Double));
    // Sized by nmat, not by n, so with nmat = 0 it may be null; twca2 and twca take one double
    // each.
    BUFFER(wcm, Kind::Double, count(nmat, Kind::Double));
    BUFFER(twca2, Kind::Double, D8);
    BUFFER(twca, Kind::Double, D8);
    return needed(env, {&te, &fi, &w, &ps, &dewte, &wcm, &twca2, &twca}) ? withBuffers<jint>(env, false, {&te, &fi, &w, &ps, &dewte, &wcm, &twca2, &twca}, 0, [&] { return ravoGetIntermediate(id, n, (double *)te.ptr, (double *)fi.ptr, (double *)w.ptr, (double *)ps.ptr, (double *)dewte.ptr, nmat, (double *)wcm.ptr, (double *)twca2.ptr, (double *)twca.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetTransport1__IILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint n, TRIPLE(ft), TRIPLE(fd), TRIPLE(fk))
{
    // Unlike the flux arrays of ravoGetFlux1, these take the full n entries.
    BUFFER(ft, Kind::Double, count(n, Kind::Double));
    BUFFER(fd, Kind::Double, count(n, Kind::Double));
    BUFFER(fk, Kind::Double, count(n, Kind::Double));
    return needed(env, {&ft, &fd, &fk}) ? withBuffers<jint>(env, false, {&ft, &fd, &fk}, 0, [&] { return ravoGetTransport(id, n, (double *)ft.ptr, (double *)fd.ptr, (double *)fk.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetSurfaceCoeff1__ILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, TRIPLE(alfaw), TRIPLE(betaw), TRIPLE(alfae), TRIPLE(betae))
{
    // Four separate single results. Offsets count bytes, so placing one in the fourth element of a
    // double[] takes the offset 24.
    BUFFER(alfaw, Kind::Double, D8);
    BUFFER(betaw, Kind::Double, D8);
    BUFFER(alfae, Kind::Double, D8);
    BUFFER(betae, Kind::Double, D8);
    return needed(env, {&alfaw, &betaw, &alfae, &betae}) ? withBuffers<jint>(env, false, {&alfaw, &betaw, &alfae, &betae}, 0, [&] { return ravoGetSurfaceCoeff(id, (double *)alfaw.ptr, (double *)betaw.ptr, (double *)alfae.ptr, (double *)betae.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoGetSourceQuantity1__IIILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint isource, jint n, TRIPLE(te), TRIPLE(fi), TRIPLE(hs), TRIPLE(ms))
{
    BUFFER(te, Kind::Double, count(n, Kind::Double));
    BUFFER(fi, Kind::Double, count(n, Kind::Double));
    BUFFER(hs, Kind::Double, D8);
    BUFFER(ms, Kind::Double, D8);
    return needed(env, {&te, &fi, &hs, &ms}) ? withBuffers<jint>(env, false, {&te, &fi, &hs, &ms}, 0, [&] { return ravoGetSourceQuantity(id, isource, n, (double *)te.ptr, (double *)fi.ptr, (double *)hs.ptr, (double *)ms.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSoriso1__IIDLjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jdouble fi, TRIPLE(w), TRIPLE(dwdfi))
{
    // Both results come from one call, so both arrays must be present even if the caller wants
    // just one.
    BUFFER(w, Kind::Double, D8);
    BUFFER(dwdfi, Kind::Double, D8);
    return needed(env, {&w, &dwdfi}) ? withBuffers<jint>(env, false, {&w, &dwdfi}, 0, [&] { return ravoSoriso(id, imat, fi, (double *)w.ptr, (double *)dwdfi.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoSorinv1__IIDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jdouble w, TRIPLE(fi))
{
    BUFFER(fi, Kind::Double, D8);
    return needed(env, {&fi}) ? withBuffers<jint>(env, false, {&fi}, 0, [&] { return ravoSorinv(id, imat, w, (double *)fi.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoCaldw1__IIDLjava_lang_Object_2IZI(JNIEnv *env, jclass, jint id, jint imat, jdouble w, TRIPLE(dw), jint suc)
{
    BUFFER(dw, Kind::Double, D8);
    return needed(env, {&dw}) ? withBuffers<jint>(env, false, {&dw}, 0, [&] { return ravoCaldw(id, imat, w, (double *)dw.ptr, suc); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoCallam1__IIDDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jdouble w, jdouble te, TRIPLE(lam))
{
    BUFFER(lam, Kind::Double, D8);
    return needed(env, {&lam}) ? withBuffers<jint>(env, false, {&lam}, 0, [&] { return ravoCallam(id, imat, w, te, (double *)lam.ptr); }) : 0;
}

// The input is the relative humidity fi, whereas ravoCallam1 and ravoCalent1 take the water
// content w; both are plain jdouble, so a swap would go unnoticed.
extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoCalmu1__IIDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jdouble fi, TRIPLE(mu))
{
    BUFFER(mu, Kind::Double, D8);
    return needed(env, {&mu}) ? withBuffers<jint>(env, false, {&mu}, 0, [&] { return ravoCalmu(id, imat, fi, (double *)mu.ptr); }) : 0;
}

extern "C" JNIEXPORT jint JNICALL Java_ext_Core1d_ravoCalent1__IIDLjava_lang_Object_2IZ(JNIEnv *env, jclass, jint id, jint imat, jdouble w, TRIPLE(h))
{
    // The int returned is the C entry's own result; the computed value arrives in h.
    BUFFER(h, Kind::Double, D8);
    return needed(env, {&h}) ? withBuffers<jint>(env, false, {&h}, 0, [&] { return ravoCalent(id, imat, w, (double *)h.ptr); }) : 0;
}
