// The project data and "ravo2d.xml": what a new project writes, a
// construction written and read back, the completeness check before a run
// and the grid version upgrade.
#include "KernelInputFixture.h"
#include "TData.h"
#include "ProjectFilesEnv.h"
#include "TConstructionDocument.h"
#include "TRavoClimate.h"
#include "TUTF8XMLDocument.h"
#include "TXMLNode.h"
#include "runprocess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace ravo;
using pftest::get;
using pftest::put;

namespace {

// Passes a null node through, so calls can be nested down a path and a gap anywhere gives null at
// the end.
TXMLNode *child(TXMLNode *n, const char *name) { return n ? n->FindNode(QString::fromLatin1(name)) : nullptr; }

// The nodes are reached through the document, so callers keep the returned pointer as long as they
// use them.
std::unique_ptr<TUTF8XMLDocument> parse(const QString &file)
{
    auto doc = std::make_unique<TUTF8XMLDocument>();
    doc->LoadFromXML(get(file), file);
    return doc;
}

// The folder ends in a slash, because file names are appended to it directly.
QString folderIn(const TTestCache &env, const char *name)
{
    const QString f = env.Root + "/projects/" + name + "/";
    QDir().mkpath(f);
    return f;
}

} // namespace

TEST(ProjectFile, NewProjectWritesCreatorInfoAndNumericsOnly)
{
    pftest::TEnv env;
    IPtr<TData> data(MakeObj<TData>());
    // Without a construction the script is the standard header, and ScriptLength agrees with its
    // length.
    EXPECT_EQ(data->GetScript().size(), 142);
    EXPECT_EQ(data->ScriptLength, 142);
    std::vector<QString> progress;
    data->SaveProjectFile(env.Env.Cache, false, [&](const QString &t) { progress.push_back(t); });
    const auto doc = parse(env.Env.Cache + "ravo2d.xml");
    TXMLNode *root = doc->DocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->NodeName(), "Ravo2D");
    EXPECT_EQ(child(child(root, "Creator"), "Name")->Text(), "Ravo2D");
    EXPECT_EQ(child(child(root, "Creator"), "Version")->Text().count('.'), 3);
    TXMLNode *info = child(root, "Info");
    ASSERT_NE(info, nullptr);
    // Thirteen texts that are still empty, followed by the date, which a new project already has.
    ASSERT_EQ(info->ChildCount(), 14);
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(info->Child(i)->Text().isEmpty()) << i;
    EXPECT_EQ(info->Child(4)->NodeName(), "City-Zip");
    EXPECT_EQ(info->Child(13)->NodeName(), "Date");
    EXPECT_FALSE(info->Child(13)->Text().isEmpty());
    EXPECT_EQ(child(root, "Construction"), nullptr);
    EXPECT_NE(child(root, "Numeric"), nullptr);
    // The exact list also shows that no step for a construction was announced.
    EXPECT_EQ(progress, (std::vector<QString>{"Project-Info", "Numeric-Data", "Ready"}));
    // The second argument was false. The next test passes true and finds the checksum file.
    EXPECT_FALSE(QFile::exists(env.Env.Cache + "~Checksum"));
}

TEST(ProjectFile, ConstructionWrittenAndReadBackIsTheSame)
{
    // Declared before the data that gets the address of its document, so it is destroyed after it.
    kitest::TConstruction c;
    QDir().mkpath(c.Env.Cache);
    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&c.Doc);
    // These characters have to be escaped in XML, so the comparison after reading covers both
    // directions.
    data->ProjectName = QStringLiteral("Wall <&> \"one\"");
    data->Remarks = QStringLiteral("line 1; line 2");
    data->Numerics->SetTimestep(QStringLiteral("600"));
    data->ConstructionData->Scale = 2.5f;
    const QString a = folderIn(c.Env, "a"), b = folderIn(c.Env, "b");
    data->SaveProjectFile(a, true);
    EXPECT_TRUE(QFile::exists(a + "~Checksum"));

    IPtr<TData> back(MakeObj<TData>());
    back->ReadProjectFile(a);
    ASSERT_NE(back->GetPath(), nullptr);
    EXPECT_EQ(back->GetScript(), c.Doc.Script);
    EXPECT_EQ(back->ProjectName, data->ProjectName);
    EXPECT_EQ(back->Remarks, data->Remarks);
    EXPECT_EQ(back->Date, data->Date);
    EXPECT_EQ(back->Numerics->GetTimestep(), "600");
    EXPECT_FLOAT_EQ(back->ConstructionData->Scale, 2.5f);
    EXPECT_EQ(back->GetPath()->GetPolyCount(), c.Path().GetPolyCount());
    // Read back and written again, the file stays the same.
    back->SaveProjectFile(b, false);
    IPtr<TData> again(MakeObj<TData>());
    again->ReadProjectFile(b);
    const QString c3 = folderIn(c.Env, "c");
    again->SaveProjectFile(c3, false);
    // Both files were written from data that had been read, so they are compared byte for byte;
    // the first file, from the data built in memory, is not part of this.
    EXPECT_EQ(get(c3 + "ravo2d.xml"), get(b + "ravo2d.xml"));
    // An independent XML parser reads the value, which shows that the file is well formed for
    // other programs too. The line break is the tool's own.
    const std::string out = ravotest::runProcess(
        QStandardPaths::findExecutable("xmllint").toStdString(), {"--xpath", "string(/Ravo2D/Numeric/Timestep)", (b + "ravo2d.xml").toStdString()}).out;
    EXPECT_EQ(out, "600\n");
}

TEST(ProjectFile, ModulesReachTheProjectThroughItsInterfaces)
{
    pftest::TEnv env;
    IPtr<TData> data(MakeObj<TData>());
    IPtr<IProjectInfo> info = Supports<IProjectInfo>(data.get());
    IPtr<IConstructionDialog> construction = Supports<IConstructionDialog>(data.get());
    ASSERT_TRUE(info);
    ASSERT_TRUE(construction);
    ASSERT_TRUE(Supports<ICalcDialog>(data.get()));
    // Written through the interface and read back below through the interface of a second object;
    // the umlaut shows that the encoding survives the file.
    info->SetCityZip(QStringLiteral("8000 Zürich"));
    info->SetEMail(QStringLiteral("a@b.ch"));
    construction->SetScale(3);
    EXPECT_EQ(data->GetPath(), nullptr);
    TConstructionDocument doc;
    data->SetPath(&doc);
    EXPECT_EQ(construction->GetDocument(), &doc);
    // The project's script is its construction's.
    data->SetScript(QStringLiteral("%"));
    // The text lands in the document itself; the project keeps no separate copy that could drift
    // from it.
    EXPECT_EQ(doc.Script, "%");
    data->SaveProjectFile(env.Env.Cache, false);
    IPtr<TData> back(MakeObj<TData>());
    back->ReadProjectFile(env.Env.Cache);
    EXPECT_EQ(Supports<IProjectInfo>(back.get())->GetCityZip(), "8000 Zürich");
    EXPECT_EQ(back->EMail, "a@b.ch");
    EXPECT_FLOAT_EQ(Supports<IConstructionDialog>(back.get())->GetScale(), 3);
    EXPECT_EQ(back->GetScript(), "%");
}

TEST(ProjectFile, ScriptOfAnyLengthReplacesTheHeader)
{
    pftest::TEnv env;
    TConstructionDocument doc;
    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&doc);
    // Shorter and longer than the header of 142 characters. An empty script must come back empty
    // and not as the header.
    for (const QString &script : {QString(), QStringLiteral("%"), QString(5000, u'%')}) {
        data->SetScript(script);
        data->SaveProjectFile(env.Env.Cache, false);
        IPtr<TData> back(MakeObj<TData>());
        back->ReadProjectFile(env.Env.Cache);
        EXPECT_EQ(back->GetScript(), script) << script.size();
    }
}

TEST(ProjectFile, UnreadableFileRaises)
{
    pftest::TEnv env;
    IPtr<TData> data(MakeObj<TData>());
    // No file exists yet, so this is the missing file; the next lines give a file whose elements
    // are never closed.
    EXPECT_ANY_THROW(data->ReadProjectFile(env.Env.Cache));
    put(env.Env.Cache + "ravo2d.xml", "<Ravo2D><Info>");
    EXPECT_ANY_THROW(data->ReadProjectFile(env.Env.Cache));
}

TEST(ProjectFile, CheckComplete)
{
    IPtr<TData> empty(MakeObj<TData>());
    // -1 stands for no construction at all. The later codes are 0 complete, 1 a polygon without
    // material, 2 an edge without surface and 3 a missing climate file.
    EXPECT_EQ(empty->CheckComplete().Code, -1);

    kitest::TConstruction c({"Brick", "Stone"});
    QDir().mkpath(c.Env.Cache);
    IPtr<TData> data(MakeObj<TData>());
    data->SetDocument(&c.Doc);
    // Fetches the climate anew from the surface at each call. A change made through the result
    // stays, because it is made to the surface's own climate object.
    const auto climateOf = [&](int k) { return RavoClimateOf(c.Surfaces[static_cast<std::size_t>(k)].get()); };
    // Every outer surface on a climate file that exists: complete.
    const QString weather = c.Env.Cache + "weather.wac";
    put(weather, "x");
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(climateOf(k));
        InterfaceToObject<TRavoClimate>(climateOf(k).get())->Filename = weather;
        InterfaceToObject<TRavoClimate>(climateOf(k).get())->ClimateType = 0;
    }
    EXPECT_EQ(data->CheckComplete().Code, 0);

    // A missing climate file on the second surface; a system border is never
    // reported.
    InterfaceToObject<TRavoClimate>(climateOf(1).get())->Filename = c.Env.Cache + "gone.wac";
    EXPECT_EQ(data->CheckComplete().Code, 3);
    EXPECT_EQ(data->CheckComplete().Name, "bottom");
    // The file is still missing. Only the change to a system border turns the result from 3 back
    // to 0.
    InterfaceToObject<TCFDFace>(c.Surfaces[1].get())->OutletBoundary = 1;
    EXPECT_EQ(data->CheckComplete().Code, 0);

    // An edge without a surface, then also a polygon without a material:
    // polygons come first.
    c.Path().BoundaryEdges.Edge(0)->SetSurface(nullptr);
    EXPECT_EQ(data->CheckComplete().Code, 2);
    // The edge as the user finds it, not by its vertex names ("0@r0,1@r0").
    EXPECT_EQ(data->CheckComplete().Name, "r0, (0, 0) to (0, 100) mm");
    // Both directions are cleared, while the bare edge from above remains. Two gaps are open now,
    // and the answer is 1 and not 2.
    c.Path().GetMaterial(1)->SetXMaterial(nullptr);
    c.Path().GetMaterial(1)->SetYMaterial(nullptr);
    const TCompleteness r = data->CheckComplete();
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Name, c.Path().GetPoly(1)->ID);
}

TEST(ProjectFile, GridVersionUpgrade)
{
    pftest::TEnv env;
    // A grid whose directions carry no version, with a third element beside them to show that only
    // the directions are marked.
    put(env.Env.Cache + "ravo2d.xml",
        "<Ravo2D><Construction><Path><Grid><X-Direction/><Y-Direction/><Other/></Grid></Path></Construction>"
        "</Ravo2D>");
    UpgradeGridVersion(env.Env.Cache);
    // The upgrade rewrites the file in place, so it is parsed only afterwards.
    const auto doc = parse(env.Env.Cache + "ravo2d.xml");
    TXMLNode *grid = child(child(child(doc->DocumentElement(), "Construction"), "Path"), "Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(child(grid, "X-Direction")->Attribute("Version"), "2.0");
    EXPECT_EQ(child(grid, "Y-Direction")->Attribute("Version"), "2.0");
    EXPECT_FALSE(child(grid, "Other")->HasAttribute("Version"));
}
