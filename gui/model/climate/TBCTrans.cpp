/*
 * Reads, writes and copies boundary conditions that refer to series files by bare name. TObj::Save
 * and TObj::Load work on the members registered in the constructors, so the classes add little
 * more than a name check. TBCFlow2D registers nothing itself and delegates to two direction
 * objects, each in its own section of the current filer.
 */
#include "TBCTrans.h"

#include "CacheFile.h"
#include "Exceptions.h"
#include "TFilerStack.h"

#include <QFileInfo>

namespace ravo {

TBCTrans::TBCTrans()
{
    RegisterPT(&FileName, PTKind::String, QStringLiteral("FileName"));
}

void TBCTrans::SetFileName(const QString &name)
{
    // The check raises before the assignment, so a refused name leaves the old one in place.
    CheckBareFileName(name);
    FileName = name;
}

void TBCTrans::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    if (auto *t = dynamic_cast<IBCTrans *>(source))
        FileName = t->GetFileName();
}

void TBCTrans::Load()
{
    // TObj::Load writes straight into FileName, so the earlier name is kept here to be put back
    // before the exception is raised.
    const QString before = FileName;
    TObj::Load();
    if (!FileName.isEmpty() && !IsBareFileName(FileName)) {
        const QString stored = FileName;
        FileName = before;
        throw EFilerError(
            QStringLiteral("The boundary condition names the series file \"%1\", which is no plain file name "
                           "in the cache directory")
                .arg(stored));
    }
}

TBCFlow::TBCFlow()
{
    RegisterPT(&IsParabolic, PTKind::Boolean, QStringLiteral("IsParabolic"));
}

void TBCFlow::AssignFrom(IInterface *source)
{
    TBCTrans::AssignFrom(source);
    if (auto *f = dynamic_cast<IBCFlow *>(source))
        IsParabolic = f->GetIsParabolic();
}

TBCFlow2D::TBCFlow2D() : XDirection(MakeObj<TBCFlow>()), YDirection(MakeObj<TBCFlow>()) {}

void TBCFlow2D::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    if (auto *f = dynamic_cast<IBCFlow2D *>(source)) {
        // Values are copied into the direction objects already owned, so the two conditions do not
        // come to share them.
        XDirection->AssignFrom(f->GetXDirection().get());
        YDirection->AssignFrom(f->GetYDirection().get());
    }
}

void SaveSection(const QString &name, const std::function<void()> &save)
{
    BeginSection(name);
    save();
    EndSection();
}

void LoadSection(const QString &name, const std::function<void()> &load)
{
    if (BeginSection(name))
        load();
    // EndSection pairs with BeginSection even when the section is missing; the direction then
    // keeps its values.
    EndSection();
}

void TBCFlow2D::Save()
{
    SaveSection(QStringLiteral("X-Direction"), [this] { XDirection->Save(); });
    SaveSection(QStringLiteral("Y-Direction"), [this] { YDirection->Save(); });
}

void TBCFlow2D::Load()
{
    LoadSection(QStringLiteral("X-Direction"), [this] { XDirection->Load(); });
    LoadSection(QStringLiteral("Y-Direction"), [this] { YDirection->Load(); });
}

QString FreeSeriesFileName(const QString &baseName)
{
    CheckBareFileName(baseName);
    const QString folder = CacheDirectory();
    QString name = baseName + QStringLiteral(".txt");
    // With wall.txt and wall_1.txt present, the base "wall" gives wall_2.txt. Nothing is created
    // here, so a second call before the file is written returns the same name.
    for (int n = 1; QFileInfo::exists(folder + name); ++n)
        name = baseName + u'_' + QString::number(n) + QStringLiteral(".txt");
    return name;
}

} // namespace ravo
