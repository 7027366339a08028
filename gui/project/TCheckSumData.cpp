#include "TCheckSumData.h"

#include "CacheFile.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "Tools.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace ravo {

QString ClimateFilePath(const QString &name)
{
    if (name.isEmpty() || QFileInfo::exists(name))
        return name;
    IConfig *config = Config();
    return config ? WithTrailingSlash(config->GetClimatePath()) + name : name;
}

namespace {

std::int64_t roundedSingle(const QString &text)
{
    const float v = StrToSingleLax(text.trimmed());
    return std::isfinite(v) ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(v))) : 0;
}

} // namespace

std::vector<std::int64_t> ReadIntSeries(const QString &name)
{
    std::vector<std::int64_t> values;
    const QString path = IsBareFileName(name) ? CacheDirectory() + name : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        values.push_back(roundedSingle(name));
        return values;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    values.reserve(256);
    while (!file.atEnd()) {
        QString line = QString::fromLocal8Bit(file.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype star = line.indexOf(u'*');
        if (star < 0) {
            values.push_back(roundedSingle(line));
            continue;
        }
        const std::int64_t count = roundedSingle(line.left(star));
        const std::int64_t value = roundedSingle(line.mid(star + 1));
        for (std::int64_t i = 0; i < count; ++i)
            values.push_back(value);
    }
    return values;
}

} // namespace ravo
