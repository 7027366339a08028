// The base of the dialog modules: an editing module that the main window
// shows embedded in a panel, or modally.  Its lifetime belongs to the module
// factory (interface references do not count); the data it edits is an
// interface the module keeps.
#pragma once

#include "IRavoDialog.h"
#include "TRefCounted.h"

#include <QString>

class QWidget;

namespace ravo {

class TRavoModule : public TRefCounted, public virtual IRavoDialog {
public:
    TRavoModule();
    // Leaves the factory's live modules.
    ~TRavoModule() override;
    TRavoModule(const TRavoModule &) = delete;
    TRavoModule &operator=(const TRavoModule &) = delete;

    // Run by the factory right after construction (the virtual part of
    // creating a module).
    virtual void AfterConstruction() {}

    std::int32_t GetLink() override { return static_cast<std::int32_t>(Link); }
    // The link value of another module.
    void AssignFrom(IInterface *source) override;

    virtual void SetData(IInterface *data);
    IInterface *Data() const { return Data_.get(); }
    virtual void Deactivate() = 0;
    // Embedded in control (a modal Execute without one); the modal result
    // or 0.
    virtual int ShowIn(QWidget *control) = 0;
    virtual int Execute() = 0;
    virtual void UpdateForm() = 0;

    // The class name the factory created the module under.
    const QString &ClassName() const { return ClassName_; }
    void SetClassName(const QString &name) { ClassName_ = name; }
    // Users of the module; changed only by the factory.
    int ModuleRefCount() const { return ModuleRefCount_; }
    void SetModuleRefCount(int count) { ModuleRefCount_ = count; }

    qintptr Link = 0;

protected:
    IPtr<IInterface> Data_;

private:
    QString ClassName_;
    int ModuleRefCount_ = 1;
};

} // namespace ravo
