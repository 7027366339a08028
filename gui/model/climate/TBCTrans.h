// The pressure and air-flow conditions of an outer surface: each names a
// series file in the cache directory (a bare file name); an air-flow
// condition holds one for the x and one for the y direction, each with a
// parabolic or flat velocity profile across the surface.
#pragma once

#include "IRavoModule.h"
#include "TIObj.h"

#include <QString>

#include <functional>

namespace ravo {

class IBCTrans : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{C7EECC86-7C1A-482C-916D-7EABCFB73415}");
    virtual QString GetFileName() = 0;
    // Raises EFileError naming a name that is not bare (empty is allowed).
    virtual void SetFileName(const QString &name) = 0;
    virtual void Load() = 0;
    virtual void Save() = 0;

protected:
    ~IBCTrans() override = default;
};
RAVO_REGISTER_INTERFACE(IBCTrans);

class IBCFlow : public virtual IBCTrans {
public:
    static constexpr TGUID IID = TGUID::FromString("{9F74A38D-29FD-4F98-98AE-92AB2ADE7BB6}");
    virtual bool GetIsParabolic() = 0;
    virtual void SetIsParabolic(bool value) = 0;

protected:
    ~IBCFlow() override = default;
};
RAVO_REGISTER_INTERFACE(IBCFlow);

class IBCFlow2D : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{5D5649A1-DD84-45DD-BBA1-F105AFCB44C8}");
    virtual IPtr<IBCFlow> GetXDirection() = 0;
    virtual IPtr<IBCFlow> GetYDirection() = 0;
    // Sections "X-Direction" and "Y-Direction", each read only when present.
    virtual void Load() = 0;
    virtual void Save() = 0;

protected:
    ~IBCFlow2D() override = default;
};
RAVO_REGISTER_INTERFACE(IBCFlow2D);

// Persistent field "FileName".
class TBCTrans : public TIObj, public virtual IBCTrans {
public:
    TBCTrans();
    QString GetFileName() override { return FileName; }
    void SetFileName(const QString &name) override;
    // Copies the file name of another condition.
    void AssignFrom(IInterface *source) override;
    // Raises EFilerError for a stored name that is not bare.
    void Load() override;
    void Save() override { TObj::Save(); }

    QString FileName;
};

// Adds the persistent field "IsParabolic".
class TBCFlow : public TBCTrans, public virtual IBCFlow {
public:
    TBCFlow();
    bool GetIsParabolic() override { return IsParabolic; }
    void SetIsParabolic(bool value) override { IsParabolic = value; }
    void AssignFrom(IInterface *source) override;

    bool IsParabolic = false;
};

class TBCFlow2D : public TIObj, public virtual IBCFlow2D {
public:
    TBCFlow2D();
    IPtr<IBCFlow> GetXDirection() override { return XDirection; }
    IPtr<IBCFlow> GetYDirection() override { return YDirection; }
    void AssignFrom(IInterface *source) override;
    void Load() override;
    void Save() override;

    IPtr<IBCFlow> XDirection;
    IPtr<IBCFlow> YDirection;
};

// A section of the current filer around what save writes; reading enters a
// section only when it is present.
void SaveSection(const QString &name, const std::function<void()> &save);
void LoadSection(const QString &name, const std::function<void()> &load);

// A name for a new series file in the cache directory: base + ".txt" when
// no such file exists, else base + "_" + the smallest free n from 1 + ".txt".
QString FreeSeriesFileName(const QString &baseName);

} // namespace ravo
