/*
 * Keeps one list of window entries, filled by registration constructors and read through a const
 * reference.
 */
#include "WindowRegistry.h"

#include <QWidget>

namespace ravo {

namespace {

std::vector<TRegisteredWindow> &registry()
{
    // Built on first use, so registrations in other units may run before this unit's own statics
    // are initialised.
    static std::vector<TRegisteredWindow> windows;
    return windows;
}

} // namespace

const std::vector<TRegisteredWindow> &RegisteredWindows() { return registry(); }

TWindowRegistration::TWindowRegistration(const char *className, const char *ownerClass, TWindowFactory make)
{
    registry().push_back({QString::fromLatin1(className), QString::fromLatin1(ownerClass), std::move(make)});
}

} // namespace ravo
