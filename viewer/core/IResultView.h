// What an opened result needs of a view of one of its quantities.  The
// OpenGL view windows implement it; the opened result creates them through
// a factory, sets them up once and tells them about every new step.
#pragma once

#include "TPT.h"

#include <QString>

namespace ravo::viewer {

class TFloatIniFile;

// Set once after a view is created.
struct TViewSetup {
    int Slot = 0;               // slot of the result the view shows
    int QuantityCode = 0;       // 0..7
    TDateTime StartDate = 0;    // range of the view's date bar
    TDateTime EndDate = 0;
    QString Title;              // the slot's title of a version-0 stream, else empty
};

class IResultView {
public:
    virtual ~IResultView() = default;

    // Called once, right after the view was created.
    virtual void Setup(const TViewSetup &setup) = 0;
    // The reader holds a new step: the date bar shows currentDate, and the
    // view recomputes its colours from the reader's buffers and repaints.
    virtual void ShowStep(TDateTime currentDate) = 0;

    // The session file: the view writes or reads its own section.
    virtual void SaveSession(TFloatIniFile & /*ini*/) {}
    virtual void LoadSession(const TFloatIniFile & /*ini*/) {}
    // While frozen a view does not paint; unfreezing repaints.
    virtual void SetFrozen(bool /*on*/) {}
};

} // namespace ravo::viewer
