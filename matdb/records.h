// The records that queries hand to callbacks: allocation and release of
// materials, constructions, counted arrays and material functions.  All
// memory comes from malloc, so that callers of the C interface may release
// records made by the helpers with the matching destroy function.
#pragma once

#include "ravodb.h"

#include <memory>

namespace ravodb {

// Refills record (or allocates a new one) with count values copied from
// source, or zeros without a source.
IARY *createIARY(IARY *record, int32_t count, const int32_t *source);
DARY *createDARY(DARY *record, int32_t count, const double *source);
void destroyIARY(IARY *record);
void destroyDARY(DARY *record);

// Refills record (or allocates a new one) with n zeroed points and clears
// both flags.
MdbFun *createFun(MdbFun *record, int32_t n);
void destroyFun(MdbFun *record);

// The order in which the flat save and the Java bridge pass the 15
// quantities and the 7 functions of a material, as record positions.
inline constexpr int kBridgeQuantityOrder[MDB_QUANTITY_COUNT] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 7, 12, 8, 13, 14, 9};
inline constexpr int kBridgeFunctionOrder[MDB_FUNCTION_COUNT] = {0, 1, 2, 4, 5, 3, 6};

struct MatDeleter {
    void operator()(MdbMat *m) const { mdbHelperDestroyMat(m); }
};
struct ConDeleter {
    void operator()(MdbCon *c) const { mdbHelperDestroyCon(c); }
};
using MatPtr = std::unique_ptr<MdbMat, MatDeleter>;
using ConPtr = std::unique_ptr<MdbCon, ConDeleter>;

// The helpers of the C interface, throwing std::bad_alloc when memory runs
// out.
MdbMat *createMat(const char *name, const char *info, const char *productInfo);
MdbCon *createCon(const char *name, const char *info, double rValue, int64_t date, int64_t update);

// Replaces the text *field with a copy of text.
void replaceText(char *&field, const char *text);

} // namespace ravodb
