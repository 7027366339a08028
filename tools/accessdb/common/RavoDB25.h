// Version 25: the link table Material_Datasource records every (material,
// data source) pair; a written material gets its link row when the table
// exists (its name compared exactly).
#pragma once

#include "RavoDB24.h"

namespace ravo::accessdb {

class TRavoDB25 : public TRavoDB24 {
public:
    explicit TRavoDB25(const std::string &FileName, DbOpenMode Mode = DbOpenMode::ReadOnly);
    explicit TRavoDB25(std::unique_ptr<DbBackend> Backend);

    void WriteMaterial(const TMaterial &Item) override;
    bool HasMaterialDatasourceTable() const { return HasMaterialDatasource; }

protected:
    bool HasMaterialDatasource = false;
};

} // namespace ravo::accessdb
