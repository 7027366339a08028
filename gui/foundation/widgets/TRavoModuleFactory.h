// The module factory behind IModuleFactory (see there).
#pragma once

#include "IModuleFactory.h"
#include "TRefCounted.h"

#include <map>

namespace ravo {

class TRavoModuleFactory : public TRefCounted, public virtual IModuleFactory {
public:
    TRavoModuleFactory();
    // FreeAll, then the class list goes.
    ~TRavoModuleFactory() override;

    const QStringList &GetClassList() override { return ClassList_; }
    void AddModule(TRavoModule *module) override;
    TRavoModule *GetModule(const QString &className) override;
    void ReleaseModule(TRavoModule *&module) override;
    void FreeAll() override;
    const std::vector<TRavoModule *> &GetModuleList() override { return Modules_; }

    void RegisterClass(const QString &className, TModuleCreator create);
    // A module that is being destroyed leaves the live list.
    void RemoveModule(TRavoModule *module);

    // The live factory, or none.
    static TRavoModuleFactory *Instance();

private:
    QStringList ClassList_;
    std::map<QString, TModuleCreator> Creators_;  // by lower-case class name
    std::vector<TRavoModule *> Modules_;
};

} // namespace ravo
