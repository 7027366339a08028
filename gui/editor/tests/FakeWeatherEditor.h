// A stand-in for the Java weather editor: it keeps the climate text it was
// given (or one the test sets) and counts what it was asked.
#pragma once

#include "IWeatherEditor.h"

#include <QStringList>

class TFakeWeatherEditor : public ravo::IWeatherEditor {
public:
    bool IsAvailable = true;
    QString Text;
    bool IsModified = false;
    QWidget *Panel = nullptr;
    QStringList Received;  // texts handed over by SetWeatherXML
    QList<int> Sides;      // SelectWeather
    bool Hidden = false;

    bool Available() override { return IsAvailable; }
    void Show(QWidget *panel) override { Panel = panel; }
    void Hide() override { Hidden = true; }
    void Resize(QWidget *) override {}
    void SelectWeather(int side) override { Sides << side; }
    QString WeatherXML(bool force) override
    {
        const bool give = force || IsModified;
        IsModified = false;
        return give ? Text : QString();
    }
    void SetWeatherXML(const QString &text) override
    {
        Text = text;
        Received << text;
        IsModified = false;
    }
    bool Modified() override { return IsModified; }
    void SetModified(bool value) override { IsModified = value; }
    void SetTabHandler(std::function<void(int, int)>) override {}
    QSize TabConstraints() override { return {0, 0}; }
    bool GeoData(const QString &, ravo::TStationData &) override { return false; }
};
