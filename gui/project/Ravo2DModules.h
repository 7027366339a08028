// The dialog modules of Ravo2D-4, registered with the module factory: the
// construction editor, the run window, the initial conditions, the
// computational parameters and the project information.
#pragma once

namespace ravo {

void RegisterRavo2DModules();

} // namespace ravo
