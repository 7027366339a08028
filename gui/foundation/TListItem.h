// A named list item.
#pragma once

#include "IListItem.h"
#include "TIObj.h"

namespace ravo {

class TListItem : public TIObj, public virtual IListItem {
public:
    TListItem() = default;
    QString GetName() override { return Name; }
    void SetName(const QString &name) override { Name = name; }
    std::int32_t GetTag() override { return 0; }
    void SetTag(std::int32_t) override {}
    // TIObj::Assign and the name of a TListItem source.
    void Assign(const TObj *source) override;

    QString Name;
};

} // namespace ravo
