/*
 * Holds the settings of one surface, stores them through registered fields, and copies or compares
 * them through ICFDFace. The constructor ties members to field names, and Save and Load run over
 * that table, so a new persistent setting needs a registration, a line in AssignFrom and a test in
 * Compare. Load also prepares and converts single values around the read, for files that lack a
 * field or hold it in another form.
 */
#include "TCFDFace.h"

#include "TFilerStack.h"
#include "Tools.h"

namespace ravo {

namespace {

constexpr int kAshraeCategories = 3;
// With this value in RainAbsorptionDBId the text in RainAbsorption counts, not a row of the list.
constexpr std::int32_t kUserRainAbsorption = -1;
constexpr std::int32_t kFirstGroup = 1;
constexpr std::int32_t kLastGroup = 10;

// The colours of the surface types 0 to 3 (blue in the high byte).
constexpr TColor kTypeColors[] = {0x000000, 0x808080, 0x008000, 0xFF0000};

} // namespace

TNewInnerSurface NewInnerSurface = [] { return IPtr<ICFDFace>(MakeObj<TCFDFace>()); };

TCFDFace::TCFDFace() : ID(GUIDToString(NewGUID()))
{
    RegisterPT(&ID, PTKind::String, QStringLiteral("ID"));
    RegisterPT(&Link, PTKind::Int32, QStringLiteral("version"), true);
    // Pointers and names pair up by position, so both lists must change together: the third
    // pointer, SD, belongs to the third name, "SD".
    RegisterNamedPTs<QString>({&Name, &HeatTransferCoefficient, &SD, &Beta, &RainAbsorption, &RadiationAbsorption,
                               &RadiationEmissivity},
                              PTKind::String,
                              {"Name", "HeatTransferCoefficient", "SD", "Beta", "RainAbsorption",
                               "RadiationAbsorption", "RadiationEmissivity"});
    RegisterPT(&FaceType, PTKind::UInt8, QStringLiteral("FaceType"));
    RegisterPT(&Color, PTKind::Color, QStringLiteral("Color"));
    RegisterNamedPTs<std::int32_t>({&GroupID, &RadiationDBId, &SdDBId, &RainAbsorptionDBId, &SRDBId, &HTDBId, &RLDBId,
                                    &Ash1Id, &Ash2Id, &Ash3Id},
                                   PTKind::Int32,
                                   {"GroupID", "RadiationDBId", "SdDBId", "RainAbsorptionDBId", "SRDBId", "HTDBId",
                                    "RLDBId", "Ash1Id", "Ash2Id", "Ash3Id"});
    RegisterNamedPTs<bool>({&IsInside, &UseBeta, &WindDependentHeatTransferCoefficient}, PTKind::Boolean,
                           {"IsInside", "UseBeta", "WindDependentHeatTransferCoefficient"});
    RegisterPT(&OutletBoundary, PTKind::UInt8, QStringLiteral("OutletBoundary"));
}

void TCFDFace::AssignFrom(IInterface *source)
{
    // The link value ("version") stays this surface's own.
    if (auto *item = dynamic_cast<IListItem *>(source)) {
        Name = item->GetName();
        Tag = item->GetTag();
    }
    auto *o = dynamic_cast<ICFDFace *>(source);
    if (!o || o == static_cast<ICFDFace *>(this))
        return;
    // The ID is copied too, so both surfaces carry the same one afterwards; AssignKeepID is the
    // way to avoid that.
    ID = o->GetID();
    Name = o->GetName();
    HeatTransferCoefficient = o->GetHeatTransferCoefficient();
    SD = o->GetSD();
    Beta = o->GetBeta();
    RainAbsorption = o->GetRainAbsorption();
    RadiationAbsorption = o->GetRadiationAbsorption();
    RadiationEmissivity = o->GetRadiationEmissivity();
    FaceType = o->GetFaceType();
    Color = o->GetColor();
    // The field is written directly because SetGroupID would refuse the initial value -1.
    GroupID = o->GetGroupID();
    RadiationDBId = o->GetRadiationDBId();
    SdDBId = o->GetSdDBId();
    RainAbsorptionDBId = o->GetRainAbsorptionDBId();
    SRDBId = o->GetSRDBId();
    HTDBId = o->GetHTDBId();
    RLDBId = o->GetRLDBId();
    Ash1Id = o->GetAshraeCategory(0);
    Ash2Id = o->GetAshraeCategory(1);
    Ash3Id = o->GetAshraeCategory(2);
    IsInside = o->GetIsInside();
    UseBeta = o->GetUseBeta();
    WindDependentHeatTransferCoefficient = o->GetWindDependentHeatTransferCoefficient();
    OutletBoundary = o->GetOutletBoundary();
}

void TCFDFace::AssignKeepID(IInterface *other)
{
    const QString own = ID;
    AssignFrom(other);
    ID = own;
}

// Callers can rely on zero against non-zero only: text comparisons pass on their own non-zero
// value, while other differences give 1. The ID takes part, so surfaces with different IDs differ
// even when the rest agrees. Tag and the link value are left out.
int TCFDFace::Compare(IInterface *other)
{
    auto *o = dynamic_cast<ICFDFace *>(other);
    if (!o)
        return 1;
    // The result is 0 or 1, so several can be joined with a bitwise or and the total is still 0 or
    // 1.
    auto differs = [](const auto &a, const auto &b) { return a == b ? 0 : 1; };
    if (int c = CompareNumericStrings(SD, o->GetSD()))
        return c;
    if (int c = CompareNumericStrings(Beta, o->GetBeta()))
        return c;
    if (int c = CompareNumericStrings(HeatTransferCoefficient, o->GetHeatTransferCoefficient()))
        return c;
    if (Name != o->GetName())
        return 1;
    for (const auto &[mine, theirs] : {std::pair{ID, o->GetID()}, std::pair{RadiationAbsorption, o->GetRadiationAbsorption()},
                                       std::pair{RadiationEmissivity, o->GetRadiationEmissivity()}})
        if (int c = CompareNumericStrings(mine, theirs))
            return c;
    // Past this test the rain absorption ids are known to be equal, so the check below needs to
    // look at this surface's id alone.
    if (differs(FaceType, o->GetFaceType()) | differs(UseBeta, o->GetUseBeta()) | differs(Color, o->GetColor()) |
        differs(GroupID, o->GetGroupID()) | differs(IsInside, o->GetIsInside()) |
        differs(OutletBoundary, o->GetOutletBoundary()) | differs(RadiationDBId, o->GetRadiationDBId()) |
        differs(SRDBId, o->GetSRDBId()) | differs(SdDBId, o->GetSdDBId()) |
        differs(RainAbsorptionDBId, o->GetRainAbsorptionDBId()))
        return 1;
    // A rain absorption chosen from the list is identified by its row.
    if (RainAbsorptionDBId == kUserRainAbsorption)
        if (int c = CompareNumericStrings(RainAbsorption, o->GetRainAbsorption()))
            return c;
    int c = differs(RLDBId, o->GetRLDBId());
    for (int i = 0; i < kAshraeCategories; ++i)
        c |= differs(GetAshraeCategory(i), o->GetAshraeCategory(i));
    c |= differs(HTDBId, o->GetHTDBId()) |
         differs(WindDependentHeatTransferCoefficient, o->GetWindDependentHeatTransferCoefficient());
    return c;
}

std::int32_t TCFDFace::GetAshraeCategory(int index)
{
    switch (index) {
    case 0: return Ash1Id;
    case 1: return Ash2Id;
    case 2: return Ash3Id;
    default: return -1;
    }
}

void TCFDFace::SetAshraeCategory(int index, std::int32_t value)
{
    switch (index) {
    case 0: Ash1Id = value; break;
    case 1: Ash2Id = value; break;
    case 2: Ash3Id = value; break;
    default: break;
    }
}

// A type with a preset colour overwrites the present one, so a colour of the user's own has to be
// set afterwards. Type 2 gives 0x008000, while type 5 lies beyond the table and leaves the colour
// as it was.
void TCFDFace::SetFaceType(std::uint8_t code)
{
    FaceType = code;
    if (code < std::size(kTypeColors))
        Color = kTypeColors[code];
}

void TCFDFace::SetGroupID(std::int32_t group)
{
    // A group of 0 or 11 leaves the old one in place, and the initial -1 cannot be brought back
    // through this setter.
    if (group >= kFirstGroup && group <= kLastGroup)
        GroupID = group;
}

// TObj::Save does not implement the pure virtual Save of ICFDFace, hence the forwarding.
void TCFDFace::Save()
{
    TObj::Save();
}

void TCFDFace::Load()
{
    // A missing field keeps its value, so this preset makes a file without the id fall back on the
    // rain absorption text.
    RainAbsorptionDBId = kUserRainAbsorption;
    TObj::Load();
    // Older project files held the boundary kind as a flag.  Only the XML
    // encoding finds a value by its name; a binary stream holds no such value.
    bool systemBorder = OutletBoundary == 1;
    if (CurrentFiler() && CurrentFiler()->GetCurrentNode())
        ReadPTs({TPT{&systemBorder, PTKind::Boolean, QStringLiteral("IsSystemBorder"), false}});
    // If no flag was read, systemBorder still holds the test on the loaded value, so a stored 1
    // stays 1. A stored 0 with the flag set becomes 1. After a load the field is therefore 0 or 1.
    OutletBoundary = systemBorder ? 1 : 0;
}

} // namespace ravo
