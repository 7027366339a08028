/*
 * Wraps the free functions of the Java bridge in two classes, one for reading database entries and
 * one for driving the weather editor. The methods mostly pass the call on and turn output
 * parameters into a returned text or entry. They do not ask Available themselves, so that question
 * is left to the caller. Each class has one static object: JavaDatabase hands out the first, and
 * InstallJavaWeatherEditor registers the second through SetWeatherEditor.
 */
#include "JavaComponents.h"

#include "RJNI.h"

#include <QPoint>

namespace ravo {

bool TJavaDatabase::Available() { return JavaDatabaseAvailable(); }

QString TJavaDatabase::Version()
{
    QString text;
    JavaVersion(text);
    return text;
}

int TJavaDatabase::NumberOfLanguages() { return JavaNumberOfLanguages(); }

QString TJavaDatabase::Language(int index, int languageIndex)
{
    QString name;
    JavaLanguage(index, languageIndex, name);
    return name;
}

// The qualification is needed: inside the class the plain name finds this method itself, which
// would call itself without end.
int TJavaDatabase::NoOfAbsEm() { return ravo::NoOfAbsEm(); }

TAbsEmEntry TJavaDatabase::AbsEm(int index)
{
    TAbsEmEntry e;
    ravo::AbsEm(index, e.Id, e.Description, e.Absorption, e.Emission);
    return e;
}

int TJavaDatabase::NoOfReflectionShort() { return ravo::NoOfReflectionShort(); }

TReflectionEntry TJavaDatabase::ReflectionShort(int index)
{
    TReflectionEntry e;
    ravo::ReflectionShort(index, e.Id, e.Description, e.Reflection);
    return e;
}

int TJavaDatabase::NoOfSdValue(bool exterior) { return ravo::NoOfSdValue(exterior); }

TSdValueEntry TJavaDatabase::SdValue(int index, bool exterior)
{
    // The count is asked for per exterior flag, so an index belongs with the flag its count was
    // taken for.
    TSdValueEntry e;
    ravo::SdValue(index, exterior, e.Id, e.Description, e.Value);
    return e;
}

int TJavaDatabase::NoOfHeatTransfer() { return ravo::NoOfHeatTransfer(); }

THeatTransferEntry TJavaDatabase::HeatTransfer(int index)
{
    THeatTransferEntry e;
    // The bridge call needs a place for these three texts, but the entry has no use for them and
    // they are dropped.
    QString coefficientWithout, resistanceWith, resistanceWithout;
    ravo::HeatTransfer(index, e.Id, e.Description, e.Coefficient, coefficientWithout, e.RadiantPart, resistanceWith,
                       resistanceWithout, e.RainRelevant);
    return e;
}

int TJavaDatabase::NoOfDrivRainCoeff() { return ravo::NoOfDrivRainCoeff(); }

TDrivingRainEntry TJavaDatabase::DrivRainCoeff(int index)
{
    TDrivingRainEntry e;
    ravo::DrivRainCoeff(index, 0, e.Id, e.Description, e.R1, e.R2);
    return e;
}

bool TJavaWeatherEditor::Available() { return JavaWeatherEditorAvailable(); }
void TJavaWeatherEditor::Show(QWidget *panel) { ShowWeatherEditor(panel); }
void TJavaWeatherEditor::Hide() { HideWeatherEditor(); }
void TJavaWeatherEditor::Resize(QWidget *panel) { ResizeWeatherEditor(panel); }
void TJavaWeatherEditor::SelectWeather(int side) { ravo::SelectWeather(side); }

QString TJavaWeatherEditor::WeatherXML(bool force)
{
    QString text;
    ravo::WeatherXML(force, text);
    return text;
}

void TJavaWeatherEditor::SetWeatherXML(const QString &text) { ravo::SetWeatherXML(text); }
bool TJavaWeatherEditor::Modified() { return WeatherModified(); }
void TJavaWeatherEditor::SetModified(bool value) { SetWeatherModified(value); }

void TJavaWeatherEditor::SetTabHandler(std::function<void(int, int)> handler)
{
    // The wrapper drops the bridge pointer. It tests the handler because calling an empty
    // std::function throws; passing an empty one therefore leaves a callback that does nothing.
    SetWeatherTabHandler([handler = std::move(handler)](TRJNI *, int width, int height) {
        if (handler)
            handler(width, height);
    });
}

QSize TJavaWeatherEditor::TabConstraints()
{
    // The point serves as a pair of numbers: x is the width, y the height.
    const QPoint size = GetWeatherTabConstraints();
    return {size.x(), size.y()};
}

bool TJavaWeatherEditor::GeoData(const QString &fileName, TStationData &data)
{
    // Filled locally first, so the caller's data stays unchanged when false is returned.
    TStationData d;
    QString message;
    WeatherGeoData(fileName, d.Height, d.Latitude, d.Longitude, d.TimeZone, d.Parameter4, message);
    // The component answers "Additional Geographic Data not set" (and a
    // fifth value of -1) when it keeps nothing for the file.
    if (!message.isEmpty())
        return false;
    data = d;
    return true;
}

TJavaDatabase &JavaDatabase()
{
    static TJavaDatabase database;
    return database;
}

void InstallJavaWeatherEditor()
{
    // Static because only its address is handed over, and the object has to outlive this call. A
    // repeated call registers the same object again.
    static TJavaWeatherEditor editor;
    SetWeatherEditor(&editor);
}

} // namespace ravo
