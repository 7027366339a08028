/*
 * Wraps one TMaterial in the interface the rest of the program uses: it hands out properties as
 * texts, resolves colours, caches hatch bitmaps, and copies, loads and saves the record. Loading
 * fills a scratch object first and copies it back only after success. Copies, loads and changes of
 * colour or validity made through this object drop the cached hatches, which are built again on
 * the next request. Saving writes the newer XML form only, while loading also takes the older XML
 * root and the binary record.
 */
#include "TIMaterial.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "StreamIO.h"
#include "TUTF8XMLDocument.h"
#include "Tools.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ravo {

namespace {

constexpr int kOptionCount = 6;
constexpr int kFlagBits = 4;
constexpr std::uint16_t kBinaryVersion = 1;
constexpr int kDocumentVersion = 2;
constexpr double kReferenceRH = 0.8;
constexpr int kDataSizeExtra = 40;
const QString kRootV1 = QStringLiteral("Ravo-Material");
const QString kRootV2 = QStringLiteral("RavoMaterial");
const QString kXmlExtension = QStringLiteral(".xml");

QString boolText(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// A missing element and an empty one both give an empty text; present tells them apart, so a
// caller can keep its old value when the element is absent.
QString childText(const TXMLNode &e, const char *name, bool *present = nullptr)
{
    const TXMLNode *c = e.FindNode(QString::fromLatin1(name));
    if (present)
        *present = c != nullptr;
    return c ? c->Text() : QString();
}

// The colours of the desktop's system colours by index (red in the low byte).
constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr std::int32_t kSystemColors[] = {
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219), rgb(240, 240, 240),
    rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(180, 180, 180), rgb(244, 247, 252), rgb(171, 171, 171), rgb(51, 153, 255),  rgb(255, 255, 255),
    rgb(240, 240, 240), rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(67, 78, 84),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234), rgb(215, 228, 242), rgb(51, 153, 255),
    rgb(240, 240, 240),
};

// A negative value holds a system colour index in its low byte: 0x8000000F gives index 15, which
// is (240, 240, 240). Other values are plain RGB already.
std::int32_t resolvedColor(std::int32_t color)
{
    return color < 0 ? SystemColorRGB(static_cast<std::uint8_t>(color & 0xFF)) : color;
}

// The quantities of a material that a full copy takes.
std::array<TPQ *, 17> quantities(TMaterial &m)
{
    // copyMaterialData pairs two of these arrays by position. A quantity left out here would be
    // lost by every load, since the loaded values come back through such a copy.
    return {&m.BulkDensity, &m.Porosity, &m.HeatCapacity, &m.ThermalConductivityDry, &m.DiffusionResistanceDry,
            &m.ReferenceWaterContent, &m.AdditionalPointRH, &m.AdditionalPointWaterContent,
            &m.FreeWaterSaturation, &m.WaterAbsorptionCoefficient, &m.DryingFactor, &m.ConductivitySupplement,
            &m.TypicalBuiltInMoisture, &m.ConductivitySupplementTE, &m.Thickness, &m.ExtraWaterContent,
            &m.DiffusionResistanceBackup};
}

void copyMaterialData(TMaterial &to, TMaterial &from)
{
    to.DbID = from.DbID;
    to.Name = from.Name;
    to.Info = from.Info;
    to.Flags = from.Flags;
    to.MaterialType = from.MaterialType;
    to.Color = from.Color;
    to.Func6ReadOnlyIndex = from.Func6ReadOnlyIndex;
    to.IsProduct = from.IsProduct;
    to.ManufacturerID = from.ManufacturerID;
    to.ProductWebLink = from.ProductWebLink;
    to.DateDB = from.DateDB;
    to.UpdateDB = from.UpdateDB;
    to.NoMoistureTransport = from.NoMoistureTransport;
    const auto a = quantities(to), b = quantities(from);
    for (std::size_t i = 0; i < a.size(); ++i) {
        TPQ::CopyPQ(*a[i], *b[i]);
        a[i]->Value = b[i]->Value;
    }
    // The function objects stay in place and only their contents change, so pointers handed out by
    // GetFunction remain usable after a load.
    for (int k = 0; k < kMaterialFunctionCount; ++k) {
        TMaterialFunction &t = *to.Functions[static_cast<std::size_t>(k)];
        const TMaterialFunction &f = *from.Functions[static_cast<std::size_t>(k)];
        t.Points = f.Points;
        t.Generated = f.Generated;
        t.GenerationMode = f.GenerationMode;
    }
    to.DefaultThickness.Points = from.DefaultThickness.Points;
    to.Check();
}

} // namespace

std::int32_t SystemColorRGB(std::uint8_t index)
{
    // The table covers 0 to 30; a higher index gives black.
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
}

// With a null pointer the object makes its own material and deletes it at the end; a material
// passed in is only borrowed and has to outlive the object. A fresh ID is drawn either way.
TIMaterial::TIMaterial(TMaterial *material, std::int32_t userMode)
    : ID(GUIDToString(NewGUID())), UserMode(userMode), Material_(material ? material : new TMaterial(true)),
      OwnsMaterial_(material == nullptr)
{
    if (OwnsMaterial_)
        Material_->SetLocked(false);
    RegisterPT(&Valid, PTKind::Boolean, QStringLiteral("Valid"));
    RegisterPT(&UserMode, PTKind::Int32, QStringLiteral("UserMode"));
}

TIMaterial::~TIMaterial()
{
    if (OwnsMaterial_)
        delete Material_;
}

// Copies ----------------------------------------------------------------------

void TIMaterial::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    auto *s = dynamic_cast<IMaterialProperties *>(source);
    // A source that is no material ends here with just the base part copied. The test for self
    // matters too: clearing the default thicknesses below would empty the list before it is read.
    if (!s || s == static_cast<IMaterialProperties *>(this))
        return;
    TMaterial &m = *Material_;
    ID = s->GetID();
    for (int n = 1; n <= kOptionCount; ++n)
        SetOption(n, s->GetOption(n));
    Valid = s->GetValid();
    for (int bit : {3, 2, 1, 0})
        SetFlagBit(bit, s->GetFlagBit(bit));
    m.MaterialType = s->GetMaterialType();
    m.SetNoMoistureTransport(s->GetNoMoistureTransport());
    SetThickness(s->GetThickness());
    m.DefaultThickness.Clear();
    for (int i = 0; i < s->GetDefaultThicknessCount(); ++i)
        m.DefaultThickness.Add(SPoint(s->GetDefaultThickness(i), {}));
    SetName(s->GetName());
    m.DbID = s->GetDBID();
    m.Info = s->GetInfo();
    SetBulkDensity(s->GetBulkDensity());
    SetPorosity(s->GetPorosity());
    SetHeatCapacity(s->GetHeatCapacity());
    SetThermalConductivity(s->GetThermalConductivity());
    if (auto *record = dynamic_cast<TIMaterial *>(s)) {
        // The factor itself, not the " ----" shown without moisture transport.
        for (auto [to, from] : {std::pair{&m.DiffusionResistanceDry, &record->Material_->DiffusionResistanceDry},
                                std::pair{&m.DiffusionResistanceBackup, &record->Material_->DiffusionResistanceBackup}}) {
            TPQ::CopyPQ(*to, *from);
            to->Value = from->Value;
        }
    } else {
        SetDiffusionResistance(s->GetDiffusionResistance());
    }
    SetReferenceWaterContent(s->GetReferenceWaterContent());
    SetAdditionalPointRH(s->GetAdditionalPointRH());
    SetAdditionalPointWaterContent(s->GetAdditionalPointWaterContent());
    SetFreeWaterSaturation(s->GetFreeWaterSaturation());
    SetWaterAbsorptionCoefficient(s->GetWaterAbsorptionCoefficient());
    SetDryingFactor(s->GetDryingFactor());
    SetConductivitySupplement(s->GetConductivitySupplement());
    SetConductivityTempSupplement(s->GetConductivityTempSupplement());
    SetBuiltInMoisture(s->GetBuiltInMoisture());
    // The getters of a TIMaterial deliver resolved components, so its system colour arrives here
    // as plain RGB and loses its index.
    m.Color = rgb(s->GetColorRed(), s->GetColorGreen(), s->GetColorBlue());
    for (int k = 0; k < kMaterialFunctionCount; ++k)
        GetFunction(k)->AssignFrom(s->GetFunction(k));
    m.Check();
    FreeHatchBitmaps();
}

void TIMaterial::AssignKeepID(IInterface *source)
{
    const QString own = ID;
    AssignFrom(source);
    ID = own;
}

// Copies the fields directly instead of through texts, so a system colour keeps its index here.
// The hatches are left alone; loadThroughCopy drops them after copying back.
void TIMaterial::copyAllFrom(const TIMaterial &other)
{
    ID = other.ID;
    Valid = other.Valid;
    UserMode = other.UserMode;
    Options = other.Options;
    copyMaterialData(*Material_, *other.Material_);
}

void TIMaterial::loadThroughCopy(const std::function<void(TIMaterial &scratch)> &load)
{
    // The scratch starts as a full copy, so values that load does not touch stay as they are. An
    // exception from load skips the copy back and leaves this object unchanged. The material is
    // declared before the wrapper that borrows it and so is destroyed after it.
    TMaterial material(false);
    TIMaterial scratch(&material, UserMode);
    scratch.copyAllFrom(*this);
    load(scratch);
    copyAllFrom(scratch);
    FreeHatchBitmaps();
}

// Properties ------------------------------------------------------------------

std::uint8_t TIMaterial::GetColorRed() { return static_cast<std::uint8_t>(resolvedColor(Material_->Color) & 0xFF); }
std::uint8_t TIMaterial::GetColorGreen() { return static_cast<std::uint8_t>((resolvedColor(Material_->Color) >> 8) & 0xFF); }
std::uint8_t TIMaterial::GetColorBlue() { return static_cast<std::uint8_t>((resolvedColor(Material_->Color) >> 16) & 0xFF); }

// Components count from 0 for red to 2 for blue. A system colour is resolved first and becomes
// plain RGB. Setting green to 0xFF in 0x00336699 clears bits 8 to 15 and gives 0x0033FF99.
void TIMaterial::setColorComponent(int component, std::uint8_t value)
{
    const int shift = 8 * component;
    const auto c = static_cast<std::uint32_t>(resolvedColor(Material_->Color));
    Material_->Color = static_cast<std::int32_t>((c & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift));
    FreeHatchBitmaps();
}

int TIMaterial::GetDataSize()
{
    int size = static_cast<int>(Material_->Name.size() + Material_->Info.size()) + kDataSizeExtra;
    for (TMaterialFunction *f : Material_->Functions)
        size += f->DataSize();
    return size;
}

void TIMaterial::SetValid(bool valid)
{
    Valid = valid;
    Material_->Check();
    FreeHatchBitmaps();
}

bool TIMaterial::GetFlagBit(int bit)
{
    // >> binds tighter than &, so this is (flags >> bit) & 1: flags of 5 give true for bits 0 and
    // 2. A bit outside 0 to 3 reads as false.
    return bit >= 0 && bit < kFlagBits && (Material_->GetFlags() >> bit & 1);
}

void TIMaterial::SetFlagBit(int bit, bool value)
{
    if (bit < 0 || bit >= kFlagBits)
        return;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    const std::uint8_t flags = Material_->GetFlags();
    Material_->SetFlags(value ? static_cast<std::uint8_t>(flags | mask) : static_cast<std::uint8_t>(flags & ~mask));
}

QString TIMaterial::GetDiffusionResistance()
{
    return Material_->NoMoistureTransport ? QStringLiteral(" ----") : ScalarText(Material_->DiffusionResistanceDry);
}

QString TIMaterial::GetReferenceRH()
{
    return Format(QStringLiteral("%g"), {kReferenceRH});
}

bool TIMaterial::GetOption(int number)
{
    // Numbers 1 to 6 map to entries 0 to 5; 0 or 7 reads as false and is ignored by SetOption.
    return number >= 1 && number <= kOptionCount && Options[static_cast<std::size_t>(number - 1)];
}

void TIMaterial::SetOption(int number, bool value)
{
    if (number >= 1 && number <= kOptionCount)
        Options[static_cast<std::size_t>(number - 1)] = value;
}

QString TIMaterial::GetDefaultThickness(int index)
{
    return GetSPoint(Material_->DefaultThickness, index).x;
}

void TIMaterial::SetDefaultThickness(int index, const QString &text)
{
    TFunction &list = Material_->DefaultThickness;
    // Only x carries the thickness; y is kept, and an index outside the list changes nothing.
    if (index >= 0 && index < list.Count())
        list.SetPoint(index, SPoint(text, list.Points[static_cast<std::size_t>(index)].y));
}

void TIMaterial::SetDefaultThicknessCount(int count)
{
    TFunction &list = Material_->DefaultThickness;
    // max keeps a negative count from calling pop_back on an empty list; -1 empties the list just
    // as 0 does.
    while (list.Count() > std::max(count, 0))
        list.Points.pop_back();
    while (list.Count() < count)
        list.Add(SPoint({}, {}));
}

IMaterialFunction *TIMaterial::GetFunction(int index)
{
    if (index < 0 || index >= kMaterialFunctionCount)
        return nullptr;
    return Material_->Functions[static_cast<std::size_t>(index)];
}

// Hatches -----------------------------------------------------------------------

TPaletteBitmap *TIMaterial::GetOwnHatchBitmap(int slot, const std::uint8_t *pattern)
{
    // Pattern and colour count only while the slot is empty: a later call with another pattern
    // gets the bitmap already built. The returned pointer dangles after FreeHatchBitmaps, so
    // callers must ask again then.
    auto &h = Hatches.at(static_cast<std::size_t>(slot));
    if (!h) {
        h = std::make_unique<TPaletteBitmap>();
        BuildHatchBitmap(Valid, resolvedColor(Material_->Color), slot == 1, pattern, *h);
    }
    return h.get();
}

TPaletteBitmap *TIMaterial::GetHatchBitmap(bool flag, const std::uint8_t *pattern)
{
    return GetOwnHatchBitmap(flag ? 1 : 0, pattern);
}

void TIMaterial::FreeHatchBitmaps()
{
    for (auto &h : Hatches)
        h.reset();
}

// Files ---------------------------------------------------------------------------

QByteArray TIMaterial::GetXMLText(bool withStyleSheet, QString *rootName)
{
    TUTF8XMLDocument doc;
    TXMLNode *root = doc.CreateDocumentElement(kRootV2);
    root->SetAttribute(QStringLiteral("version"), QString::number(kDocumentVersion));
    root->SetAttribute(QStringLiteral("UnitSystem"), QStringLiteral("0"));
    root->AddChild(QStringLiteral("ID"))->SetText(ID);
    root->AddChild(QStringLiteral("Valid"))->SetText(boolText(Valid));
    root->AddChild(QStringLiteral("UserMode"))->SetText(QString::number(UserMode));
    Material_->WriteXML(*root->AddChild(QStringLiteral("Material")), kDocumentVersion);
    if (withStyleSheet)
        doc.AddStyleSheet();
    if (rootName)
        *rootName = kRootV2;
    return doc.SaveToUTF8String();
}

void TIMaterial::readDocument(const TXMLNode &root)
{
    // The root name sets the version, and a version attribute then overrides it. A root with
    // another name leaves the object as it was.
    int version = 0;
    if (root.NodeName() == kRootV1) {
        version = 1;
    } else if (root.NodeName() == kRootV2) {
        bool present = false;
        const QString id = childText(root, "ID", &present);
        if (present)
            ID = id;
        version = kDocumentVersion;
    } else {
        return;
    }
    if (root.HasAttribute(QStringLiteral("version")))
        version = StrToInt(root.Attribute(QStringLiteral("version")).trimmed());
    if (version == 1) {
        bool present = false;
        const QString id = childText(root, "ID", &present);
        if (present)
            ID = id;
        Valid = childText(root, "Valid").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        const QString userMode = childText(root, "UserMode", &present);
        if (present)
            UserMode = StrToInt(userMode.trimmed());
        if (const TXMLNode *data = root.FindNode(QStringLiteral("Data")))
            Material_->ReadXML(*data);
    } else if (version == kDocumentVersion) {
        // Here the version alone makes the record valid; only the material itself is still read.
        Valid = true;
        if (const TXMLNode *material = root.FindNode(QStringLiteral("Material")))
            Material_->ReadXML(*material);
    }
}

void TIMaterial::LoadFromXMLText(const QString &text)
{
    TUTF8XMLDocument doc;
    doc.LoadFromXML(text.toUtf8(), QStringLiteral("material text"));
    if (const TXMLNode *root = doc.DocumentElement())
        loadThroughCopy([root](TIMaterial &scratch) { scratch.readDocument(*root); });
    FreeHatchBitmaps();
}

void TIMaterial::readBinary(QIODevice &stream)
{
    // Another version ends the read without an error, and the scratch copies its unchanged state
    // back. The reads below must keep their order, because the stream names no fields: leaving out
    // the unused byte would shift UserMode and all that follows.
    if (ReadUInt16LE(stream) != kBinaryVersion)
        return;
    ID = ReadStreamString(stream);
    Valid = ReadUInt8(stream) != 0;
    ReadUInt8(stream);  // not used
    UserMode = ReadInt32LE(stream);
    Material_->LoadFromStream(stream);
    Material_->Check();
}

void TIMaterial::LoadFromFile(const QString &fileName)
{
    // The case counts, so "wall.XML" is opened as a binary record. Errors from the XML branch
    // reach the caller without the message box that the binary branch shows.
    if (fileName.endsWith(kXmlExtension, Qt::CaseSensitive)) {
        TUTF8XMLDocument doc;
        doc.LoadFromXML(ReadFileBytes(fileName), fileName);
        if (const TXMLNode *root = doc.DocumentElement())
            loadThroughCopy([root](TIMaterial &scratch) { scratch.readDocument(*root); });
        FreeHatchBitmaps();
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    try {
        loadThroughCopy([&file](TIMaterial &scratch) { scratch.readBinary(file); });
    } catch (const Exception &e) {
        // The file is closed before the message appears, so it is not held open meanwhile. The
        // original exception is then passed on, and the caller still has to handle it.
        file.close();
        MsgDlg(Format(TranslateText(QStringLiteral("Could not load material %s")), {fileName}) + u'\n' + e.Message(),
               mtInformation, mb::OK);
        throw;
    }
    FreeHatchBitmaps();
}

QString TIMaterial::SaveToFolder(const QString &folder, bool overwrite)
{
    const QString dir = WithTrailingSlash(folder);
    QString base;
    // Only the letters a to z in either case and "_" survive: "*Lime Plaster 2" becomes
    // "LimePlaster". A name without them leaves the base empty, and the candidates are ".xml",
    // "1.xml" and so on.
    for (QChar c : GetName()) {
        const QChar lower = c.toLower();
        if ((lower >= u'a' && lower <= u'z') || c == u'_')
            base += c;
    }

    // The first file of this name that is free or holds this very material.
    int n = 0;
    for (;; ++n) {
        const QString candidate = dir + base + (n > 0 ? QString::number(n) : QString()) + kXmlExtension;
        if (!QFileInfo::exists(candidate))
            break;
        TUTF8XMLDocument doc;
        try {
            doc.LoadFromXML(ReadFileBytes(candidate), candidate);
        } catch (const Exception &) {
            continue;  // an unreadable file is nobody's to overwrite
        }
        const TXMLNode *root = doc.DocumentElement();
        const TXMLNode *element = nullptr;
        if (root && root->NodeName() == kRootV1)
            element = root;
        else if (root && root->NodeName() == kRootV2)
            element = root->FindNode(QStringLiteral("Material"));
        if (!element)
            break;
        // The older form has version and ID on the root. In the newer one the version is read from
        // the Material element, while the ID is a child of its parent, the root. A file of another
        // version is passed over for the next number.
        const QString version = element->Attribute(QStringLiteral("version")).trimmed();
        QString fileID;
        if (version == QLatin1String("1"))
            fileID = childText(*element, "ID");
        else if (version == QLatin1String("2") && element->ParentNode())
            fileID = childText(*element->ParentNode(), "ID");
        else
            continue;
        // The same ID means an earlier save of this material, so its number is used again: with
        // "LimePlaster.xml" taken by another material, this one stays at "LimePlaster1.xml".
        if (fileID == ID)
            break;
    }
    const QString stem = base + (n > 0 ? QString::number(n) : QString());
    QString fileName = stem + kXmlExtension;
    // This applies as well when the file found holds this very material. For "LimePlaster" the
    // tries are "copyOfLimePlaster.xml", then "copyOfLimePlaster1.xml", "copyOfLimePlaster2.xml".
    if (!overwrite && QFileInfo::exists(dir + fileName)) {
        // A copy never replaces a file either, not even an earlier copy.
        fileName = QStringLiteral("copyOf") + stem + kXmlExtension;
        for (int k = 1; QFileInfo::exists(dir + fileName); ++k)
            fileName = QStringLiteral("copyOf") + stem + QString::number(k) + kXmlExtension;
    }
    const QByteArray text = GetXMLText(true) + "\r\n";
    try {
        platform::AtomicFile::writeFile((dir + fileName).toStdString(),
                                        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
    return fileName;
}

IPtr<IMaterialProperties> NewMaterialProperties()
{
    // The null pointer makes the object create and own its material.
    return IPtr<IMaterialProperties>(MakeObj<TIMaterial>(nullptr, 1));
}

void InstallMaterialFactory()
{
    // Calls through the slot before this point throw, so the installation has to come first. Each
    // later call makes a separate object with its own ID.
    CreateMaterial = [](IPtr<IMaterialProperties> &m) { m = NewMaterialProperties(); };
}

} // namespace ravo
