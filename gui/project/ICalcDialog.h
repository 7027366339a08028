// What the run window and the convergence analyzer reach of the project:
// the main window's callbacks around a run, handed out by the project data.
#pragma once

#include "IRavoDialog.h"

#include <QString>

#include <cstdint>
#include <functional>

class QObject;

namespace ravo {

class IResultSizeEstimate;

// (sender): a run started or stopped, an editor session started.
using TCalcNotifyEvent = std::function<void(QObject *sender)>;
// (sender, save after calculation): a run ended with exit code 0.
using TCalcDoneEvent = std::function<void(QObject *sender, bool saveAfterCalculation)>;
// (sender, exit code of the editor): an editor session ended.
using TEditEndedEvent = std::function<void(QObject *sender, std::int32_t exitCode)>;
// Told when the kernel input is in place: by the input writer, once it has
// written "input.dat", with itself (its size estimate); with none when
// nothing had to be written.
using TInputWrittenEvent = std::function<void(IResultSizeEstimate *writer)>;
// Writes the kernel input when it changed, then calls the done callback
// (not at all when there is nothing to calculate).
using TWriteInputEvent = std::function<void(TInputWrittenEvent done)>;
// Stops a running editor session.
using TStopEditorEvent = std::function<void()>;

class ICalcDialog : public virtual IRavoDialog {
public:
    static constexpr TGUID IID = TGUID::FromString("{B69A7E93-3A4E-41E3-BAFE-B8D0980BCD6D}");
    virtual TCalcDoneEvent GetOnCalcDone() = 0;
    virtual TCalcNotifyEvent GetOnCalcStarted() = 0;
    virtual TCalcNotifyEvent GetOnCalcStopped() = 0;
    virtual TCalcNotifyEvent GetOnEditStarted() = 0;
    virtual TEditEndedEvent GetOnEditEnded() = 0;
    virtual TWriteInputEvent GetWriteInput() = 0;
    virtual void SetOnStopEditor(TStopEditorEvent event) = 0;
};
RAVO_REGISTER_INTERFACE(ICalcDialog);

// The project's convergence limits as the convergence analyzer reads them:
// the texts of the numerical parameters' convergence criterion and maximum
// iteration count (read leniently; unreadable texts count as 0).
class IConvergenceLimits : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{5C0B1E3A-7D52-4E7B-9A61-2F48C3D0B915}");
    virtual QString GetConvergenceCrit() = 0;
    virtual QString GetMaxIt() = 0;
};
RAVO_REGISTER_INTERFACE(IConvergenceLimits);

} // namespace ravo
