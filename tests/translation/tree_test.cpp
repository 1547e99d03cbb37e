// tree_test.cpp: how parts are sorted into the tree, and what their attributes say.
#include "translation/tree/tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "shapes.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"
#include "translation/tree/fin_pcurves.h"
#include "translation/tree/prepare.h"
#include "translation/tree/scan.h"

namespace quilmora::translation {
namespace {

using namespace examples;

// Builds small solids and assemblies in a running kernel, scans them and compares the result with
// what the kernel itself evaluates: points, boxes and face counts. The session is started before a
// test makes its first body, and it is declared before the tree so that the tree is destroyed
// first. Scan returns a reference into the tree, which is good until the tree is replaced. Some
// tests skip the tree and call the steps below it directly, such as preparing a body, scanning its
// surfaces or making a pcurve.
class TreeTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also keeps the test body from running, so no test asks the kernel for a
    // body without a session.
    ASSERT_TRUE(session_.StartKernelSession());
    tree_.emplace(TreeOptions{.keepAssemblies = true});
  }

  const CPsPart& Scan(PK_PART_t part) {
    tree_->ScanParts({&part, 1});
    return tree_->Root();
  }

  // The definition allows bodies and assemblies as owners, and the attribute starts empty: the
  // caller fills its fields by their index in `fields`.
  static PK_ATTRIB_t NewAttribute(PK_ENTITY_t owner, const char* name,
                                  const std::vector<PK_ATTRIB_field_t>& fields) {
    const PK_CLASS_t owners[] = {PK_CLASS_body, PK_CLASS_assembly};
    const PK_ATTDEF_sf_t form{name,   PK_ATTRIB_class_single, 2,
                              owners, CountOf(fields),        fields.data()};
    return Ask(PK_ATTRIB_create_empty, owner, Ask(PK_ATTDEF_create, &form));
  }

  KernelSession session_;
  std::optional<EntityTree> tree_;
};

TEST_F(TreeTest, BothSidesOfEveryEdgeRunTogetherBetweenDifferentFaces) {
  const CPsPart& root =
      Scan(Assembly({{Cone(3, 4)}, {Sphere(2)}, {Torus(5, 1)}, {Cylinder(1, 2)}}));
  ASSERT_EQ(root.instances.size(), 4u);
  for (const CPsInstance& instance : root.instances) {
    const CPsBrep& body = instance.part->solids.at(0);
    EXPECT_TRUE(body.problemFaces.empty());
    // Takes a fraction of a fin's pcurve to a point in space by way of the fin's own surface. Two
    // fins of one edge have unrelated uv values, so only these points can be compared.
    const auto pointOn = [&](FinPlace place, double fraction) {
      const nurbs::Curve& pcurve = body.Fin(place).pcurve;
      const Vec3 uv = pcurve.Evaluate(pcurve.Domain().At(fraction));
      return FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, body.surfaces[place.surface].surface,
                                         PK_UV_t{uv.x, uv.y}));
    };
    for (const auto& [tag, fins] : body.edges) {
      ASSERT_EQ(fins.size(), 2u);
      EXPECT_NE(fins[0].surface, fins[1].surface);
      // The order of the two fins is part of the result: the positive one comes first.
      EXPECT_TRUE(body.Fin(fins[0]).positive && !body.Fin(fins[1]).positive);
      // An edge whose ends are less than 0.1 mm apart would still be closed, and so not split.
      EXPECT_GT(Distance(pointOn(fins[0], 0), pointOn(fins[0], 1)), 1e-4);
      // The same fraction is used on both fins, so the pcurve of the negative fin must run the
      // same way as that of the positive one and not against it.
      for (const double end : {0.0, 1.0})
        EXPECT_LT(Distance(pointOn(fins[0], end), pointOn(fins[1], end)), 1e-7);
    }
  }
}

// The scan splits faces at seams and closed edges in two, but a loss names each piece as the
// file numbers the face or edge that it is part of, and an edge that a split made by its face.
TEST_F(TreeTest, NamesThePiecesOfSplitFacesAndEdgesAsTheFileNumbersThem) {
  // Called twice for two equal sets of bodies: the scan changes the set that is placed, and the
  // other keeps the numbering that the names refer to.
  const auto shapes = [] {
    return std::vector<PK_BODY_t>{Cone(3, 4), Sphere(2), Torus(5, 1), Cylinder(1, 2)};
  };
  const std::vector<PK_BODY_t> files = shapes();  // As they were received, never split.
  std::vector<Placed> placed;
  for (const PK_BODY_t body : shapes()) placed.push_back({body});
  const CPsPart& root = Scan(Assembly(placed));
  ASSERT_EQ(root.instances.size(), files.size());
  // Looked up by tag, because the instances need not stand in the order in which the bodies were
  // placed.
  const auto scanned = [&](std::size_t i) -> const CPsBrep& {
    const auto of = [&](const CPsInstance& instance) {
      return instance.part->tag == placed[i].part;
    };
    return std::ranges::find_if(root.instances, of)->part->solids.at(0);
  };

  // Compares boxes, not shapes: a piece may not stick out of the box of its whole by more than the
  // slack, which takes up rounding.
  const auto within = [](PK_TOPOL_t piece, PK_TOPOL_t whole) {
    const auto inner = Ask<PK_BOX_t>(PK_TOPOL_find_box, piece);
    const auto outer = Ask<PK_BOX_t>(PK_TOPOL_find_box, whole);
    constexpr double kSlack = 1e-9;
    return inner.low.x > outer.low.x - kSlack && inner.low.y > outer.low.y - kSlack &&
           inner.low.z > outer.low.z - kSlack && inner.high.x < outer.high.x + kSlack &&
           inner.high.y < outer.high.y + kSlack && inner.high.z < outer.high.z + kSlack;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    const CPsBrep& body = scanned(i);
    const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, files[i]);
    const std::vector<PK_EDGE_t> edges = AskList(PK_BODY_ask_edges, files[i]);
    std::vector<PK_TOPOL_t> pieces;
    for (const CPsSurface& face : body.surfaces) pieces.push_back(face.tag);
    for (const CPsEdge& edge : body.edges) pieces.push_back(edge.tag);
    ASSERT_GT(pieces.size(), faces.size() + edges.size());  // The scan did split them.
    std::set<std::string> named;
    for (const PK_TOPOL_t piece : pieces) {
      const std::string text = tree_->DescribeEntity(piece);
      char kind[8] = {};
      int number = 0, count = 0;
      // An edge that a split made reads like "an edge across face 2 of 3"; skipping the 15
      // characters of that opening leaves "face 2 of 3", the same form as the other names.
      const bool isAcross = text.starts_with("an edge across ");
      ASSERT_EQ(
          std::sscanf(text.c_str() + (isAcross ? 15 : 0), "%7s %d of %d", kind, &number, &count), 3)
          << text;
      // For an edge made by a split the kind read is "face", so its number is looked up among the
      // faces although the piece is an edge.
      const std::vector<PK_TOPOL_t>& whole = std::string(kind) == "face" ? faces : edges;
      ASSERT_EQ(count, CountOf(whole)) << text;
      ASSERT_TRUE(number >= 1 && number <= count) << text;
      // The numbers in the text count from 1, the list from 0.
      EXPECT_TRUE(within(piece, whole[number - 1])) << text;
      // Names of edges made by a split stay out: they would be further strings in the set and
      // spoil the count below.
      if (!isAcross) named.insert(text);
    }
    // Each face and edge of the file is some piece's.
    EXPECT_EQ(named.size(), faces.size() + edges.size());
  }
}

// The third placement both mirrors and doubles the pin, which an instance does not carry: the
// change goes into a copy of the body instead, and that instance is left with the identity.
TEST_F(TreeTest, InstancesShareAPartUnlessTheyMirrorOrScaleIt) {
  const PK_BODY_t pin = Cylinder(1, 2);
  const CPsPart& root = Scan(Assembly(
      {{pin}, {pin, {.origin = {5, 0, 0}}}, {pin, {{-2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {}}}}));
  ASSERT_EQ(root.instances.size(), 3u);
  // The instances come in the reverse order of the placements, so the mirrored copy is at 0 and
  // the two that share the pin are at 1 and 2.
  EXPECT_EQ(root.instances[1].part, root.instances[2].part);
  EXPECT_EQ(root.instances[1].transform.origin, (Vec3{5, 0, 0}));
  EXPECT_EQ(root.instances[0].transform, Transform{});
  const auto box = Ask<PK_BOX_t>(PK_TOPOL_find_box, root.instances[0].part->solids.at(0).tag);
  // The pin is 2 mm high and doubled, which is 0.004 in the kernel's metres.
  EXPECT_NEAR(box.high.z, 0.004, 1e-9);
  // Three instances, but two solids: the shared pin and the changed copy.
  EXPECT_EQ(tree_->GetStatistics()[TypeCode::kSolid].count, 2);
}

// Bodies that place one body rigidly, turned or mirrored, are told of it and of how many they are,
// so that one mesh of it shows them all; a scaled copy is a body of its own.
TEST_F(TreeTest, RigidCopiesKnowTheirOriginal) {
  // This tree replaces the one from SetUp and does not keep assemblies, so the placed bodies
  // arrive as solids of the root and not as instances.
  tree_.emplace(TreeOptions{.meshes = true});
  const PK_BODY_t pin = Cylinder(1, 2), ball = Sphere(1);
  const Transform turned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 0, 0}};
  const Transform mirrored{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 5, 0}};
  const Transform scaled{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {}};
  const CPsPart& root =
      Scan(Assembly({{pin}, {pin, turned}, {ball}, {pin, mirrored}, {pin, scaled}}));
  ASSERT_EQ(root.solids.size(), 5u);
  std::vector<Transform> pins;
  for (const CPsBrep& solid : root.solids) {
    // Only the doubled pin has no original here, which its height of 4 mm confirms.
    if (!solid.original) {
      EXPECT_NEAR(Ask<PK_BOX_t>(PK_TOPOL_find_box, solid.tag).high.z, 0.004, 1e-9);
      continue;
    }
    const bool isBall = solid.original->tag == ball;
    // The plain pin counts among its own placements, so the three are plain, turned and mirrored;
    // the ball, placed once, has 1.
    EXPECT_EQ(solid.original->placements, isBall ? 1 : 3);
    if (isBall) continue;
    EXPECT_EQ(solid.original->tag, pin);
    EXPECT_EQ(AskList(PK_BODY_ask_faces, solid.tag).size(), AskList(PK_BODY_ask_faces, pin).size());
    pins.push_back(solid.placement);
  }
  EXPECT_EQ(pins.size(), 3u);
  // The order of the solids is left open, so each placement is looked for and must be found
  // exactly once. The origins found are in metres and those placed in millimetres: 0.005 * 1000 =
  // 5. The x axis is enough to tell the three apart.
  for (const Transform& placement : {Transform{}, turned, mirrored})
    EXPECT_EQ(std::ranges::count_if(pins,
                                    [&](const Transform& found) {
                                      return Distance(found.origin * 1000, placement.origin) <
                                                 1e-9 &&
                                             found.x == placement.x;
                                    }),
              1);
}

// A turned copy is scanned from its original's scan as it would be scanned alone: the same faces,
// surfaces and pcurves, with the copy's own tags.
TEST_F(TreeTest, ATurnedCopyIsScannedFromItsOriginal) {
  for (const PK_BODY_t body :
       {Torus(5, 1), Cone(3, 4), Prism({{{0, 0}}, {{8, 0}, 2}, {{8, 6}}}, 3, {{{3, 2}, 1}})}) {
    // The body is prepared before it is copied, so the copy starts with the same split faces and
    // edges, and the two scans can be compared piece by piece.
    PrepareBrep(body);
    const CPsBrep original = ScanSurfaces(body, TypeCode::kSolid);
    // A rigid turn: the axes are unit vectors, as 0.6 * 0.6 + 0.8 * 0.8 = 1, and x cross y gives
    // z, so nothing is scaled or mirrored.
    const Transform turned{{0, 0.6, 0.8}, {0, -0.8, 0.6}, {1, 0, 0}, {0.01, 0.02, 0}};
    const PK_TRANSF_sf_t form = ToKernel(turned);
    const PK_TRANSF_t move = Ask(PK_TRANSF_create, &form);
    const PK_BODY_t copy = Ask(PK_ENTITY_copy, body);
    ASSERT_EQ(PK_BODY_transform(copy, move), PK_ERROR_no_errors);
    const std::optional<CPsBrep> moved = ScanMovedCopy(original, copy, move);
    ASSERT_TRUE(moved);
    // The yardstick: the same copy scanned from scratch, without its original.
    const CPsBrep alone = ScanSurfaces(copy, TypeCode::kSolid);
    ASSERT_EQ(moved->surfaces.size(), alone.surfaces.size());
    EXPECT_EQ(moved->edges.size(), alone.edges.size());
    EXPECT_EQ(moved->lumps, alone.lumps);
    for (std::size_t s = 0; s < alone.surfaces.size(); ++s) {
      const CPsSurface &a = moved->surfaces[s], &b = alone.surfaces[s];
      EXPECT_EQ(a.tag, b.tag);
      EXPECT_EQ(a.type, b.type);
      EXPECT_EQ(a.sense, b.sense);
      ASSERT_EQ(a.contours.size(), b.contours.size());
      for (std::size_t c = 0; c < a.contours.size(); ++c) {
        ASSERT_EQ(a.contours[c].edges.size(), b.contours[c].edges.size());
        for (std::size_t e = 0; e < a.contours[c].edges.size(); ++e) {
          const CPsEdgeBrep &x = a.contours[c].edges[e], &y = b.contours[c].edges[e];
          EXPECT_EQ(x.tag, y.tag);
          // `edge` is an index into the body's own edge list, so the edges are compared by the
          // tags found there and not by the index.
          EXPECT_EQ(moved->edges[x.edge].tag, alone.edges[y.edge].tag);
          // 0.3 lies off the middle, so a pcurve that ran backwards would not match there.
          for (const double t : {0.0, 0.3, 1.0}) {
            const Vec3 uv = x.pcurve.Evaluate(x.pcurve.Domain().At(t));
            const auto on = [&](PK_SURF_t surface) {
              return FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, surface, PK_UV_t{uv.x, uv.y}));
            };
            // The same uv is tried on both surfaces first, because equal parameters on two
            // differently placed surfaces would be different points.
            EXPECT_LT(Distance(on(a.surface), on(b.surface)), 1e-9);
            EXPECT_LT(Distance(uv, y.pcurve.Evaluate(y.pcurve.Domain().At(t))), 1e-9);
          }
        }
      }
    }
  }
}

TEST_F(TreeTest, ASubAssemblyCanAskToBeOnePart) {
  const PK_BODY_t pin = Cylinder(1, 2);
  const PK_ASSEMBLY_t merged = Assembly({{pin}, {pin, {.origin = {5, 0, 0}}}});
  const int yes = 1;
  // Field 0 set to 1 is the request to be one part; the second sub-assembly has no such attribute
  // and stays an assembly.
  PK_ATTRIB_set_ints(NewAttribute(merged, "OSTRELLO_PRODUCT_AS_PART", {PK_ATTRIB_field_integer}), 0,
                     1, &yes);
  const CPsPart& root = Scan(Assembly({{merged}, {Assembly({{pin}})}}));
  ASSERT_EQ(root.instances.size(), 2u);
  // The instances come in reverse again: the unmarked assembly is at 0, and the merged one at 1
  // holds both pins as its solids.
  EXPECT_TRUE(root.instances[0].part->IsAssembly());
  EXPECT_EQ(root.instances[1].part->solids.size(), 2u);
}

TEST_F(TreeTest, TheStandardColourOutranksTheBodysLooks) {
  const PK_BODY_t body = Sphere(1);
  const PK_ATTRIB_t looks =
      NewAttribute(body, "OSTRELLO_BDYCOL_LAYNUM_SHOW",
                   {PK_ATTRIB_field_integer, PK_ATTRIB_field_integer, PK_ATTRIB_field_real});
  const int layer = 7, shown = 0;
  // 0.5 * 255 = 127.5 becomes 127, but 0.792156 * 255 = 201.99978 becomes 202, so the conversion
  // neither rounds halves up nor simply cuts off.
  const double colour[] = {0.5, 1, 0.792156};
  PK_ATTRIB_set_ints(looks, 0, 1, &layer);
  PK_ATTRIB_set_ints(looks, 1, 1, &shown);
  PK_ATTRIB_set_doubles(looks, 2, 3, colour);
  VisualAttributes found = GetVisualAttributes(body);
  EXPECT_EQ(std::tuple(found.colour, found.layer, found.shown),
            std::tuple(Rgb{127, 255, 202}, 7, false));

  // The body still has its own looks, yet layer and visibility are back at their defaults: the
  // standard colour replaces those looks whole and is not mixed with them.
  found = GetVisualAttributes(Coloured(body, {1, 2, 3}));
  EXPECT_EQ(std::tuple(found.colour, found.layer, found.shown),
            std::tuple(Rgb{1, 2, 3}, std::nullopt, true));
}

// The tag starts at "JDL:" and what stands before it is the name; without that mark the text is
// left as a name. Of repeated items the last usable one counts, so V0|V1 is shown. T300 leaves the
// transparency at 0, and items that are empty, unknown or without a number are passed over.
TEST(JdlTag, GivesVisibilityAndTransparency) {
  const struct {
    const char *text, *name;
    bool shown;
    int transparency;
  } cases[] = {
      {"TopJDL:V0|T128", "Top", false, 128},
      {"JDL:V0|V1|T0|T300", "", true, 0},
      {"JDL:V|T|X1||T7", "", true, 7},
      {"V0|T9", "V0|T9", true, 0},
  };
  for (const auto& row : cases) {
    VisualAttributes attributes{row.text};
    ParseJdlTag(attributes);
    EXPECT_EQ(std::tuple(attributes.name, attributes.shown, attributes.transparency),
              std::tuple(row.name, row.shown, row.transparency));
  }
}

}  // namespace
}  // namespace quilmora::translation

namespace quilmora::translation {
namespace {

TEST(PeriodShift, MovesParametersByWholePeriodsIntoTheBox) {
  struct Case {
    double x, low, high, period, expected;
  };
  const Case cases[] = {
      {-0.1, 0, kTwoPi, kTwoPi, kTwoPi - 0.1},      // Just before the seam.
      {kTwoPi + 0.1, 0, kTwoPi, kTwoPi, 0.1},       // Just past it.
      {3 * kTwoPi + 1, 0, kTwoPi, kTwoPi, 1},       // Turns away.
      {kTwoPi - 1e-12, 0, kTwoPi, kTwoPi, kTwoPi},  // Snapped, then inside.
      {0.5, -1, 1, kTwoPi, 0.5},                    // Inside stays.
      {kTwoPi - 0.5, -1, 1, kTwoPi, -0.5},          // Into a box that starts below zero.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // For example 3 * kTwoPi + 1 loses three periods and gives 1, and kTwoPi - 0.5 loses one to
    // reach -0.5 in the box from -1 to 1.
    EXPECT_NEAR(ShiftIntoPeriod(c.x, c.low, c.high, c.period), c.expected, 1e-12);
  }
  // A value within 5e-12 of a whole number of periods becomes exactly that number; one 5e-10 away
  // is left as it is, to the last bit.
  EXPECT_EQ(SnapToPeriod(2 * kTwoPi + 5e-12, kTwoPi), 2 * kTwoPi);
  EXPECT_EQ(SnapToPeriod(2 * kTwoPi + 5e-10, kTwoPi), 2 * kTwoPi + 5e-10);
}

// A face whose trimmed output fails keeps its place in its body: its fins' edges are projected
// onto its surface, ending where the trimmed output's do, and on the face's side of the seam.
TEST_F(TreeTest, AFaceWhoseTrimmedOutputFailsIsMadeFromItsEdges) {
  const CPsPart& root =
      Scan(Assembly({{Cone(3, 4)}, {Sphere(2)}, {Torus(5, 1)}, {Cylinder(1, 2)}}));
  for (const CPsInstance& instance : root.instances) {
    const CPsBrep& body = instance.part->solids.at(0);
    for (const CPsSurface& trimmed : body.surfaces) {
      SCOPED_TRACE(trimmed.tag);
      // These faces do have trimmed output, so the face made from its edges can be held against it
      // fin by fin.
      const std::optional<CPsSurface> face = ScanUntrimmedFace(trimmed.tag);
      ASSERT_TRUE(face.has_value());
      EXPECT_FALSE(face->isCoarse);
      EXPECT_EQ(face->sense, trimmed.sense);
      ASSERT_EQ(face->contours.size(), trimmed.contours.size());
      // A pcurve has meaning only on the surface of its own face, so each is evaluated there and
      // the points are compared.
      const auto pointOn = [](const CPsSurface& on, const nurbs::Curve& pcurve, double fraction) {
        const Vec3 uv = pcurve.Evaluate(pcurve.Domain().At(fraction));
        return FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, on.surface, PK_UV_t{uv.x, uv.y}));
      };
      for (std::size_t c = 0; c < face->contours.size(); ++c) {
        const std::vector<CPsEdgeBrep>& fins = face->contours[c].edges;
        ASSERT_EQ(fins.size(), trimmed.contours[c].edges.size());
        for (std::size_t e = 0; e < fins.size(); ++e) {
          const CPsEdgeBrep& was = trimmed.contours[c].edges[e];
          EXPECT_EQ(fins[e].tag, was.tag);
          EXPECT_EQ(fins[e].positive, was.positive);
          for (const double end : {0.0, 1.0})
            EXPECT_LT(
                Distance(pointOn(*face, fins[e].pcurve, end), pointOn(trimmed, was.pcurve, end)),
                1e-6);
          // On a periodic surface u and u + kTwoPi are the same point in space, so the comparison
          // of ends cannot see a pcurve that lies a whole turn away. Its middle must therefore
          // fall in the face's uv box.
          const Vec3 middle = fins[e].pcurve.Evaluate(fins[e].pcurve.Domain().Middle());
          EXPECT_TRUE(face->box.u.Contains(middle.x, 1e-9)) << middle.x;
          EXPECT_TRUE(face->box.v.Contains(middle.y, 1e-9)) << middle.y;
        }
      }
    }
  }
}

// A fin whose edge lies nowhere near the surface has no p-curve there, projected or fitted, and
// its face none.
TEST_F(TreeTest, AFinFarFromASurfaceHasNoPCurveOnIt) {
  const PK_BODY_t cylinder = Cylinder(1, 2);
  // The plane lies at 5 metres, while the cylinder is a few millimetres in size.
  const PK_PLANE_sf_t plane{{{0, 0, 5}, {0, 0, 1}, {1, 0, 0}}};
  const PK_SURF_t far = Ask(PK_PLANE_create, &plane);
  ASSERT_NE(far, PK_ENTITY_null);
  const PK_FIN_t fin = AskList(PK_EDGE_ask_fins, AskList(PK_BODY_ask_edges, cylinder).front())[0];
  const UvBox box{{-1, 1}, {-1, 1}};
  // Both ways must refuse: one gives no value, the other the null entity.
  EXPECT_FALSE(MakeFinPCurve(fin, far, box).has_value());
  const auto use = Ask<PK_CURVE_use_t>(PK_FIN_ask_geometry, fin);
  EXPECT_EQ(FitPCurveFromSamples(far, use.curve, FromKernel(use.interval), 1e-6), PK_ENTITY_null);
}

// Where an edge cannot be projected, a spline through points of it stands in.
TEST_F(TreeTest, APCurveFittedThroughPointsOfAnEdgeFollowsIt) {
  const PK_BODY_t cylinder = Cylinder(1, 2);
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, cylinder)) {
    PK_SURF_t surface = PK_ENTITY_null;
    PK_FACE_ask_oriented_surf(face, &surface, nullptr);
    for (const PK_EDGE_t edge : AskList(PK_FACE_ask_edges, face)) {
      const auto use = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge);
      const Interval range = FromKernel(use.interval);
      const PK_CURVE_t fitted = FitPCurveFromSamples(surface, use.curve, range, 1e-6);
      ASSERT_NE(fitted, PK_ENTITY_null);
      const std::optional<nurbs::Curve> uv = GetBCurve(fitted, 1);
      ASSERT_TRUE(uv.has_value());
      // The two ends and one point between them, off the middle.
      for (const double fraction : {0.0, 0.35, 1.0}) {
        const Vec3 at = uv->Evaluate(uv->Domain().At(fraction));
        const Vec3 point = FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, surface, PK_UV_t{at.x, at.y}));
        PK_VECTOR_t nearest{};
        // The fitted curve need not run at the pace of the edge, so the point is not compared with
        // the edge at the same fraction. It is dropped onto the edge first, and the distance to
        // that nearest point is measured.
        PK_CURVE_eval(use.curve,
                      Ask<double>(PK_CURVE_parameterise_vector, use.curve, ToKernel(point)),
                      &nearest, nullptr);
        EXPECT_LT(Distance(point, FromKernel(nearest)), 1e-4);
      }
      // Nearness alone would also pass a curve that runs backwards; its start must lie at the
      // start of the edge.
      EXPECT_LT(
          Distance(FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, surface,
                                               PK_UV_t{uv->StartPoint().x, uv->StartPoint().y})),
                   FromKernel(use.ends[0])),
          1e-6);
    }
  }
}

// A loop of one closed edge too short to split cannot be written: where the face that it bounds
// lies on its neighbour's surface, the face goes and the neighbour grows over it. Longer ones are
// split as usual.
TEST_F(TreeTest, AFaceLoopedByAnEdgeTooShortToSplitIsHealedAway) {
  struct Case {
    double radius;  // Metres.
    std::size_t deleted;
  };
  // The circles are about 0.63 mm and 0.0019 mm long. The first stays; with the second, two faces
  // go.
  for (const Case& c : {Case{1e-4, 0}, Case{3e-7, 2}}) {
    SCOPED_TRACE(c.radius);
    const PK_BODY_t block = Prism({{{0, 0}}, {{8, 0}}, {{8, 6}}, {{0, 6}}}, 3);
    // The centre is at 3 mm and 2 mm, inside the outline of 8 by 6, so neither circle touches an
    // edge of the block.
    const PK_CIRCLE_sf_t form{{{0.003, 0.002, 0.004}, {0, 0, 1}, {1, 0, 0}}, c.radius};
    const PK_CURVE_t circle = Ask(PK_CIRCLE_create, &form);
    const PK_INTERVAL_t turn{0, kTwoPi};
    int count = 0;
    PK_EDGE_t* edges = nullptr;
    ASSERT_EQ(PK_BODY_imprint_curves_normal(block, 1, &circle, &turn, 1e-8, &count, &edges),
              PK_ERROR_no_errors);
    // Named, the circle is no redundant edge between two faces of one plane.
    for (const PK_EDGE_t edge : TakeArray(count, edges)) Named(edge, "mark");
    const std::size_t imprinted = AskList(PK_BODY_ask_faces, block).size();
    // A block has six faces, so a larger number proves that the imprint took.
    ASSERT_GT(imprinted, 6u);

    PrepareBrep(block);
    EXPECT_EQ(AskList(PK_BODY_ask_faces, block).size(), imprinted - c.deleted);
    // A loop with a single fin is a closed edge that was left whole, which must not remain in
    // either case.
    for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, block))
      for (const PK_LOOP_t loop : AskList(PK_FACE_ask_loops, face))
        EXPECT_GT(AskList(PK_LOOP_ask_fins, loop).size(), 1u) << face;
    // Taking faces away must not leave the body open.
    EXPECT_EQ(Ask<PK_BODY_type_t>(PK_BODY_ask_type, block), PK_BODY_type_solid);
  }
}

}  // namespace
}  // namespace quilmora::translation
