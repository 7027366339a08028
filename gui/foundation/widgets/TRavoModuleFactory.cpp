/*
 * Creates modules by class name and shares them: GetModule returns the live module of that name
 * with its count raised, or builds one with the registered creator, and ReleaseModule deletes it
 * when the count reaches 0. The factory itself is made on first use. reference() owns it, while
 * instance() is a plain pointer set by the constructor, through which module destructors find the
 * factory even while it is going down.
 */
#include "TRavoModuleFactory.h"

#include "TRavoModule.h"

#include <algorithm>

namespace ravo {

namespace {

TRavoModuleFactory *&instance()
{
    static TRavoModuleFactory *factory = nullptr;
    return factory;
}

IPtr<IModuleFactory> &reference()
{
    static IPtr<IModuleFactory> ref;
    return ref;
}

bool lessByName(const TRavoModule *a, const TRavoModule *b)
{
    return a->ClassName().compare(b->ClassName(), Qt::CaseInsensitive) < 0;
}

} // namespace

IModuleFactory *ModuleFactory()
{
    if (!reference()) {
        auto *f = new TRavoModuleFactory();
        // Stored before AfterConstruction runs, so that a call to ModuleFactory() from in there
        // gets this factory and does not build a second one.
        reference() = f;
        f->AfterConstruction();
    }
    return reference().get();
}

void FreeModuleFactory()
{
    reference().reset();
}

void RegisterModuleClass(const QString &className, TModuleCreator create)
{
    try {
        // Called for its effect: it makes sure that a factory exists, so instance() is set for the
        // next line.
        ModuleFactory();
        instance()->RegisterClass(className, std::move(create));
    } catch (...) {
        // A module that cannot be registered is missing later; GetModule says so.
    }
}

TRavoModuleFactory::TRavoModuleFactory()
{
    instance() = this;
}

TRavoModuleFactory::~TRavoModuleFactory()
{
    // Comes first, while instance() and the lists still stand, because each module's destructor
    // calls RemoveModule on this factory.
    FreeAll();
    ClassList_.clear();
    Creators_.clear();
    if (instance() == this)
        instance() = nullptr;
}

TRavoModuleFactory *TRavoModuleFactory::Instance()
{
    return instance();
}

void TRavoModuleFactory::RegisterClass(const QString &className, TModuleCreator create)
{
    const QString line = className + QStringLiteral("=Module") + QString::number(ClassList_.size());
    // The "=" belongs to the prefix, so that "TFoo" does not match the line "TFooBar=Module1".
    const QString prefix = className + u'=';
    auto existing = std::find_if(ClassList_.begin(), ClassList_.end(), [&](const QString &l) {
        return l.startsWith(prefix, Qt::CaseInsensitive);
    });
    if (existing != ClassList_.end())
        *existing = line;
    else
        ClassList_.append(line);
    Creators_[className.toLower()] = std::move(create);
}

void TRavoModuleFactory::AddModule(TRavoModule *module)
{
    Modules_.push_back(module);
    std::stable_sort(Modules_.begin(), Modules_.end(), lessByName);
}

TRavoModule *TRavoModuleFactory::GetModule(const QString &className)
{
    for (TRavoModule *m : Modules_)
        if (m->ClassName().compare(className, Qt::CaseInsensitive) == 0) {
            m->SetModuleRefCount(m->ModuleRefCount() + 1);
            return m;
        }
    auto creator = Creators_.find(className.toLower());
    if (creator == Creators_.end() || !creator->second)
        return nullptr;
    TRavoModule *m = creator->second();
    if (!m)
        return nullptr;
    // The name is taken in its registered spelling: asked for "tfoo", a class registered as "TFoo"
    // gets "TFoo".
    const QString prefix = className + u'=';
    for (const QString &l : ClassList_)
        if (l.startsWith(prefix, Qt::CaseInsensitive))
            m->SetClassName(l.left(className.size()));
    m->SetModuleRefCount(1);
    // Listed after its name is set, as the list is sorted by name, and before AfterConstruction,
    // so that a GetModule of the same name from there finds this module.
    AddModule(m);
    m->AfterConstruction();
    return m;
}

void TRavoModuleFactory::ReleaseModule(TRavoModule *&module)
{
    try {
        if (!module)
            return;
        module->SetModuleRefCount(module->ModuleRefCount() - 1);
        if (module->ModuleRefCount() > 0)
            return;
        // Unlisted before the delete, so that no lookup during its destructor can return it; the
        // destructor's own RemoveModule then finds nothing.
        RemoveModule(module);
        delete std::exchange(module, nullptr);
    } catch (...) {
        // A module that fails while it goes is gone all the same.
    }
}

void TRavoModuleFactory::FreeAll()
{
    // The list is read afresh on each turn, since a module's destructor may release other modules
    // and so shorten it. Reference counts are ignored here.
    while (!Modules_.empty()) {
        TRavoModule *m = Modules_.back();
        Modules_.pop_back();
        delete m;
    }
}

void TRavoModuleFactory::RemoveModule(TRavoModule *module)
{
    Modules_.erase(std::remove(Modules_.begin(), Modules_.end(), module), Modules_.end());
}

} // namespace ravo
