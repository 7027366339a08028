// The Java bridge: the one JVM that the main program hosts for the Java
// components of the product family (material database window, weather
// editor, database lists, grid generator), and the operations through
// which the program reaches them.
//
// The JVM starts on the first operation that needs it ("ensures": the
// bridge is made, the JVM started, a changed unit id handed to Java).  When
// Java or the components are missing, the program says so once and goes on:
// counts answer 0, texts are empty, ids keep the caller's value (or are -1
// after a Java exception), GenerateGrid answers -1.  Every operation runs on
// the GUI thread.
#pragma once

#include "TDBResultTimer.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace ravo {

class IJavaHost;
class TRJNI;

// (the bridge, width, height): the weather tab's size as the Java side
// reported it.
using TWeatherTabHandler = std::function<void(TRJNI *sender, int width, int height)>;

// The name of the widget property that holds a window's help context
// (set by the Java side through setHelpId).
constexpr const char *kHelpContextProperty = "helpContext";

void SetJavaHost(IJavaHost *host);
bool WeatherModified();
void SetWeatherModified(bool value);
// Only when the bridge exists; never creates it.
void JavaHidePopups();
// Stored on the bridge; nothing when there is no bridge.
void SetWeatherTabHandler(TWeatherTabHandler handler);
// The size last reported; (0, 0) when there is no bridge.
QPoint GetWeatherTabConstraints();

void ShowMaterialDatabase();
void SelectMaterialFromDatabase(TResultHandler handler);
void EditMaterialInDatabase(const QString &material, TResultHandler handler);
void SetRatC2(bool value);
int JavaNumberOfLanguages();
void JavaLanguage(int index, int languageIndex, QString &name);
// The default when there is no bridge (it is not made) or the method is
// missing; -1 after a Java exception.
int SelectedRegionId(int defaultId);

int NoOfDrivRainCoeff();
void DrivRainCoeff(int index, int selector, int &id, QString &description, QString &r1, QString &r2);
int NoOfHeatTransfer();
// The coefficients and resistances with the flag true and false, the radiant
// part with true; the rain relevance is asked with true.
void HeatTransfer(int index, int &id, QString &description, QString &coefficientTrue, QString &coefficientFalse,
                  QString &radiantTrue, QString &resistanceTrue, QString &resistanceFalse, bool &rainRelevant);
int NoOfSdValue(bool flag);
void SdValue(int index, bool flag, int &id, QString &description, QString &value);
int NoOfReflectionShort();
void ReflectionShort(int index, int &id, QString &description, QString &value);
int NoOfAbsEm();
void AbsEm(int index, int &id, QString &description, QString &absorption, QString &emission);
void JavaVersion(QString &text);
// Whether the bridge exists and its JVM runs; never makes the bridge.
bool JavaRunning();
// Whether the components can be asked: the bridge is made when needed (the
// JVM started), runs and found the class of the database components, or of
// the climate components with frames that can be embedded (Qt on X11).
bool JavaDatabaseAvailable();
bool JavaWeatherEditorAvailable();

// 0 outdoor, 1 indoor climate.
void SelectWeather(int side);
void WeatherFileName(int id, QString &name);
// The editor's climate XML when forced or after the editor reported a
// change (then the flag is cleared); otherwise empty text and no Java call.
void WeatherXML(bool force, QString &text);
// Height, latitude, longitude and two further values of a climate file,
// returned in the order V3, V1, V2, V4, V5 (see ApplyGeoDataAnswer).
void WeatherGeoData(const QString &fileName, double &v3, double &v1, double &v2, double &v4, double &v5,
                    QString &message);
void SetWeatherXML(const QString &text);
// Embeds the weather editor in the panel (Qt on X11 only) and shows it.
void ShowWeatherEditor(QWidget *panel);
void HideWeatherEditor();
// Fits the editor into the panel less 2 pixels on every side.
void ResizeWeatherEditor(QWidget *panel);
void JavaNewProject();

// Grid of n = segmentCount segments: 0 with 2n half lengths, 2n ratios, 2n
// cell counts and elementCount + 1 node coordinates; -1 when the grid
// classes cannot be reached; another code of the generator raises
// EJavaError with its message.
int GenerateGrid(int minimumCount, int segmentCount, int elementCount, const std::vector<double> &lengths,
                 std::vector<double> &halfLengths, std::vector<double> &ratios, std::vector<int> &cellCounts,
                 std::vector<double> &nodes);

// Monitor number (index in QGuiApplication::screens()) nearest to the main
// window's top-left corner.
int MainFormMonitor();

// The timer that delivers the results of the database windows.
TDBResultTimer &ResultTimer();

// Destroys the bridge (closeDB, frames, references, the JVM).  The JVM is
// not started again in this process.
void FreeBridge();
// The end of the bridge at exit: the result timer, the bridge, the host.
void FinalizeJavaBridge();

} // namespace ravo
