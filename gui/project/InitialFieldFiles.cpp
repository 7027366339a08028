#include "InitialFieldFiles.h"

#include "AtomicFile.h"
#include "CacheFile.h"

#include <QFile>
#include <QFileInfo>

namespace ravo {

namespace {

// Copies the file into the cache directory under its name (under a
// temporary name, then renamed); the bare name.
QString copyIntoCache(const QString &path)
{
    const QFileInfo source(path);
    const QString name = source.fileName();
    const QFileInfo target(CacheDirectory() + name);
    if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath())
        return name;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = in.readAll();
        if (in.error() == QFileDevice::NoError) {
            try {
                platform::AtomicFile::writeFile(target.filePath().toStdString(),
                                                std::string_view(bytes.constData(), bytes.size()));
            } catch (const std::exception &) {
                // The name is stored all the same; the kernel-input writer
                // reports a file that is not there.
            }
        }
    }
    return name;
}

} // namespace

QString TakeChosenFieldFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    return copyIntoCache(path);
}

QString TakeTypedFieldFile(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString path = text;
    if (!QFileInfo(path).isFile() && IsBareFileName(text))
        path = CacheDirectory() + text;
    if (!QFileInfo(path).isFile())
        return text;
    return copyIntoCache(path);
}

} // namespace ravo
