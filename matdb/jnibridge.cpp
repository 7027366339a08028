/*
 * Turns calls of the C callback protocol into calls of a Java method. A wrapper such as
 * onMaterial_CB hands callJava a lambda that packs its arguments into jvalues; callJava finds the
 * thread's JNIEnv, opens a local frame, runs the lambda, makes the call and deals with an
 * exception. The packed order and types must match the signature given to createEnv, because JNI
 * reads the jvalues by that signature alone. A context can be shared by the native that made it
 * and a polling attachment, so its life is counted from createEnv to the last releaseContext.
 */
#include "jnibridge.h"

#include "JniText.h"
#include "records.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ravodb {

namespace {

constexpr jint kJniVersion = 0x10008;  // JNI 1.8

// A thread that the bridge attached to the Java VM (the poll thread) is
// detached when it ends.
struct AttachedThread {
    JavaVM *vm = nullptr;
    ~AttachedThread()
    {
        if (vm)
            vm->DetachCurrentThread();
    }
};
// getEnv sets vm when it attaches a thread, so a null vm also marks a thread that came from Java.
// Being thread local, the destructor runs on the very thread that must be detached.
thread_local AttachedThread attachedThread;

// After a Java call: an exception is described and cleared; on a thread
// that came from Java it is replaced by "exception occurred", which is
// pending when control returns to Java.  False when there was one.
bool afterJavaCall(JNIEnv *env)
{
    if (!env->ExceptionCheck())
        return true;
    env->ExceptionDescribe();
    // Cleared before FindClass, which may not be called while an exception is pending.
    env->ExceptionClear();
    // An attached thread has no Java caller to receive an exception; one left pending there would
    // make callJava refuse the later calls on that thread.
    if (!attachedThread.vm) {
        if (jclass exception = env->FindClass("java/lang/Exception")) {
            env->ThrowNew(exception, "exception occurred");
            env->DeleteLocalRef(exception);
        }
    }
    return false;
}

jstring text(JNIEnv *env, const char *value)
{
    return ravo::jni::javaString(env, value);
}

// A null pointer or a count of zero or less gives an empty array, not null: count -1 makes n 0.
// When the allocation fails the result is null with an exception pending, and callJava then skips
// the Java call.
jintArray ints(JNIEnv *env, int32_t count, const int32_t *values)
{
    const jsize n = values && count > 0 ? count : 0;
    jintArray array = env->NewIntArray(n);
    if (array && n)
        env->SetIntArrayRegion(array, 0, n, reinterpret_cast<const jint *>(values));
    return array;
}

jdoubleArray doubles(JNIEnv *env, int32_t count, const double *values)
{
    const jsize n = values && count > 0 ? count : 0;
    jdoubleArray array = env->NewDoubleArray(n);
    if (array && n)
        env->SetDoubleArrayRegion(array, 0, n, values);
    return array;
}

// jvalue is a union, so the member written must be the one the signature names at that place.
// Callers spell out the type, as in value<jint>(id), to choose it.
template <class T>
jvalue value(T v);
template <>
jvalue value(jint v)
{
    jvalue j;
    j.i = v;
    return j;
}
template <>
jvalue value(double v)
{
    jvalue j;
    j.d = v;
    return j;
}
template <>
jvalue value(int64_t v)
{
    jvalue j;
    j.j = v;
    return j;
}
template <>
jvalue value(jobject v)
{
    jvalue j;
    j.l = v;
    return j;
}
// Compares with zero instead of casting: a jboolean has 8 bits, so 256 cast directly would become
// false.
jvalue flag(int32_t v)
{
    jvalue j;
    j.z = v != 0 ? JNI_TRUE : JNI_FALSE;
    return j;
}

// Calls the context's method with the arguments that build makes, in a
// local frame of its own, so that every local reference goes with it.  No
// call is made while an exception is pending.  Returns the int result of
// an int method (fallback when no call was made or it threw).
template <class Build>
jint callJava(MdbJavaContext *context, bool returnsInt, jint fallback, Build build)
{
    if (!context)
        return fallback;
    JNIEnv *env = getEnv(context);
    // An exception left by an earlier callback stops the later ones here: once a row has thrown on
    // a Java thread, the rows after it and the closing call do not reach Java.
    if (!env || !context->method || env->ExceptionCheck())
        return fallback;
    // A full material makes 19 local references: three strings, the catalogs, the thicknesses and
    // two arrays for each of seven functions. JNI promises room for only 16 unasked, and on a
    // thread that does not return to Java they would pile up.
    if (env->PushLocalFrame(64) != JNI_OK) {
        afterJavaCall(env);
        return fallback;
    }
    jint result = fallback;
    std::vector<jvalue> args;
    build(env, args);
    // A string or array that could not be made leaves an exception pending, and a Java method may
    // not be called then.
    if (!env->ExceptionCheck()) {
        if (returnsInt)
            result = env->CallIntMethodA(context->callback, context->method, args.data());
        else
            env->CallVoidMethodA(context->callback, context->method, args.data());
    }
    // The int of a call that threw is undefined, so the fallback replaces it.
    if (!afterJavaCall(env))
        result = fallback;
    // Allowed even while the exception that afterJavaCall may have raised is pending.
    env->PopLocalFrame(nullptr);
    return result;
}

// The arguments of a material from id to the end, in the bridge order;
// the closing call gets an empty record.
void materialArgs(JNIEnv *env, std::vector<jvalue> &args, int32_t id, const MdbMat *given, int32_t flagValue,
                  bool withProduct)
{
    // Declared at function level because m refers to it until the end. The closing call so sends
    // as many arguments as a row, which the fixed signature demands.
    MatPtr empty;
    if (!given)
        empty.reset(createMat(nullptr, nullptr, nullptr));
    const MdbMat &m = given ? *given : *empty;
    args.push_back(value<jint>(id));
    args.push_back(value<jobject>(text(env, m.name)));
    args.push_back(value<jobject>(text(env, m.info)));
    args.push_back(value<jobject>(ints(env, m.catalogs ? m.catalogs->count : 0, m.catalogs ? m.catalogs->values : nullptr)));
    args.push_back(value<jint>(m.color));
    // The order table, not the layout of quantities, decides which double goes to which place.
    for (int q : kBridgeQuantityOrder)
        args.push_back(value<double>(m.quantities[q]));
    // The signature of onMaterial has these three arguments and that of onUserMaterial has not, so
    // withProduct must agree with the method the context was made for.
    if (withProduct) {
        args.push_back(flag(m.isProduct));
        args.push_back(value<jobject>(text(env, m.productInfo)));
        args.push_back(value<jint>(m.manufacturer_nr));
    }
    args.push_back(value<int64_t>(m.date));
    args.push_back(value<int64_t>(m.update));
    args.push_back(
        value<jobject>(doubles(env, m.thickness ? m.thickness->count : 0, m.thickness ? m.thickness->values : nullptr)));
    // Each function fills exactly four places, also when it is absent: then false, 0 and two empty
    // arrays go out. Leaving one out would shift the later arguments against the signature.
    for (int f : kBridgeFunctionOrder) {
        const MdbFun *fun = m.functions[f];
        const int32_t n = fun ? fun->count : 0;
        args.push_back(flag(fun ? fun->generated : 0));
        args.push_back(value<jint>(fun ? fun->generationMode : 0));
        args.push_back(value<jobject>(doubles(env, n, fun ? fun->x : nullptr)));
        args.push_back(value<jobject>(doubles(env, n, fun ? fun->y : nullptr)));
    }
    args.push_back(value<jint>(flagValue));
}

// Splits the layer records into four parallel arrays in which one index means one layer: two
// layers give four arrays of length 2.
void constructionArgs(JNIEnv *env, std::vector<jvalue> &args, int32_t id, const MdbCon *given, int32_t flagValue)
{
    ConPtr empty;
    if (!given)
        empty.reset(createCon(nullptr, nullptr, 0.0, 0, 0));
    const MdbCon &c = given ? *given : *empty;
    std::vector<int32_t> elements, positions, types;
    std::vector<double> thicknesses;
    // The null test makes a record with a layerCount but no layers yield empty arrays; n below
    // comes from the vector, not from layerCount.
    for (int32_t i = 0; c.layers && i < c.layerCount; ++i) {
        elements.push_back(c.layers[i].elementId);
        positions.push_back(c.layers[i].position);
        thicknesses.push_back(c.layers[i].thickness);
        types.push_back(c.layers[i].type);
    }
    const auto n = static_cast<int32_t>(elements.size());
    args.push_back(value<jint>(id));
    args.push_back(value<jobject>(text(env, c.name)));
    args.push_back(value<jobject>(text(env, c.info)));
    args.push_back(value<jobject>(ints(env, c.catalogs ? c.catalogs->count : 0, c.catalogs ? c.catalogs->values : nullptr)));
    args.push_back(value<double>(c.rValue));
    args.push_back(value<jobject>(ints(env, n, elements.data())));
    args.push_back(value<jobject>(ints(env, n, positions.data())));
    args.push_back(value<jobject>(doubles(env, n, thicknesses.data())));
    args.push_back(value<jobject>(ints(env, n, types.data())));
    args.push_back(value<int64_t>(c.date));
    args.push_back(value<int64_t>(c.update));
    args.push_back(value<jint>(flagValue));
}

// Correct only when the pointer was an MdbJavaContext * before it became void *, so that is what
// must be registered with the callbacks.
MdbJavaContext *contextOf(void *context)
{
    return static_cast<MdbJavaContext *>(context);
}

} // namespace

MdbJavaContext *createEnv(JNIEnv *env, jobject callback, const char *name, const char *signature)
{
    auto *context = new (std::nothrow) MdbJavaContext;
    if (!context)
        return nullptr;
    // Without a VM the context is still made, but getEnv then gives null and callJava returns its
    // fallback.
    if (env->GetJavaVM(&context->vm) != JNI_OK)
        context->vm = nullptr;
    context->env = env;
    // The local reference ends with the native and is valid on its own thread only; callbacks on
    // another thread need a global one.
    context->callback = callback ? env->NewGlobalRef(callback) : nullptr;
    if (!context->callback) {
        delete context;
        return nullptr;
    }
    // The object's own class is asked, so an implementing class is found too. The method id stays
    // valid while that class is loaded, which the global reference ensures.
    jclass cls = env->GetObjectClass(callback);
    context->method = cls ? env->GetMethodID(cls, name, signature) : nullptr;
    if (cls)
        env->DeleteLocalRef(cls);
    if (!context->method) {
        // The lookup's NoSuchMethodError stays pending for the Java caller.
        env->DeleteGlobalRef(context->callback);
        delete context;
        return nullptr;
    }
    context->attached = 0;
    return context;
}

// Asks the VM each time instead of using context->env, since a JNIEnv belongs to one thread and a
// callback may come on another.
JNIEnv *getEnv(MdbJavaContext *context)
{
    if (!context || !context->vm)
        return nullptr;
    JNIEnv *env = nullptr;
    if (context->vm->GetEnv(reinterpret_cast<void **>(&env), kJniVersion) == JNI_EDETACHED) {
        context->attached = 1;
        if (context->vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void **>(&env), nullptr) != JNI_OK) {
            std::printf("attach failed\n");
            std::fflush(stdout);
            return nullptr;
        }
        // From here AttachedThread detaches the thread when it ends; later callbacks on it find it
        // attached and skip this branch.
        attachedThread.vm = context->vm;
    } else {
        // Also 0 for a thread that an earlier lookup attached, so deleteEnv does not detach it
        // while it is still in use.
        context->attached = 0;
    }
    return env;
}

void deleteEnv(MdbJavaContext *context)
{
    if (!context)
        return;
    if (context->vm && context->callback) {
        // This lookup also renews attached, which is tested below.
        if (JNIEnv *env = getEnv(context)) {
            env->DeleteGlobalRef(context->callback);
            // A thread attached only for this goes back as it was.
            if (context->attached) {
                context->vm->DetachCurrentThread();
                // Keeps ~AttachedThread from detaching a second time.
                attachedThread.vm = nullptr;
            }
        }
    }
    delete context;
}

void releaseContext(MdbJavaContext *context)
{
    // The atomic decrement yields the new count, so just one caller sees 0. With an attachment the
    // count goes from 1 to 2 at the period query, then to 1 and 0 as the native returns and the
    // end call comes, in either order.
    if (context && --context->references == 0)
        deleteEnv(context);
}

void onMaterial_CB(void *context, int32_t id, const MdbMat *material, int32_t flagValue)
{
    // Capturing by reference is sound because callJava runs the lambda before it returns.
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        materialArgs(env, args, id, material, flagValue, true);
    });
}

void onUserMaterial_CB(void *context, const char *alias, int32_t id, const MdbMat *material, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        // The alias is the first Java argument, so it is pushed before materialArgs appends the
        // rest.
        args.push_back(value<jobject>(text(env, alias)));
        materialArgs(env, args, id, material, flagValue, false);
    });
}

void onConstruction_CB(void *context, int32_t id, const MdbCon *construction, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        constructionArgs(env, args, id, construction, flagValue);
    });
}

void onUserConstruction_CB(void *context, const char *alias, int32_t id, const MdbCon *construction,
                           int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args.push_back(value<jobject>(text(env, alias)));
        constructionArgs(env, args, id, construction, flagValue);
    });
}

void onCatalog_CB(void *context, int32_t id, int32_t parentId, const char *name, const char *info, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id), value<jint>(parentId), value<jobject>(text(env, name)),
                value<jobject>(text(env, info)), value<jint>(flagValue)};
    });
}

void onUserCatalog_CB(void *context, const char *alias, int32_t id, int32_t parentId, const char *name,
                      int32_t flagValue)
{
    // Any other flag counts as the closing call: Java then gets the alias, 0, 0, a null name and
    // MDB_END, whatever was passed.
    const bool row = flagValue == MDB_ROW;
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jobject>(text(env, alias)), value<jint>(row ? id : 0), value<jint>(row ? parentId : 0),
                value<jobject>(row ? text(env, name) : nullptr), value<jint>(row ? MDB_ROW : MDB_END)};
    });
}

void onRainLoadAshraeFE_CB(void *context, int32_t nameId, int32_t sortid, const char *name, const char *exposure,
                           double fe, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(nameId), value<jint>(sortid), value<jobject>(text(env, name)),
                value<jobject>(text(env, exposure)), value<double>(fe), value<jint>(flagValue)};
    });
}

void onRainLoadAshraeFD_CB(void *context, int32_t id, int32_t sortid, const char *name, double fd, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id), value<jint>(sortid), value<jobject>(text(env, name)), value<double>(fd),
                value<jint>(flagValue)};
    });
}

void onRainLoadZBP_CB(void *context, int32_t id, int32_t sortid, const char *name, double r1, double r2,
                      int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id), value<jint>(sortid), value<jobject>(text(env, name)), value<double>(r1),
                value<double>(r2), value<jint>(flagValue)};
    });
}

void onSurfaceSd_CB(void *context, int32_t id, int32_t sortid, int32_t side, const char *name, double sd,
                    double perm, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id), value<jint>(sortid), value<jint>(side), value<jobject>(text(env, name)),
                value<double>(sd), value<double>(perm), value<jint>(flagValue)};
    });
}

void onReflection_CB(void *context, int32_t id, int32_t sortid, const char *name, double r, int32_t flagValue)
{
    // The context, not this function, fixes which Java method runs, so a wrapper with the same
    // argument list can serve.
    onRainLoadAshraeFD_CB(context, id, sortid, name, r, flagValue);
}

void onAbsorptionEmission_CB(void *context, int32_t id, int32_t sortid, const char *name, double a, double e,
                             int32_t flagValue)
{
    onRainLoadZBP_CB(context, id, sortid, name, a, e, flagValue);
}

void onShading_CB(void *context, int32_t id, int32_t sortid, const char *name, const char *info, double a, double e,
                  int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id),   value<jint>(sortid), value<jobject>(text(env, name)), value<jobject>(text(env, info)),
                value<double>(a), value<double>(e),    value<jint>(flagValue)};
    });
}

void onTranslatedName_CB(void *context, int32_t id, int32_t languageId, const char *name, int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jint>(id), value<jint>(languageId), value<jobject>(text(env, name)), value<jint>(flagValue)};
    });
}

void onImage_CB(void *context, int32_t id, const char *path, int32_t size, const unsigned char *bytes,
                int32_t flagValue)
{
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        // Null bytes or a size of zero or less reach Java as an empty array.
        const jsize n = bytes && size > 0 ? size : 0;
        jbyteArray array = env->NewByteArray(n);
        if (array && n)
            env->SetByteArrayRegion(array, 0, n, reinterpret_cast<const jbyte *>(bytes));
        args = {value<jint>(id), value<jobject>(text(env, path)), value<jobject>(array), value<jint>(flagValue)};
    });
}

int32_t onUpdate_CB(void *context, const char *alias, const int32_t *dataId, const int32_t *catalogId,
                    int32_t flagValue)
{
    MdbJavaContext *java = contextOf(context);
    if (!java || !java->vm)
        return 1;
    // Java is not told of the end. The context may be freed by the release, so java must not be
    // used after it.
    if (flagValue == MDB_END) {
        // The attachment ends: its reference goes.
        releaseContext(java);
        return 0;
    }
    const bool periodQuery = flagValue == MDB_ROW && !alias;
    if (periodQuery)
        ++java->references;  // the attachment holds the context until its end call
    // A change that could not be handed on is offered again at the next
    // poll.
    return callJava(java, true, 1, [&](JNIEnv *env, std::vector<jvalue> &args) {
        jobject ids[2] = {nullptr, nullptr};
        const int32_t *given[2] = {dataId, catalogId};
        jclass integer = nullptr;
        jmethodID make = nullptr;
        // Integer is a bootstrap class, so FindClass finds it on an attached native thread too.
        if (dataId || catalogId) {
            integer = env->FindClass("java/lang/Integer");
            make = integer ? env->GetMethodID(integer, "<init>", "(I)V") : nullptr;
        }
        // An id that is not given stays null, which Java can tell from 0. The loop stops at an
        // exception because NewObject may not be called then.
        for (int k = 0; k < 2 && make && !env->ExceptionCheck(); ++k)
            if (given[k])
                ids[k] = env->NewObject(integer, make, static_cast<jint>(*given[k]));
        args = {value<jobject>(text(env, alias)), value<jobject>(ids[0]), value<jobject>(ids[1]),
                value<jint>(flagValue)};
    });
}

void onVersion_CB(void *context, const char *libraryVersion, const char *sqliteText, const char *databasePath,
                  const char *userDatabasePath, const char *databaseVersion)
{
    // The only callback without a flag, so nothing in its arguments could mark a closing call.
    callJava(contextOf(context), false, 0, [&](JNIEnv *env, std::vector<jvalue> &args) {
        args = {value<jobject>(text(env, libraryVersion)), value<jobject>(text(env, sqliteText)),
                value<jobject>(text(env, databasePath)), value<jobject>(text(env, userDatabasePath)),
                value<jobject>(text(env, databaseVersion))};
    });
}

} // namespace ravodb
