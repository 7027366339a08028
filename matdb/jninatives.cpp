// The native methods of the Java class ravo.ext.MaterialDB.  Each native
// converts its Java arguments, calls one C operation of the library and
// returns its result.  The handle is the low 32 bits of a Java long.  A C
// pointer argument arrives as a triple (object, byte offset, direct flag);
// its offset and the bytes the operation touches are checked against the
// array or buffer first, and arrays are copied in and out (an operation may
// wait for a database lock, so no array is pinned meanwhile).  Natives with
// a callback wrap the Java object and method into a callback context
// (jnibridge.h).
#include "jnibridge.h"

#include "JniBuffers.h"
#include "JniText.h"
#include "ravodb.h"

#include <jni.h>

#include <cstring>

using namespace ravodb;
using ravo::jni::Buffer;
using ravo::jni::byteCount;
using ravo::jni::Call;
using ravo::jni::Kind;
using ravo::jni::Utf8Text;

namespace {

// The signatures of the Java callback methods.
const char *const kOnMaterial = "(ILjava/lang/String;Ljava/lang/String;[IIDDDDDDDDDDDDDDDZLjava/lang/String;IJJ[DZI"
                                "[D[DZI[D[DZI[D[DZI[D[DZI[D[DZI[D[DZI[D[DI)V";
// This is kOnMaterial with the alias in front and without the boolean, string and int that follow
// the doubles. It must stay in step with materialArgs called with withProduct false, because JNI
// does not compare the packed values with the signature.
const char *const kOnUserMaterial = "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;[IIDDDDDDDDDDDDDDDJJ[DZI"
                                    "[D[DZI[D[DZI[D[DZI[D[DZI[D[DZI[D[DZI[D[DI)V";
const char *const kOnConstruction = "(ILjava/lang/String;Ljava/lang/String;[ID[I[I[D[IJJI)V";
const char *const kOnUserConstruction = "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;[ID[I[I[D[IJJI)V";
const char *const kOnCatalog = "(IILjava/lang/String;Ljava/lang/String;I)V";
// Unlike kOnCatalog this starts with the alias and has no info string, which is what
// onUserCatalog_CB packs.
const char *const kOnUserCatalog = "(Ljava/lang/String;IILjava/lang/String;I)V";
const char *const kOnRainLoadAshraeFE = "(IILjava/lang/String;Ljava/lang/String;DI)V";
// The same text as kOnReflection, and onReflection_CB relies on that when it forwards to
// onRainLoadAshraeFD_CB. If one of the two signatures changes, that wrapper needs a body of its
// own.
const char *const kOnRainLoadAshraeFD = "(IILjava/lang/String;DI)V";
// Shared in the same way with kOnAbsorptionEmission, whose wrapper forwards to onRainLoadZBP_CB.
const char *const kOnRainLoadZBP = "(IILjava/lang/String;DDI)V";
const char *const kOnSurfaceSd = "(IIILjava/lang/String;DDI)V";
const char *const kOnReflection = "(IILjava/lang/String;DI)V";
const char *const kOnAbsorptionEmission = "(IILjava/lang/String;DDI)V";
const char *const kOnShading = "(IILjava/lang/String;Ljava/lang/String;DDI)V";
const char *const kOnMaterialNameTranslation = "(IILjava/lang/String;I)V";
const char *const kOnImage = "(ILjava/lang/String;[BI)V";
// The only signature here with an int result, so its wrapper has callJava use CallIntMethodA. The
// two ids are boxed as Integer because either may be null.
const char *const kOnUpdate = "(Ljava/lang/String;Ljava/lang/Integer;Ljava/lang/Integer;I)I";
const char *const kOnVersion =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Natives that take the handle as a Java long pass it through here; mdbOpen1 instead reads and
// writes it as an int in a slot that Java provides.
MdbHandle handleOf(jlong handle)
{
    return ravo::jni::lowWord(handle);
}

// A Java string argument as UTF-8; false with an exception raised.
bool convert(JNIEnv *env, jstring value, const char *argument, const char *native, Utf8Text &out)
{
    return ravo::jni::utf8Of(env, value, argument, native, out);
}

// The callback context of one native call.  The native's reference goes
// when it returns: a context is freed also when the C operation ended
// without its closing call.
class Context {
public:
    // createEnv may give null, so a Context can be empty and has to be tested before get is used.
    // A new context starts with a count of 1, and that one reference is what this object owns.
    Context(JNIEnv *env, jobject callback, const char *method, const char *signature)
        : context_(createEnv(env, callback, method, signature))
    {
    }
    // An empty Context is fine here, as releaseContext tests for null. If an attachment has taken
    // its own reference meanwhile, this only lowers the count from 2 to 1.
    ~Context() { releaseContext(context_); }
    // A copy would give the same reference back twice and could free a context that is still in
    // use.
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    MdbJavaContext *get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

private:
    MdbJavaContext *context_;
};

// A native with a callback: -21 (and the failed lookup's exception
// pending) when the context cannot be made.
template <class F>
jint withContext(JNIEnv *env, jobject callback, const char *method, const char *signature, F call)
{
    // A local object, so the reference is held for the whole of call. The C operation can
    // therefore use the raw pointer until it returns without counting it.
    Context context(env, callback, method, signature);
    // A null callback object ends here as well, and then no exception is pending: Java sees only
    // the number.
    if (!context)
        return MDB_E_OPEN;
    return call(context.get());
}

// A query of user data: the alias, then the context.
template <class F>
jint userQuery(JNIEnv *env, jstring alias, const char *native, jobject callback, const char *method,
               const char *signature, F call)
{
    // Declared at function level because the lambda passes a.c_str() on, and that text has to stay
    // alive while the C operation runs and makes its callbacks.
    Utf8Text a;
    // The alias is converted first, so a failure returns before a global reference has been made.
    // With the exception pending, Java sees that and not the returned number.
    if (!convert(env, alias, "alias", native, a))
        return MDB_E_OPEN;
    return withContext(env, callback, method, signature, [&](MdbJavaContext *c) { return call(a.c_str(), c); });
}

// A change of user data that takes the alias and numbers only.
template <class F>
jint userChange(JNIEnv *env, jstring alias, const char *native, F call)
{
    Utf8Text a;
    // A failed conversion gives 0 here and MDB_E_OPEN in userQuery. In both cases the pending
    // exception is what the Java caller notices.
    if (!convert(env, alias, "alias", native, a))
        return 0;
    return call(a.c_str());
}

// Reads or writes the int at a slot, copying; false with an exception
// raised.
bool slotInt(JNIEnv *env, Buffer &slot, jint &value, bool write)
{
    Call call(env, true);
    // The order matters: the range is checked before the memory is acquired, and || leaves acquire
    // out when the check fails.
    if (!call.check(slot) || !call.acquire({&slot}))
        return false;
    // memcpy is used rather than a cast to jint *, because the slot starts at a byte offset chosen
    // by Java that need not be a multiple of 4.
    if (write)
        std::memcpy(slot.ptr, &value, sizeof value);
    else
        std::memcpy(&value, slot.ptr, sizeof value);
    // The value has been copied by now, in either direction, and slot.ptr is not used after this.
    call.release();
    return true;
}

// The update context of an open or attach: without one the database is
// attached without update calls.  An exception of the failed lookup is set
// aside while the native works and raised again when it returns.
class UpdateContext {
public:
    UpdateContext(JNIEnv *env, jobject callback) : env_(env), context_(env, callback, "onUpdate", kOnUpdate)
    {
        // Most JNI functions may not be called while an exception is pending, and mdbOpen1 goes on
        // to read its handle slot. The failed lookup's exception is therefore taken out of the
        // way. A null callback fails without one and leaves pending_ null.
        if (!context_ && env->ExceptionCheck()) {
            // Must come before ExceptionClear, after which there would be nothing left to fetch.
            pending_ = env->ExceptionOccurred();
            env->ExceptionClear();
        }
    }
    ~UpdateContext()
    {
        // An exception raised while the native worked takes precedence: the one set aside is then
        // dropped instead of being thrown over it.
        if (pending_ && !env_->ExceptionCheck())
            env_->Throw(pending_);
        // Once thrown, the exception is held by the VM, so this local reference can go whether or
        // not Throw was called.
        if (pending_)
            env_->DeleteLocalRef(pending_);
    }
    UpdateContext(const UpdateContext &) = delete;
    UpdateContext &operator=(const UpdateContext &) = delete;
    void *context() const { return context_.get(); }
    // Null exactly when context() is null, so the library is not given onUpdate_CB without a
    // context to call.
    MdbUpdateCallback callback() const { return context_ ? onUpdate_CB : nullptr; }

private:
    JNIEnv *env_;
    // Members are destroyed after the destructor's body, so this reference is dropped when the
    // exception may already be pending again. Deleting a global reference is allowed in that
    // state.
    Context context_;
    jthrowable pending_ = nullptr;
};

} // namespace

// The VM finds a native by its exported name, so C linkage and the exact spelling matter. In such
// names _1 stands for an underscore and _2 for a semicolon, and a double underscore starts the
// argument types.
#define NATIVE(type, name) extern "C" JNIEXPORT type JNICALL Java_ravo_ext_MaterialDB_##name

// General natives.

NATIVE(void, initIDs)(JNIEnv *, jobject)
{
}

// The handle is an in and out argument here. Its slot is read into a local, the database is opened
// with that local, and the result is written back, with the slot acquired only for each short
// copy.
NATIVE(jint, mdbOpen1)(JNIEnv *env, jobject, TRIPLE(handle), jstring dbName, jint productMask, jint languageId,
                       jobject callback)
{
    Utf8Text name;
    if (!convert(env, dbName, "dbName", "mdbOpenExt", name))
        return MDB_E_OPEN;
    // Lives until the native returns, so the exception of a failed lookup is raised again only
    // after the handle has been written back. As it is made before the null test, that exception
    // also shows when the handle object is null.
    UpdateContext update(env, callback);
    // A null object is refused before a buffer is described for it; this return raises no
    // exception of its own.
    if (!handleObj)
        return MDB_E_OPEN;
    // The handle variable is read, and written back after the open; no
    // array is held while the database opens.
    BUFFER(handle, Kind::Int, sizeof(jint));
    jint value = 0;
    if (!slotInt(env, handle, value, false))
        return MDB_E_OPEN;
    // mdbOpen works on this local and not on Java memory. It starts with the number found in the
    // slot, not with 0.
    MdbHandle opened = value;
    const jint rc = mdbOpen(&opened, name.c_str(), productMask, languageId, update.context(), update.callback());
    value = static_cast<jint>(opened);
    // Done whatever rc is, so Java sees the handle as mdbOpen left it even when the open reports a
    // failure.
    slotInt(env, handle, value, true);
    return rc;
}

NATIVE(jint, mdbAttach)(JNIEnv *env, jobject, jlong handle, jstring dbName, jstring alias, jobject callback)
{
    Utf8Text file, a;
    // The || stops at the first failure, so the alias is not converted while the exception for
    // dbName is pending.
    if (!convert(env, dbName, "dbName", "rdbAttach", file) || !convert(env, alias, "alias", "rdbAttach", a))
        return MDB_E_OPEN;
    // Destroyed on return, although the attachment may go on polling. The reference that
    // onUpdate_CB adds at the period query then keeps the context alive until the end call.
    UpdateContext update(env, callback);
    return mdbAttach(handleOf(handle), file.c_str(), a.c_str(), update.context(), update.callback());
}

// The suffix __JLjava_lang_String_2 spells the argument types, a long and a String. It has to
// change together with the Java declaration, or the VM will not find the native.
NATIVE(jint, mdbDetach__JLjava_lang_String_2)(JNIEnv *env, jobject, jlong handle, jstring alias)
{
    return userChange(env, alias, "mdbDetach", [&](const char *a) { return mdbDetach(handleOf(handle), a); });
}

NATIVE(jint, mdbSetJournalMode__JLjava_lang_String_2I)(JNIEnv *env, jobject, jlong handle, jstring alias, jint mode)
{
    // userChange hands its callable only the alias text, so the handle and the mode come in
    // through the capture.
    return userChange(env, alias, "mdbSetJournalMode",
                      [&](const char *a) { return mdbSetJournalMode(handleOf(handle), a, mode); });
}

NATIVE(jint, mdbGetVersion)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    // The result is that of the operation; the version texts reach Java only through the onVersion
    // method.
    return withContext(env, callback, "onVersion", kOnVersion,
                       [&](MdbJavaContext *c) { return mdbGetVersion(handleOf(handle), c, onVersion_CB); });
}

NATIVE(jint, mdbEncrypt__Ljava_lang_String_2)(JNIEnv *env, jobject, jstring path)
{
    Utf8Text file;
    // No handle is involved, as the operation works on a path. When the path cannot be converted
    // the operation is not started.
    if (!convert(env, path, "path", "mdbEncrypt", file))
        return 0;
    return mdbEncrypt(file.c_str());
}

// The two underscores with nothing after them spell an empty argument list.
NATIVE(jstring, mdbGetDefaultUserAlias__)(JNIEnv *env, jobject)
{
    return ravo::jni::javaString(env, mdbGetDefaultUserAlias());
}

NATIVE(jint, mdbClose__J)(JNIEnv *, jobject, jlong handle)
{
    return mdbClose(handleOf(handle));
}

NATIVE(jstring, mdbGetLastError__J)(JNIEnv *env, jobject, jlong handle)
{
    // The text becomes a Java string before control returns, so Java does not depend on how long
    // the library keeps its own.
    return ravo::jni::javaString(env, mdbGetLastError(handleOf(handle)));
}

NATIVE(void, mdbClearError__J)(JNIEnv *, jobject, jlong handle)
{
    mdbClearError(handleOf(handle));
}

// The Java name is mdbISO639_1ForLanId: its underscore is written _1, and the digit 1 follows,
// which makes _11.
NATIVE(jstring, mdbISO639_11ForLanId__I)(JNIEnv *env, jobject, jint languageId)
{
    return ravo::jni::javaString(env, mdbISO639_1ForLanId(languageId));
}

NATIVE(jint, mdbLanIdForISO639_11__Ljava_lang_String_2)(JNIEnv *env, jobject, jstring code)
{
    Utf8Text c;
    // The 0 is returned with the exception pending, so a Java caller does not mistake it for a
    // language id.
    if (!convert(env, code, "iso639_1", "mdbLanIdForISO639_1", c))
        return 0;
    return mdbLanIdForISO639_1(c.c_str());
}

NATIVE(jint, mdbFindTranslatedNames)(JNIEnv *env, jobject, jlong handle, jint kind, jint id, jobject callback)
{
    // The Java method and the wrapper have different names here. Only the argument order has to
    // agree: id, language id, name, flag.
    return withContext(env, callback, "onMaterialNameTranslation", kOnMaterialNameTranslation, [&](MdbJavaContext *c) {
        return mdbFindTranslatedNames(handleOf(handle), kind, id, c, onTranslatedName_CB);
    });
}

// Queries of the shipped database.

NATIVE(jint, mdbFindAllMaterials)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    // Three things belong together: the Java method's name, its signature and the wrapper.
    // withContext looks the method up by the first two, and the wrapper packs arguments for
    // exactly that signature. The other queries of the shipped database follow the same pattern.
    return withContext(env, callback, "onMaterial", kOnMaterial,
                       [&](MdbJavaContext *c) { return mdbFindAllMaterials(handleOf(handle), c, onMaterial_CB); });
}

NATIVE(jint, mdbFindMaterialsByCatalog)(JNIEnv *env, jobject, jlong handle, jint catalogId, jobject callback)
{
    // withContext passes only the context pointer to its callable, so the handle and the catalog
    // id are captured.
    return withContext(env, callback, "onMaterial", kOnMaterial, [&](MdbJavaContext *c) {
        return mdbFindMaterialsByCatalog(handleOf(handle), catalogId, c, onMaterial_CB);
    });
}

NATIVE(jint, mdbGetMaterial)(JNIEnv *env, jobject, jlong handle, jint id, jobject callback)
{
    // A single material comes through the same Java method as a list does, so one implementation
    // of onMaterial serves these queries.
    return withContext(env, callback, "onMaterial", kOnMaterial,
                       [&](MdbJavaContext *c) { return mdbGetMaterial(handleOf(handle), id, c, onMaterial_CB); });
}

NATIVE(jint, mdbFindMaterialCatalogsByCatalog)(JNIEnv *env, jobject, jlong handle, jint catalogId, jobject callback)
{
    // Material and construction catalogs share onCatalog, whose arguments do not tell the kind.
    // The Java side has to know it from the query it made.
    return withContext(env, callback, "onCatalog", kOnCatalog, [&](MdbJavaContext *c) {
        return mdbFindMaterialCatalogsByCatalog(handleOf(handle), catalogId, c, onCatalog_CB);
    });
}

NATIVE(jint, mdbFindConstructionCatalogsByCatalog)(JNIEnv *env, jobject, jlong handle, jint catalogId,
                                                   jobject callback)
{
    return withContext(env, callback, "onCatalog", kOnCatalog, [&](MdbJavaContext *c) {
        return mdbFindConstructionCatalogsByCatalog(handleOf(handle), catalogId, c, onCatalog_CB);
    });
}

NATIVE(jint, mdbFindAllConstructions)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    return withContext(env, callback, "onConstruction", kOnConstruction, [&](MdbJavaContext *c) {
        return mdbFindAllConstructions(handleOf(handle), c, onConstruction_CB);
    });
}

NATIVE(jint, mdbFindConstructionsByCatalog)(JNIEnv *env, jobject, jlong handle, jint catalogId, jobject callback)
{
    return withContext(env, callback, "onConstruction", kOnConstruction, [&](MdbJavaContext *c) {
        return mdbFindConstructionsByCatalog(handleOf(handle), catalogId, c, onConstruction_CB);
    });
}

NATIVE(jint, mdbGetConstruction)(JNIEnv *env, jobject, jlong handle, jint id, jobject callback)
{
    return withContext(env, callback, "onConstruction", kOnConstruction, [&](MdbJavaContext *c) {
        return mdbGetConstruction(handleOf(handle), id, c, onConstruction_CB);
    });
}

NATIVE(jint, mdbGetRainLoadAshraeFE)(JNIEnv *env, jobject, jlong handle, jint unitSystem, jobject callback)
{
    // The callback's arguments do not include the unit system, so the Java side has to remember
    // which one it asked for.
    return withContext(env, callback, "onRainLoadAshraeFE", kOnRainLoadAshraeFE, [&](MdbJavaContext *c) {
        return mdbGetRainLoadAshraeFE(handleOf(handle), unitSystem, c, onRainLoadAshraeFE_CB);
    });
}

NATIVE(jint, mdbGetRainLoadAshraeFD)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    return withContext(env, callback, "onRainLoadAshraeFD", kOnRainLoadAshraeFD, [&](MdbJavaContext *c) {
        return mdbGetRainLoadAshraeFD(handleOf(handle), c, onRainLoadAshraeFD_CB);
    });
}

NATIVE(jint, mdbGetRainLoadZBP)(JNIEnv *env, jobject, jlong handle, jint unitSystem, jobject callback)
{
    return withContext(env, callback, "onRainLoadZBP", kOnRainLoadZBP, [&](MdbJavaContext *c) {
        return mdbGetRainLoadZBP(handleOf(handle), unitSystem, c, onRainLoadZBP_CB);
    });
}

NATIVE(jint, mdbGetSurfaceSd)(JNIEnv *env, jobject, jlong handle, jint side, jobject callback)
{
    // The callback has a side argument of its own, third in the signature, so a row carries its
    // side with it.
    return withContext(env, callback, "onSurfaceSd", kOnSurfaceSd, [&](MdbJavaContext *c) {
        return mdbGetSurfaceSd(handleOf(handle), side, c, onSurfaceSd_CB);
    });
}

NATIVE(jint, mdbGetReflection)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    // The wrapper forwards to onRainLoadAshraeFD_CB, but the context was made for onReflection, so
    // that is the Java method that runs.
    return withContext(env, callback, "onReflection", kOnReflection,
                       [&](MdbJavaContext *c) { return mdbGetReflection(handleOf(handle), c, onReflection_CB); });
}

NATIVE(jint, mdbGetAbsorptionEmission)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    // As with the reflection values, the forwarding wrapper still reaches onAbsorptionEmission,
    // because the method id is kept in the context.
    return withContext(env, callback, "onAbsorptionEmission", kOnAbsorptionEmission, [&](MdbJavaContext *c) {
        return mdbGetAbsorptionEmission(handleOf(handle), c, onAbsorptionEmission_CB);
    });
}

NATIVE(jint, mdbGetShading)(JNIEnv *env, jobject, jlong handle, jobject callback)
{
    return withContext(env, callback, "onShading", kOnShading,
                       [&](MdbJavaContext *c) { return mdbGetShading(handleOf(handle), c, onShading_CB); });
}

NATIVE(jint, mdbFindImageById)(JNIEnv *env, jobject, jlong handle, jint id, jboolean read, jobject callback)
{
    // If the operation hands over no bytes, onImage_CB still gives Java an empty array, so the
    // Java method need not expect null there.
    return withContext(env, callback, "onImage", kOnImage, [&](MdbJavaContext *c) {
        return mdbFindImageById(handleOf(handle), id, read, c, onImage_CB);
    });
}

NATIVE(jint, mdbFindLogoById)(JNIEnv *env, jobject, jlong handle, jint id, jboolean read, jobject callback)
{
    // Logos arrive through onImage too; just the C operation differs from mdbFindImageById.
    return withContext(env, callback, "onImage", kOnImage, [&](MdbJavaContext *c) {
        return mdbFindLogoById(handleOf(handle), id, read, c, onImage_CB);
    });
}

// Queries of user data.

#define USER_CATALOG_QUERY(name)                                                                                    \
    NATIVE(jint, name)(JNIEnv * env, jobject, jlong handle, jstring alias, jobject callback)                       \
    {                                                                                                              \
        return userQuery(env, alias, "mdbUserFindAllCatalogs", callback, "onUserCatalog", kOnUserCatalog,          \
                         [&](const char *a, MdbJavaContext *c) { return name(handleOf(handle), a, c, onUserCatalog_CB); }); \
    }

// The macro uses its argument twice: pasted into the exported name, and as the C operation called
// inside. These four queries differ in that operation alone, and they give convert the common name
// mdbUserFindAllCatalogs, whereas USER_QUERY and USER_QUERY_BY give it their own name through
// #name.
USER_CATALOG_QUERY(mdbUserFindAllMaterialCatalogs)
USER_CATALOG_QUERY(mdbUserFindAllConstructionCatalogs)
USER_CATALOG_QUERY(mdbUserFindAllRemovedMaterialCatalogs)
USER_CATALOG_QUERY(mdbUserFindAllRemovedConstructionCatalogs)

#define USER_QUERY(name, method, signature, wrapper)                                                                \
    NATIVE(jint, name)(JNIEnv * env, jobject, jlong handle, jstring alias, jobject callback)                       \
    {                                                                                                              \
        return userQuery(env, alias, #name, callback, method, signature,                                           \
                         [&](const char *a, MdbJavaContext *c) { return name(handleOf(handle), a, c, wrapper); }); \
    }
#define USER_QUERY_BY(name, method, signature, wrapper)                                                             \
    NATIVE(jint, name)(JNIEnv * env, jobject, jlong handle, jstring alias, jint number, jobject callback)          \
    {                                                                                                              \
        return userQuery(env, alias, #name, callback, method, signature, [&](const char *a, MdbJavaContext *c) {   \
            return name(handleOf(handle), a, number, c, wrapper);                                                  \
        });                                                                                                        \
    }

USER_QUERY(mdbUserFindAllMaterials, "onUserMaterial", kOnUserMaterial, onUserMaterial_CB)
USER_QUERY(mdbUserFindAllRemovedMaterials, "onUserMaterial", kOnUserMaterial, onUserMaterial_CB)
USER_QUERY_BY(mdbUserFindMaterialsByCatalog, "onUserMaterial", kOnUserMaterial, onUserMaterial_CB)
USER_QUERY_BY(mdbUserFindRemovedMaterialsByCatalog, "onUserMaterial", kOnUserMaterial, onUserMaterial_CB)
USER_QUERY_BY(mdbUserGetMaterial, "onUserMaterial", kOnUserMaterial, onUserMaterial_CB)
USER_QUERY(mdbUserFindAllConstructions, "onUserConstruction", kOnUserConstruction, onUserConstruction_CB)
USER_QUERY(mdbUserFindAllRemovedConstructions, "onUserConstruction", kOnUserConstruction, onUserConstruction_CB)
USER_QUERY_BY(mdbUserFindConstructionsByCatalog, "onUserConstruction", kOnUserConstruction, onUserConstruction_CB)
USER_QUERY_BY(mdbUserFindRemovedConstructionsByCatalog, "onUserConstruction", kOnUserConstruction,
              onUserConstruction_CB)
USER_QUERY_BY(mdbUserGetConstruction, "onUserConstruction", kOnUserConstruction, onUserConstruction_CB)

// Changes of user data.

#define USER_CHANGE_1(name, cname)                                                                                  \
    NATIVE(jint, name##__JLjava_lang_String_2I)(JNIEnv * env, jobject, jlong handle, jstring alias, jint number)   \
    {                                                                                                              \
        return userChange(env, alias, #cname, [&](const char *a) { return cname(handleOf(handle), a, number); });  \
    }
#define USER_CHANGE_2(name, cname)                                                                                  \
    NATIVE(jint, name##__JLjava_lang_String_2II)(JNIEnv * env, jobject, jlong handle, jstring alias, jint first,   \
                                                 jint second)                                                      \
    {                                                                                                              \
        return userChange(env, alias, #cname,                                                                      \
                          [&](const char *a) { return cname(handleOf(handle), a, first, second); });               \
    }

USER_CHANGE_1(mdbUserDeleteMaterialCatalog, mdbUserDeleteMaterialCatalog)
USER_CHANGE_1(mdbUserDeleteConstructionCatalog, mdbUserDeleteConstructionCatalog)
USER_CHANGE_1(mdbUserRemoveMaterialCatalog, mdbUserRemoveMaterialCatalog)
USER_CHANGE_1(mdbUserRemoveConstructionCatalog, mdbUserRemoveConstructionCatalog)
USER_CHANGE_1(mdbUserRestoreMaterialCatalog, mdbUserRestoreMaterialCatalog)
USER_CHANGE_1(mdbUserRestoreConstructionCatalog, mdbUserRestoreConstructionCatalog)
USER_CHANGE_1(mdbUserDeleteMaterial, mdbUserDeleteMaterial)
USER_CHANGE_1(mdbUserRemoveMaterial, mdbUserRemoveMaterial)
USER_CHANGE_1(mdbUserRestoreMaterial, mdbUserRestoreMaterial)
USER_CHANGE_1(mdbUserDeleteConstruction, mdbUserDeleteConstruction)
USER_CHANGE_1(mdbUserRemoveConstruction, mdbUserRemoveConstruction)
USER_CHANGE_1(mdbUserRestoreConstruction, mdbUserRestoreConstruction)
USER_CHANGE_2(mdbUserAddMaterialToCatalog, mdbUserAddMaterialToCatalog)
USER_CHANGE_2(mdbUserAddConstructionToCatalog, mdbUserAddConstructionToCatalog)
USER_CHANGE_2(mdbUserDeleteMaterialFromCatalog, mdbUserDeleteMaterialFromCatalog)
USER_CHANGE_2(mdbUserDeleteConstructionFromCatalog, mdbUserDeleteConstructionFromCatalog)
USER_CHANGE_2(mdbUserRemoveMaterialFromCatalog, mdbUserRemoveMaterialFromCatalog)
USER_CHANGE_2(mdbUserRemoveConstructionFromCatalog, mdbUserRemoveConstructionFromCatalog)

#define USER_UPDATE_CATALOG(name)                                                                                   \
    NATIVE(jint, name##__JLjava_lang_String_2IILjava_lang_String_2I)(JNIEnv * env, jobject, jlong handle,           \
                                                                     jstring alias, jint number, jint parent,      \
                                                                     jstring catalogName, jint unused)             \
    {                                                                                                              \
        Utf8Text text;                                                                                             \
        if (!convert(env, catalogName, "name", #name, text))                                                       \
            return 0;                                                                                              \
        return userChange(env, alias, #name, [&](const char *a) {                                                  \
            return name(handleOf(handle), a, number, parent, text.c_str(), unused);                                \
        });                                                                                                        \
    }

USER_UPDATE_CATALOG(mdbUserUpdateMaterialCatalog)
USER_UPDATE_CATALOG(mdbUserUpdateConstructionCatalog)

#define USER_ADD_CATALOG(name)                                                                                      \
    NATIVE(jint, name##1__JLjava_lang_String_2Ljava_lang_Object_2IZILjava_lang_String_2)(                          \
        JNIEnv * env, jobject, jlong handle, jstring alias, TRIPLE(newId), jint parent, jstring catalogName)       \
    {                                                                                                              \
        Utf8Text text;                                                                                             \
        if (!convert(env, catalogName, "name", #name, text))                                                       \
            return 0;                                                                                              \
        return userChange(env, alias, #name, [&](const char *a) {                                                  \
            BUFFER(newId, Kind::Int, sizeof(jint));                                                                \
            return ravo::jni::withBuffers<jint>(env, true, {&newId}, 0, [&] {                                      \
                return name(handleOf(handle), a, static_cast<int32_t *>(newId.ptr), parent, text.c_str());         \
            });                                                                                                    \
        });                                                                                                        \
    }

USER_ADD_CATALOG(mdbUserAddMaterialCatalog)
USER_ADD_CATALOG(mdbUserAddConstructionCatalog)

#define FUNCTION_GROUP(n) jint n##Generated, jint n##Mode, jint n##Count, TRIPLE(n##X), TRIPLE(n##Y)
#define FUNCTION_BUFFERS(n)                                                                                         \
    BUFFER(n##X, Kind::Double, byteCount(n##Count, Kind::Double));                                                 \
    BUFFER(n##Y, Kind::Double, byteCount(n##Count, Kind::Double));                                                 \
    n##X.discard = n##Y.discard = true
#define FUNCTION_ARGS(n) n##Generated, n##Mode, n##Count, static_cast<const double *>(n##X.ptr), \
                         static_cast<const double *>(n##Y.ptr)

NATIVE(jint,
       mdbUserSaveMaterial1__JLjava_lang_String_2Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_String_2Ljava_lang_String_2IDDDDDDDDDDDDDDDJJILjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZIIILjava_lang_Object_2IZLjava_lang_Object_2IZ)(
    JNIEnv *env, jobject, jlong handle, jstring alias, TRIPLE(id), jint catalogCount, TRIPLE(catalogs),
    jstring name, jstring info, jint color, jdouble q1, jdouble q2, jdouble q3, jdouble q4, jdouble q5, jdouble q6,
    jdouble q7, jdouble q8, jdouble q9, jdouble q10, jdouble q11, jdouble q12, jdouble q13, jdouble q14,
    jdouble q15, jlong date, jlong update, jint thicknessCount, TRIPLE(thickness), FUNCTION_GROUP(storage),
    FUNCTION_GROUP(suction), FUNCTION_GROUP(redistribution), FUNCTION_GROUP(lambdaW), FUNCTION_GROUP(lambdaT),
    FUNCTION_GROUP(myW), FUNCTION_GROUP(enthalpy))
{
    // The three texts live until the native returns. withBuffers returns the lambda's result, so
    // the save is over before their c_str pointers end.
    Utf8Text a, n, i;
    // The conversions come before the buffers are acquired, and the first that fails ends the
    // native with its exception pending and nothing saved.
    if (!convert(env, alias, "alias", "mdbUserSaveMaterial", a) ||
        !convert(env, name, "name", "mdbUserSaveMaterial", n) || !convert(env, info, "info", "mdbUserSaveMaterial", i))
        return 0;
    // A single int that the operation gets through a pointer that is not const, so it may write
    // the id there. For that reason it is not marked discard as the pure input arrays below are.
    BUFFER(id, Kind::Int, sizeof(jint));
    // The element count arrives apart from the array, so it is turned into bytes to be checked
    // against the array's real size: 4 catalog ids need 16 bytes, counted from the offset.
    BUFFER(catalogs, Kind::Int, byteCount(catalogCount, Kind::Int));
    BUFFER(thickness, Kind::Double, byteCount(thicknessCount, Kind::Double));
    // The operation receives the thicknesses as const double *, so there is no result in them for
    // Java.
    thickness.discard = true;
    // Makes storageX and storageY, both sized by storageCount: a count of 3 asks for 24 bytes in
    // each. The macro builds the names by pasting, so the word must be spelled as in the
    // FUNCTION_GROUP of the parameter list.
    FUNCTION_BUFFERS(storage);
    FUNCTION_BUFFERS(suction);
    FUNCTION_BUFFERS(redistribution);
    FUNCTION_BUFFERS(lambdaW);
    FUNCTION_BUFFERS(lambdaT);
    FUNCTION_BUFFERS(myW);
    FUNCTION_BUFFERS(enthalpy);
    // The list has to name all 17 buffers: id, catalogs and thickness, then an X and a Y for each
    // of the seven functions. Their pointers are read inside the lambda and not before, because
    // withBuffers acquires them first.
    return ravo::jni::withBuffers<jint>(
        env, true,
        {&id, &catalogs, &thickness, &storageX, &storageY, &suctionX, &suctionY, &redistributionX, &redistributionY,
         &lambdaWX, &lambdaWY, &lambdaTX, &lambdaTY, &myWX, &myWY, &enthalpyX, &enthalpyY},
        0, [&] {
            // Each FUNCTION_ARGS expands to five arguments: generated, mode, count, x and y. The
            // seven groups have the same types, and so have q1 to q15, so the compiler would
            // accept two of them swapped; the order has to be kept by hand.
            return mdbUserSaveMaterial(handleOf(handle), a.c_str(), static_cast<int32_t *>(id.ptr), catalogCount,
                                       static_cast<const int32_t *>(catalogs.ptr), n.c_str(), i.c_str(), color, q1,
                                       q2, q3, q4, q5, q6, q7, q8, q9, q10, q11, q12, q13, q14, q15, date, update,
                                       thicknessCount, static_cast<const double *>(thickness.ptr),
                                       FUNCTION_ARGS(storage), FUNCTION_ARGS(suction), FUNCTION_ARGS(redistribution),
                                       FUNCTION_ARGS(lambdaW), FUNCTION_ARGS(lambdaT), FUNCTION_ARGS(myW),
                                       FUNCTION_ARGS(enthalpy));
        });
}

// In the exported name each triple is spelled Ljava_lang_Object_2IZ: object, int offset, boolean.
// The layers come in as four parallel arrays in the order in which constructionArgs sends them
// out: elements, positions, thicknesses, types.
NATIVE(jint,
       mdbUserSaveConstruction1__JLjava_lang_String_2Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_String_2Ljava_lang_String_2DILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZJJ)(
    JNIEnv *env, jobject, jlong handle, jstring alias, TRIPLE(id), jint catalogCount, TRIPLE(catalogs),
    jstring name, jstring info, jdouble rValue, jint layerCount, TRIPLE(elements), TRIPLE(positions),
    TRIPLE(thicknesses), TRIPLE(types), jlong date, jlong update)
{
    Utf8Text a, n, i;
    // Converted in the order alias, name, info; a failure leaves the later ones untouched and
    // returns before a buffer is described.
    if (!convert(env, alias, "alias", "mdbUserSaveConstruction", a) ||
        !convert(env, name, "name", "mdbUserSaveConstruction", n) ||
        !convert(env, info, "info", "mdbUserSaveConstruction", i))
        return 0;
    BUFFER(id, Kind::Int, sizeof(jint));
    BUFFER(catalogs, Kind::Int, byteCount(catalogCount, Kind::Int));
    // Input only: the operation gets the catalog ids as const int32_t *.
    catalogs.discard = true;
    // One layerCount sizes all four layer arrays, since an index means the same layer in each.
    // With 3 layers elements, positions and types need 12 bytes each and thicknesses, being
    // doubles, 24.
    BUFFER(elements, Kind::Int, byteCount(layerCount, Kind::Int));
    BUFFER(positions, Kind::Int, byteCount(layerCount, Kind::Int));
    BUFFER(thicknesses, Kind::Double, byteCount(layerCount, Kind::Double));
    BUFFER(types, Kind::Int, byteCount(layerCount, Kind::Int));
    // The lambda runs while the six buffers are held, and its result becomes the result of the
    // native. A further array argument would need an entry in this list as well as a BUFFER line.
    return ravo::jni::withBuffers<jint>(
        env, true, {&id, &catalogs, &elements, &positions, &thicknesses, &types}, 0, [&] {
            // Only id keeps a writable pointer type; the other five are cast to const. elements,
            // positions and types share one type, so their order here is not checked by the
            // compiler.
            return mdbUserSaveConstruction(handleOf(handle), a.c_str(), static_cast<int32_t *>(id.ptr), catalogCount,
                                           static_cast<const int32_t *>(catalogs.ptr), n.c_str(), i.c_str(), rValue,
                                           layerCount, static_cast<const int32_t *>(elements.ptr),
                                           static_cast<const int32_t *>(positions.ptr),
                                           static_cast<const double *>(thicknesses.ptr),
                                           static_cast<const int32_t *>(types.ptr), date, update);
        });
}
