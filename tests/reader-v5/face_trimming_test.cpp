// face_trimming_test.cpp: a face's sheet is the same whether its loops were read ahead or not.
#include <sstream>
#include <thread>

#include "../model-v5/records/stream_builder.h"
#include "kernel_fixture.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "reader-v5/geometry/face_tracer.h"
#include "reader-v5/geometry/face_trimming.h"
#include "reader-v5/geometry/surface_exporters.h"
#include "translation/messenger.h"

namespace quilmora::reader {
namespace {

using namespace v5::record_type;

class FaceTrimming : public KernelTest {
 protected:
  v5::fixture::Record& Add(int type, const std::vector<int>& links = {}) {
    return stream_.Add(type, links);
  }
  int AddPlane() { return Add(kPlane).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}); }

  // A disc of radius 2 in two halves, whose edges lie on `curve`, or on their arc in (u, v).
  int AddDisc(int surface, int curve = 0) {
    return Add(kFace, {surface, AddCircle(surface, curve, 2)}).Shorts({1});
  }
  // Its loop, of any radius.
  int AddCircle(int surface, int curve, double radius) {
    const int arc =
        Add(kEdgeArc, {surface}).Doubles({0, 0}).Ints({1, 1}).Doubles({radius, 0, 4 * kPi, 1});
    const int a = Add(kVertex, {arc}), b = Add(kVertex, {arc});
    const auto edge = [&](double from, double to, int start, int end) {
      const int map =
          Add(kReparam, {curve ? curve : arc}).Count(1).Shorts({0}).Doubles({from, to, 0});
      const auto point = [&](double t) {
        return Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
      };
      return Add(kEdge, {map, start, end, point(from), point(to)}).id;
    };
    const int upper = edge(0, 2 * kPi, a, b), lower = edge(2 * kPi, 4 * kPi, b, a);
    return Add(kLoop, {arc, upper, arc, lower, surface})
        .Count(2)
        .Shorts({1, 1, -1, 1, 1, 1, 1, 1, 1});
  }

  v5::CC5Skin& Load(const std::vector<int>& faces) {
    Add(kBody, {Add(kShell, faces).Count(2).Shorts({1, 1, -1, 1})});
    EXPECT_EQ(part_.GetContext().Read(stream_.Build()), v5::GeometryStatus::kOk);
    group_ = part_.GetGroup(0);
    skin_ = group_->GetMember(0);
    return static_cast<v5::CC5Skin&>(*skin_);
  }

  // One group for each list of faces, in order.
  void LoadGroups(const std::vector<std::vector<int>>& groups) {
    for (const std::vector<int>& faces : groups)
      Add(kBody, {Add(kShell, faces).Count(2).Shorts({1, 1, -1, 1})});
    EXPECT_EQ(part_.GetContext().Read(stream_.Build()), v5::GeometryStatus::kOk);
  }

  v5::fixture::StreamBuilder stream_;
  v5::CC5Part part_;
  std::unique_ptr<v5::CC5Group> group_;
  std::unique_ptr<v5::CC5Entity> skin_;
};

// Each edge's curve: its class, its interval and points along it.
std::string Describe(const FaceSheet& made) {
  std::ostringstream out;
  out.precision(17);
  out << static_cast<int>(made.outcome);
  if (!made.sheet) return out.str();
  for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, made.sheet)) {
    const PK_CURVE_t curve = Ask(PK_EDGE_ask_curve, edge);
    const Interval range = FromKernel(Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, curve));
    out << " | " << Ask(PK_ENTITY_ask_class, curve) << " " << range.low << " " << range.high;
    for (const double fraction : {0.0, 0.3, 1.0}) {
      PK_VECTOR_t at{};
      EXPECT_EQ(PK_CURVE_eval(curve, range.At(fraction), &at, nullptr), PK_ERROR_no_errors);
      out << " " << at.x << " " << at.y << " " << at.z;
    }
  }
  return out.str();
}

// Whether two readings of a face agree on all that a sheet takes from them.
void ExpectSame(const FaceTraces& read, const FaceTraces& alone) {
  EXPECT_TRUE(read.box == alone.box);
  ASSERT_EQ(read.edges.size(), alone.edges.size());
  for (std::size_t k = 0; k < read.edges.size(); ++k) {
    EXPECT_TRUE(read.edges[k].range == alone.edges[k].range);
    ASSERT_EQ(read.edges[k].uv.has_value(), alone.edges[k].uv.has_value());
    if (const auto& uv = read.edges[k].uv) {
      const double middle = uv->Domain().Middle();
      EXPECT_EQ(uv->Evaluate(middle), alone.edges[k].uv->Evaluate(middle));
    }
  }
}

TEST_F(FaceTrimming, ReadingAheadMakesTheSameSheets) {
  const int plane = AddPlane();
  const int spaceArc = Add(kArc).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 4 * kPi, 1});
  const struct {
    const char* name;
    int face;
    bool isMade;
  } cases[] = {
      {"edges in (u, v)", AddDisc(plane), true},
      {"edges in space", AddDisc(plane, spaceArc), true},
      {"on a surface resting on another", AddDisc(Add(kFillet, {plane})), true},
      {"an edge of no known kind", AddDisc(plane, Add(299)), false},
      // Only the first loop bounds the face's box, however wide the others are.
      {"a second loop wider than the first",
       Add(kFace, {plane, AddCircle(plane, 0, 2), AddCircle(plane, 0, 3)}).Shorts({1}), false},
  };
  std::vector<int> faces;
  for (const auto& one : cases) faces.push_back(one.face);
  v5::CC5Skin& skin = Load(faces);

  for (int i = 0; i < std::ssize(faces); ++i) {
    SCOPED_TRACE(cases[i].name);
    EdgeCurveMap curves;
    const std::unique_ptr<v5::CC5Face> alone = skin.GetFace(i);
    const std::string wanted = Describe(MakeSheet(*alone, {.check = true, .repair = true}, curves));
    EXPECT_EQ(wanted.starts_with("0 "), cases[i].isMade) << wanted;

    // As a skin does it: read on one entity of the face, made on another.
    const FaceTraces traces = TraceFace(*skin.GetFace(i));
    EXPECT_EQ(traces.edges.size(), 2 * alone->GetLoopCount());
    const std::unique_ptr<v5::CC5Face> face = skin.GetFace(i);
    ASSERT_TRUE(traces.isBoxKnown);
    EXPECT_TRUE(traces.box == face->GetParameterBox());
    face->SetParameterBox(traces.box);
    EXPECT_EQ(Describe(MakeSheet(*face, {.check = true, .repair = true}, curves, &traces)), wanted);
  }
}

// The last surface a face is trimmed on is its own block, in the face's parameters; the host hears
// an empty status as the block is converted.
TEST_F(FaceTrimming, AFacesBlockStandsForItsSurface) {
  static std::vector<std::tuple<std::string, int, int>> said;
  said.clear();
  translation::Messenger messenger;
  messenger.callbacks.status = [](const char* text, int done, int total) {
    said.emplace_back(text, done, total);
  };
  const int plane = AddPlane();
  v5::CC5Skin& skin = Load({AddDisc(plane), AddDisc(Add(kFillet, {plane}))});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::unique_ptr<v5::CC5Face> face = skin.GetFace(i);
    const std::optional<KernelSurface> made = MakeMergedBlockSurface(*face, &messenger);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isFitted);
    EXPECT_TRUE(Matches(*made, *face->GetSurface(), *face->GetParameterBox()));
    EXPECT_EQ(said, (std::vector<std::tuple<std::string, int, int>>(i + 1, {"", -1, -1})));
  }
  // Without a messenger nothing is said.
  ASSERT_TRUE(MakeMergedBlockSurface(*skin.GetFace(0), nullptr));
  EXPECT_EQ(said.size(), 2u);
}

TEST_F(FaceTrimming, APartsSkinsReadAheadMatchEachFaceReadAlone) {
  const int plane = AddPlane();
  const std::vector<int> faces{
      AddDisc(plane), AddDisc(plane, Add(299)),
      Add(kFace, {plane, AddCircle(plane, 0, 2), AddCircle(plane, 0, 3)}).Shorts({1})};
  v5::CC5Skin& skin = Load(faces);
  // Read on this thread alone, and on all threads from the first face.
  for (const bool isAwaited : {false, true}) {
    SCOPED_TRACE(isAwaited);
    PartTraces traced =
        TracePartSkins(part_, v5::VisibilityFilter::kAll, [&] { return isAwaited; });
    ASSERT_EQ(traced.size(), 1u);
    const SkinTraces& ahead = traced.at(skin.GetRecord());
    ASSERT_EQ(ahead.traces.size(), faces.size());
    for (int i = 0; i < std::ssize(faces); ++i) {
      const FaceTraces alone = TraceFace(*skin.GetFace(i));
      ASSERT_TRUE(ahead.traces[i]);
      EXPECT_EQ(ahead.faces[i], skin.GetFace(i)->GetRecord());
      ExpectSame(*ahead.traces[i], alone);
    }
  }
}

TEST_F(FaceTrimming, FacesReadAlongsideTheWalkAreTheirOwn) {
  const int plane = AddPlane();
  // Each disc of its own radius, so that a trace handed to the wrong face shows.
  const auto discs = [&](int count, double first) {
    std::vector<int> faces;
    for (int i = 0; i < count; ++i)
      faces.push_back(Add(kFace, {plane, AddCircle(plane, 0, first + 0.1 * i)}).Shorts({1}));
    return faces;
  };
  // Enough faces in all for the thread to start.
  constexpr int kFaces = 96;
  LoadGroups({discs(kFaces, 1), discs(kFaces, 11), discs(kFaces, 21)});
  std::vector<std::unique_ptr<v5::CC5Group>> groups;
  std::vector<std::unique_ptr<v5::CC5Entity>> skins;
  for (int g = 0; g < 3; ++g) {
    groups.push_back(part_.GetGroup(g));
    skins.push_back(groups.back()->GetMember(0));
  }
  const auto skinOf = [&](int g) -> v5::CC5Skin& { return static_cast<v5::CC5Skin&>(*skins[g]); };

  FaceTracer tracer(part_, v5::VisibilityFilter::kAll);
  const std::vector<int>* faces = tracer.FindSkin(skinOf(1).GetRecord());
  ASSERT_NE(faces, nullptr);
  ASSERT_EQ(faces->size(), std::size_t{kFaces});
  EXPECT_EQ(faces->front(), skinOf(1).GetFace(0)->GetRecord());
  // The first group is passed untaken: its faces are left to the walk.
  tracer.PassGroup(0);
  EXPECT_FALSE(tracer.Take(skinOf(0).GetRecord(), 3));
  // Time enough for the thread, which takes some microseconds a face.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int taken = 0;
  for (const int g : {2, 1})
    for (int i = kFaces - 1; i >= 0; --i) {
      SCOPED_TRACE(testing::Message() << "group " << g << ", face " << i);
      const std::optional<FaceTraces> read = tracer.Take(skinOf(g).GetRecord(), i);
      if (!read) continue;
      ++taken;
      ExpectSame(*read, TraceFace(*skinOf(g).GetFace(i)));
      // Each once.
      EXPECT_FALSE(tracer.Take(skinOf(g).GetRecord(), i));
    }
  EXPECT_GT(taken, 0);
  EXPECT_FALSE(tracer.Take(skinOf(1).GetRecord(), kFaces));
  EXPECT_EQ(tracer.FindSkin(plane), nullptr);
}

TEST_F(FaceTrimming, APartOfFewFacesIsNotReadAlongside) {
  const int plane = AddPlane();
  LoadGroups({{AddDisc(plane), AddDisc(plane)}});
  const FaceTracer tracer(part_, v5::VisibilityFilter::kAll);
  EXPECT_EQ(tracer.FindSkin(part_.GetGroup(0)->GetMember(0)->GetRecord()), nullptr);
}

// A refused sheet's first fault names the repair that its face tries next.
TEST_F(FaceTrimming, ARefusedSheetIsSortedByItsFirstFault) {
  using Fault = FaceSheet::Fault;
  const PK_PLANE_sf_t form{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
  const PK_SURF_t plane = Ask(PK_PLANE_create, &form);
  const PK_VECTOR_t ends[]{{0, 0, 0}, {0.5, 0.5, 0}};
  const PK_CURVE_t spcurve =
      Ask(PK_CURVE_embed_in_surf_2, Ask(PK_BCURVE_create_spline, 2, ends), plane);
  const PK_check_fault_t degenerate{PK_check_state_degenerate, plane};
  const PK_check_fault_t curveFolds{PK_check_state_self_int, spcurve};
  const PK_check_fault_t surfaceFolds{PK_check_state_self_int, plane};
  const PK_check_fault_t apart{PK_check_state_apart, plane};
  struct Case {
    const char* name;
    std::vector<PK_check_fault_t> faults;
    Fault fault;
  };
  const Case cases[] = {
      {"none", {}, Fault::kNone},
      {"a degeneracy after a fold", {curveFolds, degenerate}, Fault::kDegenerate},
      {"an SP-curve that folds", {apart, curveFolds}, Fault::kCurveFolds},
      {"a surface that folds", {surfaceFolds, curveFolds}, Fault::kSurfaceFolds},
      {"nothing a repair names", {apart}, Fault::kOther},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(FaultOf(test.faults), test.fault);
  }
}

// A sheet of a plane over `width` by `height`, cut in two faces across its middle.
PK_BODY_t TwoFaceSheet(double width, double height) {
  const PK_PLANE_sf_t form{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
  const PK_BODY_t sheet = Ask(PK_SURF_make_sheet_body, Ask(PK_PLANE_create, &form),
                              PK_UVBOX_t{{0, width}, {0, height}});
  const PK_LINE_sf_t across{{{width / 2, -height, 0}, {0, 1, 0}}};
  const PK_CURVE_t line = Ask(PK_LINE_create, &across);
  const PK_INTERVAL_t span{0, 3 * height};
  int count = 0;
  PK_EDGE_t* edges = nullptr;
  EXPECT_EQ(PK_BODY_imprint_curves_normal(sheet, 1, &line, &span, height / 100, &count, &edges),
            PK_ERROR_no_errors);
  PK_MEMORY_free(edges);
  EXPECT_EQ(AskList(PK_BODY_ask_faces, sheet).size(), 2u);
  return sheet;
}

TEST_F(FaceTrimming, ARepairedSheetOfNothingButTinyFacesIsRefused) {
  using Fault = FaceSheet::Fault;
  const struct {
    const char* name;
    double width, height;
    SheetChecks checks;
    Fault fault;
  } cases[] = {
      {"tiny, repaired", 2e-5, 2e-6, {.check = true, .repair = true}, Fault::kAllTooSmall},
      {"tiny, checked alone", 2e-5, 2e-6, {.check = true}, Fault::kNone},
      {"of a usual size, repaired", 0.02, 0.01, {.check = true, .repair = true}, Fault::kNone},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t sheet = TwoFaceSheet(row.width, row.height);
    EXPECT_EQ(RepairAndCheckSheet(sheet, row.checks), row.fault);
  }
}

}  // namespace
}  // namespace quilmora::reader
