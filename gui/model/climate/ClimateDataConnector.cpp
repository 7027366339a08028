/*
 * Turns a climate definition into climate data and holds the texts that go with it.
 * InitClimateDataConnector makes the single connector, hooks its ConvertClimate into
 * ConvertClimateHook and translates the texts. ConvertClimate then resolves the source definition,
 * finds its file, reads the temperature shift and hands over to the indoor or the outer climate
 * creation. The summary of a monthly climate file's header takes its labels from the same shared
 * ClimateTexts, so they are English until the translation has run.
 */
#include "ClimateDataConnector.h"

#include "NumberFormat.h"
#include "Quantities.h"
#include "TFunction.h"
#include "TextCodec.h"
#include "Tools.h"
#include "Translator.h"

#include <QRegularExpression>

#include <memory>

namespace ravo {

namespace {

constexpr int kQuantityTemperatureInterval = 17;
constexpr std::uint8_t kSourceClimateFile = 1;
constexpr std::uint8_t kSwitchForIndoor = 2;

// Widths of the fields of a monthly climate file's header.
constexpr int kMagicWidth = 6;
constexpr int kPeriodWidth = 50;
constexpr int kDescriptionWidth = 69;
constexpr int kSourceWidth = 80;
constexpr int kValueWidth = 7;
constexpr int kDateWidth = 16;

QString s(const char *text) { return QString::fromUtf8(text); }

// The length is taken from the list itself, so a list with an entry too many or too few for the
// member it initialises does not compile.
template <std::size_t N> std::array<QString, N> texts(const char *const (&english)[N])
{
    std::array<QString, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = s(english[i]);
    return out;
}

// The members that are translated one to one from their English keys.
using TTextMember = QString TClimateTexts::*;
// A new one-to-one text must be entered here as well, or it stays English after Translate. The
// humidity classes and the temperature shift label are absent because Translate composes them from
// other texts.
const TTextMember kPlainTexts[] = {
    &TClimateTexts::SNoSelection, &TClimateTexts::SOutdoorAirTemperature, &TClimateTexts::SIndoorTemp,
    &TClimateTexts::SIndoorRH, &TClimateTexts::SHumidityClass, &TClimateTexts::SUserDefined,
    &TClimateTexts::SAdditionalGeographicData, &TClimateTexts::SParameterNotFound, &TClimateTexts::SDerivedFrom,
    &TClimateTexts::SACType, &TClimateTexts::SFloatingTemperatureShift, &TClimateTexts::SHeatingSetPoint,
    &TClimateTexts::SCoolingSetPoint, &TClimateTexts::SRHSetPoint, &TClimateTexts::SBuildingVolume,
    &TClimateTexts::SDate, &TClimateTexts::STime, &TClimateTexts::SHours, &TClimateTexts::SNoClimateFileForLocation,
    &TClimateTexts::SSelectClimateFile, &TClimateTexts::SMoreThanOneYear, &TClimateTexts::SRainNotSupported,
    &TClimateTexts::SWest, &TClimateTexts::SEast, &TClimateTexts::SNorth, &TClimateTexts::SSouth,
    &TClimateTexts::SGeographicLongitude, &TClimateTexts::SGeographicLatitude, &TClimateTexts::SHeightAMSL,
    &TClimateTexts::SFile, &TClimateTexts::SInvalidInputFor, &TClimateTexts::STemperatureShift,
    &TClimateTexts::SLocation, &TClimateTexts::SIndoorClimate, &TClimateTexts::SWTARecommendation,
    &TClimateTexts::SDerivedFrom2, &TClimateTexts::STemperature, &TClimateTexts::SHeatingOnly,
    &TClimateTexts::SAirConditioning, &TClimateTexts::SACWithDehumidification, &TClimateTexts::SNoWeatherDatabase,
};

template <std::size_t N> void translate(std::array<QString, N> &target, const std::array<QString, N> &english)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i] = TranslateText(english[i]);
}

// Needs SHumidityClass and SUserDefined in their final language. The order is not plain counting:
// the user-defined entry sits at index 4 and class 5 follows at index 5, so an index gives the
// class number less one only for classes 1 to 4.
void composeHumidityClasses(TClimateTexts &t)
{
    const QString c = t.SHumidityClass + u' ';
    t.HumidityClasses = {c + u'1', c + u'2', c + u'3', c + u'4', t.SUserDefined, c + u'5'};
}

std::unique_ptr<TClimateDataConnector> &connector()
{
    // The definition the connector keeps may hold curves that leave the
    // registry of functions when they go: the registry is made first, so
    // that it is destroyed after the connector at exit.
    static const std::vector<TFunction *> &functions = RegisteredFunctions();
    (void)functions;
    static std::unique_ptr<TClimateDataConnector> c;
    return c;
}

// The initial content of the WeatherFileName slot. It returns nothing and raises EClimate with the
// location number; the QString result is there only to fit the slot's type.
QString noWeatherDatabase(std::int32_t number)
{
    throw EClimate(Format(ClimateTexts().SNoWeatherDatabase, {number}));
}

} // namespace

// Texts -----------------------------------------------------------------------

TClimateTexts::TClimateTexts()
    : SNoSelection(s("No Selection")), SOutdoorAirTemperature(s("Outdoor Air Temperature")),
      SIndoorTemp(s("Indoor Temp.")), SIndoorRH(s("Indoor rel. Humidity")), SHumidityClass(s("Humidity Class")),
      SUserDefined(s("User Defined")),
      SAdditionalGeographicData(s("Additional Geographic Data %s are not available")),
      SParameterNotFound(s("Parameter %s not found in %s")),
      SineCurveLabels(texts({"Mean Value", "Amplitude", "Day of Maximum"})), SDerivedFrom(s("derived from")),
      IndoorConditions(texts({"Indoor Condition, Low Moisture Load", "Indoor Condition, Medium Moisture Load",
                              "Indoor Condition, High Moisture Load", "Outdoor Condition",
                              "User Definied Sine Curve Parameter"})),
      MoistureLoads(texts({"Medium Moisture Load", "High Moisture Load", "Low Moisture Load",
                           "Medium Moisture Load + 5% (Design)"})),
      SACType(s("AC Type")), SFloatingTemperatureShift(s("floating indoor temperature shift")),
      SHeatingSetPoint(s("set point for heating")), SCoolingSetPoint(s("set point for cooling")),
      SRHSetPoint(s("R.H. control setpoint")), SBuildingVolume(s("building volume")), SDate(s("Date")),
      STime(s("Time")), SHours(s("hours")), STemperatureShiftLabel(s("Temperature shift set to %s")),
      SNoClimateFileForLocation(s("No Climate File available for this Climate Location %s Do you want to continue "
                                  "anyway?")),
      SSelectClimateFile(s("Please select one of the available Climate Files %s Do you want to continue anyway?")),
      SMoreThanOneYear(s("Select climate file contains data for more than one year")),
      SRainNotSupported(s("Note: Rain is not supported for this climate file")), SWest(s("West")), SEast(s("East")),
      SNorth(s("North")), SSouth(s("South")), SGeographicLongitude(s("Geographic Longitude")),
      SGeographicLatitude(s("Geographic Latitude")), SHeightAMSL(s("Height AMSL")), SFile(s("File")),
      StatisticsLabels(texts({"Driving Rain Sum", "Mean Temperature", "Max. Temperature", "Min. Temperature",
                              "Counter Radiation Sum", "Mean Cloud Index", "Mean Relative Humidity",
                              "Max. Relative Humidity", "Min. Relative Humidity", "Mean Wind Speed"})),
      SInvalidInputFor(s("Invalid input for %s")), STemperatureShift(s("Temperature Shift")),
      CompassDirections(texts({"S", "SW", "W", "NW", "N", "NE", "E", "SE"})),
      InfoLabels(texts({"Info to selected file", "Time period", "Source File: ", "Geographic Latitude: ",
                        "Geographic Longitude: ", "Height AMSL", "Inclination: ", "Azimuth: ", "Rain Coeff. R1",
                        "Rain Coeff. R2", "Mean Indoor Temperature:", "Amplitude of Interior Air Temperature",
                        "Mean Indoor RH:", "Amplitude of Interior Relative Humidity", "Global Average: ",
                        "Maximum Indoor Temperature on: ", "Maximum Indoor RH on: ", "Air Pressure: "})),
      SLocation(s("Location")), SIndoorClimate(s("Indoor Climate")),
      SWTARecommendation(s("WTA Recommendation 6-2-01/E")), SDerivedFrom2(s("derived from")),
      STemperature(s("Temperature")), SHeatingOnly(s("Heating only")), SAirConditioning(s("Air-conditioning")),
      SACWithDehumidification(s("AC with Dehumidification")),
      SNoWeatherDatabase(s("The climate file of weather-database location %d is not available: the weather "
                           "database cannot be reached"))
{
    // Composed in the body, since it reads members that the list above has to initialise first.
    composeHumidityClasses(*this);
}

void TClimateTexts::Translate()
{
    // The keys come from a fresh English set and not from this object, whose texts may be
    // translated already. Translate can therefore run again after a change of language.
    const TClimateTexts english;
    for (TTextMember m : kPlainTexts)
        this->*m = TranslateText(english.*m);
    translate(SineCurveLabels, english.SineCurveLabels);
    translate(IndoorConditions, english.IndoorConditions);
    translate(MoistureLoads, english.MoistureLoads);
    translate(StatisticsLabels, english.StatisticsLabels);
    translate(CompassDirections, english.CompassDirections);
    translate(InfoLabels, english.InfoLabels);
    // Must follow the loop, because the class names are built from the translated SHumidityClass
    // and SUserDefined.
    composeHumidityClasses(*this);
    // Replaces the English sentence by the translated name, a "%s" for the value and the SI unit
    // of a temperature interval. The single "%s" has to remain for whoever fills in the shift.
    STemperatureShiftLabel = STemperatureShift + QStringLiteral(" %s ") +
                             QuantityUnitText(kQuantityTemperatureInterval, kUnitSI, false, 0);
}

// The one shared set, built in English on first use. Translate changes this same object, so a
// reference stays valid while the texts behind it change.
TClimateTexts &ClimateTexts()
{
    static TClimateTexts t;
    return t;
}

// The connector -------------------------------------------------------------

TConvertClimateHook &ConvertClimateHook()
{
    static TConvertClimateHook hook;
    return hook;
}

// Gives the slot by reference so that another module can assign its own lookup; until then every
// call raises.
TWeatherFileNameFunction &WeatherFileName()
{
    static TWeatherFileNameFunction f = noWeatherDatabase;
    return f;
}

// Null until InitClimateDataConnector has run.
TClimateDataConnector *ClimateDataConnector()
{
    return connector().get();
}

void InitClimateDataConnector(TStationDataCallback stationData)
{
    // A repeated call exchanges only the station callback. The connector, the definition it keeps,
    // the hook and the texts stay as they are.
    if (connector()) {
        connector()->StationData = std::move(stationData);
        return;
    }
    connector() = std::make_unique<TClimateDataConnector>(std::move(stationData));
    // The hook captures nothing and looks the connector up at each call, so it holds no pointer of
    // its own that could go stale.
    ConvertClimateHook() = [](IClimate *definition, IPtr<IClimateData> &result) {
        connector()->ConvertClimate(definition, result);
    };
    ClimateTexts().Translate();
    ClimateBindingTexts().Translate();
}

// Only an indoor definition that uses a climate file link is replaced by its linked source; any
// other comes back itself, and null gives null. A single step is taken: the linked source is not
// resolved further.
IPtr<IClimate> GetSourceDefinition(IClimate *definition)
{
    if (definition && definition->IsIndoorDefinition() && definition->UsesClimateFileLink())
        return definition->GetLinkedSource();
    return IPtr<IClimate>(definition);
}

// The definition must not be null. Any source kind other than a climate file goes through the
// WeatherFileName slot, so this raises as long as no weather database lookup is assigned.
QString ClimateFileNameOf(IClimate *definition)
{
    if (definition->GetSourceKind() == kSourceClimateFile)
        return definition->GetFileName();
    return WeatherFileName()(definition->GetClimateFileNumber());
}

void TClimateDataConnector::ConvertClimate(IClimate *definition, IPtr<IClimateData> &result)
{
    // Two definitions are in use from here on: the file, the surface parameters and the driving
    // rain come from the resolved source, while the shift, the column and the humidity settings
    // come from the definition passed in. They differ only for an indoor definition with a file
    // link.
    Climate = GetSourceDefinition(definition);
    // Emptied before anything can raise, so a failed conversion leaves null and not the data of an
    // earlier one. A null definition ends at the check below, before it is used.
    result.reset();
    if (!Climate)
        throw EClimate(ClimateBindingTexts().SNoClimateFile);
    const QString fileName = ClimateFileNameOf(Climate.get());
    TSurfaceParameters surface;
    Climate->GetSurfaceParameters(surface);

    const QString shiftText = definition->GetTempShift();
    double shift = 0;
    // The shift is text in the user's unit system. It is read with a point as decimal separator
    // and then converted to SI in place; text that is no number raises an error that quotes it.
    if (!TryStrToFloatDot(shiftText, shift))
        throw EClimate(Format(ClimateBindingTexts().SUnableToReadShift, {shiftText}));
    ConvertQuantity(kQuantityTemperatureInterval, shift, UnitSystem(), kUnitSI, 0, 0, shift);

    const bool indoor = definition->IsIndoorDefinition();
    const std::uint8_t column = definition->GetWETTemperatureColumn();
    // Both switches start at the indoor value 2 and change only outdoors. The radiation setting
    // counts for columns 0 and 3, the rain setting for columns 0 to 3: column 1 gives radiation 2
    // with the source's rain setting, column 4 gives 2 for both.
    std::uint8_t radiation = kSwitchForIndoor, rain = kSwitchForIndoor;
    if (!indoor) {
        radiation = column == 0 || column == 3 ? definition->GetWETUseWesternRadiation() : kSwitchForIndoor;
        rain = column <= 3 ? Climate->GetWETUseDrivingRain() : kSwitchForIndoor;
    }

    // A derived indoor climate takes only the start date from the surface parameters and makes no
    // use of the two switches. An indoor definition that is not derived goes on to the outer
    // creation below, with both switches at 2.
    if (definition->IsDerivedIndoor()) {
        CreateIndoorClimateData(definition, fileName, result, surface.StartDate, shift, StationData);
        return;
    }
    CreateOuterClimateData(fileName, 0, surface.RadiationModel, surface.StartDate, surface.Azimuth,
                           surface.Inclination, surface.R1, surface.R2, StationData, surface.CloudIndex,
                           surface.GroundLongWaveEmissivity, surface.GroundShortWaveReflectivity,
                           surface.GroundLongWaveReflectivity, shift, definition->GetKLISide(), column,
                           definition->GetWETAdjustRH(), definition->GetWETConstantRH(), radiation, rain, result);
}

// Labels and the header of monthly climate files -----------------------------

QString FormatInfoLabel(const QString &text)
{
    // Brings labels with and without a colon to one form, as the texts and their translations may
    // have either: "Source File: " is trimmed, loses its colon and gets ": " again, and "Height
    // AMSL" becomes "Height AMSL: ".
    QString t = text.trimmed();
    if (t.endsWith(u':'))
        t[t.size() - 1] = u' ';
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t + QStringLiteral(": ");
}

// Removes blanks before a colon and makes sure that one follows, so "12 :30" becomes "12: 30".
// Several blanks after a colon are kept, and a colon at the very end gets none.
QString NormalizeColons(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u':') {
            while (out.endsWith(u' '))
                out.chop(1);
            out += c;
            if (i + 1 < text.size() && text[i + 1] != u' ')
                out += u' ';
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

void ReadClimateFileInfo(const QString &fileName, QStringList &lines)
{
    const QByteArray bytes = ReadFileBytes(fileName);
    // Decoded before the header is cut up, because the field widths count characters. In UTF-8 an
    // umlaut takes two bytes and would shift every field behind it.
    const QString content = QString::fromStdString(
        platform::utf8OrCp1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    // The pair "\r\n" has to come first in the pattern, or each Windows line end would split twice
    // and add an empty line.
    const QStringList fileLines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    auto line = [&](int index) -> const QString & {
        if (index >= fileLines.size() - (content.endsWith(u'\n') || content.endsWith(u'\r') ? 1 : 0))
            throw EFileError(QStringLiteral("%1: the header of the climate file ends before line %2")
                                 .arg(fileName)
                                 .arg(index + 1));
        return fileLines[index];
    };
    const TClimateTexts &t = ClimateTexts();
    auto label = [&t](TInfoLabel l) { return FormatInfoLabel(t.InfoLabels[static_cast<std::size_t>(l)]); };

    lines.clear();
    lines << t.InfoLabels[kInfoToSelectedFile];
    lines << label(kInfoTimePeriod) + NormalizeColons(line(0).mid(kMagicWidth, kPeriodWidth));

    const QString &header = line(1);
    qsizetype pos = 0;
    // Each call cuts the next field and moves on, so the calls must keep the order of the file.
    // The description takes characters 0 to 68, the source 69 to 148, and the first value starts
    // at 149. A header line that is too short gives empty fields, not an error.
    auto field = [&](int width) {
        const QString f = header.mid(pos, width);
        pos += width;
        return f;
    };
    const QString description = field(kDescriptionWidth);
    if (!description.trimmed().isEmpty())
        lines << NormalizeColons(description);
    const QString source = field(kSourceWidth).trimmed();
    if (!source.isEmpty())
        lines << label(kInfoSourceFile) + source;
    // Relies on the labels from latitude to global average being numbered in the order of the
    // fields.
    for (int l = kInfoLatitude; l <= kInfoGlobalAverage; ++l) {
        const QString value = field(kValueWidth).trimmed();
        // Left out only after its field has been read, so the two dates behind it stay in place.
        // The other values are listed even when they are empty.
        if (l == kInfoGlobalAverage && value.isEmpty())
            continue;
        lines << label(static_cast<TInfoLabel>(l)) + value;
    }
    lines << label(kInfoMaxTemperatureOn) + field(kDateWidth).trimmed();
    lines << label(kInfoMaxRHOn) + field(kDateWidth).trimmed();

    // Only the first word of the third line counts, so "1013.2 hPa" would be read as 1013.2.
    const QString pressureText = line(2).trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
    double pressure = 0;
    if (!TryStrToFloat(pressureText, pressure))
        throw EFileError(QStringLiteral("%1: the air pressure on line 3 is no number: \"%2\"").arg(fileName, pressureText));
    lines << label(kInfoAirPressure) + FloatToStr(pressure);
}

// Drops the heading that ReadClimateFileInfo puts first. On return the list holds at least that
// line, so the removal cannot meet an empty list.
void KLIFileSummary(const QString &fileName, QStringList &lines)
{
    ReadClimateFileInfo(fileName, lines);
    lines.removeFirst();
}

} // namespace ravo
