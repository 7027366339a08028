/*
 * Holds a project's computational parameters, sets their defaults, copies them between parameter
 * sets and saves and loads them. The constructors register the fields under their names in the
 * project file and the base class reads and writes them by that registration, so Save and Load add
 * the nesting of sections and a check of the start date. The ADI switch of the last of the six
 * variables goes to one hook shared by the whole program, at creation and after loading.
 */
#include "NumericProperty.h"

#include "CacheFile.h"
#include "ProjectLimits.h"
#include "TFilerStack.h"
#include "Tools.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace ravo {

namespace {

// A static inside the function is created on first use, so a parameter set built during program
// start finds it ready, in whatever order the files are initialised.
TRatC2Hook &ratC2Hook()
{
    static TRatC2Hook hook;
    return hook;
}

// The sum of the repeat counts in the file (one number a line, each rounded
// to the nearest integer, halves to even); 8760 when the file is missing.
// A line that is no number counts 0.
std::int64_t sumOfCountFile(const QString &name)
{
    QFile file(CacheFilePath(name));
    // A file that exists but is empty gives 0, not 8760. Lines "3", "2.5" and "abc" add 3, 2 and
    // 0, so the sum is 5.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return 8760;
    std::int64_t sum = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        double v = 0;
        if (StrToFloatComma(line, v) && std::isfinite(v))
            sum += static_cast<std::int64_t>(std::nearbyint(v));
    }
    return sum;
}

} // namespace

void SetRatC2Hook(TRatC2Hook hook)
{
    ratC2Hook() = std::move(hook);
}

void NotifyRatC2(bool value)
{
    if (ratC2Hook())
        ratC2Hook()(value);
}

// On 15 March 2024 the result is 1 October 2023; on 2 November 2024 it is 1 October 2024.
TDateTime DefaultStartDate(TDateTime now)
{
    const TDateTimeParts today = DecodeDateTime(now);
    TDateTimeParts start;
    start.Year = today.Month < 10 ? today.Year - 1 : today.Year;
    start.Month = 10;
    start.Day = 1;
    TDateTime value = 0;
    TryEncodeDateTime(start, value);
    return value;
}

std::int32_t StrToIntTolerant(const QString &text)
{
    std::int32_t value = 0;
    // A return of 0 means success. Other texts reach the digit scan, where "12abc" gives 12, "-7x"
    // gives -7 and "abc" gives 0.
    if (TryStrToIntTolerant(text, value) == 0)
        return value;
    // The leading digits (after blanks and a sign) up to the first other
    // character.
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    std::int64_t v = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, hence the limit to ASCII. The range is tested after every digit, so v cannot overflow
    // 64 bits, and a number that is too long ends at the nearest 32-bit bound.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        v = v * 10 + (t[i].unicode() - u'0');
        if (v > std::numeric_limits<std::int32_t>::max())
            return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}

// TVarProperty ----------------------------------------------------------------

TVarProperty::TVarProperty()
{
    // Fields and names are paired by position, so both lists must keep the same order and length.
    // The names are what a saved project holds; renaming one would lose the value in existing
    // projects.
    RegisterNamedPTs<QString>({&VariableName, &GDS, &URF, &SOR, &SNOR, &NSW}, PTKind::String,
                              {QStringLiteral("VariableName"), QStringLiteral("GDS"), QStringLiteral("URF"),
                               QStringLiteral("SOR"), QStringLiteral("SNOR"), QStringLiteral("NSW")});
    RegisterNamedPTs<bool>({&Solve, &ADISolver}, PTKind::Boolean,
                           {QStringLiteral("Solve"), QStringLiteral("ADISolver")});
}

void TVarProperty::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    IVarProperty *v = dynamic_cast<IVarProperty *>(source);
    if (!v)
        return;
    VariableName = v->GetVariableName();
    Solve = v->GetSolve();
    GDS = v->GetGDS();
    URF = v->GetURF();
    SOR = v->GetSOR();
    NSW = v->GetNSW();
}

// TNumericProperty ------------------------------------------------------------

TNumericProperty::TNumericProperty()
{
    StartDate = DefaultStartDate(Now());
    RegisterNamedPTs<QString>({&Timestep, &TimestepFile, &TimestepCount, &TimestepFileCount, &ConvergenceCrit, &MaxIt,
                               &GravityX, &GravityY, &VeloXIni, &VeloYIni, &R0, &ThetaInitialFile, &PhiInitialFile},
                              PTKind::String,
                              {QStringLiteral("Timestep"), QStringLiteral("TimestepFile"),
                               QStringLiteral("TimestepCount"), QStringLiteral("TimestepFileCount"),
                               QStringLiteral("ConvergenceCrit"), QStringLiteral("MaxIt"), QStringLiteral("GravityX"),
                               QStringLiteral("GravityY"), QStringLiteral("VeloXIni"), QStringLiteral("VeloYIni"),
                               QStringLiteral("R0"), QStringLiteral("ThetaInitialFile"),
                               QStringLiteral("PhiInitialFile")});
    RegisterNamedPTs<bool>({&ConstTimestep, &ConstTimestepCount, &ATSCEnabled}, PTKind::Boolean,
                           {QStringLiteral("ConstTimestep"), QStringLiteral("ConstTimestepCount"),
                            QStringLiteral("ATSCEnabled")});
    RegisterPT(&StartDate, PTKind::DateTime, QStringLiteral("StartDate"));
    // Position i names OutputFlags[i]: index 0 is wcont and 7 is vxy. Reordering one without the
    // other would change what saved flags mean.
    static const char *const flagNames[kOutputFlagCount] = {"wcont", "phi", "teta", "vap",
                                                            "flxc",  "flxd", "flxh", "vxy"};
    for (int i = 0; i < kOutputFlagCount; ++i)
        RegisterPT(&OutputFlags[i], PTKind::Boolean, QString::fromLatin1(flagNames[i]));
    RegisterNamedPTs<bool>({&HasHeatOfEvaporation, &HasHeatOfFusion, &HasCapillaryConduction, &NaturalConvection},
                           PTKind::Boolean,
                           {QStringLiteral("HasHeatOfEvaporation"), QStringLiteral("HasHeatOfFusion"),
                            QStringLiteral("HasCapillaryConduction"), QStringLiteral("NaturalConvection")});
    RegisterNamedPTs<std::int32_t>({&ATSCSteps, &ATSCMaxStage, &IterMod, &IniPhiType}, PTKind::Int32,
                                   {QStringLiteral("ATSCSteps"), QStringLiteral("ATSCMaxStage"),
                                    QStringLiteral("IterMod"), QStringLiteral("IniPhiType")});

    struct TVarDefaults {
        const char *Name;
        bool Solve;
        const char *URF, *SOR, *NSW, *SNOR;
    };
    // The columns run URF, SOR, NSW, SNOR, unlike the registration order: Temperature gets NSW 20
    // and SNOR 0.02. GDS and the ADI switch are not in the table and keep the class defaults. The
    // row also fixes the section, so Temperature is saved as Property4.
    static const TVarDefaults defaults[kVarPropertyCount] = {
        {"x-Velocity", false, "0.75", "0.2", "1", "1"},      {"y-Velocity", false, "0.75", "0.2", "1", "1"},
        {"Press. Corr.", false, "0.25", "0.15", "4", "1"},   {"Temperature", true, "0.8", "0.15", "20", "0.02"},
        {"Rel. Humidity", true, "0.3", "0.15", "20", "1"},   {"Sorptivity", true, "0.95", "0.15", "1", "1"},
    };
    for (int i = 0; i < kVarPropertyCount; ++i) {
        Variables[i] = IPtr<TVarProperty>(MakeObj<TVarProperty>());
        TVarProperty &v = *Variables[i];
        v.VariableName = QString::fromLatin1(defaults[i].Name);
        v.Solve = defaults[i].Solve;
        v.URF = QString::fromLatin1(defaults[i].URF);
        v.SOR = QString::fromLatin1(defaults[i].SOR);
        v.NSW = QString::fromLatin1(defaults[i].NSW);
        v.SNOR = QString::fromLatin1(defaults[i].SNOR);
    }
    // Happens for each parameter set created, even a temporary one, and passes false, the default
    // of ADISolver.
    NotifyRatC2(Variables[5]->ADISolver);
}

QString TNumericProperty::GetTimestepCount()
{
    // A typed "100abc" gives "100". The other branch reads the file on every call, so an edited
    // count file takes effect at once.
    if (ConstTimestepCount)
        return QString::number(StrToIntTolerant(TimestepCount));
    return QString::number(sumOfCountFile(TimestepFileCount));
}

IVarProperty *TNumericProperty::GetVarProperty(int index)
{
    if (index < 0 || index >= kVarPropertyCount)
        return nullptr;
    return Variables[index].get();
}

bool TNumericProperty::GetOutputFlag(int index)
{
    return index >= 0 && index < kOutputFlagCount && OutputFlags[index];
}

void TNumericProperty::SetOutputFlag(int index, bool value)
{
    if (index >= 0 && index < kOutputFlagCount)
        OutputFlags[index] = value;
}

void TNumericProperty::SetTimestepCount(const QString &text)
{
    // With repeat counts GetTimestepCount returns the sum of the file; a caller writing that back
    // would otherwise replace the typed count.
    if (ConstTimestepCount)
        TimestepCount = text;
}

void TNumericProperty::SetIterMod(std::int32_t value)
{
    if (value > 0)
        IterMod = value;
}

// Copies the time stepping, iteration controls, the solver settings and the
// initial-field files.  The step count is the source's effective count, and
// the kind of step count follows the source's kind of time step (a project
// stepping through a series also counts through a repeat-count file).  The
// gravity, velocities, R0, start date, output flags and the latent-heat and
// capillary switches stay.
void TNumericProperty::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    INumericProperties *s = dynamic_cast<INumericProperties *>(source);
    if (!s)
        return;
    Timestep = s->GetTimestep();
    ConstTimestep = s->GetConstTimestep();
    TimestepFile = s->GetTimestepFile();
    MaxIt = s->GetMaxIt();
    // Written to the field directly, as SetTimestepCount would ignore it while this set counts
    // through a file. A source with a constant step and a count file summing to 5000 leaves "5000"
    // here as a typed count.
    TimestepCount = s->GetTimestepCount();
    ConstTimestepCount = s->GetConstTimestep();
    TimestepFileCount = s->GetTimestepFileCount();
    NaturalConvection = s->GetNaturalConvection();
    ConvergenceCrit = s->GetConvergenceCrit();
    ATSCEnabled = s->GetATSCEnabled();
    ATSCSteps = s->GetATSCSteps();
    ATSCMaxStage = s->GetATSCMaxStage();
    IterMod = s->GetIterMod();
    // TVarProperty::AssignFrom leaves the ADI switch alone, so the hook need not be told of this
    // copy.
    for (int i = 0; i < s->GetVarPropertyCount() && i < kVarPropertyCount; ++i)
        if (IVarProperty *v = s->GetVarProperty(i))
            Variables[i]->AssignFrom(v);
    ThetaInitialFile = s->GetThetaInitialFile();
    PhiInitialFile = s->GetPhiInitialFile();
    IniPhiType = s->GetIniPhiType();
}

void TNumericProperty::Save()
{
    BeginSection(QStringLiteral("Numeric"));
    TObj::Save();
    BeginSection(QStringLiteral("Solver"));
    for (int i = 0; i < kVarPropertyCount; ++i) {
        BeginSection(QStringLiteral("Property%1").arg(i + 1));
        Variables[i]->Save();
        EndSection();
    }
    EndSection();
    EndSection();
}

void TNumericProperty::Load()
{
    if (BeginSection(QStringLiteral("Numeric"))) {
        TObj::Load();
        // The filer takes a date it cannot read as the current one; a start
        // date that is no date would move the whole run.
        QString startDate;
        // Reads the entry again as raw text, since StartDate itself no longer shows whether the
        // text was readable. A missing or blank entry passes; a text that cannot be parsed is
        // refused.
        ReadPTs({MakePT(&startDate, PTKind::String, QStringLiteral("StartDate"))});
        TDateTime parsed = 0;
        if (!startDate.trimmed().isEmpty() && !TryTextToDateTime(startDate, parsed))
            RaiseProjectValueError(QStringLiteral("StartDate"), startDate, QStringLiteral("no valid date"));
        if (BeginSection(QStringLiteral("Solver"))) {
            for (int i = 0; i < kVarPropertyCount; ++i) {
                if (BeginSection(QStringLiteral("Property%1").arg(i + 1)))
                    Variables[i]->Load();
                // Stands outside the if, so it is called whether or not the section was found; the
                // two calls further down do the same.
                EndSection();
            }
            // Comes after the loop, since only then is the loaded switch of variable 5 in place.
            NotifyRatC2(Variables[5]->ADISolver);
        }
        EndSection();
    }
    EndSection();
}

} // namespace ravo
