// The Java database components and the Java weather editor behind the
// program's interfaces (IJavaDatabase, IWeatherEditor), over the Java
// bridge.  This part links the bridge; the construction model does not.
#pragma once

#include "IJavaDatabase.h"
#include "IWeatherEditor.h"

namespace ravo {

class TJavaDatabase final : public IJavaDatabase {
public:
    bool Available() override;
    QString Version() override;
    int NumberOfLanguages() override;
    QString Language(int index, int languageIndex) override;
    int NoOfAbsEm() override;
    TAbsEmEntry AbsEm(int index) override;
    int NoOfReflectionShort() override;
    TReflectionEntry ReflectionShort(int index) override;
    int NoOfSdValue(bool exterior) override;
    TSdValueEntry SdValue(int index, bool exterior) override;
    int NoOfHeatTransfer() override;
    THeatTransferEntry HeatTransfer(int index) override;
    int NoOfDrivRainCoeff() override;
    TDrivingRainEntry DrivRainCoeff(int index) override;
};

class TJavaWeatherEditor final : public IWeatherEditor {
public:
    bool Available() override;
    void Show(QWidget *panel) override;
    void Hide() override;
    void Resize(QWidget *panel) override;
    void SelectWeather(int side) override;
    QString WeatherXML(bool force) override;
    void SetWeatherXML(const QString &text) override;
    bool Modified() override;
    void SetModified(bool value) override;
    void SetTabHandler(std::function<void(int width, int height)> handler) override;
    QSize TabConstraints() override;
    bool GeoData(const QString &fileName, TStationData &data) override;
};

// The program's database and weather editor over the bridge (one each per
// process).
TJavaDatabase &JavaDatabase();
// Installs the Java weather editor (SetWeatherEditor).
void InstallJavaWeatherEditor();

} // namespace ravo
