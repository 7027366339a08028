// The shipped example through the batch road, checked against physics and
// against the project's own files: the kernel input carries the materials'
// conductivities, the room surface takes no rain and no sun, the
// temperature falls through the wall from the room to the outdoors, a
// steady variant carries the heat flux that the layers' thermal resistance
// gives, and the viewer's legend spans what the run produced.  Expected
// values are computed here from the project file, the material files and
// the result datasets, never taken from the program's console.
#include "BatchInstallation.h"
#include "ProjectController.h"
#include "QtPrinters.h"
#include "MotionFileFactory.h"
#include "MotionTypes.h"
#include "TMotionFile.h"
#include "TRavoClimate.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <hdf5.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <functional>
#include <memory>

using namespace batchtest;

namespace {

// --- the project as its files describe it ---------------------------------

QDomDocument readXml(const QString &path)
{
    QDomDocument doc;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(doc.setContent(&f)) << path.toStdString();
    return doc;
}

void writeXml(const QString &path, const QDomDocument &doc)
{
    pftest::put(path, doc.toByteArray(2));
}

QDomElement child(const QDomElement &e, const char *name) { return e.firstChildElement(QString::fromLatin1(name)); }

double number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    EXPECT_TRUE(ok) << "no number: \"" << text.toStdString() << '"';
    return v;
}

struct TLayer {
    double Left = 0, Width = 0;  // [mm]
    QString MaterialName;        // as the material file names it
    double Conductivity = 0;     // dry [W/(m K)], from the material file
};

struct TSurface {
    double HeatTransfer = 0;     // [W/(m² K)]
    QString Polygon;             // the polygon whose edge carries it
    QDomElement Climate;
};

struct TProject {
    QDomDocument Doc;
    std::map<QString, TLayer> Layers;      // by polygon name
    std::map<QString, TSurface> Surfaces;  // by surface name

    explicit TProject(const QString &folder) : Doc(readXml(folder + QStringLiteral("/ravo2d.xml")))
    {
        const QDomElement path = child(child(Doc.documentElement(), "Construction"), "Path");
        // The rectangles of the construction script: width height left bottom (name).
        const QRegularExpression rectangle(
            QStringLiteral("(\\S+) mm (\\S+) mm (\\S+) mm (\\S+) mm \\((\\w+)\\) r stroke"));
        const QString script = child(child(Doc.documentElement(), "Construction"), "Definition").text();
        for (auto m = rectangle.globalMatch(script); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            Layers[r.captured(5)] = {number(r.captured(3)), number(r.captured(1)), {}, 0};
        }
        const QDomElement polygons = child(path, "OrthoPolygons");
        for (QDomElement p = polygons.firstChildElement(QStringLiteral("OrthoPolygon")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("OrthoPolygon"))) {
            TLayer &layer = Layers[child(p, "ID").text()];
            const QDomElement material =
                child(readXml(folder + u'/' + child(p, "XMaterialFilename").text()).documentElement(), "Material");
            layer.MaterialName = child(material, "Name").text();
            for (QDomElement s = child(child(material, "Scalars"), "Scalar"); !s.isNull();
                 s = s.nextSiblingElement(QStringLiteral("Scalar")))
                if (s.attribute(QStringLiteral("id")) == QStringLiteral("4"))
                    layer.Conductivity = number(s.attribute(QStringLiteral("value")));
        }
        const QDomElement outer = child(path, "OuterSurfaces");
        std::map<QString, QString> polygonOf;  // surface id -> polygon of its first edge
        for (QDomElement s = child(outer, "Surface"); !s.isNull(); s = s.nextSiblingElement(QStringLiteral("Surface"))) {
            // An edge id reads "corner@polygon,corner@polygon".
            const QString edge = child(s, "ID").text();
            polygonOf.emplace(child(s, "AttributeID").text(), edge.section(u',', 0, 0).section(u'@', 1).section(u'=', 0, 0));
        }
        for (QDomElement a = child(child(outer, "Attributes"), "Attribute"); !a.isNull();
             a = a.nextSiblingElement(QStringLiteral("Attribute")))
            Surfaces[child(a, "Name").text()] = {number(child(a, "HeatTransferCoefficient").text()),
                                                 polygonOf[child(a, "ID").text()],
                                                 child(child(a, "BoundaryConditions"), "Climate")};
    }

    // Sum of d / lambda over the layers [m² K / W].
    double LayerResistance() const
    {
        double r = 0;
        for (const auto &[name, layer] : Layers)
            r += layer.Width / 1000 / layer.Conductivity;
        return r;
    }
    // True when the room lies at the larger x.
    bool RoomOnTheRight() const
    {
        return Layers.at(Surfaces.at(QStringLiteral("Room")).Polygon).Left >
               Layers.at(Surfaces.at(QStringLiteral("Outdoor wall")).Polygon).Left;
    }
};

void setText(QDomElement parent, const char *name, const QString &text)
{
    QDomElement e = child(parent, name);
    ASSERT_FALSE(e.isNull()) << name;
    while (e.hasChildNodes())
        e.removeChild(e.firstChild());
    e.appendChild(e.ownerDocument().createTextNode(text));
}

// A climate of constant temperature [°C] and relative humidity [%].
void makeConstant(QDomElement climate, double temperature, double humidity)
{
    setText(climate, "ClimateType", QStringLiteral("1"));
    setText(climate, "WTAMoistureLoad", QStringLiteral("4"));
    setText(climate, "WTATemperatureMean", QString::number(temperature));
    setText(climate, "WTATemperatureConstant", QStringLiteral("TRUE"));
    setText(climate, "WTARHMean", QString::number(humidity));
    setText(climate, "WTARHConstant", QStringLiteral("TRUE"));
}

// --- the result file ----------------------------------------------------------

struct TDataset {
    std::vector<hsize_t> Dims;
    std::vector<float> Values;
};

TDataset readFloats(hid_t file, const char *path)
{
    TDataset d;
    const hid_t set = H5Dopen2(file, path, H5P_DEFAULT);
    EXPECT_GE(set, 0) << path;
    if (set < 0)
        return d;
    const hid_t space = H5Dget_space(set);
    d.Dims.resize(static_cast<std::size_t>(H5Sget_simple_extent_ndims(space)));
    H5Sget_simple_extent_dims(space, d.Dims.data(), nullptr);
    hsize_t n = 1;
    for (hsize_t k : d.Dims)
        n *= k;
    d.Values.resize(n);
    EXPECT_GE(H5Dread(set, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, d.Values.data()), 0) << path;
    H5Sclose(space);
    H5Dclose(set);
    return d;
}

// The fields of a result file: the time of each step [h], temperature [°C]
// per step over the interior,
// the material classes of all cells, the boundary rows and the heat flux.
struct TResult {
    int nx = 0, ny = 0;              // interior cells
    TDataset Time, Teta, Classes, Bounds, HeatFluxX;

    explicit TResult(const QString &kvd, bool withHeatFlux = false)
    {
        const hid_t f = H5Fopen(kvd.toUtf8().constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
        EXPECT_GE(f, 0) << kvd.toStdString();
        if (f < 0)
            return;
        Time = readFloats(f, "/results/time");
        Teta = readFloats(f, "/results/teta");
        Classes = readFloats(f, "/assembly/cls");
        Bounds = readFloats(f, "/results/bounds");
        if (withHeatFlux)
            HeatFluxX = readFloats(f, "/results/hf_x");
        H5Fclose(f);
        if (Teta.Dims.size() == 3) {
            ny = static_cast<int>(Teta.Dims[1]);
            nx = static_cast<int>(Teta.Dims[2]);
        }
    }
    int Steps() const { return Teta.Dims.empty() ? 0 : static_cast<int>(Teta.Dims[0]); }
    // Interior cell (i, j), 0-based, has material: the class map holds every
    // cell with the border, cell (i, j) at i * (ny + 2) + j.
    bool HasMaterial(int i, int j) const
    {
        return Classes.Values[static_cast<std::size_t>((i + 1) * (ny + 2) + j + 1)] >= 1;
    }
    float At(const TDataset &d, int step, int i, int j) const
    {
        return d.Values[(static_cast<std::size_t>(step) * ny + j) * nx + i];
    }
    // Row b of the boundary table at a step (column boundary - 1).
    float Bound(int step, int row, int b) const
    {
        const std::size_t nb = Bounds.Dims[2];
        return Bounds.Values[(static_cast<std::size_t>(step) * Bounds.Dims[1] + row) * nb + b];
    }
    // The cells with material of the middle row, from the outdoor side to
    // the room.
    std::vector<int> MiddleRow(bool roomOnTheRight) const
    {
        std::vector<int> cells;
        for (int i = 0; i < nx; ++i)
            if (HasMaterial(i, ny / 2))
                cells.push_back(i);
        if (!roomOnTheRight)
            std::reverse(cells.begin(), cells.end());
        return cells;
    }
};

// The conductivity tables of a material block in "input.dat": the block
// starts with the material's name; colour, initial state, three scalars and
// the two transport flags follow, then the four tables (count, then one
// "x value" line per point).  Every value of the four tables.
std::vector<double> conductivityValues(const QStringList &lines, const QString &material)
{
    std::vector<double> values;
    const qsizetype start = lines.indexOf(material);
    EXPECT_GE(start, 0) << material.toStdString();
    if (start < 0)
        return values;
    qsizetype k = start + 8;
    for (int table = 0; table < 4 && k < lines.size(); ++table) {
        const int n = static_cast<int>(number(lines[k++]));
        for (int p = 0; p < n && k < lines.size(); ++p)
            values.push_back(number(lines[k++].simplified().section(u' ', 1, 1)));
    }
    return values;
}

// A line of the block of a surface, counted back from its climate file
// name: two lines above it rain absorption, short-wave absorption and
// emissivity; three above, the line with the inside flag.
QStringList surfaceLine(const QStringList &lines, const QString &surface, int above)
{
    const qsizetype at = lines.indexOf(ravo::TRavoClimate::ClimateFileName(surface));
    EXPECT_GE(at, above) << surface.toStdString();
    return at >= above ? lines[at - above].simplified().split(u' ') : QStringList();
}

// One calculation of the example, shared by the tests that read it.
class ExampleRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        install_ = new Installation(kV2dcore);
        project_ = install_->Root + QStringLiteral("/example");
        copyFolder(kExample, project_);
        target_ = install_->Root + QStringLiteral("/run");
        run_ = install_->calculate(project_, target_);
    }
    static void TearDownTestSuite()
    {
        delete install_;
        install_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(run_.exitCode, 0) << run_.out; }

    static inline Installation *install_ = nullptr;
    static inline QString project_, target_;
    static inline RunResult run_;
};

} // namespace

TEST_F(ExampleRoad, TheKernelInputCarriesTheMaterialsAndAnIndoorRoom)
{
    EXPECT_EQ(run_.err.find("This might cause unexpected results!"), std::string::npos) << run_.err;
    const TProject project(project_);
    const QStringList lines = QString::fromUtf8(pftest::get(target_ + QStringLiteral("/input.dat"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(project.Layers.size(), 2u);
    for (const auto &[polygon, layer] : project.Layers) {
        SCOPED_TRACE(layer.MaterialName.toStdString());
        EXPECT_GT(layer.Conductivity, 0.0);
        const std::vector<double> values = conductivityValues(lines, layer.MaterialName);
        EXPECT_FALSE(values.empty());
        for (double v : values)
            EXPECT_NEAR(v, layer.Conductivity, 1e-6 * layer.Conductivity);
    }
    // The room: inside, no rain, no short-wave absorption; the outdoor
    // surface takes both.
    const QStringList room = surfaceLine(lines, QStringLiteral("Room"), 2);
    ASSERT_EQ(room.size(), 3) << room.join(u' ').toStdString();
    EXPECT_EQ(number(room[0]), 0.0);
    EXPECT_EQ(number(room[1]), 0.0);
    EXPECT_EQ(surfaceLine(lines, QStringLiteral("Room"), 3).value(2), QStringLiteral("T"));
    const QStringList outdoor = surfaceLine(lines, QStringLiteral("Outdoor wall"), 2);
    ASSERT_EQ(outdoor.size(), 3);
    EXPECT_GT(number(outdoor[0]), 0.0);
    EXPECT_GT(number(outdoor[1]), 0.0);
}

TEST_F(ExampleRoad, TheTemperatureFallsThroughTheWallFromTheRoomToTheOutdoors)
{
    const TProject project(project_);
    const TResult r(target_ + QStringLiteral("/ravo2dresult.kvd"));
    ASSERT_EQ(r.Steps(), 49);
    const std::vector<int> row = r.MiddleRow(project.RoomOnTheRight());
    ASSERT_EQ(row.size(), 16u);
    const int last = r.Steps() - 1, j = r.ny / 2;
    for (std::size_t k = 1; k < row.size(); ++k)
        EXPECT_LT(r.At(r.Teta, last, row[k - 1], j), r.At(r.Teta, last, row[k], j))
            << "cell " << row[k - 1] << " is not colder than cell " << row[k];
}

// The legend's range is what the viewer reads from the result: it must cover
// the cells of the construction and the climates of the run, and nothing
// else (the cells outside the construction hold no temperature).
TEST_F(ExampleRoad, TheViewerLegendSpansTheConstructionAndItsClimates)
{
    const QString kvd = target_ + QStringLiteral("/ravo2dresult.kvd");
    const TResult r(kvd);
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int step = 0; step < r.Steps(); ++step) {
        for (int j = 0; j < r.ny; ++j)
            for (int i = 0; i < r.nx; ++i)
                if (r.HasMaterial(i, j)) {
                    lo = std::min(lo, r.At(r.Teta, step, i, j));
                    hi = std::max(hi, r.At(r.Teta, step, i, j));
                }
        // Boundaries with a climate (sym flag 0): air temperature in kelvin,
        // read with the first time step (the initial state holds none).
        for (int b = 0; b < static_cast<int>(r.Bounds.Dims[2]); ++b)
            if (r.Time.Values[static_cast<std::size_t>(step)] > 0 && r.Bound(step, 4, b) == 0.0f) {
                const float t = static_cast<float>(r.Bound(step, 2, b) - 273.15);
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
    }
    ASSERT_GT(lo, 0.0f) << "the example's run has no frost";
    std::unique_ptr<ravo::viewer::TMotionFile> reader = ravo::viewer::CreateMotionFile(kvd);
    ASSERT_TRUE(reader);
    const ravo::viewer::TMinMax range = reader->MinMax[ravo::viewer::qcTemperature];
    EXPECT_NEAR(range.Min, lo, 1e-3);
    EXPECT_NEAR(range.Max, hi, 1e-3);
}

// With constant climates and long enough, the heat flux through the wall is
// the temperature difference over the thermal resistance from the room air
// to the outdoor air, with the layers and surface coefficients of the
// project.
TEST(ExampleSteadyState, HeatFluxIsTheTemperatureDifferenceOverTheResistance)
{
    const Installation install(kV2dcore);
    const QString folder = install.Root + QStringLiteral("/steady");
    copyFolder(kExample, folder);
    constexpr double kRoom = 20, kOutdoor = 0;
    {
        TProject project(folder);
        makeConstant(project.Surfaces.at(QStringLiteral("Room")).Climate, kRoom, 50);
        makeConstant(project.Surfaces.at(QStringLiteral("Outdoor wall")).Climate, kOutdoor, 80);
        QDomElement numeric = child(project.Doc.documentElement(), "Numeric");
        setText(numeric, "TimestepCount", QStringLiteral("240"));
        setText(numeric, "flxh", QStringLiteral("TRUE"));
        // The wall dries and the room's vapour condenses on the cold brick
        // behind the insulation for months: their latent heat is no part of
        // the conduction through the layers.
        setText(numeric, "HasHeatOfEvaporation", QStringLiteral("FALSE"));
        writeXml(folder + QStringLiteral("/ravo2d.xml"), project.Doc);
    }
    const QString target = install.Root + QStringLiteral("/steady run");
    const RunResult run = install.calculate(folder, target);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    const TProject project(folder);
    const double resistance = 1 / project.Surfaces.at(QStringLiteral("Room")).HeatTransfer +
                              project.LayerResistance() +
                              1 / project.Surfaces.at(QStringLiteral("Outdoor wall")).HeatTransfer;
    const double expected = (kRoom - kOutdoor) / resistance;  // [W/m²], from the room to the outdoors
    const TResult r(target + QStringLiteral("/ravo2dresult.kvd"), true);
    ASSERT_EQ(r.HeatFluxX.Dims.size(), 3u);
    const int last = static_cast<int>(r.HeatFluxX.Dims[0]) - 1, j = r.ny / 2;
    const double towardsTheRoom = project.RoomOnTheRight() ? 1 : -1;  // sign of +x
    for (int i : r.MiddleRow(project.RoomOnTheRight())) {
        const double outwards = -towardsTheRoom * r.At(r.HeatFluxX, last, i, j);
        EXPECT_NEAR(outwards, expected, 0.02 * expected) << "cell " << i;
    }
}

namespace {

// Sets the value of scalar id of a material file's material.
void setScalar(QDomDocument &material, const QString &id, const QString &value)
{
    QDomElement s = child(child(child(material.documentElement(), "Material"), "Scalars"), "Scalar");
    for (; !s.isNull() && s.attribute(QStringLiteral("id")) != id; s = s.nextSiblingElement(QStringLiteral("Scalar")))
        ;
    ASSERT_FALSE(s.isNull()) << id.toStdString();
    s.setAttribute(QStringLiteral("value"), value);
}

// Sets the y text of every point of the function id (kind + 1).
void setFunctionValues(QDomDocument &material, const QString &id, const QString &y)
{
    QDomElement f = child(child(child(material.documentElement(), "Material"), "Functions"), "Function");
    for (; !f.isNull() && f.attribute(QStringLiteral("id")) != id; f = f.nextSiblingElement(QStringLiteral("Function")))
        ;
    ASSERT_FALSE(f.isNull()) << id.toStdString();
    for (QDomElement p = child(child(f, "Items"), "Item"); !p.isNull(); p = p.nextSiblingElement(QStringLiteral("Item")))
        p.setAttribute(QStringLiteral("y"), y);
}

} // namespace

// Copies of the example with one material changed, through "-e": the
// materials' messages are a warning on standard error that names the
// material and lets the input be written; a table point without a value
// stops the input with the point named.
TEST(ExampleMaterials, MessagesWarnAndAValueThatCannotBeReadStopsTheInput)
{
    const QString kWarning = QStringLiteral("This might cause unexpected results!");
    struct Case {
        const char *name;
        const char *material;                            // file changed, or none
        std::function<void(QDomDocument &)> change;
        int exitCode;
        QStringList warns;                               // on standard error, in order
        QString says;                                    // anywhere in the output
    } cases[] = {
        {"clean", nullptr, {}, 0, {}, {}},
        {"with messages", "Insulation.xml",
         [](QDomDocument &m) { setScalar(m, QStringLiteral("13"), QStringLiteral("-1")); }, 0,
         {QStringLiteral("*Insulation:"), QStringLiteral("Typical Built-In Moisture"), kWarning}, {}},
        // The example as it once was: no dry conductivity, and the
        // temperature table's point (10 °C) without a value.
        {"without values", "Brick.xml",
         [](QDomDocument &m) {
             setScalar(m, QStringLiteral("4"), {});
             setFunctionValues(m, QStringLiteral("6"), {});
         },
         65, {QStringLiteral("*Brick:"), kWarning},
         QStringLiteral("Error in Material *Brick:\nThermal conductivity, f(te) (x-dir), point 1: the y value is empty "
                        "(material file \"Brick.xml\").")},
    };
    const Installation install(kV2dcore);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = install.Root + QStringLiteral("/") + QString::fromLatin1(c.name);
        copyFolder(kExample, project);
        if (c.material) {
            const QString file = project + u'/' + QString::fromLatin1(c.material);
            QDomDocument material = readXml(file);
            c.change(material);
            writeXml(file, material);
        }
        const QString target = project + QStringLiteral(" input");
        const RunResult r = install.run({QStringLiteral("-s"), project, QStringLiteral("-e"), QStringLiteral("-t"), target});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        const QString err = QString::fromStdString(r.err);
        qsizetype at = 0;
        for (const QString &w : c.warns) {
            at = err.indexOf(w, at);
            EXPECT_GE(at, 0) << w.toStdString() << " missing from standard error:\n" << r.err;
        }
        if (c.warns.isEmpty()) {
            EXPECT_FALSE(err.contains(kWarning)) << r.err;
        }
        EXPECT_TRUE(QString::fromStdString(r.out).contains(c.says)) << r.out;
        EXPECT_EQ(QFileInfo::exists(target + QStringLiteral("/input.dat")), c.exitCode == 0);
    }
}

// The example as the program saved it: opening and saving it again changes
// nothing but the date of the save, so no surface changes its kind on the
// way (the room stays an interior surface).
TEST(ExampleProject, OpeningAndSavingChangesNothingButTheSaveDate)
{
    TestApplication();
    pftest::TEnv env;
    pftest::TScriptedQuestions answers;
    const QString folder = env.folder(QStringLiteral("example"));
    copyFolder(kExample, folder);
    ravo::TProjectController controller;
    QString reason;
    ASSERT_TRUE(controller.OpenProject(folder, reason)) << reason.toStdString();
    ASSERT_TRUE(controller.Folder.Save());
    const QRegularExpression date(QStringLiteral("<Date>[^<]*</Date>"));
    const auto undated = [&](const QString &path) {
        return QString::fromUtf8(pftest::get(path)).replace(date, QStringLiteral("<Date/>")).split(u'\n');
    };
    const QStringList before = undated(kExample + QStringLiteral("/ravo2d.xml"));
    ASSERT_TRUE(before.contains(QStringLiteral("    <Date/>")));
    const QStringList after = undated(folder + QStringLiteral("ravo2d.xml"));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << "line " << k + 1;
}

// The stylesheets beside the program that opening copies into the cache:
// a browser shows the project file and a material file through them.
TEST(ExampleProject, TheShippedStylesheetsShowTheProjectAndItsMaterials)
{
    const QString defaults = QFileInfo(kRavo2D).absolutePath() + QStringLiteral("/default/");
    struct Case {
        const char *sheet, *file;
        QStringList shows;
    } cases[] = {
        {"ravo2d.xslt", "ravo2d.xml",
         {QStringLiteral("<h1>Ravo2D project: Example wall</h1>"), QStringLiteral("<td>Insulation.xml</td>")}},
        {"ravomaterial.xslt", "Brick.xml",
         {QStringLiteral("<h1>Ravo2D material: *Brick</h1>"), QStringLiteral("<td>Thermal Conductivity dry</td>"),
          QStringLiteral("<td class=\"number\">0.6</td>")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString sheet = defaults + QString::fromLatin1(c.sheet);
        ASSERT_TRUE(QFileInfo::exists(sheet));
        // The file names its stylesheet.
        EXPECT_TRUE(pftest::get(kExample + u'/' + QString::fromLatin1(c.file))
                        .contains(QByteArray("href=\"") + c.sheet + '"'));
        const ravotest::ProcessResult p = ravotest::runProcess(
            XSLTPROC_PATH, {sheet.toStdString(), (kExample + u'/' + QString::fromLatin1(c.file)).toStdString()});
        ASSERT_EQ(p.exitCode, 0) << p.err;
        for (const QString &text : c.shows)
            EXPECT_TRUE(QString::fromStdString(p.out).contains(text)) << text.toStdString() << " missing:\n" << p.out;
    }
}
