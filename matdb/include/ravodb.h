/* The material database library libravodb.so: the C interface.
 *
 * An instance is one shipped material database, opened by mdbOpen, with the
 * translations of its language and, for a non-zero product mask, the user
 * database attached as "USERDB".  Every operation takes the handle that
 * mdbOpen stored; results are 0, one of the negative codes below, or a
 * positive SQLite result code passed through unchanged.
 *
 * The user's own catalogs, materials and constructions live in the user
 * database, which several processes may share: every change is recorded in
 * its History table, every attachment with an update callback polls that
 * table and reports the changes of others, and a change is refused with -35
 * until the instance has seen every earlier change.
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

/* Callback flags.  The update callback gets MDB_ROW once when its poll
 * starts (it answers the poll period in milliseconds) and MDB_END once when
 * its attachment ends. */
#define MDB_ROW 8
#define MDB_END 16

/* Flags of the History rows that user-data changes write: a family bit plus
 * the kind of change. */
#define MDB_HISTORY_MATERIAL 0x20
#define MDB_HISTORY_CONSTRUCTION 0x40
#define MDB_HISTORY_NEW 1        /* catalog added, element saved as new */
#define MDB_HISTORY_CHANGED 2    /* catalog changed, element saved over, element added to a catalog */
#define MDB_HISTORY_DELETED 4    /* catalog or element deleted, element deleted from a catalog */
#define MDB_HISTORY_REMOVED 5    /* catalog or element removed (hidden) */
#define MDB_HISTORY_RESTORED 6   /* catalog or element restored */

/* Results of the library's own. */
#define MDB_OK 0
#define MDB_MEMORY_INSTEAD 1       /* mdbSetJournalMode: MEMORY was set instead */
#define MDB_E_INSTANCE (-1)        /* unknown handle, or no instance is open */
#define MDB_E_ROOT (-5)            /* the root catalog cannot be changed or deleted */
#define MDB_E_CHILDREN (-6)        /* the catalog has child catalogs */
#define MDB_E_IN_USE (-7)          /* the catalog still holds elements */
#define MDB_E_DEFINED (-8)         /* a catalog of that name exists under that parent */
#define MDB_E_PARENT (-9)          /* the parent catalog does not exist */
#define MDB_E_NO_CATALOG (-10)     /* no such catalog; or a save without catalogs */
#define MDB_E_NOT_FOUND (-11)      /* no such element, catalog, image or logo */
#define MDB_E_WRITE (-13)          /* a row could not be inserted */
#define MDB_E_LAST_CATALOG (-14)   /* an element keeps at least one catalog */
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

/* Callbacks of the user data: the alias is the caller's own pointer. */
typedef void (*MdbUserCatalogCallback)(void *context, const char *alias, int32_t id, int32_t parentId,
                                       const char *name, int32_t flag);
typedef void (*MdbUserMatCallback)(void *context, const char *alias, int32_t id, const MdbMat *material,
                                   int32_t flag);
typedef void (*MdbUserConCallback)(void *context, const char *alias, int32_t id, const MdbCon *construction,
                                   int32_t flag);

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

/* The user's catalogs in the user database attached under alias (normally
 * "USERDB").  User catalogs have numbers below the root -1; remove hides a
 * catalog or element (and restore shows it again), delete erases it. */
MDB_API int32_t mdbUserAddMaterialCatalog(MdbHandle handle, const char *alias, int32_t *newId, int32_t parentId,
                                          const char *name);
MDB_API int32_t mdbUserAddConstructionCatalog(MdbHandle handle, const char *alias, int32_t *newId,
                                              int32_t parentId, const char *name);
MDB_API int32_t mdbUserUpdateMaterialCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t parentId,
                                             const char *name, int32_t unused);
MDB_API int32_t mdbUserUpdateConstructionCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t parentId,
                                                 const char *name, int32_t unused);
MDB_API int32_t mdbUserDeleteMaterialCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserDeleteConstructionCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRemoveMaterialCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRemoveConstructionCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRestoreMaterialCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRestoreConstructionCatalog(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserFindAllMaterialCatalogs(MdbHandle handle, const char *alias, void *context,
                                               MdbUserCatalogCallback onCatalog);
MDB_API int32_t mdbUserFindAllConstructionCatalogs(MdbHandle handle, const char *alias, void *context,
                                                   MdbUserCatalogCallback onCatalog);
MDB_API int32_t mdbUserFindAllRemovedMaterialCatalogs(MdbHandle handle, const char *alias, void *context,
                                                      MdbUserCatalogCallback onCatalog);
MDB_API int32_t mdbUserFindAllRemovedConstructionCatalogs(MdbHandle handle, const char *alias, void *context,
                                                          MdbUserCatalogCallback onCatalog);
MDB_API int32_t mdbUserAddMaterialToCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId);
MDB_API int32_t mdbUserAddConstructionToCatalog(MdbHandle handle, const char *alias, int32_t id, int32_t catalogId);
MDB_API int32_t mdbUserDeleteMaterialFromCatalog(MdbHandle handle, const char *alias, int32_t id,
                                                 int32_t catalogId);
MDB_API int32_t mdbUserDeleteConstructionFromCatalog(MdbHandle handle, const char *alias, int32_t id,
                                                     int32_t catalogId);
MDB_API int32_t mdbUserRemoveMaterialFromCatalog(MdbHandle handle, const char *alias, int32_t id,
                                                 int32_t catalogId);
MDB_API int32_t mdbUserRemoveConstructionFromCatalog(MdbHandle handle, const char *alias, int32_t id,
                                                     int32_t catalogId);

/* User materials.  id (may be NULL) names the material to save over; a save
 * of a number that is no user material makes a new one, and the number it
 * got is written back.  A save needs at least one catalog. */
MDB_API int32_t mdbUserSaveMaterialS(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                                     const int32_t *catalogIds, const MdbMat *material);
/* The same from flat arguments.  quantities in the order Bulk_Density,
 * Porosity, Specific_Heat_Capacity_Dry, Thermal_Conductivity_Dry,
 * Vapour_Diffusion_Resistance_Dry, Reference_Water_Content,
 * Free_Water_Saturation, Additional_RH, Additional_Water_Content,
 * Water_Absorption_Coefficient, Drying_Factor,
 * Thermal_Conductivity_Supplement, Thermal_Conductivity_Supplement_T,
 * Thermal_Conductivity_Designvalue, Typical_Water_Content; the functions in
 * the order moisture storage, suction, redistribution, thermal conductivity
 * over water content, over temperature, vapour diffusion resistance over
 * water content, enthalpy over temperature. */
MDB_API int32_t mdbUserSaveMaterial(
    MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount, const int32_t *catalogIds,
    const char *name, const char *info, int32_t color, double bulkDensity, double porosity,
    double specificHeatCapacityDry, double thermalConductivityDry, double vapourDiffusionResistanceDry,
    double referenceWaterContent, double freeWaterSaturation, double additionalRH, double additionalWaterContent,
    double waterAbsorptionCoefficient, double dryingFactor, double thermalConductivitySupplement,
    double thermalConductivitySupplementT, double thermalConductivityDesignvalue, double typicalWaterContent,
    int64_t date, int64_t update, int32_t thicknessCount, const double *thickness,
    int32_t storageGenerated, int32_t storageMode, int32_t storageCount, const double *storageX,
    const double *storageY, int32_t suctionGenerated, int32_t suctionMode, int32_t suctionCount,
    const double *suctionX, const double *suctionY, int32_t redistributionGenerated, int32_t redistributionMode,
    int32_t redistributionCount, const double *redistributionX, const double *redistributionY,
    int32_t lambdaWGenerated, int32_t lambdaWMode, int32_t lambdaWCount, const double *lambdaWX,
    const double *lambdaWY, int32_t lambdaTGenerated, int32_t lambdaTMode, int32_t lambdaTCount,
    const double *lambdaTX, const double *lambdaTY, int32_t myWGenerated, int32_t myWMode, int32_t myWCount,
    const double *myWX, const double *myWY, int32_t enthalpyGenerated, int32_t enthalpyMode,
    int32_t enthalpyCount, const double *enthalpyX, const double *enthalpyY);
MDB_API int32_t mdbUserDeleteMaterial(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRemoveMaterial(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRestoreMaterial(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserGetMaterial(MdbHandle handle, const char *alias, int32_t id, void *context,
                                   MdbUserMatCallback onMaterial);
MDB_API int32_t mdbUserFindAllMaterials(MdbHandle handle, const char *alias, void *context,
                                        MdbUserMatCallback onMaterial);
MDB_API int32_t mdbUserFindAllRemovedMaterials(MdbHandle handle, const char *alias, void *context,
                                               MdbUserMatCallback onMaterial);
MDB_API int32_t mdbUserFindMaterialsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId, void *context,
                                              MdbUserMatCallback onMaterial);
MDB_API int32_t mdbUserFindRemovedMaterialsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId,
                                                     void *context, MdbUserMatCallback onMaterial);

/* User constructions.  A layer names a user element of the alias by a
 * negative id and a shipped one by any other id; type 0 a material, any other
 * a construction. */
MDB_API int32_t mdbUserSaveConstructionS(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                                         const int32_t *catalogIds, const MdbCon *construction);
MDB_API int32_t mdbUserSaveConstruction(MdbHandle handle, const char *alias, int32_t *id, int32_t catalogCount,
                                        const int32_t *catalogIds, const char *name, const char *info,
                                        double rValue, int32_t layerCount, const int32_t *elementIds,
                                        const int32_t *positions, const double *thicknesses, const int32_t *types,
                                        int64_t date, int64_t update);
MDB_API int32_t mdbUserDeleteConstruction(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRemoveConstruction(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserRestoreConstruction(MdbHandle handle, const char *alias, int32_t id);
MDB_API int32_t mdbUserGetConstruction(MdbHandle handle, const char *alias, int32_t id, void *context,
                                       MdbUserConCallback onConstruction);
MDB_API int32_t mdbUserFindAllConstructions(MdbHandle handle, const char *alias, void *context,
                                            MdbUserConCallback onConstruction);
MDB_API int32_t mdbUserFindAllRemovedConstructions(MdbHandle handle, const char *alias, void *context,
                                                   MdbUserConCallback onConstruction);
MDB_API int32_t mdbUserFindConstructionsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId,
                                                  void *context, MdbUserConCallback onConstruction);
MDB_API int32_t mdbUserFindRemovedConstructionsByCatalog(MdbHandle handle, const char *alias, int32_t catalogId,
                                                         void *context, MdbUserConCallback onConstruction);

#ifdef __cplusplus
}
#endif

#endif /* RAVODB_H */
