/*
 * Holds the values of one building material and moves them between memory, a little-endian binary
 * record and an XML element. Quantities travel as SI texts through ScalarText and SetScalarText,
 * so a writer and its reader have to go through the same list of quantities in the same order.
 * Both readers fill the fields in place as they go and end with Check, which recomputes Wmax and
 * gathers the range problems. The name, the lock state and the flag for no moisture transport each
 * carry side effects, so the readers depend on the order in which they set them.
 */
#include "TMaterial.h"

#include "Exceptions.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "StreamIO.h"
#include "TXMLNode.h"
#include "TXMLReader.h"

#include <cmath>

namespace ravo {

namespace {

// Version 2 ends with the NoMoistureTransport byte, which LoadFromStream does not expect in
// version 1.
constexpr std::uint16_t kRecordVersion = 2;
constexpr double kWaterDensity = 1000;  // [kg/m³]
constexpr double kNoMoistureTransportFactor = 1e9;
// Sizes the unit table and both lists of scalars. A list with fewer entries still compiles and is
// filled up with null pointers, which the loops would dereference, so a new scalar has to be added
// in every table together with this count.
constexpr int kScalarCount = 15;
constexpr int kItemsVersion = 2;
constexpr int kFunctionElementVersion = 1;
constexpr int kDefaultThicknessKind = 5;
const QString kLineEnd = QStringLiteral("\r\n");

QString boolText(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// The unit texts of a function's two axes, UTF-16 because some of them contain a degree sign.
struct TAxisUnits {
    const char16_t *X;
    const char16_t *Y;
};
// Indexed by function type, in the same order as Functions. The texts are only written out;
// readItems never looks at them, so changing one here does not convert any value.
const TAxisUnits kFunctionUnits[kMaterialFunctionCount] = {
    {u"-", u"kg/m^3"}, {u"-", u"m^2/s"}, {u"-", u"m^2/s"}, {u"-", u"W/(m*K)"},
    {u"-", u"-"},      {u"°C", u"W/(m*K)"}, {u"°C", u"J/kg"},
};

// The integer of an element or attribute text; a leading "$" (either case of
// the digits) means hexadecimal.
std::int32_t integerOf(const QString &text)
{
    // The hexadecimal form covers the full 32 bits and is then taken as signed: "$ffffffff" gives
    // -1, and WriteXML writes a Color of -1 in just that way. A lone "$" has no digits and raises.
    const QString t = text.trimmed();
    if (t.startsWith(u'$')) {
        bool ok = false;
        const std::uint32_t v = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return static_cast<std::int32_t>(v);
    }
    return StrToInt(t);
}

// The integer of an element's text, or of one of its attributes: a text
// that is none raises, naming the element, its line and the text.
std::int32_t integerIn(const TXMLNode &node, const char *attribute = nullptr)
{
    // A missing attribute is handled like a text that is no number, so callers for which it is
    // optional test for it first.
    const QString text = attribute ? node.Attribute(QLatin1String(attribute)) : node.Text();
    try {
        return integerOf(text);
    } catch (const EConvertError &) {
        // The conversion error knows only the text, so it is replaced by one that also tells the
        // user where in the document to look.
        QString place = TXMLReader::ElementPlace(node.NodeName(), node.Line());
        if (attribute)
            place = QStringLiteral("attribute \"%1\" of ").arg(QLatin1String(attribute)) + place;
        throw EFilerError(QStringLiteral("\"%1\" in %2 is no valid integer").arg(text, place));
    }
}

const TXMLNode *child(const TXMLNode &e, const char *name) { return e.FindNode(QString::fromLatin1(name)); }

void addText(TXMLNode &parent, const char *name, const QString &text)
{
    parent.AddChild(QString::fromLatin1(name))->SetText(text);
}

} // namespace

// Water contents and TPQDiff quantities take an extra argument for reading their text, so the
// concrete type is found first and the general form is the fallback. SetScalarText branches in the
// same order with the same unit, which is what lets a text written here be read back.
QString ScalarText(const TPQ &quantity)
{
    if (const auto *w = dynamic_cast<const TPQWaterContent *>(&quantity))
        return w->GetValueText(kUnitSI, 0, nullptr);
    if (const auto *d = dynamic_cast<const TPQDiff *>(&quantity))
        return d->GetValueText(kUnitSI, 0);
    return quantity.GetValueText(kUnitSI);
}

void SetScalarText(TPQ &quantity, const QString &text)
{
    if (auto *w = dynamic_cast<TPQWaterContent *>(&quantity))
        w->SetValueText(kUnitSI, 0, text);
    else if (auto *d = dynamic_cast<TPQDiff *>(&quantity))
        d->SetValueText(kUnitSI, 0, text);
    else
        quantity.SetValueText(kUnitSI, text);
}

// The value is delivered even when it is out of range. The result is true only if the quantity
// reported no range text, and that text is what Check puts in its message.
bool ScalarValue(const TPQ &quantity, double &value, QString &range)
{
    quantity.GetValue(kUnitSI, value, &range);
    return range.isEmpty();
}

// The water contents and the four moisture functions are given the address of this material's own
// BulkDensity, and Functions holds the addresses of its own members. A plain memberwise copy would
// therefore point back into the source material. The order in Functions has to follow the function
// types, as the code indexes it by type.
TMaterial::TMaterial(bool registerIt)
    : BulkDensity(1, {}, registerIt), Porosity(2, {}, registerIt), HeatCapacity(3, {}, registerIt),
      ThermalConductivityDry(4, QStringLiteral("~ dry"), registerIt),
      DiffusionResistanceDry(5, QStringLiteral("~ dry"), registerIt),
      ReferenceWaterContent(QStringLiteral("Reference Water Content"), registerIt, &BulkDensity),
      AdditionalPointRH(11, {}, registerIt),
      AdditionalPointWaterContent(QStringLiteral("Additional Point"), registerIt, &BulkDensity),
      FreeWaterSaturation(QStringLiteral("Free Water Saturation"), registerIt, &BulkDensity),
      WaterAbsorptionCoefficient(7, {}, registerIt), DryingFactor(33, {}, registerIt),
      ConductivitySupplement(8, {}, registerIt),
      TypicalBuiltInMoisture(QStringLiteral("Typical Built-In Moisture"), registerIt, &BulkDensity),
      ConductivitySupplementTE(47, {}, registerIt), Thickness(0, {}, registerIt),
      ExtraWaterContent({}, registerIt, &BulkDensity),
      DiffusionResistanceBackup(5, QStringLiteral("~ dry"), registerIt),
      MoistureStorage(this, &BulkDensity, registerIt), Suction(this, &BulkDensity, registerIt),
      Redistribution(this, &BulkDensity, registerIt), Conductivity(this, &BulkDensity, registerIt),
      DiffusionResistanceFunction(this, registerIt), ConductivityTE(this, registerIt), Enthalpy(this, registerIt),
      Functions{&MoistureStorage, &Suction, &Redistribution, &Conductivity, &DiffusionResistanceFunction,
                &ConductivityTE, &Enthalpy},
      DefaultThickness(kDefaultThicknessKind, nullptr, registerIt)
{
}

namespace {

// The scalars of the XML element by id 1 to 15 and their unit texts.
const char *const kScalarUnits[kScalarCount] = {
    "kg/m^3", "m^3/m^3", "J/(kg*K)", "W/(m*K)", "-", "kg/m^3", "-", "kg/m^3",
    "kg/m^3", "kg/(m^2*s^0.5)", "-", "%/M.-%", "kg/m^3", "W/mK^2", "m",
};

// Position n holds the scalar with XML id n + 1, so the order is part of the document format. It
// differs from recordScalars in the fourteenth place: here ConductivitySupplementTE, there
// ExtraWaterContent. Neither of the two is carried by the other format.
std::array<TPQ *, kScalarCount> xmlScalars(TMaterial &m)
{
    return {&m.BulkDensity, &m.Porosity, &m.HeatCapacity, &m.ThermalConductivityDry, &m.DiffusionResistanceDry,
            &m.ReferenceWaterContent, &m.AdditionalPointRH, &m.AdditionalPointWaterContent,
            &m.FreeWaterSaturation, &m.WaterAbsorptionCoefficient, &m.DryingFactor, &m.ConductivitySupplement,
            &m.TypicalBuiltInMoisture, &m.ConductivitySupplementTE, &m.Thickness};
}

// The fifteen value texts of the binary record, in record order.
std::array<TPQ *, kScalarCount> recordScalars(TMaterial &m)
{
    return {&m.BulkDensity, &m.Porosity, &m.HeatCapacity, &m.ThermalConductivityDry, &m.DiffusionResistanceDry,
            &m.ReferenceWaterContent, &m.AdditionalPointRH, &m.AdditionalPointWaterContent,
            &m.FreeWaterSaturation, &m.WaterAbsorptionCoefficient, &m.DryingFactor, &m.ConductivitySupplement,
            &m.TypicalBuiltInMoisture, &m.ExtraWaterContent, &m.Thickness};
}

} // namespace

// Marks an unlocked material with a leading star. The test for an existing star is needed because
// LoadFromStream stores the name as it was saved, star included, and a second one would otherwise
// be put in front.
QString TMaterial::DisplayName() const
{
    if (!IsLocked() && !Name.isEmpty() && !Name.startsWith(u'*'))
        return u'*' + Name;
    return Name;
}

// Removes stars anywhere in the text, not just the leading one: "*Brick*2" becomes "Brick2". This
// keeps the mark of DisplayName out of the stored name when an XML document is read back.
void TMaterial::SetName(const QString &text)
{
    Name = QString(text).remove(u'*');
}

// Locking only clears Editable; UserCopy stays set. Unlocking works on a pristine material alone
// and otherwise does nothing, without an error. It turns the material into a user copy, which
// gives up its database id.
void TMaterial::SetLocked(bool locked)
{
    if (locked) {
        Flags.Editable = false;
    } else if (IsPristine()) {
        DbID = 0;
        Flags.Editable = true;
        Flags.UserCopy = true;
    }
}

// Packs the four flags into the low bits of one byte, the form both file formats store. An
// unlocked user copy with no other flag gives 4 + 8 = 12, which SetFlags splits again.
std::uint8_t TMaterial::GetFlags() const
{
    return static_cast<std::uint8_t>((Flags.ReadOnly ? 1 : 0) | (Flags.Protected ? 2 : 0) |
                                     (Flags.UserCopy ? 4 : 0) | (Flags.Editable ? 8 : 0));
}

// Replaces all four flags at once, so a bit that is not set clears its flag. Higher bits are
// ignored.
void TMaterial::SetFlags(std::uint8_t flags)
{
    Flags.ReadOnly = flags & 1;
    Flags.Protected = flags & 2;
    Flags.UserCopy = flags & 4;
    Flags.Editable = flags & 8;
}

void TMaterial::SetNoMoistureTransport(bool flag)
{
    // Repeating the current state must do nothing. After ReadXML has put the blocking factor in
    // place, a second "true" would overwrite the saved factor with it, and a second "false" would
    // bring back an outdated backup over a newer value.
    if (flag == NoMoistureTransport)
        return;
    if (flag) {
        TPQ::CopyPQ(DiffusionResistanceBackup, DiffusionResistanceDry);
        DiffusionResistanceBackup.Value = DiffusionResistanceDry.Value;
    } else {
        TPQ::CopyPQ(DiffusionResistanceDry, DiffusionResistanceBackup);
        DiffusionResistanceDry.Value = DiffusionResistanceBackup.Value;
    }
    NoMoistureTransport = flag;
}

// Returns one line per problem, or an empty text if there is none. It also sets Wmax, which is why
// the readers call it and drop the text.
QString TMaterial::Check(QStringList *target)
{
    QStringList problems;
    // Adds a message when the quantity is out of range, but returns the value in either case, so
    // that Wmax can be derived from it.
    auto check = [&](const TPQ &q, const QString &suffix = {}) {
        double v = 0;
        QString range;
        if (!ScalarValue(q, v, range))
            problems << OutOfRangeText(q.GetCaption(), QStringLiteral("; "), range) + suffix;
        return v;
    };
    // Porosity is checked before everything else so that Wmax is up to date for the checks that
    // follow. A porosity of 0.2 gives 0.2 * 1000 = 200 kg/m³; a value that is not finite gives 0
    // instead of spreading further.
    Wmax = 0;
    const double porosity = check(Porosity);
    Wmax = std::isfinite(porosity) ? porosity * kWaterDensity : 0;
    check(BulkDensity);
    check(HeatCapacity);
    check(ThermalConductivityDry, QStringLiteral("\r"));
    check(DiffusionResistanceDry);
    // This quantity is optional, so an empty one is no problem and only an entered value is
    // checked.
    if (!TypicalBuiltInMoisture.IsEmpty())
        check(TypicalBuiltInMoisture);
    // A function may add problems of its own to the list and also hand back a message, which is
    // listed under the function's name.
    for (TMaterialFunction *f : Functions) {
        QString message;
        f->Check(&problems, message);
        if (!message.isEmpty())
            problems << MaterialFunctionNames()[static_cast<std::size_t>(f->Kind)] + kLineEnd + message;
    }
    // The caller's list can collect several materials: a line break separates this one from
    // earlier entries and the display name heads its problems. A material without problems leaves
    // the list untouched.
    if (target && !problems.isEmpty()) {
        if (!target->isEmpty())
            target->append(kLineEnd);
        target->append(DisplayName() + u':');
        target->append(problems);
    }
    QString text;
    for (const QString &line : problems)
        text += line + kLineEnd;
    return text;
}

// Binary record ---------------------------------------------------------------

void TMaterial::SaveToStream(QIODevice &stream) const
{
    WriteUInt16LE(stream, kRecordVersion);
    WriteInt32LE(stream, DbID);
    WriteStreamString(stream, DisplayName());
    WriteStreamString(stream, Info);
    WriteUInt8(stream, GetFlags());
    WriteInt32LE(stream, MaterialType);
    WriteInt32LE(stream, Color);
    // The cast is needed because recordScalars takes a material it could change; the quantities
    // are only read here.
    for (const TPQ *q : recordScalars(const_cast<TMaterial &>(*this)))
        WriteStreamString(stream, ScalarText(*q));
    // Stops at mfDiffusionResistance, so ConductivityTE and Enthalpy are not part of the binary
    // record. LoadFromStream runs over the same range, and the two have to change together.
    for (int type = mfMoistureStorage; type <= mfDiffusionResistance; ++type)
        Functions[static_cast<std::size_t>(type)]->SaveToStream(stream);
    // The default thicknesses in the form that keeps every point (the usual
    // form leaves out the first point, which would lose the first thickness).
    WriteUInt16LE(stream, 1);
    // The count is stored in 16 bits. The loop below has the same limit, so the number of points
    // written matches the count and the byte after them is read from the right place.
    WriteUInt16LE(stream, static_cast<std::uint16_t>(std::min(DefaultThickness.Count(), 65535)));
    for (int i = 0; i < std::min(DefaultThickness.Count(), 65535); ++i) {
        WriteStreamString(stream, DefaultThickness.Points[static_cast<std::size_t>(i)].x);
        WriteStreamString(stream, DefaultThickness.Points[static_cast<std::size_t>(i)].y);
    }
    WriteUInt8(stream, NoMoistureTransport ? 1 : 0);
}

// Has to read in exactly the order of SaveToStream, since the record has no field marks. Fields
// are assigned as they arrive, so an error midway leaves the material partly changed; a caller
// that needs the old values should load into a scratch material.
void TMaterial::LoadFromStream(QIODevice &stream)
{
    const std::uint16_t version = ReadUInt16LE(stream);
    // Any other version leaves the material as it was, with nothing but the version number taken
    // from the stream.
    if (version != 1 && version != 2)
        return;
    DbID = ReadInt32LE(stream);
    Name = ReadStreamString(stream);
    Info = ReadStreamString(stream);
    SetFlags(ReadUInt8(stream));
    MaterialType = ReadInt32LE(stream);
    Color = ReadInt32LE(stream);
    for (TPQ *q : recordScalars(*this))
        SetScalarText(*q, ReadStreamString(stream));
    for (int type = mfMoistureStorage; type <= mfDiffusionResistance; ++type)
        Functions[static_cast<std::size_t>(type)]->LoadFromStream(stream);
    DefaultThickness.LoadFromStream(stream);
    // A version 1 record ends before this byte, and reading it would take a byte of whatever
    // follows in the stream. The flag then keeps its present value.
    if (version == 2)
        NoMoistureTransport = ReadUInt8(stream) != 0;
    Check();
}

// XML element -----------------------------------------------------------------

void TMaterial::WriteXML(TXMLNode &element, int version) const
{
    element.SetAttribute(QStringLiteral("version"), QString::number(version));
    element.SetAttribute(QStringLiteral("dbID"), QString::number(DbID));
    addText(element, "Name", DisplayName());
    addText(element, "Info", Info);
    addText(element, "Flags", QString::number(GetFlags()));
    addText(element, "Type", QString::number(MaterialType));
    // Written as unsigned hexadecimal with a "$", the mark by which integerOf tells it from a
    // decimal number.
    addText(element, "Color", u'$' + QString::number(static_cast<std::uint32_t>(Color), 16));
    addText(element, "Func6ReadOnlyIndex", QString::number(Func6ReadOnlyIndex));
    addText(element, "IsProduct", boolText(IsProduct));
    addText(element, "ManufacturerID", QString::number(ManufacturerID));
    addText(element, "ProductWebLink", ProductWebLink);
    addText(element, "DateDB", DateDB);
    addText(element, "UpdateDB", UpdateDB);
    addText(element, "IsLocked", boolText(IsLocked()));
    addText(element, "NoMoistureTransport", boolText(NoMoistureTransport));

    TXMLNode *scalars = element.AddChild(QStringLiteral("Scalars"));
    scalars->SetAttribute(QStringLiteral("Count"), QString::number(kScalarCount));
    const std::array<TPQ *, kScalarCount> quantities = xmlScalars(const_cast<TMaterial &>(*this));
    // Ids start at 1 and the tables at 0: id 14 takes entry 13, ConductivitySupplementTE with
    // "W/mK^2". Name and unit are there for the reader of the document; ReadXML uses id and value
    // alone and takes the value as SI.
    for (int id = 1; id <= kScalarCount; ++id) {
        const TPQ &q = *quantities[static_cast<std::size_t>(id - 1)];
        TXMLNode *s = scalars->AddChild(QStringLiteral("Scalar"));
        s->SetAttribute(QStringLiteral("id"), QString::number(id));
        s->SetAttribute(QStringLiteral("name"), q.GetCaption());
        s->SetAttribute(QStringLiteral("unit"), QString::fromUtf8(kScalarUnits[id - 1]));
        s->SetAttribute(QStringLiteral("value"), ScalarText(q));
    }

    TXMLNode *functions = element.AddChild(QStringLiteral("Functions"));
    for (int type = 0; type < kMaterialFunctionCount; ++type) {
        const TMaterialFunction &f = *Functions[static_cast<std::size_t>(type)];
        TXMLNode *fe = functions->AddChild(QStringLiteral("Function"));
        // Function ids are written from 1, which ReadXML expects only under an element named
        // "Material". The caller has to give the element that name for the functions to be read
        // back into their own places.
        fe->SetAttribute(QStringLiteral("id"), QString::number(type + 1));
        fe->SetAttribute(QStringLiteral("name"), MaterialFunctionNames()[static_cast<std::size_t>(type)]);
        fe->SetAttribute(QStringLiteral("version"), QString::number(kFunctionElementVersion));
        addText(*fe, "Generated", boolText(f.Generated));
        addText(*fe, "GenerationMode", QString::number(f.GenerationMode));
        TXMLNode *items = fe->AddChild(QStringLiteral("Items"));
        items->SetAttribute(QStringLiteral("count"), QString::number(f.Count()));
        items->SetAttribute(QStringLiteral("version"), QString::number(kItemsVersion));
        items->SetAttribute(QStringLiteral("xunit"), QString::fromUtf16(kFunctionUnits[type].X));
        items->SetAttribute(QStringLiteral("yunit"), QString::fromUtf16(kFunctionUnits[type].Y));
        for (int i = 0; i < f.Count(); ++i) {
            TXMLNode *item = items->AddChild(QStringLiteral("Item"));
            item->SetAttribute(QStringLiteral("index"), QString::number(i + 1));
            item->SetAttribute(QStringLiteral("x"), f.Points[static_cast<std::size_t>(i)].x);
            item->SetAttribute(QStringLiteral("y"), f.Points[static_cast<std::size_t>(i)].y);
        }
    }

    TXMLNode *thickness = element.AddChild(QStringLiteral("DefaultThickness"));
    for (const TSPoint &p : DefaultThickness.Points)
        if (!p.x.isEmpty())
            addText(*thickness, "Thickness", p.x);
}

namespace {

// Fills a function from its Items element.
void readItems(TMaterialFunction &f, const TXMLNode &items)
{
    const int version = items.HasAttribute(QStringLiteral("version")) ? integerIn(items, "version") : 1;
    // Only the first point survives from before. From version 2 on, a function without points is
    // given (0, 0), so a first point exists even if no item supplies one.
    while (f.Count() > 1)
        f.Points.pop_back();
    if (version >= 2 && f.Count() == 0)
        f.Add(SPoint(QStringLiteral("0"), QStringLiteral("0")));
    std::vector<const TXMLNode *> list;
    for (int i = 0; i < items.ChildCount(); ++i)
        if (items.Child(i)->NodeName() == QLatin1String("Item"))
            list.push_back(items.Child(i));
    // Points that no item addresses stay empty, so that the check reports
    // them; those left over at the end (an item before the first point was
    // skipped) are dropped again.
    const int kept = f.Count();
    while (f.Count() < static_cast<int>(list.size()))
        f.Add(SPoint({}, {}));
    // Runs in step with the points and records which of them an item has filled. Each point added
    // or removed below needs the same change here.
    std::vector<bool> written(static_cast<std::size_t>(f.Count()), false);
    // Wider than the 32-bit ids it is computed from, so adding 1 to the largest id does not
    // overflow.
    std::int64_t position = 0;
    for (const TXMLNode *item : list) {
        // "id" counts from 0 and "index" from 1, so id 0 and index 1 both mean the first point. An
        // item with neither takes the place after the previous item.
        if (item->HasAttribute(QStringLiteral("id")))
            position = static_cast<std::int64_t>(integerIn(*item, "id")) + 1;
        else if (item->HasAttribute(QStringLiteral("index")))
            position = integerIn(*item, "index");
        else
            ++position;
        if (position < 1)
            continue;  // no point before the first
        const TSPoint p = SPoint(item->Attribute(QStringLiteral("x")), item->Attribute(QStringLiteral("y")));
        // A position past the end is appended, however large it is. Two items with index 1 and 3
        // start from two points: the first is filled, the second stays empty, and index 3 becomes
        // the third point.
        if (position <= f.Count()) {
            f.SetPoint(static_cast<int>(position - 1), p);
            written[static_cast<std::size_t>(position - 1)] = true;
        } else {
            f.Add(p);
            written.push_back(true);
        }
    }
    // Items with index 0, 1 and 2 make room for three points but fill two, so the third is removed
    // here. Points that were there before the padding stay even if no item filled them.
    while (f.Count() > kept && !written[static_cast<std::size_t>(f.Count() - 1)]) {
        f.Points.pop_back();
        written.pop_back();
    }
}

} // namespace

void TMaterial::ReadXML(const TXMLNode &element)
{
    // A "Material" element numbers its functions from 1, any other element from 0. Id 1 is
    // therefore MoistureStorage in the first case and Suction in the second.
    const bool oneBased = element.NodeName() == QLatin1String("Material");
    DbID = element.Attribute(QStringLiteral("dbID")).isEmpty() ? 0 : integerIn(element, "dbID");
    if (const TXMLNode *n = child(element, "Name"))
        SetName(n->Text());
    const TXMLNode *info = child(element, "Info");
    Info = info ? info->Text() : QString();
    if (const TXMLNode *n = child(element, "Flags"))
        SetFlags(static_cast<std::uint8_t>(integerIn(*n)));
    // For these fields a missing element keeps the present value, whereas a missing Info or dbID
    // above resets the field.
    const std::pair<const char *, std::int32_t *> integers[] = {
        {"Type", &MaterialType}, {"Color", &Color}, {"Func6ReadOnlyIndex", &Func6ReadOnlyIndex},
        {"ManufacturerID", &ManufacturerID}};
    for (const auto &[name, field] : integers)
        if (const TXMLNode *n = child(element, name))
            *field = integerIn(*n);
    if (const TXMLNode *n = child(element, "IsProduct"))
        IsProduct = n->Text() == QLatin1String("TRUE");
    const std::pair<const char *, QString *> texts[] = {
        {"ProductWebLink", &ProductWebLink}, {"DateDB", &DateDB}, {"UpdateDB", &UpdateDB}};
    for (const auto &[name, field] : texts)
        if (const TXMLNode *n = child(element, name))
            *field = n->Text();
    // Has to come after Flags and dbID, because SetLocked works on what they set: TRUE clears
    // Editable, and FALSE on a pristine material makes it a user copy and sets DbID back to 0.
    if (const TXMLNode *n = child(element, "IsLocked"))
        SetLocked(n->Text() == QLatin1String("TRUE"));
    // The field is set directly because the diffusion resistance has not been read yet.
    // SetNoMoistureTransport would save the old factor as the backup at this point; the backup is
    // made after the scalars instead.
    if (const TXMLNode *n = child(element, "NoMoistureTransport"))
        NoMoistureTransport = n->Text().toLower() == QLatin1String("true");

    if (const TXMLNode *scalars = child(element, "Scalars")) {
        for (int i = 0; i < scalars->ChildCount(); ++i) {
            const TXMLNode *s = scalars->Child(i);
            const std::int32_t id = integerIn(*s, "id");
            // Unknown ids are skipped, and a scalar that is not listed keeps its value. An id that
            // is no number raises and ends the load.
            if (id >= 1 && id <= kScalarCount)
                SetScalarText(*xmlScalars(*this)[static_cast<std::size_t>(id - 1)], s->Attribute(QStringLiteral("value")));
        }
    }

    if (const TXMLNode *functions = child(element, "Functions")) {
        for (int i = 0; i < functions->ChildCount(); ++i) {
            const TXMLNode *fe = functions->Child(i);
            const std::int32_t type = integerIn(*fe, "id") - (oneBased ? 1 : 0);
            if (type < 0 || type >= kMaterialFunctionCount)
                continue;
            TMaterialFunction &f = *Functions[static_cast<std::size_t>(type)];
            const TXMLNode *generated = child(*fe, "Generated");
            f.Generated = generated && generated->Text().toLower() == QLatin1String("true");
            // An empty GenerationMode counts as missing and keeps the present mode; integerIn
            // would raise on it.
            if (const TXMLNode *mode = child(*fe, "GenerationMode"); mode && !mode->Text().isEmpty())
                f.GenerationMode = integerIn(*mode);
            // A function without items keeps its points.
            if (const TXMLNode *items = child(*fe, "Items"))
                readItems(f, *items);
        }
    }

    if (NoMoistureTransport) {
        // The factor read is kept aside for the time the flag is cleared.
        TPQ::CopyPQ(DiffusionResistanceBackup, DiffusionResistanceDry);
        DiffusionResistanceBackup.Value = DiffusionResistanceDry.Value;
        DiffusionResistanceDry.SetValue(kUnitSI, kNoMoistureTransportFactor);
    }

    // A thickness is just the x text of a point, so y stays empty, matching WriteXML, which writes
    // x alone.
    if (const TXMLNode *thickness = child(element, "DefaultThickness"))
        for (int i = 0; i < thickness->ChildCount(); ++i)
            DefaultThickness.Add(SPoint(thickness->Child(i)->Text(), {}));
    Check();
}

} // namespace ravo
