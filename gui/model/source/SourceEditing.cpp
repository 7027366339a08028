/*
 * Builds the preview curve from series rows, brings files into the cache directory and decides
 * whether the editor may close. Both functions that write files go through writeAtomically, which
 * turns a std::runtime_error into the EFileError that callers expect. The user is asked only where
 * content would be lost or a climate does not suffice.
 */
#include "SourceEditing.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "Tools.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ravo {

const char *const kProjectFileName = "ravo2d.xml";

namespace {

void writeAtomically(const QString &target, const QByteArray &bytes)
{
    try {
        platform::AtomicFile::writeFile(target.toStdString(), std::string_view(bytes.constData(), bytes.size()));
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

} // namespace

std::vector<QPointF> SeriesStepPoints(const std::vector<TSeriesRow> &rows)
{
    std::vector<QPointF> points;
    points.reserve(rows.size() * 2);
    // Rows (10, 5) and (20, 7) give (0, 5), (10, 5), (10, 7), (20, 7): a flat piece for each row
    // and a vertical step at time 10.
    double previous = 0;
    for (const TSeriesRow &row : rows) {
        points.emplace_back(previous, row.Value);
        points.emplace_back(row.Time, row.Value);
        previous = row.Time;
    }
    return points;
}

QString SourceFileToEdit(QString &name, const QString &sourceName)
{
    if (name.isEmpty())
        name = sourceName + QStringLiteral(".txt");
    const QString path = CacheFilePath(name);
    if (!QFileInfo::exists(path))
        writeAtomically(path, {});
    return path;
}

std::optional<QString> CopyFileIntoCache(const QString &path)
{
    const QFileInfo source(path);
    const QString name = source.fileName();
    // Case is ignored because RAVO2D.XML names the same file on a file system that does not tell
    // case apart.
    if (name.compare(QLatin1String(kProjectFileName), Qt::CaseInsensitive) == 0)
        throw EFileError(TranslateFmt(QStringLiteral("\"%s\" cannot be copied into the cache directory: it would "
                                                     "replace the project file."),
                                      {path}));
    const QString target = CacheFilePath(name);
    const QFileInfo existing(target);
    // The chosen file is already the one in the cache, perhaps reached through a link, so there is
    // nothing to copy.
    if (existing.exists() && existing.canonicalFilePath() == source.canonicalFilePath())
        return name;
    const QByteArray bytes = ReadFileBytes(path);
    // Equal content needs no question. The comparison comes before the dialog, so choosing the
    // same file twice passes silently.
    if (existing.exists() && ReadFileBytes(target) != bytes &&
        !ConfirmDlg(TranslateFmt(QStringLiteral("The cache directory already holds another file named \"%s\". "
                                                "Replace it?"),
                                 {name}),
                    mtConfirmation, mr::Yes, mb::Yes | mb::No))
        return std::nullopt;
    writeAtomically(target, bytes);
    return name;
}

bool SourceEditorMayClose(const TSource &source, bool constant, ICFDFace *boundary)
{
    if (source.ClimateSufficient(constant, boundary))
        return true;
    // A missing boundary matters only once the source has failed the check above; this test also
    // guards the GetName call below.
    if (!boundary) {
        MsgDlg(GT().SNoAssociatedBoundary, mtError, mb::OK);
        return false;
    }
    return ConfirmDlg(Format(GT().SBoundaryClimateNotSufficient, {boundary->GetName(), QStringLiteral("\r"),
                                                                    QStringLiteral("\r")}),
                      mtWarning, mr::Yes, mb::Yes | mb::No);
}

} // namespace ravo
