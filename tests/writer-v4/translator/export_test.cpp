// export_test.cpp: what `quilmora export` writes to V4 decodes to the model it was given.
#include <set>

#include <quilmora/fennick.h>

#include "common/text.h"
#include "os/library.h"
#include "support/corpus.h"
#include "translation/tree/prepare.h"
#include "v4_export.h"

namespace quilmora::v4test {
namespace {

// How far a boundary may stray from the source's edge, and an end from its neighbour's: V4's gap.
constexpr double kNearEdge = 0.1;
// What the fits keep to.
constexpr double kFitted = 0.01;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0};

PK_BODY_t Moved(PK_BODY_t body, const Transform& placement) {
  Transform inMetres = placement;
  inMetres.origin /= 1000;
  const PK_TRANSF_sf_t form = translation::ToKernel(inMetres);
  EXPECT_EQ(PK_BODY_transform(body, Ask(PK_TRANSF_create, &form)), PK_ERROR_no_errors);
  return body;
}

PK_BODY_t Block(double size) {
  return Prism({{{0, 0}}, {{size, 0}}, {{size, size}}, {{0, size}}}, size);
}

PK_BODY_t Wire(PK_CURVE_t curve, double low, double high) {
  return Ask(PK_CURVE_make_wire_body, curve, PK_INTERVAL_t{low, high});
}

// A bicubic patch of two spans each way, bulging in z; 20 mm square.
PK_BODY_t SplineSheet() {
  constexpr int kPoles = 5;
  std::vector<double> vertices;
  for (int i = 0; i < kPoles; ++i)
    for (int j = 0; j < kPoles; ++j)
      vertices.insert(vertices.end(), {0.005 * i, 0.005 * j,
                                       0.004 * std::sin(kPi * i / 4) * std::sin(kPi * j / 4)});
  double knots[] = {0, 0.5, 1};
  int multiplicities[] = {4, 1, 4};
  const PK_KNOTS_sf_t knotsForm{3, kPoles, 3, knots, multiplicities, false, false};
  const PK_BSURF_sf_t form{knotsForm, knotsForm, 3, false, vertices.data()};
  return Ask(PK_SURF_make_sheet_body, Ask(PK_BSURF_create, &form), PK_UVBOX_t{{0, 1}, {0, 1}});
}

// A 10 mm box sewn from six sheets, its top raised by `gap`: its top edges are tolerant.
PK_BODY_t LooseBox(double gap) {
  constexpr double kSize = 0.01;
  std::vector<PK_BODY_t> sheets;
  for (int normal = 0; normal < 3; ++normal) {
    const int u = (normal + 1) % 3;
    for (const double side : {0.0, kSize}) {
      Vec3 origin, axis, reference;
      origin[normal] = side + (normal == 2 && side > 0 ? gap / 1000 : 0);
      axis[normal] = reference[u] = 1;
      const PK_PLANE_sf_t plane{{translation::ToKernel(origin), translation::ToKernel(axis),
                                 translation::ToKernel(reference)}};
      sheets.push_back(Ask(PK_SURF_make_sheet_body, Ask(PK_PLANE_create, &plane),
                           PK_UVBOX_t{{0, kSize}, {0, kSize}}));
    }
  }
  const PK_BODY_sew_bodies_o_t options{PK_BODY_sewing_solid};
  PK_BODY_sew_bodies_r_t results{};
  EXPECT_EQ(PK_BODY_sew_bodies(6, sheets.data(), 1e-3, &options, &results), PK_ERROR_no_errors);
  const std::vector<PK_BODY_t> sewn = translation::TakeArray(results.n_sewn, results.sewn);
  EXPECT_TRUE(translation::TakeArray(results.n_unsewn, results.unsewn).empty());
  EXPECT_TRUE(translation::TakeArray(results.n_problems, results.problems).empty());
  return sewn.size() == 1 ? sewn[0] : PK_ENTITY_null;
}

// Dense enough that the chords between samples stay well within the tolerances checked.
Polyline SamplesOf(const DecodedModel& model, int boundary) {
  constexpr int kPerSpan = 16;
  std::vector<Vec3> samples;
  const int spans = model.SpanCount(boundary);
  for (int i = 0; i <= spans * kPerSpan; ++i)
    samples.push_back(model.BoundaryAt(boundary, 1.0 * i / kPerSpan));
  return samples;
}

std::vector<int> BoundariesOf(const DecodedModel& model, const std::vector<int>& faces) {
  std::vector<int> boundaries;
  for (const int face : faces)
    for (const std::vector<int>& loop : model.LoopsOf(face))
      boundaries.insert(boundaries.end(), loop.begin(), loop.end());
  return boundaries;
}

// Each end of a loop's curves meets an end of another of them.
void ExpectLoopsClose(const DecodedModel& model, int face) {
  for (const std::vector<int>& loop : model.LoopsOf(face)) {
    std::vector<Vec3> ends;
    for (const int boundary : loop)
      for (const double t : {0.0, 1.0 * model.SpanCount(boundary)})
        ends.push_back(model.BoundaryAt(boundary, t));
    for (std::size_t i = 0; i < ends.size(); ++i) {
      int meetings = 0;
      for (std::size_t j = 0; j < ends.size(); ++j)
        meetings += i / 2 != j / 2 && Distance(ends[i], ends[j]) <= kNearEdge;
      if (loop.size() == 1) meetings = Distance(ends[0], ends[1]) <= kNearEdge;
      EXPECT_GE(meetings, 1) << "loop of face " << face << " is open at " << ends[i].x << " "
                             << ends[i].y << " " << ends[i].z;
    }
  }
}

// Every boundary curve shares its edge ring with the edge's curve, which runs along it within
// `nearEdge` if that is given, and, in a closed shell, with one boundary curve of the shell.
void ExpectClosed(const DecodedModel& model, const std::vector<int>& faces, bool isShell,
                  std::optional<double> nearEdge = kNearEdge) {
  ASSERT_FALSE(faces.empty());
  const std::vector<int> boundaries = BoundariesOf(model, faces);
  const std::set<int> ofShell(boundaries.begin(), boundaries.end());
  EXPECT_EQ(ofShell.size(), boundaries.size()) << "a boundary curve is shared by two faces";
  for (const int face : faces) ExpectLoopsClose(model, face);
  for (const int boundary : boundaries) {
    std::vector<int> partners, curves;
    for (const int member : model.EdgeRing(boundary)) {
      const int type = model[member].type;
      if (type == type::kBoundary && member != boundary) partners.push_back(member);
      if (type >= type::kLineData && type <= type::kConicData) curves.push_back(member);
    }
    ASSERT_EQ(curves.size(), 1u) << "boundary " << boundary;
    if (nearEdge) {
      const Vec3 middle = model.BoundaryAt(boundary, 0.5 * model.SpanCount(boundary));
      Polyline curve;
      for (int i = 0; i <= 256; ++i) curve.push_back(model.CurveAt(curves[0], i / 256.0));
      EXPECT_LE(DistanceToPolyline(middle, curve), *nearEdge) << "the edge's curve runs elsewhere";
    }
    if (!isShell) continue;
    ASSERT_EQ(partners.size(), 1u) << "boundary " << boundary;
    EXPECT_TRUE(ofShell.contains(partners[0])) << "an edge leads out of the shell";
  }
}

// Each boundary lies along an edge of the source, and each edge of the source is covered.
void ExpectAlongEdges(const DecodedModel& model, const std::vector<int>& faces,
                      const std::vector<Polyline>& edges, double tolerance) {
  std::vector<Polyline> written;
  for (const int boundary : BoundariesOf(model, faces)) {
    written.push_back(SamplesOf(model, boundary));
    for (const Vec3& sample : written.back()) EXPECT_LE(DistanceToAny(sample, edges), tolerance);
  }
  for (const Polyline& edge : edges) {
    double farthest = 0;
    for (std::size_t i = 0; i < edge.size(); i += 20)
      farthest = std::max(farthest, DistanceToAny(edge[i], written));
    EXPECT_LE(farthest, tolerance) << "a source edge has no boundary along it";
  }
}

std::vector<int> AllFaces(const DecodedModel& model) {
  std::vector<int> faces;
  for (const int kind : {type::kSolid, type::kSkin})
    for (const int owner : model.OfType(kind))
      for (const int face : model.FacesOf(owner)) faces.push_back(face);
  return faces;
}

// Each kind of file on each platform, and the byte of its header that says which it is.
struct Target {
  const char* file;
  std::vector<std::string> options;
  Encoding encoding;
  int formatByte;
};
const Target kTargets[] = {{"Shape.model", {}, Encoding::kIeee, 120},
                           {"shape.model", {"--platform", "ibm850"}, Encoding::kIeee, 2},
                           {"Shape.exp", {}, Encoding::kIeee, 120},
                           {"shape.exp", {"--platform", "ibm850"}, Encoding::kIeee, 2},
                           {"SHAPE.exp", {"--platform", "mainframe"}, Encoding::kMainframe, 0}};

// The one model of a file, which is as the target says.
DecodedModel Checked(const DecodedFile& file, const Target& target) {
  EXPECT_EQ(file.formatByte, target.formatByte);
  EXPECT_EQ(file.models.at(0).GetEncoding(), target.encoding);
  return file.models.at(0);
}

TEST_F(V4ExportTest, WireframeDecodesToItsGeometryInEachEncoding) {
  const Vec3 tip{1, 2, 3};
  const PK_CIRCLE_sf_t circle{{{0, 0.02, 0}, {0, 0, 1}, {1, 0, 0}}, 0.005};
  const PK_LINE_sf_t line{{{0, 0, 0}, {1, 0, 0}}};
  double knots[] = {0, 1};
  int multiplicities[] = {4, 4};
  double poles[] = {0, -0.01, 0, 0.01, -0.02, 0.005, 0.02, 0, 0, 0.03, -0.01, 0};
  const PK_BCURVE_sf_t spline{{3, 4, 2, knots, multiplicities, false, false}, 3, false, poles};
  const std::vector<PK_BODY_t> bodies{
      Named(Ask(PK_POINT_make_minimum_body, Ask(PK_POINT_create, PK_VECTOR_t{0.001, 0.002, 0.003})),
            "tip"),
      Named(Wire(Ask(PK_LINE_create, &line), 0, 0.01), "rod"),
      Coloured(Wire(Ask(PK_CIRCLE_create, &circle), 0, kPi), kRed),
      Wire(Ask(PK_BCURVE_create, &spline), 0, 1)};
  std::vector<Polyline> edges;
  for (const PK_BODY_t body : bodies)
    for (Polyline& edge : EdgesOf(body)) edges.push_back(std::move(edge));

  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.file);
    const DecodedModel model =
        Checked(Written({bodies.begin(), bodies.end()}, target.file, target.options), target);
    const std::vector<int> points = model.OfType(type::kPoint);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_LE(Distance(model.Point(points[0]), tip), 1e-9);
    EXPECT_EQ(model.Name(points[0]), "TIP");

    std::vector<int> curves = model.OfType(type::kLine);
    for (const int curve : model.OfType(type::kCurve)) curves.push_back(curve);
    ASSERT_EQ(curves.size(), 3u);
    std::set<std::string> names;
    int coloured = 0;
    for (const int curve : curves) {
      names.insert(model.Name(curve));
      if (const auto colour = model[curve].Colour()) {
        ++coloured;
        EXPECT_EQ(model.TableColour(*colour), (std::array{15, 0, 0}));
      }
      for (int i = 0; i <= 32; ++i)
        EXPECT_LE(DistanceToAny(model.CurveAt(curve, i / 32.0), edges), kFitted);
      // Both ends are the ends of a source edge.
      for (const double t : {0.0, 1.0}) {
        const Vec3 end = model.CurveAt(curve, t);
        EXPECT_TRUE(std::ranges::any_of(edges, [&](const Polyline& edge) {
          return std::min(Distance(end, edge.front()), Distance(end, edge.back())) <= kFitted;
        }));
      }
    }
    EXPECT_TRUE(names.contains("ROD"));
    EXPECT_EQ(coloured, 1);
    const std::vector<int> conics = model.OfType(type::kConicData);
    ASSERT_EQ(conics.size(), 1u) << "the arc is a circle";
  }
}

// V4 holds an ellipse exactly, as a conic, where a fitted polynomial would only come near it.
TEST_F(V4ExportTest, AnEllipseStaysExact) {
  const PK_ELLIPSE_sf_t form{{{0, 0.02, 0}, {0, 0, 1}, {1, 0, 0}}, 0.01, 0.004};
  const Interval range{0.5, 2.5};
  const DecodedModel model =
      Checked(Written({Wire(Ask(PK_ELLIPSE_create, &form), range.low, range.high)}, "e.model"),
              kTargets[0]);
  const std::vector<int> conics = model.OfType(type::kConicData);
  ASSERT_EQ(conics.size(), 1u);
  const auto onEllipse = [](double t) { return Vec3{10 * std::cos(t), 20 + 4 * std::sin(t), 0}; };
  for (const double share : {0.0, 1.0})
    EXPECT_LE(Distance(model.CurveAt(conics[0], share), onEllipse(range.At(share))), 1e-9);
  for (int i = 1; i < 16; ++i) {
    const Vec3 point = model.CurveAt(conics[0], i / 16.0);
    EXPECT_NEAR(std::hypot(point.x / 10, (point.y - 20) / 4), 1, 1e-12);
    EXPECT_EQ(point.z, 0);
  }
}

TEST_F(V4ExportTest, BoxDecodesToItsCornersAndClosesInEachEncoding) {
  const PK_BODY_t box = Named(Coloured(Block(10), kGreen), "cube");
  Coloured(AskList(PK_BODY_ask_faces, box).front(), kRed);
  const std::vector<Polyline> edges = EdgesOf(box);
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.file);
    const DecodedModel model = Checked(Written({box}, target.file, target.options), target);
    const std::vector<int> solids = model.OfType(type::kSolid);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(model.Name(solids[0]), "CUBE");
    // Only the solid is shown, not the volume beneath it.
    EXPECT_TRUE(model[solids[0]].IsShown());
    EXPECT_FALSE(model[model.OfType(type::kVolume).at(0)].IsShown());
    const std::vector<int> faces = model.FacesOf(solids[0]);
    EXPECT_EQ(faces.size(), 6u);
    ExpectClosed(model, faces, true);
    ExpectAlongEdges(model, faces, edges, kFitted);

    std::set<std::array<long, 3>> corners;
    for (const int boundary : BoundariesOf(model, faces)) {
      const Vec3 end = model.BoundaryAt(boundary, 0);
      corners.insert(
          {std::lround(end.x * 1e4), std::lround(end.y * 1e4), std::lround(end.z * 1e4)});
    }
    std::set<std::array<long, 3>> expected;
    for (const long x : {0L, 100000L})
      for (const long y : {0L, 100000L})
        for (const long z : {0L, 100000L}) expected.insert({x, y, z});
    EXPECT_EQ(corners, expected);

    // Of the faces that the volume lists, at V4's sixteen levels.
    std::map<std::array<int, 3>, int> colours;
    for (const int face : model.FacesOf(model.OfType(type::kVolume).at(0)))
      if (const auto colour = model[face].Colour()) ++colours[model.TableColour(*colour)];
    EXPECT_EQ(colours, (std::map<std::array<int, 3>, int>{{{15, 0, 0}, 1}, {{0, 15, 0}, 5}}));
  }
}

// What is sent, and its bodies in their places.
struct Source {
  std::vector<PK_PART_t> parts;
  std::vector<Placed> bodies;
};

Source Alone(PK_BODY_t body) { return {{body}, {{body}}}; }

// A character that the platform lacks becomes "_", which is reported.
TEST_F(V4ExportTest, NamesKeepWhatTheirPlatformHolds) {
  const struct {
    std::vector<std::string> options;
    const char* file;
    const char* name;
    int exitCode;
  } cases[] = {{{}, "a.model", "BOLT[1] ~A", 0},
               {{"--platform", "mainframe"}, "b.exp", "BOLT_1_ _A", 3}};
  for (const auto& [options, file, name, exitCode] : cases) {
    SCOPED_TRACE(file);
    const test::RunResult result = Export({Named(Block(4), "bolt[1] ~a")}, file, options);
    EXPECT_EQ(result.exitCode, exitCode) << result.err;
    const Bytes bytes = Read(file);
    const DecodedModel model = (std::string_view(file).ends_with(".exp") ? DecodeExportFile(bytes)
                                                                         : DecodeModelFile(bytes))
                                   .models.at(0);
    ASSERT_EQ(model.OfType(type::kSolid).size(), 1u);
    EXPECT_EQ(model.Name(model.OfType(type::kSolid)[0]), name);
    EXPECT_EQ(result.err.find("\"bolt_1_ _a\"") != std::string::npos, exitCode != 0) << result.err;
  }
}

// Options that only an export file takes are refused for a model file, each naming itself alone.
TEST_F(V4ExportTest, AModelFileRefusesWhatOnlyAnExportFileTakes) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--platform", "mainframe"},
        std::vector<std::string>{"--append"}}) {
    SCOPED_TRACE(options[0]);
    const test::RunResult result = Export({Block(4)}, "a.model", options);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(options.back() + " needs an export file"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find(options.size() == 1 ? "mainframe" : "append"), std::string::npos)
        << result.err;
  }
}

// V4 holds 72 characters of a name, so a longer one is cut, which the log remarks on as no loss.
TEST_F(V4ExportTest, LongNamesAreCutAndKeptApart) {
  const std::string head(70, 'n');
  const test::RunResult result =
      Export({Named(Block(4), head + "ut, M6 x 1.0"), Named(Block(2), head + "ut, M6 x 1.5")},
             "long.model");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const DecodedModel model = DecodeModelFile(Read("long.model")).models.at(0);
  std::set<std::string> names;
  for (const int solid : model.OfType(type::kSolid)) names.insert(model.Name(solid));
  const std::string cut = ToUpper(head) + "UT";
  EXPECT_EQ(names, (std::set<std::string>{cut, cut.substr(0, 70) + "_1"}));
}

struct Shape {
  const char* name;
  std::function<Source()> make;
  int solids, skins;
};

class Shapes : public V4ExportTest, public testing::WithParamInterface<Shape> {};

TEST_P(Shapes, BoundariesFollowTheSourceEdgesAndSolidsClose) {
  const Shape& shape = GetParam();
  const Source source = shape.make();
  const test::RunResult result = Export(source.parts, "shape.model");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const DecodedModel model = DecodeModelFile(Read("shape.model")).models.at(0);

  // The source as the exporter sees it: closed faces and edges cut in two, which moves no edge.
  std::vector<Polyline> edges;
  for (const auto& [body, placement] : source.bodies) {
    translation::PrepareBrep(body);
    for (Polyline& edge : EdgesOf(body, placement)) edges.push_back(std::move(edge));
  }

  EXPECT_EQ(model.OfType(type::kSolid).size(), static_cast<std::size_t>(shape.solids));
  EXPECT_EQ(model.OfType(type::kSkin).size(), static_cast<std::size_t>(shape.skins));
  for (const int solid : model.OfType(type::kSolid)) {
    SCOPED_TRACE(model.Name(solid));
    ExpectClosed(model, model.FacesOf(solid), true);
  }
  for (const int skin : model.OfType(type::kSkin)) ExpectClosed(model, model.FacesOf(skin), false);
  ExpectAlongEdges(model, AllFaces(model), edges, kNearEdge);
}

TEST_F(V4ExportTest, ASphereKeepsToItsSurface) {
  constexpr double kRadius = 12;
  ASSERT_EQ(Export({Sphere(kRadius)}, "ball.model").exitCode, 0);
  const DecodedModel model = DecodeModelFile(Read("ball.model")).models.at(0);
  ASSERT_EQ(model.OfType(type::kSolid).size(), 1u);
  for (const int surface : model.OfType(type::kSurface)) {
    const Surface patches = model.SurfaceOf(surface);
    for (double u = 0; u <= patches.countU; u += 0.125)
      for (double v = 0; v <= patches.countV; v += 0.125)
        EXPECT_NEAR(Length(patches.At({u, v})), kRadius, kFitted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    V4ExportTest, Shapes,
    testing::Values(
        Shape{"DrilledBlock",
              [] {
                return Alone(Prism({{{0, 0}}, {{30, 0}}, {{30, 20}}, {{0, 20}}}, 8,
                                   {{{10, 10}, 3}, {{22, 10}, 4}}));
              },
              1, 0},
        Shape{"Sphere", [] { return Alone(Sphere(12)); }, 1, 0},
        Shape{"SplineSheet", [] { return Alone(SplineSheet()); }, 0, 1},
        Shape{"TwoInstances",
              [] {
                const PK_BODY_t block = Block(10);
                const Transform turned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {40, 5, 0}};
                return Source{{Assembly({{block}, {block, turned}})}, {{block}, {block, turned}}};
              },
              2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The source's faces part by 0.3 mm along four edges, which say so: the solid is whole all the
// same.
TEST_F(V4ExportTest, ATolerantEdgeStillJoinsItsFaces) {
  constexpr double kGap = 0.3;
  const PK_BODY_t box = LooseBox(kGap);
  ASSERT_NE(box, PK_ENTITY_null);
  const test::RunResult result = Export({box}, "loose.model");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const DecodedModel model = DecodeModelFile(Read("loose.model")).models.at(0);
  ASSERT_EQ(model.OfType(type::kSolid).size(), 1u);
  // The edge's curve lies between its faces.
  ExpectClosed(model, model.FacesOf(model.OfType(type::kSolid)[0]), true, kGap + kNearEdge);
}

const os::Library& Fennick() {
  static const os::Library library(os::LibraryPath("Fennick", LIBRARY_FOLDER));
  return library;
}

// What the library's title query finds, or its code.
std::variant<int, std::vector<std::string>> TitlesIn(const os::Path& file) {
  char titles[4][WRZ_TITLE_SIZE] = {};
  const int count = QUILMORA_FIND(Fennick(), WRZ_GetModelTitles)(file.c_str(), titles, 4);
  if (count < 0) return count;
  return std::vector<std::string>(titles, titles + std::min(count, 4));
}

TEST_F(V4ExportTest, AnExportFileListsTheTitlesAppendedToIt) {
  ASSERT_EQ(Export({Block(5)}, "deck.exp", {"--title", "first"}).exitCode, 0);
  ASSERT_EQ(Export({Sphere(3)}, "deck.exp", {"--append", "--title", "Second one"}).exitCode, 0);
  // A title that the file holds already is refused, and the file stays as it was.
  const Bytes before = Read("deck.exp");
  const test::RunResult again = Export({Block(2)}, "deck.exp", {"--append", "--title", "FIRST"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_FALSE(again.err.empty());
  EXPECT_EQ(Read("deck.exp"), before);

  const DecodedFile decoded = DecodeExportFile(before);
  EXPECT_EQ(decoded.exportTitle, ".CATIA PROJECT TO PROJECT EXPORTATION REPORT");
  ASSERT_EQ(decoded.models.size(), 2u);
  EXPECT_EQ(decoded.models[0].Title(), "FIRST");
  EXPECT_EQ(decoded.models[1].Title(), "SECOND ONE");
  EXPECT_EQ(decoded.models[1].OfType(type::kSolid).size(), 1u);

  ASSERT_TRUE(Fennick()) << Fennick().GetError();
  using Titles = std::vector<std::string>;
  EXPECT_EQ(TitlesIn(out_ / "deck.exp"),
            (std::variant<int, Titles>(Titles{"FIRST", "SECOND ONE"})));
  ASSERT_EQ(Export({Block(5)}, "single.model").exitCode, 0);
  EXPECT_EQ(TitlesIn(out_ / "single.model"), (std::variant<int, Titles>(Titles{"SINGLE"})));
}

// The library's checks give a code for each way a file can be cut, and never read past its end.
TEST_F(V4ExportTest, CutFilesGiveCodes) {
  ASSERT_TRUE(Fennick()) << Fennick().GetError();
  const auto checkExport = QUILMORA_FIND(Fennick(), V4_CheckExportFile);
  const auto checkModel = QUILMORA_FIND(Fennick(), V4_CheckModelFile);
  ASSERT_EQ(Export({Block(5)}, "deck.exp").exitCode, 0);
  ASSERT_EQ(Export({Block(5)}, "whole.model").exitCode, 0);
  const Bytes deck = Read("deck.exp"), model = Read("whole.model");
  ASSERT_EQ(checkExport((out_ / "deck.exp").c_str()), 0);
  ASSERT_EQ(checkModel((out_ / "whole.model").c_str()), 0);

  EXPECT_EQ(checkExport((out_ / "absent.exp").c_str()), WRZ_NO_SUCH_FILE);
  EXPECT_EQ(checkExport((out_ / "whole.model").c_str()), WRZ_NOT_AN_EXPORT_FILE);
  const os::Path cut = out_ / "cut";
  for (const std::size_t size : {0, 80, 250, 560, 1000, 2000}) {
    SCOPED_TRACE(size);
    ASSERT_LT(size, std::min(deck.size(), model.size()) - 2 * 80);
    test::WriteText(cut, AsText(ByteView(deck).first(size)));
    EXPECT_LT(checkExport(cut.c_str()), 0);
    EXPECT_TRUE(std::holds_alternative<int>(TitlesIn(cut)));
    test::WriteText(cut, AsText(ByteView(model).first(size)));
    EXPECT_LT(checkModel(cut.c_str()), 0);
  }
}

TEST_F(V4ExportTest, AFaceThatCannotBeWrittenIsReported) {
  // Beyond the model's space, which reaches 100 m from the origin.
  const PK_BODY_t far = Moved(Block(10), {.origin = {150000, 0, 0}});
  const test::RunResult result = Export({Assembly({{Block(10)}, {far}})}, "far.model");
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_NE(result.err.find("model's space"), std::string::npos) << result.err;
  const DecodedModel model = DecodeModelFile(Read("far.model")).models.at(0);
  EXPECT_EQ(model.OfType(type::kSolid).size(), 1u);
}

// A spline sheet whose knots one way all lie closer than V4 tells apart has no patch to write;
// the block beside it is written all the same.
TEST_F(V4ExportTest, ASurfaceWithoutASpanIsAFaceNotWritten) {
  double flat[] = {0, 1e-12}, whole[] = {0, 1};
  int multiplicities[] = {2, 2};
  double vertices[] = {0, 0, 0, 0, 0.01, 0, 0.01, 0, 0, 0.01, 0.01, 0};
  const PK_KNOTS_sf_t u{1, 2, 2, flat, multiplicities, false, false},
      v{1, 2, 2, whole, multiplicities, false, false};
  const PK_BSURF_sf_t form{u, v, 3, false, vertices};
  const PK_BODY_t sheet =
      Ask(PK_SURF_make_sheet_body, Ask(PK_BSURF_create, &form), PK_UVBOX_t{{0, 1e-12}, {0, 1}});
  const test::RunResult result = Export({Assembly({{Block(10)}, {sheet}})}, "flat.model");
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_NE(result.err.find("no span"), std::string::npos) << result.err;
  const DecodedModel model = DecodeModelFile(Read("flat.model")).models.at(0);
  EXPECT_EQ(model.OfType(type::kSolid).size(), 1u);
  EXPECT_TRUE(model.OfType(type::kSkin).empty());
}

// Real files: every solid and sheet arrives as one, and every solid closes. Two SOLIDWORKS plates
// whose solids fall apart on export do not yet.
constexpr double kShareArrivingWhole = 60.0 / 62;

TEST_F(V4ExportTest, CorpusBodiesArriveWhole) {
  SKIP_WITHOUT_CORPUS();
  test::ExpectShareToPass(
      test::CorpusCases("transmit"), kShareArrivingWhole, [&](const test::CorpusCase& row) {
        const test::RunResult result =
            test::RunQuilmora({"export", row.path, "-o", out_ / "real.model"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const DecodedModel model = DecodeModelFile(Read("real.model")).models.at(0);
        const std::vector<int> solids = model.OfType(type::kSolid);
        EXPECT_EQ(std::ssize(solids), row.solids.value_or(0));
        EXPECT_EQ(std::ssize(model.OfType(type::kSkin)), row.sheets.value_or(0));
        // A tolerant edge of a real file may part from its faces by more than V4's gap.
        for (const int solid : solids)
          ExpectClosed(model, model.FacesOf(solid), true, std::nullopt);
      });
}

}  // namespace
}  // namespace quilmora::v4test
