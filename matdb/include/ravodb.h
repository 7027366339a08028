/* The material database library libravodb.so: the C interface.
 *
 * An instance is one shipped material database, opened by mdbOpen, with the
 * translations of its language and, for a non-zero product mask, the user
 * database attached as "USERDB".  Every operation takes the handle that
 * mdbOpen stored; results are 0, one of the negative codes below, or a
 * positive SQLite result code passed through unchanged.
 *
 * Queries deliver their results one row per callback call (flag MDB_ROW) and
 * finish with exactly one call with MDB_END.  Records and texts handed to a
 * callback belong to the library and are freed when the callback returns: a
 * callback that wants to keep them copies them.
 */
#ifndef RAVODB_H
#define RAVODB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RAVODB_BUILDING)
#define MDB_API __attribute__((visibility("default")))
#else
#define MDB_API
#endif

/* A small positive integer naming one open instance; -1 after a failed open. */
typedef intptr_t MdbHandle;

/* Callback flags. */
#define MDB_ROW 8
#define MDB_END 16

/* Results of the library's own. */
#define MDB_OK 0
#define MDB_MEMORY_INSTEAD 1       /* mdbSetJournalMode: MEMORY was set instead */
#define MDB_E_INSTANCE (-1)        /* unknown handle, or no instance is open */
#define MDB_E_NOT_FOUND (-11)      /* no image or logo found */
#define MDB_E_CONFIG (-20)         /* database file or configuration not found */
#define MDB_E_OPEN (-21)           /* database not opened, or a query not prepared */
#define MDB_E_ATTACH (-22)         /* attach refused */
#define MDB_E_DETACH (-23)         /* detach refused */
#define MDB_E_LANGUAGE (-30)       /* language code not available */
#define MDB_E_SYNC (-35)           /* History version changed since the last look */
#define MDB_E_CALLBACK (-40)       /* no callback given */

/* Journal modes of mdbSetJournalMode; any other value asks for WAL. */
#define MDB_JOURNAL_DELETE 1
#define MDB_JOURNAL_TRUNCATE 2
#define MDB_JOURNAL_PERSIST 3
#define MDB_JOURNAL_MEMORY 4
#define MDB_JOURNAL_WAL 5

#define MDB_QUANTITY_COUNT 15
#define MDB_FUNCTION_COUNT 7

/* Counted arrays; the values belong to the record. */
typedef struct IARY {
    int32_t count;
    int32_t *values;
} IARY;

typedef struct DARY {
    int32_t count;
    double *values;
} DARY;

/* One material function as a table of points. */
typedef struct MdbFun {
    int32_t count;
    int32_t generated;       /* 0 or 1 */
    int32_t generationMode;  /* 0 or 1 */
    double *x;
    double *y;
} MdbFun;

/* One material.  quantities in the order Bulk_Density, Porosity,
 * Specific_Heat_Capacity_Dry, Thermal_Conductivity_Dry,
 * Vapour_Diffusion_Resistance_Dry, Reference_Water_Content,
 * Free_Water_Saturation, Water_Absorption_Coefficient,
 * Thermal_Conductivity_Supplement, Typical_Water_Content, Additional_RH,
 * Additional_Water_Content, Drying_Factor, Thermal_Conductivity_Supplement_T,
 * Thermal_Conductivity_Designvalue.  functions in the order moisture storage,
 * liquid transport suction, liquid transport redistribution, vapour diffusion
 * resistance over water content, thermal conductivity over water content,
 * thermal conductivity over temperature, enthalpy over temperature. */
typedef struct MdbMat {
    char *name;
    char *info;
    int32_t color;
    int32_t isProduct;
    char *productInfo;
    int32_t manufacturer_nr;
    int64_t date;    /* seconds since 1970-01-01 */
    int64_t update;  /* seconds since 1970-01-01 */
    double quantities[MDB_QUANTITY_COUNT];
    IARY *catalogs;
    DARY *thickness;  /* ascending */
    MdbFun *functions[MDB_FUNCTION_COUNT];
} MdbMat;

/* One layer of a construction: a material for type 0, else a construction. */
typedef struct MdbConLayer {
    int32_t elementId;
    int32_t position;
    double thickness;
    int32_t type;
} MdbConLayer;

typedef struct MdbCon {
    char *name;
    char *info;
    double rValue;
    IARY *catalogs;
    int64_t date;    /* seconds since 1970-01-01 */
    int64_t update;  /* seconds since 1970-01-01 */
    int32_t layerCount;
    MdbConLayer *layers;  /* by ascending position */
} MdbCon;

/* Callbacks: the caller's context first, the flag last. */
typedef int (*MdbUpdateCallback)(void *context, const char *alias, const int32_t *dataId,
                                 const int32_t *catalogId, int32_t flag);
typedef void (*MdbVersionCallback)(void *context, const char *libraryVersion, const char *sqliteText,
                                   const char *databasePath, const char *userDatabasePath,
                                   const char *databaseVersion);
typedef void (*MdbTranslationCallback)(void *context, int32_t id, int32_t languageId, const char *text,
                                       int32_t flag);
typedef void (*MdbMatCallback)(void *context, int32_t id, const MdbMat *material, int32_t flag);
typedef void (*MdbCatalogCallback)(void *context, int32_t id, int32_t parentId, const char *name,
                                   const char *info, int32_t flag);
typedef void (*MdbConCallback)(void *context, int32_t id, const MdbCon *construction, int32_t flag);
typedef void (*MdbRainLoadAshraeFECallback)(void *context, int32_t nameId, int32_t sortid, const char *name,
                                            const char *exposure, double fe, int32_t flag);
typedef void (*MdbRainLoadAshraeFDCallback)(void *context, int32_t id, int32_t sortid, const char *name,
                                            double fd, int32_t flag);
typedef void (*MdbRainLoadZBPCallback)(void *context, int32_t id, int32_t sortid, const char *name, double r1,
                                       double r2, int32_t flag);
typedef void (*MdbSurfaceSdCallback)(void *context, int32_t id, int32_t sortid, int32_t side, const char *name,
                                     double sd, double perm, int32_t flag);
typedef void (*MdbReflectionCallback)(void *context, int32_t id, int32_t sortid, const char *name, double r,
                                      int32_t flag);
typedef void (*MdbAbsorptionEmissionCallback)(void *context, int32_t id, int32_t sortid, const char *name,
                                              double a, double e, int32_t flag);
typedef void (*MdbShadingCallback)(void *context, int32_t id, int32_t sortid, const char *name, const char *info,
                                   double a, double e, int32_t flag);
typedef void (*MdbImageCallback)(void *context, int32_t id, const char *path, int32_t size,
                                 const unsigned char *bytes, int32_t flag);

/* Instances, errors, opening and attaching. */
MDB_API int32_t mdbOpen(MdbHandle *handle, const char *path, int32_t productMask, int32_t languageId,
                        void *context, MdbUpdateCallback onUpdate);
MDB_API int32_t mdbClose(MdbHandle handle);
MDB_API const char *mdbGetLastError(MdbHandle handle);
MDB_API void mdbClearError(MdbHandle handle);
MDB_API int32_t mdbAttach(MdbHandle handle, const char *path, const char *alias, void *context,
                          MdbUpdateCallback onUpdate);
MDB_API int32_t mdbDetach(MdbHandle handle, const char *alias);
MDB_API int32_t mdbSetJournalMode(MdbHandle handle, const char *alias, int32_t mode);
MDB_API int32_t mdbGetVersion(MdbHandle handle, void *context, MdbVersionCallback onVersion);
MDB_API int32_t mdbEncrypt(const char *path);
MDB_API const char *mdbGetDefaultUserAlias(void);

/* Translations and language codes. */
MDB_API const char *mdbISO639_1ForLanId(int32_t languageId);
MDB_API int32_t mdbLanIdForISO639_1(const char *code);
MDB_API int32_t mdbFindTranslatedNames(MdbHandle handle, int32_t kind, int32_t id, void *context,
                                       MdbTranslationCallback onName);

/* Records for the save operations. */
MDB_API MdbMat *mdbHelperCreateMat(const char *name, const char *info, const char *productInfo);
MDB_API void mdbHelperDestroyMat(MdbMat *material);
MDB_API MdbCon *mdbHelperCreateCon(const char *name, const char *info, double rValue, int64_t date,
                                   int64_t update);
MDB_API void mdbHelperDestroyCon(MdbCon *construction);

/* Materials and catalogs of the shipped database. */
MDB_API int32_t mdbFindAllMaterials(MdbHandle handle, void *context, MdbMatCallback onMaterial);
MDB_API int32_t mdbFindMaterialsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                          MdbMatCallback onMaterial);
MDB_API int32_t mdbGetMaterial(MdbHandle handle, int32_t id, void *context, MdbMatCallback onMaterial);
MDB_API int32_t mdbFindConstructionCatalogsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                                     MdbCatalogCallback onCatalog);
MDB_API int32_t mdbFindMaterialCatalogsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                                 MdbCatalogCallback onCatalog);

/* Constructions of the shipped database. */
MDB_API int32_t mdbFindAllConstructions(MdbHandle handle, void *context, MdbConCallback onConstruction);
MDB_API int32_t mdbFindConstructionsByCatalog(MdbHandle handle, int32_t catalogId, void *context,
                                              MdbConCallback onConstruction);
MDB_API int32_t mdbGetConstruction(MdbHandle handle, int32_t id, void *context, MdbConCallback onConstruction);

/* Surface data tables and images.  unitSystem 0 selects SI names, any other
 * value IP names. */
MDB_API int32_t mdbGetRainLoadAshraeFE(MdbHandle handle, int32_t unitSystem, void *context,
                                       MdbRainLoadAshraeFECallback onRow);
MDB_API int32_t mdbGetRainLoadAshraeFD(MdbHandle handle, void *context, MdbRainLoadAshraeFDCallback onRow);
MDB_API int32_t mdbGetRainLoadZBP(MdbHandle handle, int32_t unitSystem, void *context,
                                  MdbRainLoadZBPCallback onRow);
MDB_API int32_t mdbGetSurfaceSd(MdbHandle handle, int32_t side, void *context, MdbSurfaceSdCallback onRow);
MDB_API int32_t mdbGetReflection(MdbHandle handle, void *context, MdbReflectionCallback onRow);
MDB_API int32_t mdbGetAbsorptionEmission(MdbHandle handle, void *context, MdbAbsorptionEmissionCallback onRow);
MDB_API int32_t mdbGetShading(MdbHandle handle, void *context, MdbShadingCallback onRow);
MDB_API int32_t mdbFindImageById(MdbHandle handle, int32_t materialId, int32_t read, void *context,
                                 MdbImageCallback onImage);
MDB_API int32_t mdbFindLogoById(MdbHandle handle, int32_t manufacturerId, int32_t read, void *context,
                                MdbImageCallback onImage);

#ifdef __cplusplus
}
#endif

#endif /* RAVODB_H */
