// The natives of the material database library as a Java caller declares
// them (a test copy).  A pointer argument is a triple: an array or direct
// buffer, a byte offset and whether it is a direct buffer.
package ravo.ext;

public final class MaterialDB {
    public native void initIDs();
    public native int mdbOpen1(Object handle, int handleOffset, boolean handleNio, String dbName, int productMask, int languageId, Object cb);
    public native int mdbAttach(long handle, String dbName, String alias, Object cb);
    public native int mdbDetach(long handle, String alias);
    public native int mdbSetJournalMode(long handle, String alias, int mode);
    public native int mdbGetVersion(long handle, Object cb);
    public native int mdbEncrypt(String path);
    public native String mdbGetDefaultUserAlias();
    public native int mdbClose(long handle);
    public native String mdbGetLastError(long handle);
    public native void mdbClearError(long handle);
    public native String mdbISO639_1ForLanId(int languageId);
    public native int mdbLanIdForISO639_1(String iso639_1);
    public native int mdbFindTranslatedNames(long handle, int kind, int id, Object cb);

    public native int mdbFindAllMaterials(long handle, Object cb);
    public native int mdbFindMaterialsByCatalog(long handle, int catalogId, Object cb);
    public native int mdbGetMaterial(long handle, int id, Object cb);
    public native int mdbFindMaterialCatalogsByCatalog(long handle, int catalogId, Object cb);
    public native int mdbFindConstructionCatalogsByCatalog(long handle, int catalogId, Object cb);
    public native int mdbFindAllConstructions(long handle, Object cb);
    public native int mdbFindConstructionsByCatalog(long handle, int catalogId, Object cb);
    public native int mdbGetConstruction(long handle, int id, Object cb);
    public native int mdbGetRainLoadAshraeFE(long handle, int unitSystem, Object cb);
    public native int mdbGetRainLoadAshraeFD(long handle, Object cb);
    public native int mdbGetRainLoadZBP(long handle, int unitSystem, Object cb);
    public native int mdbGetSurfaceSd(long handle, int side, Object cb);
    public native int mdbGetReflection(long handle, Object cb);
    public native int mdbGetAbsorptionEmission(long handle, Object cb);
    public native int mdbGetShading(long handle, Object cb);
    public native int mdbFindImageById(long handle, int id, boolean read, Object cb);
    public native int mdbFindLogoById(long handle, int id, boolean read, Object cb);

    public native int mdbUserFindAllMaterialCatalogs(long handle, String alias, Object cb);
    public native int mdbUserFindAllConstructionCatalogs(long handle, String alias, Object cb);
    public native int mdbUserFindAllRemovedMaterialCatalogs(long handle, String alias, Object cb);
    public native int mdbUserFindAllRemovedConstructionCatalogs(long handle, String alias, Object cb);
    public native int mdbUserFindAllMaterials(long handle, String alias, Object cb);
    public native int mdbUserFindAllRemovedMaterials(long handle, String alias, Object cb);
    public native int mdbUserFindMaterialsByCatalog(long handle, String alias, int catalog, Object cb);
    public native int mdbUserFindRemovedMaterialsByCatalog(long handle, String alias, int catalog, Object cb);
    public native int mdbUserGetMaterial(long handle, String alias, int id, Object cb);
    public native int mdbUserFindAllConstructions(long handle, String alias, Object cb);
    public native int mdbUserFindAllRemovedConstructions(long handle, String alias, Object cb);
    public native int mdbUserFindConstructionsByCatalog(long handle, String alias, int catalog, Object cb);
    public native int mdbUserFindRemovedConstructionsByCatalog(long handle, String alias, int catalog, Object cb);
    public native int mdbUserGetConstruction(long handle, String alias, int id, Object cb);

    public native int mdbUserAddMaterialCatalog1(long handle, String alias, Object newId, int newIdOffset, boolean newIdNio, int parent, String name);
    public native int mdbUserAddConstructionCatalog1(long handle, String alias, Object newId, int newIdOffset, boolean newIdNio, int parent, String name);
    public native int mdbUserUpdateMaterialCatalog(long handle, String alias, int number, int parent, String name, int unused);
    public native int mdbUserUpdateConstructionCatalog(long handle, String alias, int number, int parent, String name, int unused);
    public native int mdbUserDeleteMaterialCatalog(long handle, String alias, int number);
    public native int mdbUserDeleteConstructionCatalog(long handle, String alias, int number);
    public native int mdbUserRemoveMaterialCatalog(long handle, String alias, int number);
    public native int mdbUserRemoveConstructionCatalog(long handle, String alias, int number);
    public native int mdbUserRestoreMaterialCatalog(long handle, String alias, int number);
    public native int mdbUserRestoreConstructionCatalog(long handle, String alias, int number);
    public native int mdbUserAddMaterialToCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserAddConstructionToCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserDeleteMaterialFromCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserDeleteConstructionFromCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserRemoveMaterialFromCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserRemoveConstructionFromCatalog(long handle, String alias, int element, int catalog);
    public native int mdbUserDeleteMaterial(long handle, String alias, int id);
    public native int mdbUserRemoveMaterial(long handle, String alias, int id);
    public native int mdbUserRestoreMaterial(long handle, String alias, int id);
    public native int mdbUserDeleteConstruction(long handle, String alias, int id);
    public native int mdbUserRemoveConstruction(long handle, String alias, int id);
    public native int mdbUserRestoreConstruction(long handle, String alias, int id);
    public native int mdbUserSaveMaterial1(long handle, String alias, Object id, int idOffset, boolean idNio,
            int catalogCount, Object catalogs, int catalogsOffset, boolean catalogsNio, String name, String info, int color,
            double bulkDensity, double porosity, double specificHeatCapacityDry, double thermalConductivityDry,
            double vapourDiffusionResistanceDry, double referenceWaterContent, double freeWaterSaturation,
            double additionalRH, double additionalWaterContent, double waterAbsorptionCoefficient, double dryingFactor,
            double thermalConductivitySupplement, double thermalConductivitySupplementT,
            double thermalConductivityDesignvalue, double typicalWaterContent, long date, long update,
            int thicknessCount, Object thickness, int thicknessOffset, boolean thicknessNio,
            int g1, int m1, int n1, Object x1, int x1Offset, boolean x1Nio, Object y1, int y1Offset, boolean y1Nio,
            int g2, int m2, int n2, Object x2, int x2Offset, boolean x2Nio, Object y2, int y2Offset, boolean y2Nio,
            int g3, int m3, int n3, Object x3, int x3Offset, boolean x3Nio, Object y3, int y3Offset, boolean y3Nio,
            int g4, int m4, int n4, Object x4, int x4Offset, boolean x4Nio, Object y4, int y4Offset, boolean y4Nio,
            int g5, int m5, int n5, Object x5, int x5Offset, boolean x5Nio, Object y5, int y5Offset, boolean y5Nio,
            int g6, int m6, int n6, Object x6, int x6Offset, boolean x6Nio, Object y6, int y6Offset, boolean y6Nio,
            int g7, int m7, int n7, Object x7, int x7Offset, boolean x7Nio, Object y7, int y7Offset, boolean y7Nio);
    public native int mdbUserSaveConstruction1(long handle, String alias, Object id, int idOffset, boolean idNio,
            int catalogCount, Object catalogs, int catalogsOffset, boolean catalogsNio, String name, String info,
            double rValue, int layerCount, Object elements, int elementsOffset, boolean elementsNio,
            Object positions, int positionsOffset, boolean positionsNio, Object thicknesses, int thicknessesOffset,
            boolean thicknessesNio, Object types, int typesOffset, boolean typesNio, long date, long update);
}
