// The rules of the source editor that need no window: the step curve of the
// preview, the files it puts into the cache and the check before it writes
// the source back.
#include "MessageRecorder.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "SourceEditing.h"
#include "TCFDOuterFace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

TEST(SourceEditing, StepCurveOfASeries)
{
    const std::vector<QPointF> points = SeriesStepPoints({{1, 5}, {3, 7}});
    EXPECT_EQ(points, (std::vector<QPointF>{{0, 5}, {1, 5}, {1, 7}, {3, 7}}));
    EXPECT_TRUE(SeriesStepPoints({}).empty());
}

TEST(SourceEditing, FilesInTheCacheKeepToPlainNames)
{
    TTestCache env;
    TMessageRecorder messages;

    // The file to edit: named after the source when the edit is empty.
    QString name;
    const QString path = SourceFileToEdit(name, QStringLiteral("Heater"));
    EXPECT_EQ(name, QStringLiteral("Heater.txt"));
    EXPECT_EQ(path, env.Cache + QStringLiteral("Heater.txt"));
    EXPECT_EQ(readAll(path), QString());
    ravotest::writeFile(path.toStdString(), "1 5\n");
    EXPECT_EQ(SourceFileToEdit(name, QStringLiteral("Heater")), path);
    EXPECT_EQ(readAll(path), QStringLiteral("1 5\n"));  // an existing file stays
    for (const char *bad : {"../escape.txt", "sub/dir.txt"}) {
        QString refused = QString::fromUtf8(bad);
        EXPECT_THROW(SourceFileToEdit(refused, QStringLiteral("Heater")), EFileError) << bad;
    }
    QString fromName;
    EXPECT_THROW(SourceFileToEdit(fromName, QStringLiteral("../../Heater")), EFileError);
    EXPECT_FALSE(QFileInfo::exists(env.Root + QStringLiteral("/Heater.txt")));

    // Copies into the cache under the chosen file's own name.
    const QString outside = env.Root + QStringLiteral("/series.txt");
    ravotest::writeFile(outside.toStdString(), "1 2\n");
    EXPECT_EQ(CopyFileIntoCache(outside), std::optional<QString>(QStringLiteral("series.txt")));
    EXPECT_EQ(readAll(env.Cache + QStringLiteral("series.txt")), QStringLiteral("1 2\n"));
    EXPECT_TRUE(messages.Texts.isEmpty());
    // The same content again: no question.  Other content: asked first.
    EXPECT_TRUE(CopyFileIntoCache(outside).has_value());
    EXPECT_TRUE(messages.Texts.isEmpty());
    ravotest::writeFile(outside.toStdString(), "1 3\n");
    messages.Answer({mr::No, mr::Yes});
    EXPECT_FALSE(CopyFileIntoCache(outside).has_value());
    EXPECT_EQ(readAll(env.Cache + QStringLiteral("series.txt")), QStringLiteral("1 2\n"));
    EXPECT_TRUE(CopyFileIntoCache(outside).has_value());
    EXPECT_EQ(readAll(env.Cache + QStringLiteral("series.txt")), QStringLiteral("1 3\n"));
    EXPECT_EQ(messages.Texts.size(), 2);
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("\"series.txt\"")));
    // The cache's own file: nothing to copy.
    EXPECT_EQ(CopyFileIntoCache(env.Cache + QStringLiteral("series.txt")), std::optional<QString>(QStringLiteral("series.txt")));

    // The project file is never replaced, not even after a question.
    const QString project = env.Cache + QStringLiteral("ravo2d.xml");
    ravotest::writeFile(project.toStdString(), "<project/>");
    const QString foreign = env.Root + QStringLiteral("/Ravo2D.XML");
    ravotest::writeFile(foreign.toStdString(), "<other/>");
    EXPECT_THROW(CopyFileIntoCache(foreign), EFileError);
    EXPECT_EQ(readAll(project), QStringLiteral("<project/>"));
    EXPECT_THROW(CopyFileIntoCache(env.Root + QStringLiteral("/missing.txt")), EFileError);
    // No temporary file is left in the cache.
    EXPECT_EQ(QDir(env.Cache).entryList(QDir::Files).join(u','), QStringLiteral("Heater.txt,ravo2d.xml,series.txt"));
}

TEST(SourceEditing, CloseCheckOfTheBoundary)
{
    TTestCache env;
    TMessageRecorder messages;
    std::unique_ptr<TSource> heat = NewSource(sk::Heat), moisture = NewSource(sk::Moisture);
    EXPECT_FALSE(SourceEditorMayClose(*heat, true, nullptr));
    EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("No associated boundary.")});
    EXPECT_TRUE(SourceEditorMayClose(*heat, false, nullptr));

    IPtr<ICFDOuterFace> indoor = NewOuterSurface();
    indoor->SetName(QStringLiteral("Room"));
    RavoClimateOf(indoor.get())->SetClimateType(3);
    messages.Texts.clear();
    messages.Answer({mr::No, mr::Yes});
    EXPECT_FALSE(SourceEditorMayClose(*moisture, true, indoor.get()));
    EXPECT_TRUE(SourceEditorMayClose(*moisture, true, indoor.get()));
    EXPECT_EQ(messages.Texts.first(), QStringLiteral("Climate of boundary \"Room\" not sufficient.\rSource will be "
                                                     "without effect.\rContinue anyway?"));
}
