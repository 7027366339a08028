/*
 * Locates climate files and expands series files into plain integers. A bare name that is a file
 * in the cache folder is read as a series; in the other cases the name itself is taken as a
 * constant and gives a single value.
 */
#include "TCheckSumData.h"

#include "CacheFile.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "ProjectLimits.h"
#include "Tools.h"
#include "Translator.h"
#include "V2DInput.h"

#include <QFile>
#include <QFileInfo>


namespace ravo {

QString ClimateFilePath(const QString &name)
{
    // An empty name comes back empty; joined to the climate folder it would name the folder
    // itself.
    if (name.isEmpty() || QFileInfo::exists(name))
        return name;
    IConfig *config = Config();
    return config ? WithTrailingSlash(config->GetClimatePath()) + name : name;
}

std::vector<std::int64_t> ReadIntSeries(const QString &name)
{
    std::vector<std::int64_t> values;
    const QString path = IsBareFileName(name) ? CacheDirectory() + name : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        values.push_back(RoundedSeriesNumber(name));
        return values;
    }
    bool counted = false;
    // Each count is compared with the room left, so the limit holds for the sum of the entries and
    // a huge count fails before memory is filled.
    for (const TSeriesEntry &e : ReadSeriesEntries(path, counted)) {
        // A run has at most kMaxTimeSteps steps: a count beyond them is no
        // series of this program.
        if (e.Count > kMaxTimeSteps - static_cast<std::int64_t>(values.size()))
            throw ENumeric(TranslateFmt(QStringLiteral("Error in numerical input: %sThe series file \"%s\" holds "
                                                       "more than %s steps."),
                                        {QStringLiteral("\r"), name, QString::number(kMaxTimeSteps)}));
        for (std::int64_t i = 0; i < e.Count; ++i)
            values.push_back(e.Value);
    }
    return values;
}

} // namespace ravo
