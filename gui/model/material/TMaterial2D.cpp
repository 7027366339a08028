/*
 * Keeps one polygon's two directional materials together with its initial climate texts, and draws
 * a combined hatch for them. Assigning a material stores the reference and its id and prepares its
 * hatch; an x material then passes the stored humidity through SetInitialPhi to refresh the water
 * content. The getters put the shared empty material in place of a missing one, whereas the
 * humidity and water coupling, the caption and FreeBitmaps look at the raw references, so that a
 * missing material stays recognisable there. The combined hatch is cached per slot, with the two
 * materials' colours as its key.
 */
#include "TMaterial2D.h"

#include "Exceptions.h"
#include "GlobalTexts.h"
#include "IConfig.h"
#include "NumberFormat.h"
#include "Tools.h"

namespace ravo {

namespace {

constexpr double kWaterDensity = 1000;  // [kg/m³]
constexpr double kMaxPhi = 1.01;
// The x and y patterns of the assignments in the configuration's block.
constexpr int kXPatternOffset = 2 * kPatternBytes;
constexpr int kYPatternOffset = 3 * kPatternBytes;
constexpr int kHatchSlot = 1;
const QString kMaxPhiText = QStringLiteral("1.01");

// Returned by value: a caller that takes data() from the result may use the pointer only within
// the same full expression, as assign does.
TPatterns configuredPatterns()
{
    if (IConfig *config = Config())
        return config->GetMaterialPatterns();
    return TPatterns{};
}

// The palette index of a colour in the combined hatch: the first entry of
// that colour, else the nearest.
std::uint8_t indexOf(const std::vector<TPaletteEntry> &palette, const TPaletteEntry &c)
{
    // Compares squared RGB distances, so an exact match gives 0. The strict comparison keeps the
    // earliest of equally near entries. Example: for red 255 against entries with red 250 and 240,
    // other channels equal, the distances are 25 and 225 and the first wins. An empty palette
    // gives index 0.
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].Red - c.Red, dg = palette[i].Green - c.Green, db = palette[i].Blue - c.Blue;
        const int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Copies the source's colours into the target at (left, top).
void copyColors(TPaletteBitmap &target, const TPaletteBitmap &source, int left, int top)
{
    // Pixels go across by colour because the two bitmaps have different palettes, so a source
    // index would mean another colour in the target. The target must be large enough for the
    // source at this offset.
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            target.SetPixel(left + x, top + y, indexOf(target.Palette(), source.PixelColor(x, y)));
}

} // namespace

// The same object is returned on each call, which lets IsAssigned recognise it by comparing
// pointers. If making it raises, the static stays uninitialised and the next call tries again.
IMaterialProperties *EmptyMaterial()
{
    // Made on first use, after the registries it relies on, so that it is
    // released before them at exit.
    static const IPtr<IMaterialProperties> empty = [] {
        IPtr<IMaterialProperties> m;
        CreateMaterial(m);
        if (!m)
            throw Exception(QStringLiteral("The material factory made no material"));
        return m;
    }();
    return empty.get();
}

TMaterial2D::TMaterial2D()
{
    // Fields and names are matched by position, so both lists must be changed together and in the
    // same order.
    RegisterNamedPTs<QString>({&XMaterialFilename, &YMaterialFilename, &XMaterialID, &YMaterialID, &InitialTheta,
                               &InitialPhi, &InitialW},
                              PTKind::String,
                              {QStringLiteral("XMaterialFilename"), QStringLiteral("YMaterialFilename"),
                               QStringLiteral("XMaterialID"), QStringLiteral("YMaterialID"),
                               QStringLiteral("InitialTheta"), QStringLiteral("InitialPhi"), QStringLiteral("InitialW")});
    EmptyMaterial();
}

TMaterial2D::~TMaterial2D() = default;

bool TMaterial2D::assign(IPtr<IMaterialProperties> &slot, QString &id, IMaterialProperties *material,
                         int patternOffset)
{
    // The reference is stored even when it is null, which clears the direction; the id is then
    // emptied with it so that the two never disagree.
    slot = material;
    if (!material) {
        id.clear();
        return false;
    }
    id = material->GetIDText();
    material->GetOwnHatchBitmap(kHatchSlot, configuredPatterns().data() + patternOffset);
    return true;
}

void TMaterial2D::SetXMaterial(IMaterialProperties *material)
{
    if (!assign(XMaterial_, XMaterialID, material, kXPatternOffset))
        return;
    // The initial water content follows from the humidity through the new
    // material's storage function.  A humidity or a storage table that
    // cannot be read leaves it as it was: the material is assigned all the
    // same, and the check of the kernel input names what cannot be read.
    try {
        // The argument is the field itself, so SetInitialPhi must parse the number before it
        // writes to InitialPhi.
        SetInitialPhi(InitialPhi);
    } catch (const Exception &) {
    }
}

void TMaterial2D::SetYMaterial(IMaterialProperties *material)
{
    assign(YMaterial_, YMaterialID, material, kYPatternOffset);
}

IMaterialProperties *TMaterial2D::GetXMaterial() const
{
    return XMaterial_ ? XMaterial_.get() : EmptyMaterial();
}

IMaterialProperties *TMaterial2D::GetYMaterial() const
{
    return YMaterial_ ? YMaterial_.get() : EmptyMaterial();
}

bool TMaterial2D::IsAssigned() const
{
    // The getters never hand out a missing reference as null but as the empty material, hence the
    // comparison with it. Assigning the empty material explicitly also counts as unassigned.
    IMaterialProperties *x = GetXMaterial(), *y = GetYMaterial();
    return x && y && x != EmptyMaterial() && y != EmptyMaterial();
}

// Reads the references directly: with the getters, the empty material's storage function would
// supply values where the callers want to clear the dependent text.
IMaterialProperties *TMaterial2D::couplingMaterial() const
{
    return XMaterial_ ? XMaterial_.get() : YMaterial_.get();
}

void TMaterial2D::SetInitialPhi(const QString &text)
{
    // Parsing comes first so that a failure leaves both texts untouched. Up to the limit the
    // user's own spelling is kept, so "0.80" stays "0.80"; 1.2 becomes "1.01", and the water
    // content is then taken at 1.01.
    double phi = StrToFloatChecked(text);
    if (phi <= kMaxPhi) {
        InitialPhi = text;
    } else {
        InitialPhi = kMaxPhiText;
        phi = kMaxPhi;
    }
    IMaterialProperties *m = couplingMaterial();
    if (!m) {
        InitialW.clear();
        return;
    }
    InitialW = FormatFloat(QStringLiteral("#0.#"), m->GetStorageFunction()->Value(phi));
}

void TMaterial2D::SetInitialW(const QString &text)
{
    InitialW = text;
    IMaterialProperties *m = couplingMaterial();
    if (!m) {
        InitialPhi.clear();
        return;
    }
    double w = StrToFloatChecked(text);
    // Porosity is a fraction of the volume, so 0.5 allows 500 kg/m³: an entry of 600 is stored as
    // "500" and the humidity is looked up for 500.
    const double wmax = kWaterDensity * StrToFloatChecked(m->GetPorosityText());
    if (w > wmax) {
        w = wmax;
        InitialW = FormatFloat(QStringLiteral("####"), wmax);
    }
    InitialPhi = FormatFloat(QStringLiteral("0.######"), m->GetStorageFunction()->InverseValue(w));
}

bool TMaterial2D::GetErrors(QString &text) const
{
    const QString x = GetXMaterial()->GetProblems();
    const QString y = GetYMaterial()->GetProblems();
    auto append = [&text](const QString &problems) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += problems;
    };
    append(x);
    // With the same material in both directions the two texts are equal, and this test keeps the
    // problems from being listed twice.
    if (!y.isEmpty() && y != x)
        append(y);
    return x.isEmpty() && y.isEmpty();
}

QString TMaterial2D::GetCaptionFor(const QString &context) const
{
    // A material that is assigned but not valid is treated like a missing one, so the caption
    // names only the valid direction.
    IMaterialProperties *x = XMaterial_ && XMaterial_->IsValid() ? XMaterial_.get() : nullptr;
    IMaterialProperties *y = YMaterial_ && YMaterial_->IsValid() ? YMaterial_.get() : nullptr;
    if (!x && !y)
        return GT().SUnassigned + QStringLiteral(" (") + context + u')';
    if (!x)
        return y->GetDisplayName();
    if (!y || y == x)
        return x->GetDisplayName();
    return x->GetDisplayName() + QStringLiteral(" :: ") + y->GetDisplayName();
}

int TMaterial2D::GetDataSize() const
{
    return GetXMaterial()->GetDataSize() + GetYMaterial()->GetDataSize();
}

TPaletteBitmap *TMaterial2D::GetHatchBitmap(int slot, const std::uint8_t *patterns)
{
    // Only slots 0 and 1 exist; at() raises std::out_of_range for others.
    THatchCache &cache = Hatches_.at(static_cast<std::size_t>(slot));
    IMaterialProperties *materials[2] = {GetXMaterial(), GetYMaterial()};
    TPaletteBitmap *own[2] = {nullptr, nullptr};
    // Bytes 0 to 2 hold the x colour and 3 to 5 the y colour. A direction without a valid material
    // leaves its three at zero.
    std::array<std::uint8_t, 6> colors{};
    int width = 0, height = 0;
    for (int i = 0; i < 2; ++i) {
        IMaterialProperties *m = materials[i];
        if (!m || !m->IsValid())
            continue;
        colors[static_cast<std::size_t>(3 * i)] = m->GetColorRed();
        colors[static_cast<std::size_t>(3 * i + 1)] = m->GetColorGreen();
        colors[static_cast<std::size_t>(3 * i + 2)] = m->GetColorBlue();
        own[i] = m->GetOwnHatchBitmap(slot, patterns + i * kHatchPatternBytes);
        if (own[i]) {
            // Both dimensions are summed because the tiles meet at the corners. Two 8 by 8 hatches
            // give 16 by 16, with x at (0, 0) and (8, 8) and y at (8, 0) and (0, 8). With a single
            // hatch the sum is its own size, and both copies land on (0, 0).
            width += own[i]->Width();
            height += own[i]->Height();
        }
    }
    if (width < 1 || height < 1)
        return materials[0]->GetOwnHatchBitmap(slot, patterns);
    if (!cache.Bitmap || cache.Colors != colors) {
        auto bitmap = std::make_unique<TPaletteBitmap>(width, height);
        // Each list carries one colour channel for three entries: white, the x colour and the y
        // colour.
        SetBitmapPalette(*bitmap, {255, colors[0], colors[3]}, {255, colors[1], colors[4]},
                         {255, colors[2], colors[5]});
        if (own[0]) {
            copyColors(*bitmap, *own[0], 0, 0);
            copyColors(*bitmap, *own[0], width - own[0]->Width(), height - own[0]->Height());
        }
        if (own[1]) {
            copyColors(*bitmap, *own[1], width - own[1]->Width(), 0);
            copyColors(*bitmap, *own[1], 0, height - own[1]->Height());
        }
        cache.Bitmap = std::move(bitmap);
        cache.Colors = colors;
    }
    return cache.Bitmap.get();
}

// Pointers obtained earlier from GetHatchBitmap must not be used after this. Going through the raw
// references leaves the bitmaps of the shared empty material alone when a direction is unassigned.
void TMaterial2D::FreeBitmaps()
{
    for (IPtr<IMaterialProperties> *m : {&XMaterial_, &YMaterial_})
        if (*m)
            (*m)->FreeHatchBitmaps();
    for (THatchCache &cache : Hatches_)
        cache.Bitmap.reset();
}

} // namespace ravo
