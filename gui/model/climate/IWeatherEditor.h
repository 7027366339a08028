// The weather editor in which the surface dialog edits the climate of a
// surface: a component of the Java side that the program embeds in a panel
// of the dialog and exchanges climate texts with (the exchange text of
// TRavoClimate::ToXML and FromXML).  The program installs the Java editor
// (JavaComponents.h); until then, and when Java or the component is
// missing, the editor is not available: it shows nothing and its texts are
// empty.
#pragma once

#include "ClimateReaderExt.h"

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace ravo {

class IWeatherEditor {
public:
    virtual ~IWeatherEditor() = default;

    virtual bool Available() = 0;
    // Embeds the editor in the panel and shows it; Hide takes it away.
    virtual void Show(QWidget *panel) = 0;
    virtual void Hide() = 0;
    virtual void Resize(QWidget *panel) = 0;
    // 0 an outdoor, 1 an indoor climate.
    virtual void SelectWeather(int side) = 0;
    // The current climate text when forced or after the user changed it
    // (the changed flag is cleared); else empty.
    virtual QString WeatherXML(bool force) = 0;
    // Hands a climate text to the editor and clears the changed flag.
    virtual void SetWeatherXML(const QString &text) = 0;
    virtual bool Modified() = 0;
    virtual void SetModified(bool value) = 0;
    // (width, height) of the editor's tab as the editor reports it.
    virtual void SetTabHandler(std::function<void(int width, int height)> handler) = 0;
    // The size last reported; (0, 0) when none was.
    virtual QSize TabConstraints() = 0;
    // The geographic data the weather component keeps for a climate file;
    // false (data unchanged) when it has none.
    virtual bool GeoData(const QString &fileName, TStationData &data) = 0;
};

// The installed editor, or one that is not available.
IWeatherEditor &WeatherEditor();
// Installs an editor (not owned; nullptr: none).
void SetWeatherEditor(IWeatherEditor *editor);

} // namespace ravo
