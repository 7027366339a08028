// The Java side of the library's callbacks: a callback context wraps a Java
// object and one of its methods, and the C callbacks below turn each call of
// the C protocol into a call of that method.
//
// A context is counted: the native that made it holds one reference until
// the C operation returns, so that a context is freed also when an
// operation ends without its closing call; an attachment that polls for
// updates holds another from its period query to its end call.
#pragma once

#include "ravodb.h"

#include <jni.h>

#include <atomic>
#include <cstdint>

namespace ravodb {

struct MdbJavaContext {
    JavaVM *vm = nullptr;        // none when it could not be obtained
    JNIEnv *env = nullptr;       // of the thread that made the context
    jobject callback = nullptr;  // global reference
    jmethodID method = nullptr;
    int32_t attached = 0;        // the last lookup attached the current thread
    std::atomic<int> references{1};
};

// A context for method (with its JNI signature) of callback, or none: no
// memory, a null object, or no such method (the Java exception of the
// lookup is then pending).
MdbJavaContext *createEnv(JNIEnv *env, jobject callback, const char *name, const char *signature);
// The current thread's environment; a thread that is not attached is
// attached as a daemon thread and stays so until it ends.  None when that
// fails ("attach failed" on standard output).
JNIEnv *getEnv(MdbJavaContext *context);
// Deletes the global reference and frees the context.
void deleteEnv(MdbJavaContext *context);
// Drops one reference; the last one frees the context.
void releaseContext(MdbJavaContext *context);

// The C callbacks; the context is an MdbJavaContext.
void onMaterial_CB(void *context, int32_t id, const MdbMat *material, int32_t flag);
void onUserMaterial_CB(void *context, const char *alias, int32_t id, const MdbMat *material, int32_t flag);
void onConstruction_CB(void *context, int32_t id, const MdbCon *construction, int32_t flag);
void onUserConstruction_CB(void *context, const char *alias, int32_t id, const MdbCon *construction, int32_t flag);
void onCatalog_CB(void *context, int32_t id, int32_t parentId, const char *name, const char *info, int32_t flag);
void onUserCatalog_CB(void *context, const char *alias, int32_t id, int32_t parentId, const char *name,
                      int32_t flag);
void onRainLoadAshraeFE_CB(void *context, int32_t nameId, int32_t sortid, const char *name, const char *exposure,
                           double fe, int32_t flag);
void onRainLoadAshraeFD_CB(void *context, int32_t id, int32_t sortid, const char *name, double fd, int32_t flag);
void onRainLoadZBP_CB(void *context, int32_t id, int32_t sortid, const char *name, double r1, double r2,
                      int32_t flag);
void onSurfaceSd_CB(void *context, int32_t id, int32_t sortid, int32_t side, const char *name, double sd,
                    double perm, int32_t flag);
void onReflection_CB(void *context, int32_t id, int32_t sortid, const char *name, double r, int32_t flag);
void onAbsorptionEmission_CB(void *context, int32_t id, int32_t sortid, const char *name, double a, double e,
                             int32_t flag);
void onShading_CB(void *context, int32_t id, int32_t sortid, const char *name, const char *info, double a, double e,
                  int32_t flag);
void onTranslatedName_CB(void *context, int32_t id, int32_t languageId, const char *text, int32_t flag);
void onImage_CB(void *context, int32_t id, const char *path, int32_t size, const unsigned char *bytes,
                int32_t flag);
int32_t onUpdate_CB(void *context, const char *alias, const int32_t *dataId, const int32_t *catalogId,
                    int32_t flag);
void onVersion_CB(void *context, const char *libraryVersion, const char *sqliteText, const char *databasePath,
                  const char *userDatabasePath, const char *databaseVersion);

} // namespace ravodb
