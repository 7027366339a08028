/*
 * Builds paths into the configured cache directory from bare file names. CacheFilePath checks the
 * name before it asks for the directory, so a bad name is reported even when the configuration is
 * missing.
 */
#include "CacheFile.h"

#include "Exceptions.h"
#include "IConfig.h"
#include "Tools.h"

namespace ravo {

bool IsBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QString CacheDirectory()
{
    IConfig *config = Config();
    if (!config)
        throw Exception(QStringLiteral("The cache directory is not known: the configuration is missing"));
    return WithTrailingSlash(config->GetCacheDirectory());
}

void CheckBareFileName(const QString &name)
{
    // An empty name passes here, so a caller that needs one must refuse it itself, as
    // CacheFilePath does.
    if (!name.isEmpty() && !IsBareFileName(name))
        throw EFileError(QStringLiteral("\"%1\" is no plain file name in the cache directory").arg(name));
}

QString CacheFilePath(const QString &name)
{
    if (name.isEmpty())
        throw EFileError(QStringLiteral("A file in the cache directory needs a name"));
    CheckBareFileName(name);
    return CacheDirectory() + name;
}

} // namespace ravo
