// Before a calculation: which parts of the kernel input in the cache folder
// are out of date, and writing only those.  The parameter text is built in
// memory and compared by CRC-32 with what was recorded; each surface climate
// by the CRC-32 of its settings and of its climate file; the time-step file
// and the source series files by their file checksums.  A hand-edited
// "input.dat" is noticed and the user decides whether it is overwritten.
#pragma once

#include "TData.h"
#include "V2DInput.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ravo {

class ICFDFace;

// The outer surfaces of the path that carry a climate and are no system
// border, by edge order, each once, with the climate file each exports
// (unique in the project, as the kernel input names it).
struct TClimateSurface {
    QString Name;
    QString FileName;
    ICFDFace *Face = nullptr;
};
std::vector<TClimateSurface> CollectSurfaces(TConstruction_Path &path);

// True when something must be written; records the checksums seen.  Asks
// "Overwrite input.dat" or tells "Preserve input.dat" when the file on disk
// is not the recorded one.
bool InputChanged(TData &data);

// The validation messages of the distinct materials of the path, each
// material's under its caption and a colon (lines end in CR LF); empty when
// no material has any.
QString MaterialWarnings(TConstruction_Path &path);

// Sets the writer to the project's path, grid and parameters (the grid
// brought up to date first); the result-size estimate needs no more.  The
// project must have a path.
void ConfigureInputWriter(TV2DInput &w, TData &data);

// Told once the kernel input is in place and every climate export started
// for it has ended: written is true when "input.dat" was written now.
using TInputReadyEvent = std::function<void(bool written)>;
// Told the page to show for a faulty input ("Surface/Climate", "Materials",
// "Computational Parameters", "Initial Conditions", "Sources", "Grid"), once
// its message has been shown; empty for a fault that no page shows.
using TOpenPageEvent = std::function<void(const QString &page)>;

// The step counts and step lengths the climate exports of a run get, once
// checked: raises ENumeric when the exports would write more records than
// a run may have or walk through more time than it may span, EDiskSpace when
// the cache folder cannot take the climate files of the surfaces to export,
// EFileError when a series file cannot be read.
void PrepareClimateExports(TData &data, std::vector<std::int64_t> &counts, std::vector<std::int64_t> &steps);

// Before the climates of the surfaces are exported for a run that starts at
// start: raises ENumeric for a start date their calendar has not (29
// February), else the EClimate of the first climate that cannot be read
// and started (naming its file, the line where the library knows it, and
// the surface).  The climates keep their own start dates.
void CheckClimatesStart(TDateTime start, const std::vector<TClimateSurface> &surfaces);

// Writes what InputChanged finds out of date: the climate files of the
// changed surfaces (in threads of their own) and "input.dat"; then tells
// done, on the main thread, after every export has ended.  Without a path
// nothing happens; while a run is in progress or when nothing changed done
// is told at once.  A faulty input is reported by ShowInputError and done
// is not told.
void WriteKernelInput(TData &data, const TInputReadyEvent &done, bool runInProgress = false,
                      const TOpenPageEvent &openPage = {});

// The page of an input fault by its exact class; empty for a fault that is
// shown on no page.
QString InputErrorPage(const std::exception &error, bool &known);
// Deletes "input.dat" (so the next check writes it), shows the message and
// tells its page (empty when none shows it); EMCLS is not shown; a fault of
// another class is raised again as a plain Exception with its message.
void ShowInputError(TData &data, const std::exception &error, const TOpenPageEvent &openPage = {});

// A boundary without a surface and the moisture-load class fault; the
// writer's other faults are in V2DInput.h.
class EUnassignedOuterFace : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
class EMCLS : public Exception {
public:
    using Exception::Exception;
};
// The climate files of a run do not fit where they are written; shown on no
// page.
class EDiskSpace : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};

} // namespace ravo
