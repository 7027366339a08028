/*
 * Keeps one program-wide editor pointer and gives callers a reference that can be used even when
 * nothing is installed, by falling back to an inert editor.
 */
#include "IWeatherEditor.h"

namespace ravo {

namespace {

class TNoWeatherEditor final : public IWeatherEditor {
public:
    bool Available() override { return false; }
    void Show(QWidget *) override {}
    void Hide() override {}
    void Resize(QWidget *) override {}
    void SelectWeather(int) override {}
    QString WeatherXML(bool) override { return {}; }
    void SetWeatherXML(const QString &) override {}
    bool Modified() override { return false; }
    void SetModified(bool) override {}
    void SetTabHandler(std::function<void(int, int)>) override {}
    QSize TabConstraints() override { return {0, 0}; }
    bool GeoData(const QString &, TStationData &) override { return false; }
};

// Returns the pointer by reference so that SetWeatherEditor can assign through it; as a local
// static it is already null at the first call, whatever the start-up order.
IWeatherEditor *&installed()
{
    static IWeatherEditor *editor = nullptr;
    return editor;
}

} // namespace

IWeatherEditor &WeatherEditor()
{
    static TNoWeatherEditor none;
    return installed() ? *installed() : none;
}

void SetWeatherEditor(IWeatherEditor *editor) { installed() = editor; }

} // namespace ravo
