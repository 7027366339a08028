/*
 * Loads the climate library at run time, binds its C functions into one table and wraps them for
 * Qt types, so that climate files and derived indoor climates can be read step by step. Access
 * through ClimateEntryPoints triggers the one-time loading, and a wrapper whose function is not
 * bound returns 0 or an empty result. The two Create functions check the input, fill the parameter
 * list the library expects, register the climate under an id, start it and put it on its first
 * step. The resulting TClimateDataExt owns that id and gives it back in its destructor. Failures
 * leave as EClimate with texts from the shared, translatable ClimateBindingTexts.
 */
#include "ClimateReaderExt.h"

#include "DateTime.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "SpecialFolders.h"
#include "TObj.h"
#include "Translator.h"

#include "ravoclimate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <type_traits>

namespace ravo {

// Used twice by LoadClimateLibrary: appended to the program folder for the first attempt, and bare
// for the second, where the loader searches its own paths.
const char *const kClimateLibraryName = "libravoclimate.so";

namespace {

// The table's types are those of the library's header.
#define RAVO_SAME_TYPE(name)                                                                              \
    static_assert(std::is_same_v<decltype(TClimateEntryPoints::name), decltype(&::name)>,                 \
                  "the entry point " #name " differs from the library's header")
// bind() casts the untyped address from dlsym to the type of the slot, which no compiler can
// check. These assertions compare each slot with the header instead, so a changed signature stops
// the build rather than corrupting the arguments of a call.
RAVO_SAME_TYPE(setDebug);
RAVO_SAME_TYPE(getInfoToParam);
RAVO_SAME_TYPE(getFaultyLineNumber);
RAVO_SAME_TYPE(getParamInfo);
RAVO_SAME_TYPE(setClimateFile);
RAVO_SAME_TYPE(getParamInfoDerivated);
RAVO_SAME_TYPE(setClimateDerivated);
RAVO_SAME_TYPE(startCalcS);
RAVO_SAME_TYPE(startCalc);
RAVO_SAME_TYPE(nextTimeStepS);
RAVO_SAME_TYPE(nextTimeStep);
RAVO_SAME_TYPE(getClimateData);
RAVO_SAME_TYPE(getOrientedClimateData);
RAVO_SAME_TYPE(getOrientedClimateData2);
RAVO_SAME_TYPE(finalizeClimate);
RAVO_SAME_TYPE(finalizeClimateS);
RAVO_SAME_TYPE(average);
RAVO_SAME_TYPE(DateToRVJD);
RAVO_SAME_TYPE(RVJDToDate);
RAVO_SAME_TYPE(getValue);
RAVO_SAME_TYPE(getMGR);
RAVO_SAME_TYPE(getHL);
RAVO_SAME_TYPE(decodeError);
#undef RAVO_SAME_TYPE

// Value codes of getValue.
constexpr int kValueRain = 19;
constexpr int kValueRainAlternative = 20;
constexpr int kValueWindDirection = 21;
constexpr int kValueWindSpeed = 22;
constexpr int kValueHeight = 129;
constexpr int kValueDayOfYear = 130;
constexpr int kValueHourOfYear = 131;
constexpr int kValueDayNumber = 132;
constexpr int kValueTimeStep = 133;
constexpr int kValueTimeZone = 134;
// IsOver reads this flag, and a climate that cannot answer it counts as over.
constexpr int kValueOver = 135;
constexpr int kValueLongWave = 136;
constexpr int kValueParameter4 = 137;
constexpr int kValueLatitude = 138;
constexpr int kValueLongitude = 139;
constexpr int kValueTemperatureShift = 140;
// When the climate has no such value, GetCloudIndex answers kDefaultCloudIndex instead of 0.
constexpr int kValueCloudIndex = 146;
constexpr int kValueWind = 147;
constexpr double kDefaultCloudIndex = 0.66;

// Parameter numbers of setClimateFile.
constexpr int kParamCount = 37;
// The library reports which parameter number it wants at which position. The numbers are therefore
// matched in a switch and are not indexes into the array handed over.
constexpr int kParamRelativeHumidity = 12;
constexpr int kParamGroundDepths = 35;
constexpr int kCodeColumnsDoNotMatch = -31;
constexpr int kCodeInvalidParent = -97;
constexpr int kCodeRadiationBalanceWithWET = 8;
constexpr std::uint8_t kFileTypeWET = 1;
constexpr std::uint8_t kFileTypeEPW = 7;
// This code together with line kEpwPeriodsLine of an EPW file is reported as missing hourly
// values, in place of the library's own text.
constexpr int kCodeUnspecified = -99;
// The DATA PERIODS line of an EPW file.
constexpr int kEpwPeriodsLine = 8;
// The calendar codes of the library: a start date its clocks cannot take.
constexpr int kFirstCalendarCode = 101;
// Both ends belong to the range: 101 and 111 are calendar codes, 112 is an ordinary error.
constexpr int kLastCalendarCode = 111;
constexpr int kRadiationBalance = 2;

// Derived climates of setClimateDerivated.
constexpr int kDerivedWTA = 0;
constexpr int kDerivedTC89 = 1;
constexpr int kDerivedCEN = 2;
constexpr int kDerivedAshrae = 3;
constexpr int kWTAOutdoorClass = 3;
// With this class the numbers of the definition follow in the parameter list. The WTA, CEN and
// TC89 branches of CreateIndoorClimateData share it.
constexpr int kUserClass = 4;

// Day numbers count in days, so an offset in seconds is divided by this before it is added.
constexpr double kSecondsPerDay = 86400;
// The day number is read half a second (less a twentieth) later, so that
// the time of day does not fall just below a whole second.
constexpr double kDateOffsetSeconds = 0.45;

// Quantity numbers for ConvertQuantity. An interval has its own number because a temperature
// difference converts by the factor alone: a difference of 18 °F is 10 K, whereas a temperature of
// 18 °F is about -7.8 °C.
constexpr int kQuantityMoistureRate = 28;
constexpr int kQuantityAirChange = 29;
constexpr int kQuantityVolume = 26;
constexpr int kQuantityTemperature = 14;
constexpr int kQuantityTemperatureInterval = 17;

// A static inside a function exists from the first call on, whatever the order in which other
// globals are built. LoadClimateLibrary rewrites this status and the table together.
TClimateLibraryStatus &status()
{
    static TClimateLibraryStatus s;
    return s;
}

// The raw table, without loading anything. Code that runs during initialisation or at program end
// must use this instead of ClimateEntryPoints.
TClimateEntryPoints &table()
{
    static TClimateEntryPoints t;
    return t;
}

// Zero until initialise() fills them, which is why outside callers go through ClimateDefaultDates.
std::array<TDateTime, 4> &defaultDates()
{
    static std::array<TDateTime, 4> d{};
    return d;
}

// The library takes plain C paths, so the name is encoded the way the file system expects it.
// Callers keep the returned array in a local variable, because its constData() is valid no longer
// than the array itself.
QByteArray fileNameBytes(const QString &fileName) { return QFile::encodeName(fileName); }

QString tr(const char *text) { return TranslateText(QString::fromUtf8(text)); }

// Symbolic links are resolved, so two spellings of one folder compare equal. A path that does not
// exist gives an empty string.
QString canonicalFolderOf(const QString &path) { return QFileInfo(path).canonicalPath(); }

// Binds every entry point of an open library; a missing name stays nil.
void bind(void *handle, TClimateEntryPoints &t)
{
    // The type of the slot supplies the target of the cast, so one lambda serves all signatures.
    // dlsym returns null for an unknown name, and the wrappers test for that.
    auto sym = [handle](auto &slot, const char *name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
    };
    // The name in quotes must match the exported symbol exactly. The assertions above compare
    // types and do not notice a misspelt string, which would show up at run time as a missing
    // entry point.
    sym(t.setDebug, "setDebug");
    sym(t.getInfoToParam, "getInfoToParam");
    sym(t.getFaultyLineNumber, "getFaultyLineNumber");
    sym(t.getParamInfo, "getParamInfo");
    sym(t.setClimateFile, "setClimateFile");
    sym(t.getParamInfoDerivated, "getParamInfoDerivated");
    sym(t.setClimateDerivated, "setClimateDerivated");
    sym(t.startCalcS, "startCalcS");
    sym(t.startCalc, "startCalc");
    sym(t.nextTimeStepS, "nextTimeStepS");
    sym(t.nextTimeStep, "nextTimeStep");
    sym(t.getClimateData, "getClimateData");
    sym(t.getOrientedClimateData, "getOrientedClimateData");
    sym(t.getOrientedClimateData2, "getOrientedClimateData2");
    sym(t.finalizeClimate, "finalizeClimate");
    sym(t.finalizeClimateS, "finalizeClimateS");
    sym(t.average, "average");
    sym(t.DateToRVJD, "DateToRVJD");
    sym(t.RVJDToDate, "RVJDToDate");
    sym(t.getValue, "getValue");
    sym(t.getMGR, "getMGR");
    sym(t.getHL, "getHL");
    sym(t.decodeError, "decodeError");
}

// dlerror hands out the last message and clears it, so this must be called directly after the
// failed dlopen and once per failure.
QString loaderError()
{
    const char *e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown error");
}

// Runs inside the static initialiser of ensureInitialised. It must use table() and not
// ClimateEntryPoints, which would enter the same initialiser again.
void initialise()
{
    LoadClimateLibrary();
    if (table().setDebug)
        table().setDebug(0);
    // The pairs are month and day, so the dates are 16 August, 15 December, 3 June and 15 July of
    // the current year, each at midnight.
    const int year = DecodeDateTime(Now()).Year;
    const int days[4][2] = {{8, 16}, {12, 15}, {6, 3}, {7, 15}};
    for (std::size_t i = 0; i < defaultDates().size(); ++i) {
        TDateTime d = 0;
        TryEncodeDateTime({year, days[i][0], days[i][1], 0, 0, 0, 0}, d);
        defaultDates()[i] = d;
    }
}

// Every climate of the library is finalized when the program ends.
struct TFinalizer {
    // Goes through the one wrapper that reads table() directly, so nothing is loaded or
    // initialised while the program is ending.
    ~TFinalizer() { ClimateLib::finalizeClimate(); }
};

// The initialiser of a local static runs once, even when several threads arrive together; the
// others wait until it is done. Later calls cost no more than the test of that static.
void ensureInitialised()
{
    static const bool done = [] {
        // The order matters: statics are destroyed in reverse order of their construction.
        // initialise() touches the table first and the finalizer is built afterwards, so the
        // finalizer runs while the table still exists.
        initialise();
        static TFinalizer finalizer;
        return true;
    }();
    (void)done;
}

// Creation needs the library: without it every value would be 0.
void requireLibrary()
{
    // The wrappers return 0 for a missing function, and 0 also means success to the callers. A
    // climate made without these functions would look valid and deliver zeros, so creation stops
    // here instead.
    const TClimateEntryPoints &t = ClimateEntryPoints();
    const std::pair<bool, const char *> needed[] = {
        {t.getParamInfo != nullptr, "getParamInfo"},
        {t.setClimateFile != nullptr, "setClimateFile"},
        {t.setClimateDerivated != nullptr, "setClimateDerivated"},
        {t.startCalcS != nullptr, "startCalcS"},
        {t.nextTimeStepS != nullptr, "nextTimeStepS"},
        {t.getClimateData != nullptr, "getClimateData"},
        {t.getValue != nullptr, "getValue"},
        {t.finalizeClimateS != nullptr, "finalizeClimateS"},
    };
    // The reason of a failed load goes before any missing name. If the library did load but lacks,
    // say, getValue, the reason is empty and the message names that entry point, the first unbound
    // one in the list.
    QString reason = status().Reason;
    for (const auto &[bound, name] : needed)
        if (!bound) {
            if (reason.isEmpty())
                reason = QStringLiteral("the entry point \"%1\" is missing").arg(QString::fromLatin1(name));
            throw EClimate(Format(ClimateBindingTexts().SLibraryNotLoaded,
                                  {QString::fromLatin1(kClimateLibraryName), reason}));
        }
}

// A number typed by the user ("," read as "."), converted from the display
// unit system to SI; raises the message when it is no number.
double typedValue(const QString &text, int quantity, const QString &message)
{
    // A negative quantity means that nothing is converted, as for percentages and day numbers.
    // With a quantity, the text is taken to be in the current display units: "68" as a temperature
    // in a Fahrenheit display comes back as 20.
    double v = 0;
    if (!TryStrToFloatDot(text, v))
        throw EClimate(message);
    // Keeps the typed number as the result when no conversion is asked for.
    double si = v;
    if (quantity >= 0)
        ConvertQuantity(quantity, v, UnitSystem(), kUnitSI, 0, 0, si);
    return si;
}

// The form startCalcS takes: a calendar date, and the time of day as hours with a fraction.
struct TStartParts {
    int Year, Month, Day;
    double Hour;
};

TStartParts startParts(TDateTime start)
{
    const TDateTimeParts p = DecodeDateTime(start);
    // Example: 06:45:36 gives 6 + 0.75 + 0.01 = 6.76 hours. A millisecond is 1/3.6e6 of an hour.
    return {p.Year, p.Month, p.Day, p.Hour + p.Minute / 60.0 + p.Second / 3600.0 + p.MSec / 3.6e6};
}

// Starts a climate and puts it on its first step; raises the library's error
// with the faulty line of the climate whose file was read, or, for a start
// date the climate's calendar has not, the start date and the reason.
void startAndStep(TClimateDataExt &climate, TDateTime start, int lineOf)
{
    // The climate must already hold the id from its registration, since that id is what gets
    // started here.
    const TStartParts s = startParts(start);
    const int code = ClimateLib::startCalcS(climate.ClimateId, s.Year, s.Month, s.Day, s.Hour);
    if (code >= kFirstCalendarCode && code <= kLastCalendarCode)
        throw EClimate(Format(tr("The start date %s of the calculation cannot be used with the climate file %s: %s "
                                 "(the climate files have a calendar of 365 days)."),
                              {QStringLiteral("%1-%2-%3 %4:%5")
                                   .arg(s.Year, 4, 10, QChar(u'0'))
                                   .arg(s.Month, 2, 10, QChar(u'0'))
                                   .arg(s.Day, 2, 10, QChar(u'0'))
                                   .arg(static_cast<int>(s.Hour), 2, 10, QChar(u'0'))
                                   .arg(static_cast<int>(std::fmod(s.Hour, 1.0) * 60 + 0.5), 2, 10, QChar(u'0')),
                               climate.FileName, ClimateLib::decodeError(code)}));
    // lineOf is a separate id because a derived climate reads no file itself. Its caller passes
    // the id of the parent, whose file has the faulty line.
    if (code != 0)
        RaiseClimateError(code, climate.FileName, ClimateLib::getFaultyLineNumber(lineOf));
    // A step of 0 hours moves nothing but fetches pressure, temperature and humidity for the
    // start, so the caller can read values before the first real step.
    climate.Step(0);
}

} // namespace

// The first call loads the library and computes the default dates. A failed load does not raise
// here: the table then holds null pointers and the reason is kept in the status.
TClimateEntryPoints &ClimateEntryPoints()
{
    ensureInitialised();
    return table();
}

// Also triggers the loading, so the answer tells the outcome of an attempt and not the state
// before one.
const TClimateLibraryStatus &ClimateLibraryStatus()
{
    ensureInitialised();
    return status();
}

const std::array<TDateTime, 4> &ClimateDefaultDates()
{
    ensureInitialised();
    return defaultDates();
}

// Both the table and the status are reset first, so after a failure no entry of an earlier load
// remains. The file beside the program is tried before the search path of the loader, and the
// reasons of failed attempts are collected for the message.
void LoadClimateLibrary()
{
    table() = TClimateEntryPoints{};
    status() = TClimateLibraryStatus{};
    const QString own = QString::fromStdString(platform::programDir()) + u'/' + QLatin1String(kClimateLibraryName);
    QStringList reasons;
    void *handle = nullptr;
    if (QFileInfo::exists(own)) {
        // RTLD_NOW resolves the library's symbols at once, so an unresolved function fails here
        // with a reason and not in the middle of a calculation. RTLD_LOCAL keeps its symbols from
        // serving libraries loaded later.
        handle = dlopen(QFile::encodeName(own).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            reasons << loaderError();
    } else {
        reasons << QStringLiteral("%1 does not exist").arg(own);
    }
    QString path = own;
    if (!handle) {
        // A name without a slash makes dlopen search the configured library paths rather than open
        // one given file.
        handle = dlopen(kClimateLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << loaderError();
        } else {
            link_map *map = nullptr;
            // The link map tells which file the search actually found. It is needed for the folder
            // check below and for the path in the status.
            path = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map ? QFile::decodeName(map->l_name) : QString();
            // The current folder is no place for libraries: a search path that
            // names it must not make the program run foreign code.
            const QString folder = canonicalFolderOf(path);
            // The program's own folder stays allowed even when it is the current one, as when the
            // program is started from there.
            if (!folder.isEmpty() && folder == QDir::current().canonicalPath() &&
                folder != QDir(QString::fromStdString(platform::programDir())).canonicalPath()) {
                // The handle is cleared as well, so the test below sees a failed load and reports
                // the reasons.
                dlclose(handle);
                handle = nullptr;
                reasons << QStringLiteral("%1 lies in the current folder, which is not searched").arg(path);
            }
        }
    }
    if (!handle) {
        // Example: "<program folder>/libravoclimate.so does not exist; <message of the loader>".
        // requireLibrary puts this text into its error.
        status().Reason = reasons.join(QStringLiteral("; "));
        return;
    }
    // Loaded means that the file was opened. Single entry points may still be null after bind(),
    // which is why requireLibrary tests them one by one.
    status().Loaded = true;
    status().Path = path;
    bind(handle, table());
}

// Wrappers ------------------------------------------------------------------

namespace ClimateLib {

// As in the wrappers below, the pointer is fetched on each call and a missing function yields 0.
// For functions that return an error code, 0 reads as success, so creation relies on
// requireLibrary and not on these results.
int setDebug(int level)
{
    auto f = ClimateEntryPoints().setDebug;
    return f ? f(level) : 0;
}

// count goes both ways: on entry it is the room in values, on return whatever the library wrote
// there. A caller first asks with 0 and then again with the count it received. A negative count is
// taken as no room.
int getInfoToParam(const QString &fileName, int paramNumber, int &count, std::vector<double> &values)
{
    auto f = ClimateEntryPoints().getInfoToParam;
    if (!f)
        return 0;
    values.resize(static_cast<std::size_t>(std::max(count, 0)));
    const QByteArray name = fileNameBytes(fileName);
    return f(name.constData(), paramNumber, &count, values.data());
}

// A result of 0 means that no line is known; RaiseClimateError leaves the line out of the
// library's own texts in that case.
int getFaultyLineNumber(int id)
{
    auto f = ClimateEntryPoints().getFaultyLineNumber;
    return f ? f(id) : 0;
}

// The list has kParamCount places preset to -1, a number no parameter has, so places the library
// does not fill are recognisable. Without the function, count keeps the value of the caller.
void getParamInfo(const QString &fileName, int &count, std::vector<int> &numbers)
{
    auto f = ClimateEntryPoints().getParamInfo;
    numbers.assign(kParamCount, -1);
    if (!f)
        return;
    const QByteArray name = fileNameBytes(fileName);
    f(name.constData(), &count, numbers.data());
}

// The new id comes back through the first argument and the result is the error code. The order of
// params must be the one getParamInfo reported for the same file.
int setClimateFile(int &id, const QString &fileName, const std::vector<double> &params)
{
    auto f = ClimateEntryPoints().setClimateFile;
    if (!f)
        return 0;
    const QByteArray name = fileNameBytes(fileName);
    return f(&id, name.constData(), static_cast<int>(params.size()), params.data());
}

// parentId is the id of a registered outdoor climate, or -1 when there is none. The meaning of
// params depends on type and is set up in CreateIndoorClimateData.
int setClimateDerivated(int &id, int parentId, int type, const std::vector<double> &params)
{
    auto f = ClimateEntryPoints().setClimateDerivated;
    return f ? f(&id, parentId, type, static_cast<int>(params.size()), params.data()) : 0;
}

int startCalcS(int id, int year, int month, int day, double hour)
{
    auto f = ClimateEntryPoints().startCalcS;
    return f ? f(id, year, month, day, hour) : 0;
}

int nextTimeStepS(int id, double hours, int averageOverStep)
{
    auto f = ClimateEntryPoints().nextTimeStepS;
    return f ? f(id, hours, averageOverStep) : 0;
}

// Without the function the three outputs keep their previous values.
int getClimateData(int id, double &pressure, double &temperature, double &relHumidity)
{
    auto f = ClimateEntryPoints().getClimateData;
    return f ? f(id, &pressure, &temperature, &relHumidity) : 0;
}

// The library has a separate pointer for each of the twelve outputs, and they map to the array in
// order. The array is passed in as the caller filled it, which GetOrientedSums uses to hand over a
// value in o[7].
int getOrientedClimateData(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                           std::array<double, 12> &o)
{
    auto f = ClimateEntryPoints().getOrientedClimateData;
    return f ? f(id, mode, azimuth, inclination, rain1, rain2, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                 &o[7], &o[8], &o[9], &o[10], &o[11])
             : 0;
}

int getOrientedClimateData2(int id, int mode, double azimuth, double inclination, double rain1, double rain2,
                            double coef1, double coef2, double coef3, double coef4, std::array<double, 12> &o)
{
    auto f = ClimateEntryPoints().getOrientedClimateData2;
    return f ? f(id, mode, azimuth, inclination, rain1, rain2, coef1, coef2, coef3, coef4, &o[0], &o[1], &o[2],
                 &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10], &o[11])
             : 0;
}

// Because the raw table is used, calling this before anything was loaded returns 0 and does not
// load the library just to release it.
int finalizeClimate()
{
    auto f = table().finalizeClimate;  // also at program end, when nothing is loaded any more
    return f ? f() : 0;
}

int finalizeClimateS(int id)
{
    auto f = ClimateEntryPoints().finalizeClimateS;
    return f ? f(id) : 0;
}

// A result other than 0 is an error code, and the date parts are then not to be used; GetDateText
// shows the code instead.
int RVJDToDate(double dayNumber, int flag, int &day, int &month, int &year, double &hour)
{
    auto f = ClimateEntryPoints().RVJDToDate;
    return f ? f(dayNumber, flag, &day, &month, &year, &hour) : 0;
}

// A result of 0 means that the climate has this value; anything else means it has not.
// TClimateDataExt::defined builds on that.
int getValue(int id, int code, double &value)
{
    auto f = ClimateEntryPoints().getValue;
    return f ? f(id, code, &value) : 0;
}

double getMGR(int userDefined, int bedrooms, int extra, double userRate)
{
    auto f = ClimateEntryPoints().getMGR;
    return f ? f(userDefined, bedrooms, extra, userRate) : 0.0;
}

double getHL(double rate, int type, double airChange, double volume)
{
    auto f = ClimateEntryPoints().getHL;
    return f ? f(rate, type, airChange, volume) : 0.0;
}

// A null text becomes an empty string, which tells RaiseClimateError to show the bare code.
QString decodeError(int code)
{
    auto f = ClimateEntryPoints().decodeError;
    const char *text = f ? f(code) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace ClimateLib

// The result is the position in the extension list, compared without regard to case: "a.wet" gives
// 1 (kFileTypeWET) and "b.epw" gives 7 (kFileTypeEPW). Reordering the list would break those
// constants.
std::uint8_t ClimateFileTypeOfExt(const QString &fileName)
{
    static const char *const kExtensions[] = {".TRY", ".WET", ".RBC", ".KLI", ".RAC", ".IWC", ".DAT", ".EPW"};
    // The folder is cut off first, so that a dot in a folder name, as in "data.v2/weather", is not
    // taken for an extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return kClimateFileUnsupported;
    const QString ext = name.mid(dot).toUpper();
    for (std::uint8_t i = 0; i < std::size(kExtensions); ++i)
        if (ext == QLatin1String(kExtensions[i]))
            return i;
    return kClimateFileUnsupported;
}

// TClimateDataExt -------------------------------------------------------------

TClimateDataExt::TClimateDataExt(const QString &fileName) : FileName(fileName) {}

// An object whose registration failed holds no valid id and must not finalize one, hence the flag.
TClimateDataExt::~TClimateDataExt()
{
    if (Registered)
        ClimateLib::finalizeClimateS(ClimateId);
    // Released after the own id has been finalized, so a derived climate is gone from the library
    // before the outdoor climate it was built on.
    Parent.reset();
}

// v may be null when the mere existence matters, as in HasRain. Otherwise it is written even on
// failure, so callers must look at the result before using it.
bool TClimateDataExt::defined(int code, double *v)
{
    double value = 0;
    const bool ok = ClimateLib::getValue(ClimateId, code, value) == 0;
    if (v)
        *v = value;
    return ok;
}

double TClimateDataExt::value(int code, double fallback)
{
    double v = 0;
    return defined(code, &v) ? v : fallback;
}

// The fallback is -1 here and not 0, so a missing day number differs from a day number of 0.
double TClimateDataExt::GetDayNumber() { return value(kValueDayNumber, -1); }
double TClimateDataExt::GetHourOfYear() { return value(kValueHourOfYear, 0); }
double TClimateDataExt::GetRain() { return value(kValueRain, 0); }
double TClimateDataExt::GetWindSpeed() { return value(kValueWindSpeed, 0); }
double TClimateDataExt::GetWindDirection() { return value(kValueWindDirection, 0); }
double TClimateDataExt::GetHeight() { return value(kValueHeight, 0); }
double TClimateDataExt::GetLatitude() { return value(kValueLatitude, 0); }
double TClimateDataExt::GetLongitude() { return value(kValueLongitude, 0); }
double TClimateDataExt::GetSurfaceParameter4() { return value(kValueParameter4, 0); }
double TClimateDataExt::GetTimeZone() { return value(kValueTimeZone, 0); }
// Time step and day of year fall back to 1, the smallest sensible value, where most of the others
// fall back to 0.
double TClimateDataExt::GetTimeStep() { return value(kValueTimeStep, 1); }
double TClimateDataExt::GetDayOfYear() { return value(kValueDayOfYear, 1); }
double TClimateDataExt::GetTemperatureShift() { return value(kValueTemperatureShift, 0); }
double TClimateDataExt::GetCloudIndex() { return value(kValueCloudIndex, kDefaultCloudIndex); }

// A failed query counts as the end, so a loop that runs until the climate is over stops instead of
// going on without data. HasLongWave and HasWind treat a failed query the other way, as "no".
bool TClimateDataExt::IsOver()
{
    double v = 0;
    return !defined(kValueOver, &v) || v != 0;
}

bool TClimateDataExt::HasLongWave()
{
    double v = 0;
    return defined(kValueLongWave, &v) && v != 0;
}

bool TClimateDataExt::HasWind()
{
    double v = 0;
    return defined(kValueWind, &v) && v != 0;
}

bool TClimateDataExt::HasRain()
{
    return defined(kValueRain) || defined(kValueRainAlternative);
}

// The day number is split by the library and not by the calendar of the class library. An error
// code becomes part of the returned text, so nothing is raised here.
QString TClimateDataExt::GetDateText()
{
    const double day = GetDayNumber();
    int d = 0, m = 0, y = 0;
    double hour = 0;
    const int code = ClimateLib::RVJDToDate(day + kDateOffsetSeconds / kSecondsPerDay, 0, d, m, y, hour);
    if (code != 0)
        return Format(ClimateBindingTexts().SDateError, {day, code});
    // Date and time are put together separately: the date is encoded at midnight and the hours are
    // added as a fraction of a day, so 18 hours add 0.75.
    TDateTime date = 0;
    if (TryEncodeDateTime({y, m, d, 0, 0, 0, 0}, date))
        return DateTimeToText(date + hour / 24);
    // A year the calendar of the class library does not hold (before 1).
    const long long seconds = static_cast<long long>(std::floor(hour * 3600));
    // Example: an hour of 13.5 gives 48600 seconds, and from these 48600 / 3600 = 13, 810 % 60 =
    // 30 and 0, shown as 13:30:00.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Moves the climate on and refreshes the three basic values, in that order, since the values
// belong to the step just reached. A step of 0 refreshes without being counted. The result is
// false once the climate is over.
bool TClimateDataExt::Step(double hours)
{
    ClimateLib::nextTimeStepS(ClimateId, hours, 0);
    ClimateLib::getClimateData(ClimateId, Pressure, Temperature, RelativeHumidity);
    if (hours > 0)
        ++StepCount;
    return !IsOver();
}

// Keeps the last oriented result in the object. Index 6, which GetOrientedSums returns as the
// driving rain, is left out and reaches the caller through the outputs alone.
void TClimateDataExt::storeOriented(const std::array<double, 12> &o)
{
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 7u})
        Oriented[i] = o[i];
}

void TClimateDataExt::GetOrientedSums(int mode, double azimuth, double inclination, double rain1, double rain2,
                                      double &shortWave, double &longWave, double &drivingRain,
                                      double &heatTransfer)
{
    std::array<double, 12> o{};
    // heatTransfer is input and output: the caller's value is passed in at index 7 and replaced by
    // the one found there afterwards.
    o[7] = heatTransfer;
    ClimateLib::getOrientedClimateData(ClimateId, mode, azimuth, inclination, rain1, rain2, o);
    storeOriented(o);
    // Three parts each make up the sums: indexes 0 to 2 the short-wave and 3 to 5 the long-wave
    // radiation.
    shortWave = o[0] + o[1] + o[2];
    longWave = o[3] + o[4] + o[5];
    drivingRain = o[6];
    heatTransfer = o[7];
}

void TClimateDataExt::GetOrientedClimate(int mode, double azimuth, double inclination, double rain1, double rain2,
                                         std::array<double, 10> &outputs)
{
    std::array<double, 12> o{};
    ClimateLib::getOrientedClimateData(ClimateId, mode, azimuth, inclination, rain1, rain2, o);
    storeOriented(o);
    // The library fills twelve values, of which callers get the first ten; the last two are
    // dropped.
    std::copy_n(o.begin(), outputs.size(), outputs.begin());
}

// Like GetOrientedClimate, but with four coefficients passed on to the second form of the library
// function.
void TClimateDataExt::GetOrientedClimate2(int mode, double azimuth, double inclination, double rain1,
                                          double rain2, double coef1, double coef2, double coef3, double coef4,
                                          std::array<double, 10> &outputs)
{
    std::array<double, 12> o{};
    ClimateLib::getOrientedClimateData2(ClimateId, mode, azimuth, inclination, rain1, rain2, coef1, coef2, coef3,
                                        coef4, o);
    storeOriented(o);
    std::copy_n(o.begin(), outputs.size(), outputs.begin());
}

// Creation ------------------------------------------------------------------

void CreateOuterClimateData(const QString &fileName, int, int radiationModel, TDateTime start, double, double,
                            double, double, const TStationDataCallback &stationData, double cloudIndex,
                            double groundLongWaveEmissivity, double groundShortWaveReflectivity,
                            double groundLongWaveReflectivity, double temperatureShift, std::uint8_t kliSide,
                            std::uint8_t wetTemperatureColumn, std::uint8_t wetAdjustRH,
                            const QString &wetConstantRH, std::uint8_t wetRadiation, std::uint8_t wetRain,
                            IPtr<IClimateData> &result)
{
    // Cleared at once, so the caller does not keep an earlier climate when this returns early or
    // raises. An empty file name is no error and leaves the result empty.
    result.reset();
    if (fileName.isEmpty())
        return;
    const TClimateBindingTexts &texts = ClimateBindingTexts();
    if (!QFileInfo::exists(fileName))
        RaiseClimateError(3, fileName);
    // Held by a counted pointer from the start, so any error raised below also releases the
    // object.
    IPtr<TClimateDataExt> climate(MakeObj<TClimateDataExt>(fileName));
    TStationData station;
    // Without a callback the station data and the fields of the climate keep their initial values,
    // and those are what the parameters below receive.
    if (stationData) {
        stationData(0, fileName, station);
        climate->Height = station.Height;
        climate->Latitude = station.Latitude;
        climate->Longitude = station.Longitude;
        climate->TimeZone = station.TimeZone;
    }
    climate->Indoor = 0;
    climate->FileType = ClimateFileTypeOfExt(fileName);
    // Checked before the library is required, so an unsupported file type is reported as such even
    // when the library is missing.
    if (climate->FileType == kClimateFileUnsupported)
        throw EClimate(texts.SUnsupportedType);
    requireLibrary();

    int count = 0;
    std::vector<int> numbers;
    ClimateLib::getParamInfo(fileName, count, numbers);
    // The count comes from outside and is used as an index and a size. It is limited to the 37
    // places of numbers, so neither array can be overrun.
    count = std::clamp(count, 0, kParamCount);
    std::vector<double> params(static_cast<std::size_t>(count), 0.0);
    for (int k = 0; k < count; ++k) {
        double &p = params[static_cast<std::size_t>(k)];
        // The number at position k decides which value goes to position k. If the library reports
        // 5 and 12, params becomes the temperature shift followed by the relative humidity.
        switch (numbers[static_cast<std::size_t>(k)]) {
        case 0: p = cloudIndex; break;
        case 1: p = groundLongWaveEmissivity; break;
        case 2: p = groundShortWaveReflectivity; break;
        case 3: p = groundLongWaveReflectivity; break;
        case 4: p = station.Parameter4; break;
        case 5: p = temperatureShift; break;
        case 6: p = climate->Height; break;
        case 7: p = climate->Latitude; break;
        case 8: p = climate->Longitude; break;
        case 9: p = climate->TimeZone; break;
        case 10: p = wetTemperatureColumn; break;
        case 11: p = wetAdjustRH; break;
        case 13: p = wetRadiation; break;
        case 14: p = wetRain; break;
        case 33: p = kliSide; break;
        // The text is read only when the file type asks for this parameter, so a bad entry does no
        // harm otherwise. Percent become a fraction: "80" gives 0.8, while "101" or a text that is
        // no number raises.
        case kParamRelativeHumidity: {
            double rh = 0;
            if (!TryStrToFloatDot(wetConstantRH, rh) || rh < 0 || rh > 100)
                throw EClimate(Format(texts.SUnableToReadRH, {wetConstantRH}));
            p = rh / 100;
            break;
        }
        case kParamGroundDepths: {
            // The library lists the depths of the file's ground temperatures;
            // the position itself carries 0.
            int depths = 0;
            std::vector<double> values;
            if (ClimateLib::getInfoToParam(fileName, kParamGroundDepths, depths, values) != 0 && depths > 0)
                ClimateLib::getInfoToParam(fileName, kParamGroundDepths, depths, values);
            p = 0;
            break;
        }
        // Unknown numbers, including the -1 of places that were not filled, get 0, so the
        // positions after them stay right.
        default: p = 0; break;
        }
    }
    // Raised before the climate is registered, so there is nothing to finalize in the library.
    if (climate->FileType == kFileTypeWET && radiationModel == kRadiationBalance && wetRadiation == 2)
        RaiseClimateError(kCodeRadiationBalanceWithWET, fileName);

    int id = 0;
    const int code = ClimateLib::setClimateFile(id, fileName, params);
    if (code != 0)
        RaiseClimateError(code, fileName, ClimateLib::getFaultyLineNumber(id));
    climate->ClimateId = id;
    // Set before the start: if startAndStep raises, the destructor still finalizes the id.
    climate->Registered = true;
    startAndStep(*climate, start, id);
    // Assigned last, so the caller gets either a started climate with its first values or none.
    result = climate.get();
}

void CreateIndoorClimateData(IClimate *definition, const QString &fileName, IPtr<IClimateData> &result,
                             TDateTime start, double temperatureShift, const TStationDataCallback &stationData)
{
    result.reset();
    const TClimateBindingTexts &texts = ClimateBindingTexts();
    // The comparison relies on the order of the kinds, from ikWTA to ikAshrae160. Anything outside
    // that range gives an empty result without an error.
    const int kind = definition->GetIndoorClimateKind();
    if (kind < ikWTA || kind > ikAshrae160)
        return;  // no derived climate
    const std::uint8_t fileType = ClimateFileTypeOfExt(fileName);
    if (kind >= ikCEN && kind <= ikAshrae160 && fileType == kFileTypeWET && definition->ForbidsDesignedIndoorWithWET())
        throw EClimate(texts.SDesignedIndoorWithWET);
    requireLibrary();

    IPtr<TClimateDataExt> climate(MakeObj<TClimateDataExt>(fileName));
    climate->FileType = fileType;
    climate->Indoor = 1;
    // -1 tells the library that there is no outdoor climate. That is also the case for a file name
    // that is empty or does not exist, which raises nothing here.
    int parentId = -1;
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        // The outdoor climate starts at the beginning of the day on which the derived one starts:
        // for a start on 3 June at 13:30 it is started on 3 June at 0:00.
        const TDateTimeParts day = DecodeDateTime(start);
        TDateTime midnight = start;
        TryEncodeDateTime({day.Year, day.Month, day.Day, 0, 0, 0, 0}, midnight);
        IPtr<IClimateData> parent;
        // The file is read with neutral settings except for the temperature shift. The humidity
        // must be the text "0" and not an empty one, because it is parsed when the file type asks
        // for it and would raise otherwise.
        CreateOuterClimateData(fileName, 0, 0, midnight, 0, 0, 0, 0, stationData, 0, 0, 0, 0, temperatureShift, 0,
                               0, 0, QStringLiteral("0"), 0, 0, parent);
        // The reference keeps the outdoor climate registered for as long as the derived climate
        // exists.
        climate->Parent = parent;
        if (IPtr<IClimateDataExt> ext = Supports<IClimateDataExt>(parent))
            parentId = ext->GetClimateId();
    }

    int type = kDerivedWTA;
    std::vector<double> values;
    switch (kind) {
    // Seven places: the class, then mean, amplitude and day of maximum for the humidity, and the
    // same three for the temperature. Classes other than the user's leave the last six at 0.
    case ikWTA: {
        const int cls = definition->GetWTAClass();
        values.assign(7, 0.0);
        values[0] = cls;
        if (cls == kUserClass) {
            auto sine = [&](const QString &text, int quantity) {
                return typedValue(text, quantity, texts.SInvalidSineCurve + QStringLiteral(" \"") + text + u'"');
            };
            // Percent become fractions, so "50" gives 0.5. Days of the maximum are typed from 1
            // and passed from 0, so "1" gives 0.
            values[1] = sine(definition->GetWTAMeanRH(), -1) / 100;
            // With the amplitude switched off its text is not even read, so whatever is left in
            // that field cannot raise; the place keeps 0. The temperature amplitude below works
            // the same way.
            if (!definition->GetWTANoRHAmplitude())
                values[2] = sine(definition->GetWTARHAmplitude(), -1) / 100;
            values[3] = sine(definition->GetWTARHMaximumDay(), -1) - 1;
            values[4] = sine(definition->GetWTAMeanTemperature(), kQuantityTemperature);
            if (!definition->GetWTANoTemperatureAmplitude())
                values[5] = sine(definition->GetWTATemperatureAmplitude(), kQuantityTemperatureInterval);
            values[6] = sine(definition->GetWTATemperatureMaximumDay(), -1) - 1;
        }
        // This class is marked as an outdoor climate although it is created through the indoor
        // path.
        if (cls == kWTAOutdoorClass)
            climate->Indoor = 0;
        break;
    }
    // The list is the class, the indoor temperature and, for user values, the number of points
    // followed by their x and y. Two points thus make 2 + 1 + 4 = 7 values. A negative number of
    // points is taken as none.
    case ikCEN: {
        type = kDerivedCEN;
        const int choice = definition->GetCENChoice();
        const double indoor =
            typedValue(definition->GetCENIndoorTemperature(), kQuantityTemperature, texts.SInvalidIndoorTemperature);
        values = {static_cast<double>(choice == 5 ? kUserClass : choice), indoor};
        if (choice == kUserClass) {
            const int n = std::max(definition->GetCENMoistureLoadCount(), 0);
            values.push_back(n);
            for (int i = 0; i < n; ++i) {
                values.push_back(typedValue(definition->GetCENMoistureLoadX(i), -1, texts.SInvalidMoistureLoadFunction));
                values.push_back(typedValue(definition->GetCENMoistureLoadY(i), -1, texts.SInvalidMoistureLoadFunction));
            }
        } else if (choice == 5) {
            // Choice 5 is passed as the user class with a fixed table. The first 4 is the number
            // of points, which are (-20, 10), (0, 10), (20, 2) and (30, 2).
            values.insert(values.end(), {4, -20, 10, 0, 10, 20, 2, 30, 2});
        }
        break;
    }
    // Choices 2 and 3 are passed as the user class with two tables, each led by its number of
    // points. For choice 2 the first is (-20, 0.25), (-10, 0.25), (20, 0.55), (30, 0.55); choice 3
    // has 0.35 and 0.65 instead. The second, (-20, 20), (10, 20), (20, 25), (30, 25), is the same
    // for both.
    case ikTC89: {
        type = kDerivedTC89;
        const int choice = definition->GetTC89Choice();
        if (choice == 2 || choice == 3) {
            const double h1 = choice == 2 ? 0.25 : 0.35, h2 = choice == 2 ? 0.55 : 0.65;
            values = {kUserClass, 4, -20, h1, -10, h1, 20, h2, 30, h2, 4, -20, 20, 10, 20, 20, 25, 30, 25};
        } else {
            // The remaining choices need the class number alone: choice 1 becomes class 2, any
            // other becomes class 1.
            values = {choice == 1 ? 2.0 : 1.0};
        }
        break;
    }
    // Six values: the air-conditioning kind, the temperature shift, the set points for heating,
    // cooling and humidity, and the result of getHL.
    case ikAshrae160: {
        type = kDerivedAshrae;
        const int ac = definition->GetAshraeAirConditioning();
        if (ac < 0 || ac > 2)
            throw EClimate(Format(texts.SInvalidInputFor, {texts.SAirConditioningSystem}));
        auto typed = [&](const QString &text, int quantity, const char *label) {
            return typedValue(text, quantity, Format(texts.SInvalidInputFor, {tr(label)}));
        };
        const double shift = typed(definition->GetAshraeTemperatureShift(), kQuantityTemperatureInterval,
                                   "floating indoor temperature shift");
        const double heating = typed(definition->GetAshraeHeatingSetPoint(), kQuantityTemperature, "set point for heating");
        // Fields are read only when the chosen system uses them: cooling from kind 1 on, humidity
        // for kind 2. A leftover text in an unused field therefore cannot raise.
        const double cooling =
            ac >= 1 ? typed(definition->GetAshraeCoolingSetPoint(), kQuantityTemperature, "set point for cooling") : 0;
        const double rh = ac == 2 ? typed(definition->GetAshraeHumiditySetPoint(), -1, "R.H. control setpoint") / 100 : 0;
        const bool user = definition->GetAshraeUserMoistureGeneration();
        const int bedrooms = definition->GetAshraeBedrooms();
        double userRate = 0;
        // The typed rate is needed when the user asks for it or when no bedrooms are given;
        // otherwise 0 is passed along with the number of bedrooms.
        if (user || bedrooms <= 0)
            userRate = typedValue(definition->GetAshraeMoistureGenerationRate(), kQuantityMoistureRate,
                                  texts.SInvalidMoistureGeneration);
        const double rate = ClimateLib::getMGR(user ? 1 : 0, bedrooms, definition->GetAshraeExtraMoisture() ? 1 : 0, userRate);
        const int airChangeKind = definition->GetAshraeAirChangeKind();
        // Fixed rates by kind: 0.1 for kind 2 and 0.2 for the others, except kind 0, where the
        // typed rate replaces the preset.
        double airChange = airChangeKind == 2 ? 0.1 : 0.2;
        if (airChangeKind == 0) {
            airChange = typedValue(definition->GetAshraeAirChangeRate(), kQuantityAirChange, texts.SInvalidAirChange);
            // Written as a negated comparison so that a value that is not a number is refused too,
            // along with 0 and negative rates. The volume below is tested in the same way.
            if (!(airChange > 0))
                throw EClimate(texts.SInvalidAirChange);
        }
        const double volume =
            typedValue(definition->GetAshraeBuildingVolume(), kQuantityVolume, texts.SInvalidVolume);
        if (!(volume > 0))
            throw EClimate(texts.SInvalidVolume);
        values = {static_cast<double>(ac), shift, heating, cooling, rh,
                  ClimateLib::getHL(rate, airChangeKind, airChange, volume)};
        break;
    }
    default:
        return;
    }

    int id = 0;
    const int code = ClimateLib::setClimateDerivated(id, parentId, type, values);
    // A parent the library does not accept is no error for the caller: the result stays empty, and
    // the outdoor climate is released with the object.
    if (code == kCodeInvalidParent)
        return;
    if (code != 0)
        throw EClimate(Format(texts.SErrorCode, {code}));
    climate->ClimateId = id;
    climate->Registered = true;
    // A derived climate with a parent reports the faulty line of the parent's file; without one
    // its own id is asked.
    startAndStep(*climate, start, parentId >= 0 ? parentId : id);
    result = climate.get();
}

// Errors ----------------------------------------------------------------------

namespace {

// Kinds 0 and 2 name the surface in the text and append the cause after a carriage return, if
// there is one. Kind 1 drops the message. Kind 3 puts the message first and the surface after it,
// and any other kind gives "message (surface)".
QString exportErrorText(int kind, const QString &message, const QString &surface)
{
    const TGlobalTexts &t = GT();
    auto withCause = [&](const QString &text) {
        const QString base = Format(text, {surface});
        return message.isEmpty() ? base : base + u'\r' + message;
    };
    switch (kind) {
    case 0: return withCause(t.SClimateInitError);
    case 1: return Format(t.SUnassignedClimate, {surface});
    case 2: return withCause(t.SErrorConvertingClimate);
    case 3: return message + u'\r' + Format(t.SClimateSurface, {surface});
    default: return message + QStringLiteral(" (") + surface + u')';
    }
}

} // namespace

// The text is complete when the base class is built; kind and surface are kept besides, so a
// handler need not take them out of the text.
EClimate::EClimate(int kind, const QString &message, const QString &surfaceName)
    : Exception(exportErrorText(kind, message, surfaceName)), Kind(kind), SurfaceName(surfaceName)
{
}


// Does not return: each branch builds a message and the throw at the end sends it. The line
// matters for some codes only, and the text for code 10 alone, where it names what the file lacks.
void RaiseClimateError(int code, const QString &fileName, int line, const QString &text)
{
    const TClimateBindingTexts &t = ClimateBindingTexts();
    const QString nl = QStringLiteral("\n");
    // Already ends with a line break, so what is appended to it starts on a new line.
    const QString inFile = t.SClimateFile + u' ' + fileName + nl;
    QString message;
    switch (code) {
    case 0: message = t.SErrorOpening + nl + fileName; break;
    case 1: message = t.SErrorOpening + nl + fileName + u',' + nl + t.SLine + QString::number(line) + u'.'; break;
    case 3: message = Format(t.SClimateFileNotFound, {fileName + nl}); break;
    case 4: message = fileName + nl + t.SNoGeographicData; break;
    case 5: message = inFile + Format(t.STimeNotAscending, {line}); break;
    case 6: message = fileName + nl + t.SInvalidDate; break;
    case 7: message = fileName + nl + t.SStartBeforeFile; break;
    case 8: message = fileName + nl + t.SRadiationBalanceWithWET; break;
    case 10: message = inFile + Format(t.SFileContainsNo, {text}); break;
    case 11: message = inFile + Format(t.SFileContainsNo, {t.SAirTemperature}); break;
    case 12: message = inFile + Format(t.SFileContainsNo, {t.SAirHumidity}); break;
    case 13: message = inFile + Format(t.SFileContainsNo, {t.SMeanCloudIndex}); break;
    case 14: message = inFile + Format(t.SFileContainsNo, {t.STimeZone}); break;
    case 15: message = inFile + Format(t.SFileContainsNo, {t.SGeographicLatitude}); break;
    case 16: message = inFile + Format(t.SFileContainsNo, {t.SGeographicLongitude}); break;
    case 17: message = inFile + Format(t.SFileContainsNo, {t.SHeightAMSL}); break;
    case 43: message = fileName + nl + t.SBeyondEndOfFile; break;
    case kCodeColumnsDoNotMatch:
        message = t.SColumnsDoNotMatch + nl + fileName + u',' + nl + t.SDataLine + QString::number(line) + u'.';
        break;
    case -2: message = t.SUnableToReadStartdate; break;
    case -1: message = t.SFileformatUnknown + nl + fileName; break;
    default: {
        // The library's own text, with the line it names.
        QString text = ClimateLib::decodeError(code);
        // The library's text for this code is general, but at this line of an EPW file the cause
        // is known, so the user is told what the file must contain.
        if (code == kCodeUnspecified && line == kEpwPeriodsLine && ClimateFileTypeOfExt(fileName) == kFileTypeEPW)
            text = t.SHourlyValuesRequired;
        // Without a text from the library the number is all there is to show, so an unknown code
        // still gives a message that can be traced.
        if (text.isEmpty()) {
            message = t.SErrorIn + inFile + Format(t.SCode, {code});
            break;
        }
        // The file as read, wherever the name given counts from.
        message = t.SErrorIn + t.SClimateFile + u' ' + QFileInfo(fileName).absoluteFilePath() + nl + text;
        // Lines count from 1, so 0 or less means that none is known and the brackets are left out.
        if (line > 0)
            message += QStringLiteral(" (") + t.SLine + QString::number(line) + u')';
        message += u'.';
        break;
    }
    }
    throw EClimate(message);
}

// Texts -----------------------------------------------------------------------

TClimateBindingTexts::TClimateBindingTexts()
    : SAirConditioningSystem(QStringLiteral("Air-contitioning system")),
      SHourlyValuesRequired(QStringLiteral("Climate File must have hourly values from Jan/1 to Dec/31")),
      SBeyondEndOfFile(QStringLiteral("Can not start calcuation beyond end of Climate File")),
      SUnsupportedType(QStringLiteral("The type of the selected climate file is not supported")),
      SNoClimateFile(QStringLiteral("No Climate File selected")),
      SUnableToReadStartdate(QStringLiteral("Unable to read Startdate.")),
      SFileformatUnknown(QStringLiteral("Fileformat unknown")),
      SErrorOpening(QStringLiteral("Error opening climate file")), SClimateFile(QStringLiteral("Climate File")),
      SClimateFileNotFound(QStringLiteral("Climate File: %s not found.")),
      SNoGeographicData(QStringLiteral("Geogr.Latitude/Longitude and AMSL could not be read from file.")),
      SInvalidDate(QStringLiteral("Invalid date of Ravo-Climate")),
      STimeNotAscending(QStringLiteral("Time not in ascending order in line %d")),
      SUnableToReadRH(QStringLiteral("Unable to read Relative Humidity \"%s\"")),
      SUnableToReadShift(QStringLiteral("Unable to read Temperatur Shift \"%s\"")),
      SStartBeforeFile(QStringLiteral("Starting date of calculation is earlier than starting date of climate file.")),
      SRadiationBalanceWithWET(
          QStringLiteral("Explicit Radiation Balance is not allowed with a WET-File without Radiation")),
      SAirTemperature(QStringLiteral("Air Temperature")), SAirHumidity(QStringLiteral("Air Humidity")),
      SFileContainsNo(QStringLiteral("File contains no %s")),
      SGeographicLongitude(QStringLiteral("Geographic Longitude")),
      SGeographicLatitude(QStringLiteral("Geographic Latitude")),
      STimeZone(QStringLiteral("Time Zone [hours from UTC]")), SHeightAMSL(QStringLiteral("Height AMSL")),
      SInvalidSineCurve(QStringLiteral("Invalid input at Sine curve parameter;")),
      SInvalidIndoorTemperature(QStringLiteral("Invalid input for indoor temperature")),
      SShorterThanOneYear(QStringLiteral("Selected Climate File is shorter than one year")),
      SKLINotForDesignedIndoor(QStringLiteral("KLI-File is not supported for designed indoor climate")),
      SDesignedIndoorWithWET(QStringLiteral(
          "Designed Indoor Climate with a .WET-File is only available with Option \"Air Temperature\"")),
      SInvalidMoistureFunction(QStringLiteral("invalid input at Moisture Function")),
      SInvalidMoistureLoadFunction(QStringLiteral("invalid input at Moisture Load Function")),
      SMoistureLoadFunction(QStringLiteral("Moisture Load Function")),
      SInvalidInputForCloudIndex(QStringLiteral("Invalid input for Mean Cloud Index")),
      SInvalidInputAt(QStringLiteral("Invalid input at")), SInvalidInputFor(QStringLiteral("Invalid input for %s")),
      SMeanCloudIndex(QStringLiteral("Mean Cloud Index")), SErrorIn(QStringLiteral("Error in ")),
      SCode(QStringLiteral(" Code: %d")), SLine(QStringLiteral("line ")), SDataLine(QStringLiteral("data line ")),
      SColumnsDoNotMatch(QStringLiteral("Number of columns do not match")),
      SErrorCode(QStringLiteral("Error code: %d")), SDateError(QStringLiteral("Error: date: %f, code: %d")),
      SInvalidMoistureGeneration(QStringLiteral("Invalid input at indoor Moisture Generation Rate")),
      SInvalidAirChange(QStringLiteral("Invalid input at indoor Air Change Rate")),
      SInvalidVolume(QStringLiteral("Invalid input at indoor volume")),
      SLibraryNotLoaded(QStringLiteral("The climate library %s could not be loaded, so no climate file can be "
                                       "read: %s"))
{
}

// Replaces the texts in place, so references to the shared object see the translation. Texts
// already composed from the earlier ones do not change.
void TClimateBindingTexts::Translate()
{
    // Translated from the English keys, so that a second run changes nothing.
    const TClimateBindingTexts english;
    // Pointers to members let one loop read the English text and write the translated one under
    // the same name. A new text must be added here as well, or it stays English.
    QString TClimateBindingTexts::*const all[] = {
        &TClimateBindingTexts::SAirConditioningSystem, &TClimateBindingTexts::SHourlyValuesRequired,
        &TClimateBindingTexts::SBeyondEndOfFile,        &TClimateBindingTexts::SUnsupportedType,
        &TClimateBindingTexts::SNoClimateFile,          &TClimateBindingTexts::SUnableToReadStartdate,
        &TClimateBindingTexts::SFileformatUnknown,      &TClimateBindingTexts::SErrorOpening,
        &TClimateBindingTexts::SClimateFile,            &TClimateBindingTexts::SClimateFileNotFound,
        &TClimateBindingTexts::SNoGeographicData,       &TClimateBindingTexts::SInvalidDate,
        &TClimateBindingTexts::STimeNotAscending,       &TClimateBindingTexts::SUnableToReadRH,
        &TClimateBindingTexts::SUnableToReadShift,      &TClimateBindingTexts::SStartBeforeFile,
        &TClimateBindingTexts::SRadiationBalanceWithWET, &TClimateBindingTexts::SAirTemperature,
        &TClimateBindingTexts::SAirHumidity,            &TClimateBindingTexts::SFileContainsNo,
        &TClimateBindingTexts::SGeographicLongitude,    &TClimateBindingTexts::SGeographicLatitude,
        &TClimateBindingTexts::STimeZone,               &TClimateBindingTexts::SHeightAMSL,
        &TClimateBindingTexts::SInvalidSineCurve,       &TClimateBindingTexts::SInvalidIndoorTemperature,
        &TClimateBindingTexts::SShorterThanOneYear,     &TClimateBindingTexts::SKLINotForDesignedIndoor,
        &TClimateBindingTexts::SDesignedIndoorWithWET,  &TClimateBindingTexts::SInvalidMoistureFunction,
        &TClimateBindingTexts::SInvalidMoistureLoadFunction, &TClimateBindingTexts::SMoistureLoadFunction,
        &TClimateBindingTexts::SInvalidInputAt,         &TClimateBindingTexts::SInvalidInputFor,
        &TClimateBindingTexts::SMeanCloudIndex,         &TClimateBindingTexts::SErrorIn,
        &TClimateBindingTexts::SCode,                   &TClimateBindingTexts::SLine,
        &TClimateBindingTexts::SDataLine,               &TClimateBindingTexts::SColumnsDoNotMatch,
        &TClimateBindingTexts::SErrorCode,              &TClimateBindingTexts::SDateError,
        &TClimateBindingTexts::SInvalidMoistureGeneration, &TClimateBindingTexts::SInvalidAirChange,
        &TClimateBindingTexts::SInvalidVolume,          &TClimateBindingTexts::SLibraryNotLoaded,
    };
    for (QString TClimateBindingTexts::*text : all)
        this->*text = TranslateText(english.*text);
    // Composed and not translated, so it is missing from the list above. It must follow the loop,
    // because it is built from two texts that are translated there; in English it reads "Invalid
    // input for Mean Cloud Index".
    SInvalidInputForCloudIndex = Format(SInvalidInputFor, {SMeanCloudIndex});
}

// One object for the whole program, in English until Translate is called on it.
TClimateBindingTexts &ClimateBindingTexts()
{
    static TClimateBindingTexts texts;
    return texts;
}

} // namespace ravo
