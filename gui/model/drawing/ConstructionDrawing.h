// The drawing of the construction path on a world canvas and its pictures
// (the Qt Gui part of the construction model; the drawing operations are
// members of TConstruction_Path).
#pragma once

namespace ravo {

// Lets every save of a construction path write its pictures into the cache
// directory (call once at start, before the first save).
void InstallConstructionPictures();

} // namespace ravo
