// A user curve of a surface climate (the moisture load of the EN 13788 and
// EN 15026 indoor-climate models): points whose x and y are the texts the
// user typed, behind the point-list interface IFunction.
#pragma once

#include "Interface.h"
#include "TFunction.h"
#include "TRefCounted.h"

#include <QString>

namespace ravo {

class IFunction : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{EB73B99C-9FF0-48C1-B013-691C1C8941CD}");
    virtual int GetCount() = 0;
    virtual void Add(const QString &x, const QString &y) = 0;
    // Before index; an index outside the curve inserts nothing.
    virtual void Insert(int index, const QString &x, const QString &y) = 0;
    virtual void Delete(int index) = 0;
    // Outside the curve the getters give empty texts and the setters change
    // nothing.
    virtual QString GetX(int index) = 0;
    virtual void SetX(int index, const QString &x) = 0;
    virtual QString GetY(int index) = 0;
    virtual void SetY(int index, const QString &y) = 0;

protected:
    ~IFunction() override = default;
};
RAVO_REGISTER_INTERFACE(IFunction);

// Kinds of the two user curves.
constexpr std::int32_t kCENFunctionKind = 6;
constexpr std::int32_t kTC89FunctionKind = 7;

class TCENFunction : public TRefCounted, public virtual IFunction {
public:
    // The curve is entered in the list of registered functions while it lives.
    explicit TCENFunction(std::int32_t kind);

    int GetCount() override { return Curve.Count(); }
    void Add(const QString &x, const QString &y) override { Curve.Add(SPoint(x, y)); }
    void Insert(int index, const QString &x, const QString &y) override { Curve.Insert(index, SPoint(x, y)); }
    void Delete(int index) override { Curve.Delete(index); }
    QString GetX(int index) override { return GetSPoint(Curve, index).x; }
    void SetX(int index, const QString &x) override;
    QString GetY(int index) override { return GetSPoint(Curve, index).y; }
    void SetY(int index, const QString &y) override;

    TFunction Curve;
};

// A new curve of the kind holding copies of the source's points (none for
// no source).
IPtr<IFunction> CopyFunction(IFunction *source, std::int32_t kind);
// Same number of points and every x and y equal as numbers (texts that are
// no numbers compare as texts).  Two missing curves are equal; a missing
// curve equals an empty one.
bool SameFunctionPoints(IFunction *a, IFunction *b);

} // namespace ravo
