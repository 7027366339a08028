/*
 * Builds and frees the C records for materials, constructions, arrays and functions from calloc
 * blocks, so their fields start as zero or null. createMat and createCon assemble a record under
 * MatPtr or ConPtr and release it only when it is complete; if an allocation throws midway, the
 * deleter runs the destroy helper, which copes with fields that are still null. The extern C
 * wrappers call these and turn a failure into a null result. A record owns its texts, arrays and
 * functions, so two records must not share them.
 */
#include "records.h"

#include "MdbInstance.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace ravodb {

namespace {

// calloc zeroes the memory and also fails when count times sizeof(T) overflows, so callers need no
// check of their own.
template <class T>
T *allocate(std::size_t count)
{
    if (count == 0)
        return nullptr;
    void *p = std::calloc(count, sizeof(T));
    if (!p)
        throw std::bad_alloc();
    return static_cast<T *>(p);
}

// A null text becomes an empty string, so fields filled here are not null. The extra zeroed byte
// is the terminator.
char *copyText(const char *text)
{
    const std::size_t n = text ? std::strlen(text) : 0;
    char *copy = allocate<char>(n + 1);
    if (n)
        std::memcpy(copy, text, n);
    return copy;
}

template <class Array, class Value>
Array *createArray(Array *record, int32_t count, const Value *source)
{
    if (!record)
        record = allocate<Array>(1);
    else
        std::free(record->values);
    // Emptied before the allocation below, so that a record passed in stays consistent if it
    // throws.
    record->values = nullptr;
    record->count = 0;
    if (count > 0) {
        record->values = allocate<Value>(static_cast<std::size_t>(count));
        if (source)
            std::memcpy(record->values, source, static_cast<std::size_t>(count) * sizeof(Value));
        record->count = count;
    }
    return record;
}

template <class Array>
void destroyArray(Array *record)
{
    if (!record)
        return;
    std::free(record->values);
    std::free(record);
}

} // namespace

IARY *createIARY(IARY *record, int32_t count, const int32_t *source)
{
    return createArray(record, count, source);
}

DARY *createDARY(DARY *record, int32_t count, const double *source)
{
    return createArray(record, count, source);
}

void destroyIARY(IARY *record)
{
    destroyArray(record);
}

void destroyDARY(DARY *record)
{
    destroyArray(record);
}

MdbFun *createFun(MdbFun *record, int32_t n)
{
    if (!record) {
        record = allocate<MdbFun>(1);
    } else {
        std::free(record->x);
        std::free(record->y);
    }
    // The count is set after both allocations; a throw between them leaves a count of 0, with each
    // pointer null or owned.
    record->generated = 0;
    record->generationMode = 0;
    record->count = 0;
    record->x = record->y = nullptr;
    if (n > 0) {
        record->x = allocate<double>(static_cast<std::size_t>(n));
        record->y = allocate<double>(static_cast<std::size_t>(n));
        record->count = n;
    }
    return record;
}

void destroyFun(MdbFun *record)
{
    if (!record)
        return;
    std::free(record->x);
    std::free(record->y);
    std::free(record);
}

// Copies first, so text may point into the old field, and a failed allocation leaves the field as
// it was.
void replaceText(char *&field, const char *text)
{
    char *copy = copyText(text);
    std::free(field);
    field = copy;
}

MdbMat *createMat(const char *name, const char *info, const char *productInfo)
{
    MatPtr mat(allocate<MdbMat>(1));
    mat->name = copyText(name);
    mat->info = copyText(info);
    mat->productInfo = copyText(productInfo);
    mat->date = mat->update = static_cast<int64_t>(std::time(nullptr));
    // Arrays and functions exist even when empty, so a reader can look at count without a null
    // test.
    mat->catalogs = createIARY(nullptr, 0, nullptr);
    mat->thickness = createDARY(nullptr, 0, nullptr);
    for (MdbFun *&f : mat->functions)
        f = createFun(nullptr, 0);
    return mat.release();
}

MdbCon *createCon(const char *name, const char *info, double rValue, int64_t date, int64_t update)
{
    ConPtr con(allocate<MdbCon>(1));
    con->name = copyText(name);
    con->info = copyText(info);
    con->rValue = rValue;
    con->date = date;
    con->update = update;
    // layers stays null from calloc until someone fills it; the destroy function frees it as one
    // block.
    con->catalogs = createIARY(nullptr, 0, nullptr);
    return con.release();
}

} // namespace ravodb

using namespace ravodb;

extern "C" {

MdbMat *mdbHelperCreateMat(const char *name, const char *info, const char *productInfo)
{
    return guarded<MdbMat *>(nullptr, [&] { return createMat(name, info, productInfo); });
}

void mdbHelperDestroyMat(MdbMat *material)
{
    if (!material)
        return;
    std::free(material->name);
    std::free(material->info);
    std::free(material->productInfo);
    destroyIARY(material->catalogs);
    destroyDARY(material->thickness);
    // destroyFun ignores null, which matters when createMat stopped before it had filled the whole
    // array.
    for (MdbFun *f : material->functions)
        destroyFun(f);
    std::free(material);
}

MdbCon *mdbHelperCreateCon(const char *name, const char *info, double rValue, int64_t date, int64_t update)
{
    return guarded<MdbCon *>(nullptr, [&] { return createCon(name, info, rValue, date, update); });
}

void mdbHelperDestroyCon(MdbCon *construction)
{
    if (!construction)
        return;
    std::free(construction->name);
    std::free(construction->info);
    destroyIARY(construction->catalogs);
    std::free(construction->layers);
    std::free(construction);
}

} // extern "C"
