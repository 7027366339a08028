// The surface data tables of the shipped database (rain load, surface sd,
// reflection, absorption and emission, shading) and the image and logo
// files that lie beside it.
#include "queries.h"
#include "translation.h"

#include "config.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace ravodb {

namespace {

// Tells surfaceQuery whether the SQL filters by product. With last, productMask is bound after the
// given params, so its placeholder must be the final one: with params {side}, side is parameter 1
// and the mask parameter 2.
enum class Mask { unused, last };

// Runs a surface table query: sql with params bound in order (followed by
// the product mask when the statement filters by it), deliver(instance, st)
// per row.
template <class Callback, class End, class Deliver>
int32_t surfaceQuery(MdbHandle handle, Callback callback, End end, const std::string &sql,
                     std::vector<int32_t> params, Mask mask, Deliver deliver)
{
    // runQuery turns away a null callback before end or deliver can run, which is why the lambdas
    // passed in call onRow without a test.
    return runQuery(handle, callback, end, [&](MdbInstance &instance) -> int32_t {
        Statement st(&instance, instance.db, sql);
        if (!st)
            return MDB_E_OPEN;
        // The mask belongs to the instance, which is known only once the handle has been looked
        // up, so callers cannot put it into params themselves.
        if (mask == Mask::last)
            params.push_back(instance.productMask);
        st.bindAll(params);
        // Rows go out while the statement is still running. A step that fails midway therefore
        // comes after rows the callback has already seen, and only the result tells that the list
        // is incomplete.
        while (st.next())
            deliver(instance, st);
        return loopResult(st);
    });
}

// A stored image path below the database folder, with the stored backslashes
// as separators; empty when it would leave the folder.
std::string confinedPath(const std::string &stored)
{
    std::string relative = stored;
    // Separators are unified first, so that the checks below see the parts of a path stored with
    // backslashes: img\wood\a.png is tested as img/wood/a.png.
    for (char &c : relative) {
        if (c == '\\')
            c = '/';
    }
    // This also catches a leading backslash, which is a slash by now.
    if (relative.empty() || relative.front() == '/')
        return {};
    std::size_t start = 0;
    // Compares whole parts, so a..b passes, while a part that is exactly .. is refused even in
    // a/../b. For img/.. the second part starts at 4, no further slash is found, slash becomes 6
    // and the two characters match.
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        if (relative.compare(start, slash - start, "..") == 0)
            return {};
        start = slash + 1;
    }
    return relative;
}

// The whole file; false when it cannot be opened or read.
bool readFile(const std::string &path, std::vector<unsigned char> &bytes)
{
    bytes.clear();
    FILE *in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    unsigned char block[65536];
    std::size_t n;
    // Sizes are handed on as int32_t, so reading stops once INT_MAX is reached. 32767 full blocks
    // are 2147418112 bytes, still below it; one more full block makes 2147483648, which the check
    // after the loop rejects.
    while ((n = std::fread(block, 1, sizeof block, in)) > 0 && bytes.size() < static_cast<std::size_t>(INT_MAX))
        bytes.insert(bytes.end(), block, block + n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    const bool ok = !std::ferror(in) && bytes.size() <= static_cast<std::size_t>(INT_MAX);
    std::fclose(in);
    if (!ok)
        bytes.clear();
    return ok;
}

// Images of a material (one per sort_id, the instance's language before the
// one for every language) or the logo of a manufacturer.  0 when at least one
// file was delivered, -11 when none.  A missing callback is allowed: the
// files are still read when asked.
int32_t findImages(MdbHandle handle, const char *table, bool images, int32_t id, int32_t read, void *context,
                   MdbImageCallback onImage)
{
    // runQuery would refuse a null callback, so this function does its own handle check and
    // closing call, and tests onImage before each use.
    auto end = [&] {
        if (onImage)
            onImage(context, id, nullptr, 0, nullptr, MDB_END);
    };
    return guarded<int32_t>(MDB_E_OPEN, [&]() -> int32_t {
        // Declared first and so destroyed last: the closing call comes after the statement is
        // finalized and the instance pointer is released.
        EndCall closing(end);
        InstancePtr instance = getDB(handle);
        if (!instance)
            return MDB_E_INSTANCE;
        // With max(), SQLite takes the other columns from the row that holds the maximum: for
        // language 2, a row with language_id 2 wins over one with -1. A table name cannot be
        // bound, so it is formatted in; the callers pass literals.
        Statement st(instance.get(), instance->db,
                     format("select id,Path,max(language_id) from %s where id=? and (language_id = -1 OR "
                            "language_id = ?) %s",
                            table, images ? "GROUP BY sort_id ORDER BY sort_id" : ""));
        if (!st)
            return MDB_E_OPEN;
        st.bind(1, id).bind(2, instance->languageId);
        const std::string folder = folderOf(instance->path);
        int delivered = 0;
        while (st.next()) {
            // Without GROUP BY the aggregate yields one row even when nothing matches, with a NULL
            // path. It must not count as delivered.
            if (st.isNull(1))
                continue;
            const std::string stored = st.text(1);
            const std::string relative = confinedPath(stored);
            if (relative.empty()) {
                // Only this row is skipped; later images are still delivered, and the error text
                // names the refused path.
                instance->setMessage(
                    format("RAVODB-Error: image path \"%s\" leaves the folder of \"%s\"", stored.c_str(),
                           instance->path.c_str()));
                continue;
            }
            const std::string path = folder + "/" + relative;
            std::vector<unsigned char> bytes;
            // A file that cannot be read is still reported: the callback gets its path with size 0
            // and null data, just as when read is 0.
            if (read)
                readFile(path, bytes);
            if (onImage)
                onImage(context, id, path.c_str(), static_cast<int32_t>(bytes.size()),
                        bytes.empty() ? nullptr : bytes.data(), MDB_ROW);
            // Counted without a callback too, so a caller can pass none and learn from the result
            // whether there is an entry.
            ++delivered;
        }
        // Tested before the count, so a failed step gives -21 even after some images were
        // delivered.
        if (st.failed())
            return MDB_E_OPEN;
        return delivered > 0 ? MDB_OK : MDB_E_NOT_FOUND;
    });
}

} // namespace

} // namespace ravodb

using namespace ravodb;

extern "C" {

// Column names cannot be bound, so unitSystem picks the column in the SQL text: 0 gives Name_SI,
// any other value Name_IP. A row whose name or exposure id has no partner in the joined tables is
// left out.
int32_t mdbGetRainLoadAshraeFE(MdbHandle handle, int32_t unitSystem, void *context, MdbRainLoadAshraeFECallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, nullptr, 0.0, MDB_END); },
        format("select c.Name_Id, c.Exposure_id, d.sortid, d.%s, e.Name, c.FE from RainLoad_Ashrae_FE c, "
               "RainLoad_Ashrae_FE_Name d, RainLoad_Ashrae_FE_Exposure e where d.id=c.Name_Id and "
               "e.id=c.Exposure_Id order by d.sortid asc",
               unitSystem == 0 ? "Name_SI" : "Name_IP"),
        {}, Mask::unused, [&](MdbInstance &instance, const Statement &st) {
            // The keys are built from the row's ids, so name id 3 is looked up as
            // RainLoadAshraeFE_Name.3, with the stored text passed along.
            const int32_t nameId = st.int32(0);
            const std::string name =
                getTranslation(instance.db, "RainLoadAshraeFE_Name." + std::to_string(nameId), st.text(3));
            const std::string exposure =
                getTranslation(instance.db, "RainLoadAshraeFE_Exposure." + std::to_string(st.int32(1)), st.text(4));
            onRow(context, nameId, st.int32(2), name.c_str(), exposure.c_str(), st.real(5), MDB_ROW);
        });
}

// Names come from a join with translation.kvps instead of a lookup per row: id 4 needs the key
// RainLoadAshraeFD_Name.4, and a row without its key is not delivered.
int32_t mdbGetRainLoadAshraeFD(MdbHandle handle, void *context, MdbRainLoadAshraeFDCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, 0.0, MDB_END); },
        "select c.id, c.sortid, t.value, c.fd from RainLoad_Ashrae_FD c, translation.kvps t "
        "where t.key = ('RainLoadAshraeFD_Name.'||c.id) order by c.sortid asc",
        {}, Mask::unused, [&](MdbInstance &, const Statement &st) {
            // The temporary string lives until onRow returns, so a callback that keeps the name
            // must copy it.
            onRow(context, st.int32(0), st.int32(1), st.text(2).c_str(), st.real(3), MDB_ROW);
        });
}

// Here unitSystem changes the translation key, not a column: id 4 is looked up as
// RainLoadZBP_Name_SI.4 for 0 and as RainLoadZBP_Name_IP.4 otherwise. R1 and R2 are passed as
// stored either way.
int32_t mdbGetRainLoadZBP(MdbHandle handle, int32_t unitSystem, void *context, MdbRainLoadZBPCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, 0.0, 0.0, MDB_END); },
        format("select c.id, c.sortid, t.value, c.R1, c.R2 from RainLoad_ZBP c, translation.kvps t "
               "where t.key = ('RainLoadZBP_Name_%s.'||c.id) order by c.sortid asc",
               unitSystem == 0 ? "SI" : "IP"),
        {}, Mask::unused, [&](MdbInstance &, const Statement &st) {
            onRow(context, st.int32(0), st.int32(1), st.text(2).c_str(), st.real(3), st.real(4), MDB_ROW);
        });
}

// side is a bit mask: 3 selects rows with either of the two lowest bits set, and 0 selects none,
// which leaves just the closing call.
int32_t mdbGetSurfaceSd(MdbHandle handle, int32_t side, void *context, MdbSurfaceSdCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, 0, nullptr, 0.0, 0.0, MDB_END); },
        "select c.id, c.sortid, t.value, c.Sd, c.Perm from Surface_Sd c, translation.kvps t "
        "where (c.side&?) and (c.RAVO_Version&?) and t.key = ('SurfaceSd_Name.'||c.id) order by c.sortid asc",
        {side}, Mask::last, [&](MdbInstance &, const Statement &st) {
            // Every row carries the side that was asked for.
            onRow(context, st.int32(0), st.int32(1), side, st.text(2).c_str(), st.real(3), st.real(4), MDB_ROW);
        });
}

// This table is not filtered by product, so the SQL has no parameters and bindAll gets an empty
// list.
int32_t mdbGetReflection(MdbHandle handle, void *context, MdbReflectionCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, 0.0, MDB_END); },
        "select c.id, c.sortid, t.value, c.R from Reflection c, translation.kvps t "
        "where t.key = ('Reflection_Name.'||c.id) order by c.sortid asc",
        {}, Mask::unused, [&](MdbInstance &, const Statement &st) {
            onRow(context, st.int32(0), st.int32(1), st.text(2).c_str(), st.real(3), MDB_ROW);
        });
}

// The mask is the sole parameter here and gets index 1. Entries with equal sortid follow their
// translated names, so their order depends on the translation.
int32_t mdbGetAbsorptionEmission(MdbHandle handle, void *context, MdbAbsorptionEmissionCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, 0.0, 0.0, MDB_END); },
        "select c.id, c.sortid, t.value, c.A, c.E from Absorption_Emission c, translation.kvps t "
        "where t.key = ('AbsorptionEmission.'||c.id) and (c.RAVO_Version&?) order by c.sortid, t.value asc",
        {}, Mask::last, [&](MdbInstance &, const Statement &st) {
            onRow(context, st.int32(0), st.int32(1), st.text(2).c_str(), st.real(3), st.real(4), MDB_ROW);
        });
}

int32_t mdbGetShading(MdbHandle handle, void *context, MdbShadingCallback onRow)
{
    return surfaceQuery(
        handle, onRow, [&] { onRow(context, 0, 0, nullptr, nullptr, 0.0, 0.0, MDB_END); },
        "select c.id, c.sortid, t.value, c.info, c.A, c.E from Shading c, translation.kvps t "
        "where t.key = ('Shading_Name.'||c.id) order by c.sortid asc",
        {}, Mask::unused, [&](MdbInstance &instance, const Statement &st) {
            const int32_t id = st.int32(0);
            std::string name = st.text(2);
            std::string info;
            if (id == -1) {
                // The user-defined entry: its name in the user's language,
                // its stored name as the info text.
                info = name;
                name = getTranslation(instance.db, "User defined", name);
            } else {
                // A NULL info column gives an empty text, so onRow receives a valid pointer in
                // both branches.
                info = infoText(instance, st, 3, "Shading_InfoText.", id);
            }
            onRow(context, id, st.int32(1), name.c_str(), info.c_str(), st.real(4), st.real(5), MDB_ROW);
        });
}

// Delivers one image per sort_id, in that order. The callback gets back the id that was asked for,
// not a column of the row.
int32_t mdbFindImageById(MdbHandle handle, int32_t materialId, int32_t read, void *context, MdbImageCallback onImage)
{
    return findImages(handle, "Material_Images", true, materialId, read, context, onImage);
}

// Without grouping at most one logo is delivered, the one in the instance's language if it exists.
int32_t mdbFindLogoById(MdbHandle handle, int32_t manufacturerId, int32_t read, void *context,
                        MdbImageCallback onImage)
{
    return findImages(handle, "Manufacturer_Icons", false, manufacturerId, read, context, onImage);
}

} // extern "C"
