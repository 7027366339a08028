// The factory that creates the dialog modules by class name and counts their
// users.  Class names compare without regard to case.
#pragma once

#include "Interface.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace ravo {

class TRavoModule;

class IModuleFactory : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{3D910ACC-6279-4961-9E0E-DEFF83EAF1F8}");
    // Lines "class name=Module<n>", n the number of lines before the class
    // was registered.
    virtual const QStringList &GetClassList() = 0;
    // Appends a module to the live modules (kept sorted by class name).
    virtual void AddModule(TRavoModule *module) = 0;
    // The live module of the class with one more user, else a new one of a
    // registered class (one user); none for a class that is not registered.
    virtual TRavoModule *GetModule(const QString &className) = 0;
    // One user less; the last frees the module and clears the variable.
    virtual void ReleaseModule(TRavoModule *&module) = 0;
    // Frees every live module, the last first.
    virtual void FreeAll() = 0;
    virtual const std::vector<TRavoModule *> &GetModuleList() = 0;

    void FreeModules() { FreeAll(); }

protected:
    ~IModuleFactory() override = default;
};
RAVO_REGISTER_INTERFACE(IModuleFactory);

using TModuleCreator = std::function<TRavoModule *()>;

// The process-wide factory, made on first use.
IModuleFactory *ModuleFactory();
// Frees the factory and every live module (the program's exit); the next
// ModuleFactory makes a new, empty one.
void FreeModuleFactory();
// Registers a module class under its name with the function that creates
// it (at program start, by each unit that defines a module).  A name that is
// registered already gets the new function and line value.  Never raises.
void RegisterModuleClass(const QString &className, TModuleCreator create);
template <class T> void RegisterModuleClass(const QString &className)
{
    RegisterModuleClass(className, [] { return static_cast<TRavoModule *>(new T()); });
}

} // namespace ravo
