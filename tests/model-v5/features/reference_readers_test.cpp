// reference_readers_test.cpp: B-rep references and pattern axes, over built trees, naming streams
// and geometry.
#include <gtest/gtest.h>

#include <map>

#include "../naming/naming_stream.h"
#include "../records/stream_builder.h"
#include "feature_tree.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/group.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/segment.h"
#include "model-v5/features/pattern_axes.h"
#include "model-v5/features/sketch_readers.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/surface_op_readers.h"
#include "model-v5/features/transformation_readers.h"
#include "model-v5/features/udf_reader.h"
#include "model-v5/features/wireframe_readers.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;
using namespace record_type;

// The type of the nodes that carry a "DataBloc" of nine numbers in these tests. The plane and
// support test shows how they read: {1,0,0, 0,1,0, 5,6,7} gives an H direction of (1, 0, 0), a V
// direction of (0, 1, 0) and a point at (5, 6, 7).
constexpr SpecType kSketchSupport{catalog::kWireframe2d, 11};

// Faces by the ids of their records, as a part's data indexes them.
class Faces final : public FeatureEntities {
 public:
  // Keeps only a reference, so the part must outlive this index. The part may still be empty here,
  // as entities are made later, in Add and AddGroup.
  explicit Faces(CC5Part& part) : part_(part) {}

  // Record ids count from one and the factory takes a position, hence id - 1: record 5 is made
  // from position 4. The entry is still stored under the id, which is what scopes and cells name.
  // Call it only after the part has read its geometry.
  void Add(int id) { faces_[id] = C5CreateFaceEntity(part_, id - 1, nullptr); }
  // A body record, whose points the index holds as well.
  void AddGroup(int body) {
    // The map takes ownership and the raw pointer is only for the walk below. A second call for
    // the same body replaces the group.
    CC5Group* group = (groups_[body] = C5CreateGroupEntity(part_, body - 1)).get();
    // A fatal assertion returns from this function alone, so the calling test runs on with a null
    // group stored under the id.
    ASSERT_NE(group, nullptr);
    for (int i = 0; i < group->GetMemberCount(); ++i) {
      auto member = group->GetMember(i);
      if (member == nullptr) continue;
      // The segments of a wire, as the part data indexes them.
      if (auto* wire = dynamic_cast<CC5CompositeCurve*>(member.get()))
        for (int j = 0; j < wire->GetMemberCount(); ++j)
          if (auto segment = wire->GetMember(j)) segments_[segment->GetId()] = std::move(segment);
      // Members of every kind land here, a wire included, so FindPoint can return an entity that
      // is no point. GetId still works on this line because std::move is only a cast: the member
      // is emptied by the assignment itself, after both sides have been evaluated.
      points_[member->GetId()] = std::move(member);
    }
  }
  // One that is the result of a feature.
  void AddResult(int feature, int body) {
    // Ties the feature to its body, which FindScopeIdInGeometry then reports. AddGroup alone
    // leaves that link out, which is enough where the naming's scope already records the body.
    results_[feature] = body;
    AddGroup(body);
  }

  const C5GeomContext& GetGeometry() const override { return part_.GetContext(); }
  CC5Group* FindGroup(int id) override {
    const auto found = groups_.find(id);
    return found != groups_.end() ? found->second.get() : nullptr;
  }
  CC5Face* FindFace(int id) override {
    const auto found = faces_.find(id);
    return found != faces_.end() ? found->second.get() : nullptr;
  }
  // No edge is found for any id, so an edge reference has to get its curve from the segments that
  // AddGroup collects out of the wires.
  CC5CurveSegment* FindEdge(int) override { return nullptr; }
  CC5CurveSegment* FindSegment(int id) override {
    const auto found = segments_.find(id);
    return found != segments_.end() ? found->second.get() : nullptr;
  }
  CC5Entity* FindPoint(int id) override {
    const auto found = points_.find(id);
    return found != points_.end() ? found->second.get() : nullptr;
  }
  // Zero stands for a feature without a result, the same convention as the body argument of
  // AddReference.
  int FindScopeIdInGeometry(const CC5SpecObject& feature) const override {
    const auto found = results_.find(feature.GetId());
    return found != results_.end() ? found->second : 0;
  }

 private:
  CC5Part& part_;
  std::map<int, std::unique_ptr<CC5Face>> faces_;
  std::map<int, std::unique_ptr<CC5Group>> groups_;
  std::map<int, std::unique_ptr<CC5Entity>> points_;
  std::map<int, std::unique_ptr<CC5CurveSegment>> segments_;
  std::map<int, int> results_;
};

// The order of calls matters. A test first adds its records, tree nodes and scopes, then calls
// Load, then adds further faces, groups and results to the index, and only then makes readers.
// Anything added to the stream or the tree after Load is not seen by them.
class References : public FeatureTreeTest {
 protected:
  References() {
    // A cylinder about the line through (1, 2, 3) along x, and the plane z = 1.
    cylinder_ = AddFace(
        stream_.Add(kCylinder).Doubles({1, 2, 3, 0, 1, 0, 0, 0, 1, 2, 0, 4 * kPi, 0, 5, 1, 1}));
    plane_ = AddFace(stream_.Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}));
  }

  int AddFace(int surface) { return stream_.Add(kFace, {surface}).Shorts({1}).id; }
  // Three records are made, a point, a macro point over it and a vertex over that, and the id
  // returned is the vertex's.
  int AddVertex(Vec3 at) {
    const int point = stream_.Add(kPoint).Doubles({at.x, at.y, at.z}).id;
    return stream_.Add(kVertex, {stream_.Add(kMacroPoint, {point}).id}).id;
  }
  // A straight edge, in a wire that runs along it or against it. Its line's curve has no
  // derivative unless it is given a scale. The sense is the second value of the wire's pair.
  int AddWire(Vec3 from, Vec3 to, int sense, int* edgeId = nullptr, double scale = 0,
              int firstOfPair = 1) {
    // The difference is not normalised, so the line's parameter runs from 0 at one end to 1 at the
    // other. From (1, 2, 3) to (1, 2, 6) it is (0, 0, 3): parameter 0.5 lies at (1, 2, 4.5), and
    // the derivative, given a scale of 1, has length 3.
    const Vec3 along = to - from;
    const int line = stream_.Add(kLine)
                         .Doubles({from.x, from.y, from.z, along.x, along.y, along.z, scale, 0, 1})
                         .id;
    const int map = stream_.Add(kReparam, {line}).Count(1).Shorts({0}).Doubles({0, 1, 0}).id;
    const auto point = [&](double t) {
      return stream_.Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
    };
    // A braced list is evaluated from left to right, so the vertices and points get their ids in a
    // fixed order, and all of them before the edge.
    const int edge =
        stream_.Add(kEdge, {map, AddVertex(from), AddVertex(to), point(0), point(1)}).id;
    // The function returns the wire's id. A caller that needs the edge as the cell of a reference
    // gets it through this pointer.
    if (edgeId != nullptr) *edgeId = edge;
    return stream_.Add(kWire, {edge}).Count(1).Shorts({firstOfPair, sense}).id;
  }

  // A reference that the naming stream records with one node for each cell, in a result of its
  // own or in the body record given.
  Ref AddReference(SpecType type, std::string name, Ref owner, std::vector<int> cells,
                   int body = 0) {
    const Ref reference = tree_.Add(type, std::move(name), owner);
    // Without a body the scope gets a number of its own, for example 903 when next_ is 3, so that
    // two references do not share one.
    test::ScopeRecord scope{next_, reference.id, body != 0 ? body : 900 + next_, {}};
    for (const int cell : cells) {
      // Node ids are made from the scope's number: in scope 3 the cells become nodes 300, 301 and
      // 302. They stay distinct as long as a scope has at most a hundred cells, and they start at
      // 100, which leaves the small ids to tests that write their own nodes.
      nodes_.push_back({100 * next_ + static_cast<int>(scope.nodes.size()),
                        next_,
                        CC5MfBrpNode::kLeaf,
                        {},
                        cell});
      // The scope lists its nodes in the order of the cells. Tests on the first face or on a
      // face's position rely on that order.
      scope.nodes.push_back(nodes_.back().id);
    }
    scopes_.push_back(std::move(scope));
    ++next_;
    return reference;
  }
  Ref AddPattern(SpecType type, std::string attribute, Ref reference) {
    // The running number shared with the scopes gives each pattern a different last argument,
    // although all have the same name and owner. Scope numbers therefore have gaps, which does no
    // harm as they only need to differ.
    const Ref pattern = tree_.Add(type, "Pattern", kPartBody, next_++);
    tree_.Set(pattern, std::move(attribute), Refs{reference});
    return pattern;
  }

  // Reads what has been built; the readers are then made over it.
  void Load() {
    // The assertions in this function end Load, not the test that called it. A test that goes on
    // after a failure here may meet a null naming block.
    ASSERT_EQ(part_.GetContext().Read(stream_.Build()), GeometryStatus::kOk);
    // Entities can be made only once the geometry has been read. Only the fixture's own two faces
    // are indexed here, and a test that builds another face adds it after Load.
    for (const int face : {cylinder_, plane_}) faces_.Add(face);
    block_ = tree_.Read();
    // Keeps the node list from being empty in tests without references. The filler belongs to
    // scope 0, which no reference has, since next_ starts at 1.
    if (nodes_.empty()) nodes_.push_back({1, 0, CC5MfBrpNode::kLeaf, {}, 0});
    // The naming block is made over the feature block, so the tree has to be read first.
    naming_ = std::make_unique<CC5MfBrpBlock>(
        test::NamingStream(ByteOrder::kLittle, scopes_, nodes_), 14, *block_);
    ASSERT_EQ(naming_->GetError(), "");
    // This assigns the whole context, so whatever a test had set in it before Load is lost. It
    // holds plain pointers into the fixture, which live as long as the test.
    context_ = {.naming = naming_.get(), .entities = &faces_};
  }

  fixture::StreamBuilder stream_;
  // Declared before faces_, which takes a reference to it. Members are destroyed in reverse order,
  // so the entities go before the part that they were made from.
  CC5Part part_;
  Faces faces_{part_};
  std::vector<test::ScopeRecord> scopes_;
  std::vector<test::NodeRecord> nodes_;
  int next_ = 1, cylinder_ = 0, plane_ = 0;
  std::unique_ptr<CC5MfBrpBlock> naming_;
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  // For results that have gone through arithmetic; tests that use EXPECT_EQ on vectors expect
  // exact values. A NaN coordinate fails as well, since a comparison with NaN is false.
  EXPECT_LT(Distance(actual, expected), 1e-12) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(References, APatternAxisOnACylindricalFaceIsTheCylindersAxis) {
  const Ref onCylinder =
      AddPattern(spec_type::kCircPattern, "Direction",
                 AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {cylinder_}));
  // The plane's normal turns against a reference that is not reversed; an axis never does.
  const Ref onPlane = AddPattern(spec_type::kCircPattern, "Direction",
                                 AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {plane_}));
  // The referenced plane has a scope without cells and a name that is none of the standard
  // planes', so there is neither a face nor a known direction to turn about.
  const Ref onNothing = AddPattern(spec_type::kCircPattern, "Direction",
                                   AddReference(spec_type::kGsmPlane, "GSMPlane", kPartBody, {}));
  Load();

  const Answer<PointAndDirection> axis = CC5PatternAxes(Reader(onCylinder)).GetRotationAxis();
  ASSERT_TRUE(axis.IsDone());
  // The cylinder's record gives the directions (0, 1, 0) and (0, 0, 1) after its origin, and their
  // cross product is the axis (1, 0, 0). The sign stays although the face is not reversed, whereas
  // the plane's normal (0, 0, 1) comes back below as (0, 0, -1).
  ExpectNear(axis.value->direction, {1, 0, 0});
  ExpectNear(axis.value->point, {1, 2, 3});
  const Answer<PointAndDirection> normal = CC5PatternAxes(Reader(onPlane)).GetRotationAxis();
  ASSERT_TRUE(normal.IsDone());
  ExpectNear(normal.value->direction, {0, 0, -1});
  ExpectNear(normal.value->point, {0, 0, 1});
  EXPECT_EQ(CC5PatternAxes(Reader(onNothing)).GetRotationAxis().status, FeatureStatus::kAbsent);
}

// On a planar face that the resolved scope names alone, a circular pattern turns about the centre
// of the arc that bounds the face, not about the plane's origin; a face whose name another face
// shares gives no such arc.
TEST_F(References, ACircularPatternOnAPlanarFaceTurnsAboutTheArcThatBoundsIt) {
  // A disc of radius 2 about (3, 4) on the plane z = 1, in two halves.
  const int surface = stream_.Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9});
  // The centre is given in the plane's coordinates, so (3, 4) becomes (3, 4, 1) in space. The
  // parameter is a length along the arc: a full turn at radius 2 is 2 * 2 * pi = 4 * pi, which is
  // why each half below covers 2 * pi.
  const int arc =
      stream_.Add(kEdgeArc, {surface}).Doubles({3, 4}).Ints({1, 1}).Doubles({2, 0, 4 * kPi, 1});
  const int a = stream_.Add(kVertex, {arc}), b = stream_.Add(kVertex, {arc});
  const auto half = [&](double from, double to, int start, int end) {
    const int map = stream_.Add(kReparam, {arc}).Count(1).Shorts({0}).Doubles({from, to, 0});
    const auto point = [&](double t) {
      return stream_.Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
    };
    return stream_.Add(kEdge, {map, start, end, point(from), point(to)}).id;
  };
  // Each edge follows the curve that it lies on, and the surface closes the list. The count of 2
  // is the number of edges, not of links. The halves are built while the list is evaluated, so
  // their records precede the loop's.
  const int loop =
      stream_.Add(kLoop, {arc, half(0, 2 * kPi, a, b), arc, half(2 * kPi, 4 * kPi, b, a), surface})
          .Count(2)
          .Shorts({1, 1, -1, 1, 1, 1, 1, 1, 1});
  const int disc = stream_.Add(kFace, {surface, loop}).Shorts({1});

  const auto pattern = [&](std::vector<int> namedAlike) {
    const Ref reference = AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {disc});
    // The reference gets two scopes: the one from AddReference, and a resolved one whose number is
    // stored in the tree. In the first call they are 1 and 2, in the second 4 and 5, because each
    // pattern takes a number too.
    const int resolved = next_++;
    tree_.Set(reference, "CurrentResolveScopeInfo", resolved);
    test::ScopeRecord scope{resolved, reference.id, 990, {}};
    for (const int cell : namedAlike) {
      // All cells of one resolved scope get the same name, so with {disc, plane_} the disc's name
      // is shared. Nodes are numbered from 1000 times the scope, here 2000 and 5000, clear of the
      // 100 and 400 that AddReference hands out.
      nodes_.push_back({1000 * resolved + static_cast<int>(scope.nodes.size()),
                        resolved,
                        CC5MfBrpNode::kLeaf,
                        {},
                        cell,
                        "ab"});
      scope.nodes.push_back(nodes_.back().id);
    }
    scopes_.push_back(std::move(scope));
    return AddPattern(spec_type::kCircPattern, "Direction", reference);
  };
  const Ref alone = pattern({disc}), shared = pattern({disc, plane_});
  Load();
  // Load indexes only the fixture's faces, so without this line the disc could not be found by its
  // id.
  faces_.Add(disc);

  for (const auto& [read, origin] : {std::pair{alone, Vec3{3, 4, 1}}, {shared, Vec3{0, 0, 1}}}) {
    const Answer<PointAndDirection> axis = CC5PatternAxes(Reader(read)).GetRotationAxis();
    ASSERT_TRUE(axis.IsDone());
    ExpectNear(axis.value->direction, {0, 0, -1});
    // Only the origin tells the two cases apart: the arc's centre (3, 4, 1) when the disc is named
    // alone, the plane's own origin (0, 0, 1) when the name is shared. The direction is the turned
    // normal in both.
    ExpectNear(axis.value->point, origin);
  }
}

TEST_F(References, AxesAndDirectionsOfPlanesAndSketchSupportsNeedNoGeometry) {
  const Ref support = tree_.Add(kSketchSupport, "SketchSupport", kPartBody);
  tree_.Set(support, "DataBloc", std::vector<double>{1, 0, 0, 0, 1, 0, 5, 6, 7});
  const Ref h = tree_.Add(spec_type::kGsmPlane, "HDirection", support);
  const Ref v = tree_.Add(spec_type::kGsmPlane, "VDirection", support);
  const Ref plane = tree_.Add(spec_type::kGsmPlane, "xy-plane", kPartBody);
  const Ref zx = tree_.Add(spec_type::kGsmPlane, "zx-plane", kPartBody);
  // Has the same name and type as the support's H direction but hangs directly under the body, so
  // there is no DataBloc to read it from.
  const Ref orphan = tree_.Add(spec_type::kGsmPlane, "HDirection", kPartBody);
  const Ref circular[] = {AddPattern(spec_type::kCircPattern, "Direction", h),
                          AddPattern(spec_type::kCircPattern, "Direction", v),
                          AddPattern(spec_type::kCircPattern, "Direction", plane)};
  // Both lines refer to the same plane, and the reader takes the directions in the order of the
  // plane's name: z for the first line, x for the second.
  const Ref rectangular = AddPattern(spec_type::kRectPattern, "Line1", zx);
  tree_.Set(rectangular, "Line2", Refs{zx});
  const Ref unnamed = AddPattern(spec_type::kRectPattern, "Line1", kPartBody);
  const Ref unsupported = AddPattern(spec_type::kCircPattern, "Direction", orphan);
  Load();

  const PointAndDirection expected[] = {
      {{5, 6, 7}, {1, 0, 0}}, {{5, 6, 7}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}}};
  for (std::size_t i = 0; i < std::size(circular); ++i)
    EXPECT_EQ(CC5PatternAxes(Reader(circular[i])).GetRotationAxis().value, expected[i]) << i;
  const CC5PatternAxes grid(Reader(rectangular));
  EXPECT_EQ(grid.GetFirstDirection().value, (Vec3{0, 0, 1}));
  EXPECT_EQ(grid.GetSecondDirection().value, (Vec3{1, 0, 0}));
  // The two failures differ: Line1 is set but refers to the body, which offers no direction, while
  // Line2 was not set at all.
  EXPECT_EQ(CC5PatternAxes(Reader(unnamed)).GetFirstDirection().status, FeatureStatus::kNoReader);
  EXPECT_EQ(CC5PatternAxes(Reader(unnamed)).GetSecondDirection().status, FeatureStatus::kAbsent);
  // Only a sketch support holds the directions of its H and V.
  EXPECT_EQ(CC5PatternAxes(Reader(unsupported)).GetRotationAxis().status, FeatureStatus::kNoParent);
}

// A draft's faces are its naming's, then each face that it drafts, once; other kinds of support
// add nothing.
TEST_F(References, ADraftAddsTheFacesThatItDraftsAfterThoseOfItsNaming) {
  const Ref onPlane = AddReference(spec_type::kFeatureRsur, "FeatureRSUR", kPartBody, {plane_});
  const Ref onCylinder =
      AddReference(spec_type::kFeatureRsur, "FeatureRSUR", kPartBody, {cylinder_});
  const Ref other = AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {cylinder_});
  const Ref draft = tree_.Add(spec_type::kDraft, "Draft", kPartBody);
  // The order makes the result telling. The first support names the cylinder but is not of the
  // drafted kind; had it counted, the cylinder would come before the plane in the result. The
  // plane's second mention must not add it again.
  tree_.Set(draft, "SupportToDraft", Refs{other, onPlane, onCylinder, onPlane});
  Load();
  // Has to follow Load, which replaces the whole context. Only the draft itself gets a face from
  // the naming, 77, which must stay in front.
  context_.scopeFaces = [&](const CC5SpecObject& node) {
    return node.GetId() == draft.id ? std::vector<int>{77} : std::vector<int>();
  };
  EXPECT_EQ(Reader(draft).GetResultFaces(), (std::vector<int>{77, plane_, cylinder_}));
}

// A hole's limit face is the first face that the limit's scope names, and only while that face
// has a surface.
TEST_F(References, AHoleIsBoundedByTheFirstFaceOfItsLimitsScope) {
  // The plane record has no values, so the face can be made but its surface cannot.
  const int bare = AddFace(stream_.Add(kPlane).id);
  const auto hole = [&](std::vector<int> cells) {
    const Ref made = tree_.Add(spec_type::kHole, "Hole", kPartBody);
    const Ref limit = tree_.Add(kHoleLimit, "HoleLimit", made);
    tree_.Set(limit, "Init",
              Refs{AddReference(spec_type::kFeatureRsur, "FeatureRSUR", limit, cells)});
    return made;
  };
  const struct {
    const char* what;
    Ref hole;
    FeatureStatus status;
    int face;
  } cases[] = {
      {"a face after a cell that is none", hole({777, plane_, cylinder_}), FeatureStatus::kDone,
       plane_},
      {"a face without a surface", hole({bare, plane_}), FeatureStatus::kAbsent, 0},
      {"no face", hole({777}), FeatureStatus::kDone, 0},
      {"a scope without nodes", hole({}), FeatureStatus::kAbsent, 0},
  };
  Load();
  faces_.Add(bare);
  // These two check the setup: the bare face must exist and lack a surface, or its row would pass
  // or fail for another reason.
  ASSERT_NE(faces_.FindFace(bare), nullptr);
  ASSERT_EQ(faces_.FindFace(bare)->GetSurface(), nullptr);

  for (const auto& row : cases) {
    const Answer<CC5Face*> face = CC5Hole(Reader(row.hole)).GetLimitFace();
    EXPECT_EQ(face.status, row.status) << row.what;
    if (face.status == FeatureStatus::kDone) {
      EXPECT_EQ(*face.value, row.face != 0 ? faces_.FindFace(row.face) : nullptr) << row.what;
    }
  }
}

TEST_F(References, ARectangularPatternTakesTheDerivativesOfItsFace) {
  const Ref axes = tree_.Add(spec_type::kAxisSystem, "AxisSystem", kPartBody);
  const Ref ofAxes = AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {plane_});
  // The two references name the same face and differ only in their support. With an axis system
  // the second direction stays (0, 1, 0); with a solid body the face's sense counts and turns it
  // to (0, -1, 0).
  tree_.Set(ofAxes, "Support", Refs{axes});
  const Ref ofSolid = AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {plane_});
  tree_.Set(ofSolid, "Support", Refs{kPartBody});
  const Ref onAxes = AddPattern(spec_type::kRectPattern, "Line1", ofAxes);
  tree_.Set(onAxes, "Line2", Refs{ofAxes});
  const Ref onSolid = AddPattern(spec_type::kRectPattern, "Line1", ofSolid);
  tree_.Set(onSolid, "Line2", Refs{ofSolid});
  Load();

  const CC5PatternAxes first(Reader(onAxes)), second(Reader(onSolid));
  EXPECT_EQ(first.GetFirstDirection().value, (Vec3{1, 0, 0}));
  EXPECT_EQ(first.GetSecondDirection().value, (Vec3{0, 1, 0}));
  EXPECT_EQ(second.GetFirstDirection().value, (Vec3{1, 0, 0}));
  // A face that is not reversed in its skin turns the second direction.
  EXPECT_EQ(second.GetSecondDirection().value, (Vec3{0, -1, 0}));
}

TEST_F(References, AReferenceWithoutScopeFindsTheSupportsCellThatItsLabelNames) {
  // The support's first cell has been named by a later feature; its second has not.
  const Ref support = tree_.Add(spec_type::kPad, "Pad", kPartBody);
  scopes_.push_back({next_, support.id, 950, {1, 2}});
  // The sixth value is the name that marks this node as named. The node after it has none, so the
  // plane is the cell to find, though it comes second.
  nodes_.push_back({1, next_, CC5MfBrpNode::kLeaf, {}, cylinder_, std::string(600, 'x')});
  nodes_.push_back({2, next_, CC5MfBrpNode::kLeaf, {}, plane_});
  ++next_;
  const Ref reference = tree_.Add(kFeatureFsur, "FeatureFSUR", kPartBody);
  tree_.Set(reference, "Support", Refs{support});
  const Ref label = tree_.Add({catalog::kMechanical, 17}, "Label", reference);
  tree_.Set(label, "_Support", Refs{support});
  tree_.Set(reference, "Label", Refs{label});
  const Ref unlabelled = tree_.Add(kFeatureFsur, "FeatureFSUR", kPartBody, 2);
  tree_.Set(unlabelled, "Support", Refs{support});
  Load();

  const CC5FaceReference read(Node(reference), &context_);
  // The reference has no scope of its own, so GetFace fails, and only the way through the label
  // and the support leads to a face.
  EXPECT_EQ(read.GetFace().status, FeatureStatus::kNoScope);
  EXPECT_EQ(read.GetSupportFace().value, faces_.FindFace(plane_));
  EXPECT_EQ(CC5FaceReference(Node(unlabelled), &context_).GetSupportFace().status,
            FeatureStatus::kAbsent);
  EXPECT_EQ(CC5FaceReference(nullptr, &context_).GetFace().status, FeatureStatus::kNoNode);
}

TEST_F(References, ImportedGeometryIndexesOnlyTheDistinctCellsOfItsScope) {
  const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", kPartBody);
  const Ref imported =
      AddReference(spec_type::kProjectedGeomSet, "Projection", sketch, {plane_, plane_, cylinder_});
  Load();

  const CC52DImportedGeometry read(Reader(imported));
  // Three cells but two distinct ones: the plane's repeat is dropped and the cylinder moves up to
  // index 1. Index 2 is therefore already out of range.
  EXPECT_EQ(read.GetElementCount().value, 2);
  EXPECT_EQ(read.GetElement(0).value, faces_.FindFace(plane_));
  EXPECT_EQ(read.GetElement(1).value, faces_.FindFace(cylinder_));
  for (const int outside : {2, -1, 1 << 30})
    EXPECT_EQ(read.GetElement(outside).status, FeatureStatus::kOutOfRange) << outside;
}

// A direction whose result keeps no curve runs through the points that an edge of its wire
// stores, whatever its vertices say, and turns with the wire's sense word.
TEST_F(References, ADirectionWithoutACurveRunsThroughItsEdgesOwnPoints) {
  using enum FeatureStatus;
  const int line = stream_.Add(kLine).Doubles({1, 1, 1, 0, 0, 3, 1, 0, 1}).id;
  const int map = stream_.Add(kReparam, {line}).Count(1).Shorts({0}).Doubles({0, 1, 0}).id;
  const int plane = stream_.Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}).id;
  // Decoys: a direction taken from these vertices would be (0, 0, -1), the opposite of what the
  // points on the line give.
  const int start = AddVertex({9, 9, 9}), end = AddVertex({9, 9, 8});
  const auto onLine = [&](double t) {
    return stream_.Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
  };
  const auto onOneCurve = [&](double t) {
    return stream_.Add(kPointOnCurve, {map}).Doubles({t}).Ints({1}).id;
  };
  const auto at = [&](Vec3 point) {
    return stream_.Add(kPoint).Doubles({point.x, point.y, point.z}).id;
  };
  const int unplacedOnPlane = stream_.Add(kPointOnSurface, {plane}).id;
  const auto onPlane = [&](double u, double v) {
    return stream_.Add(kPointOnSurface, {plane}).Doubles({u, v}).id;
  };
  // An edge links its curve, its two vertices and two more records, its points or anything else.
  const auto edge = [&](std::vector<int> points) {
    // Fills up to two links with the map, which is no point, so edge({}) links {map, start, end,
    // map, map}. More than two points would be cut off.
    points.resize(2, map);
    points.insert(points.begin(), {map, start, end});
    return stream_.Add(kEdge, points).id;
  };
  const auto body = [&](std::vector<int> edges, std::vector<int> senses) {
    // The reference is used only until the body is added, and the id is copied out before that.
    auto& wire = stream_.Add(kWire, edges).Count(static_cast<int>(edges.size()));
    for (const int sense : senses) wire.Shorts({sense});
    const int id = wire.id;
    return stream_.Add(kBody, {id}).id;
  };
  // In the row with two edges, the points run from (1, 1, 4) to (1, 1, 1), which gives (0, 0, -1).
  // The wire's second value is 1, so nothing turns it; if the second edge's own -1 were used, the
  // result would be (0, 0, 1). Where fewer than two points are found, the answer is done with a
  // zero vector, not absent.
  const struct {
    const char* what;
    int body;
    FeatureStatus status;
    Vec3 direction;
  } cases[] = {
      {"points on its line", body({edge({onLine(0), onLine(1)})}, {1, 1}), kDone, {0, 0, 1}},
      {"a wire against its edge", body({edge({onLine(0), onLine(1)})}, {1, -1}), kDone, {0, 0, -1}},
      {"the word is the pair's second value, whatever the first says",
       body({edge({onLine(0), onLine(1)})}, {-1, -1}),
       kDone,
       {0, 0, -1}},
      {"a first value against a word along the edge",
       body({edge({onLine(0), onLine(1)})}, {-1, 1}),
       kDone,
       {0, 0, 1}},
      {"an edge without points, then one with them, one sense word for both",
       body({edge({}), edge({onLine(1), onLine(0)})}, {1, 1, 1, -1}),
       kDone,
       {0, 0, -1}},
      {"a point on one curve is none of its points",
       body({edge({onOneCurve(0), at({2, 0, 0})})}, {1, 1}),
       kDone,
       {0, 0, 0}},
      {"points on a plane", body({edge({onPlane(0, 0), onPlane(0, 2)})}, {1, 1}), kDone, {0, 1, 0}},
      {"a point on a plane whose place cannot be read is skipped, and the walk goes on",
       body({edge({unplacedOnPlane}), edge({onLine(0), onLine(1)})}, {1, 1, 1, 1}),
       kDone,
       {0, 0, 1}},
      {"a single point", body({edge({onLine(0)})}, {1, 1}), kDone, {0, 0, 0}},
      {"no wire",
       stream_.Add(kBody, {stream_.Add(kVertexDomain, {start}).id}).id,
       kDone,
       {0, 0, 0}},
  };
  std::vector<Ref> directions;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    directions.push_back(AddReference(spec_type::kGsmDirection, "GSMDirection", kPartBody, {77}));
  Load();
  // Entities need the loaded geometry, so the results are tied to their features only now. The
  // features were numbered earlier, which is why their ids were kept.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    faces_.AddResult(directions[i].id, cases[i].body);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Answer<Vec3> vector = CC5GSMDirection(Reader(directions[i])).GetVector();
    EXPECT_EQ(vector.status, cases[i].status) << cases[i].what;
    if (vector.IsDone()) {
      EXPECT_EQ(*vector.value, cases[i].direction) << cases[i].what;
    }
  }
}

// A rotation about an element without a curve runs through the points that the first edge of
// its wire stores, whatever its vertices say: from the first towards the second, turned where the
// wire runs against the edge.
TEST_F(References, ARotationAxisWithoutACurveRunsThroughItsEdgesOwnPoints) {
  using enum FeatureStatus;
  // The line from (1, 1, 1) to (1, 1, 4), and vertices that lie elsewhere.
  const int line = stream_.Add(kLine).Doubles({1, 1, 1, 0, 0, 3, 1, 0, 1}).id;
  const int map = stream_.Add(kReparam, {line}).Count(1).Shorts({0}).Doubles({0, 1, 0}).id;
  const int start = AddVertex({9, 9, 9}), end = AddVertex({9, 9, 8});
  const auto onLine = [&](double t) {
    return stream_.Add(kPointOnCurves, {map}).Count(1).Doubles({t}).Ints({1}).id;
  };
  const auto at = [&](Vec3 point) {
    return stream_.Add(kPoint).Doubles({point.x, point.y, point.z}).id;
  };
  // A point on curves with a count of zero: the record exists but gives no parameter, so its place
  // cannot be worked out.
  const int unplaced = stream_.Add(kPointOnCurves, {map}).Count(0).id;
  const int plane = stream_.Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}).id;
  const int unplacedOnPlane = stream_.Add(kPointOnSurface, {plane}).id;
  const auto onOneCurve = [&](double t) {
    return stream_.Add(kPointOnCurve, {map}).Doubles({t}).Ints({1}).id;
  };
  // Takes the links as they are, so that a row can put a point ahead of the curve and the
  // vertices. The helper below keeps the usual order.
  const auto bodyOfEdge = [&](std::vector<int> links, int sense) {
    const int edge = stream_.Add(kEdge, links).id;
    return stream_.Add(kBody, {stream_.Add(kWire, {edge}).Count(1).Shorts({1, sense}).id}).id;
  };
  const auto body = [&](int first, int second, int sense) {
    return bodyOfEdge({map, start, end, first, second}, sense);
  };
  // Directions are of unit length, so the points (2, 0, 0) and (2, 3, 0) give (0, 1, 0), and the
  // origin remains the edge's first point even when the wire turns the direction. Two rules differ
  // from those of a direction feature: a point on one curve counts here, and two equal points are
  // absent, not a zero vector.
  const struct {
    const char* what;
    int body;
    FeatureStatus status;
    Vector3 direction, origin;
  } cases[] = {
      {"points on its line", body(onLine(0), onLine(1), 1), kDone, {0, 0, 1}, {1, 1, 1}},
      {"a wire against its edge", body(onLine(0), onLine(1), -1), kDone, {0, 0, -1}, {1, 1, 1}},
      {"free points", body(at({2, 0, 0}), at({2, 3, 0}), 1), kDone, {0, 1, 0}, {2, 0, 0}},
      {"a point whose place cannot be read", body(onLine(0), unplaced, 1), kAbsent, {}, {}},
      {"a point on a plane whose place cannot be read",
       body(unplacedOnPlane, onLine(0), 1),
       kAbsent,
       {},
       {}},
      // The unreadable point ends the walk even though two readable points follow it.
      {"an edge led by a point on a plane whose place cannot be read",
       bodyOfEdge({unplacedOnPlane, onLine(0), onLine(1), start, end}, 1),
       kAbsent,
       {},
       {}},
      {"a point on one curve", body(onOneCurve(0), at({1, 1, 7}), 1), kDone, {0, 0, 1}, {1, 1, 1}},
      {"two equal points", body(at({2, 0, 0}), at({2, 0, 0}), 1), kAbsent, {}, {}},
      {"a wire without an edge",
       stream_.Add(kBody, {stream_.Add(kWire, {line}).Count(1).Shorts({1, 1}).id}).id,
       kAbsent,
       {},
       {}},
  };
  // An element of a kind that names no curve of its own; the last one has no result.
  std::vector<Ref> elements, rotations;
  // Runs one step further than the table, so the last rotation refers to an element for which no
  // result is added. It is the one expected to report kNoScope.
  for (std::size_t i = 0; i <= std::size(cases); ++i) {
    elements.push_back(tree_.Add(kFeatureBorderRedge, "FeatureBORDERREDGE", kPartBody));
    rotations.push_back(tree_.Add(spec_type::kGsmRotate, "Rotate", kPartBody));
    tree_.Set(rotations.back(), "Axis", Refs{elements.back()});
  }
  Load();
  for (std::size_t i = 0; i < std::size(cases); ++i)
    faces_.AddResult(elements[i].id, cases[i].body);

  EXPECT_EQ(CC5Rotate(Reader(rotations.back())).GetAxis().status, kNoScope);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Answer<RotationAxis> axis = CC5Rotate(Reader(rotations[i])).GetAxis();
    EXPECT_EQ(axis.status, cases[i].status) << cases[i].what;
    if (!axis.IsDone()) continue;
    EXPECT_EQ(axis.value->direction, cases[i].direction) << cases[i].what;
    EXPECT_EQ(axis.value->origin, cases[i].origin) << cases[i].what;
  }
}

// About an edge reference: the tangent at the middle of its segment, turned where the wire that
// the reference names runs against the edge.
TEST_F(References, ARotationAboutAnEdgeTurnsWithTheEdgesSense) {
  const auto rotation = [&](int sense, int firstOfPair = 1) {
    int edge = 0;
    // The scale of 1 gives the line a derivative, so the tangent can be read. AddWire also fills
    // in the edge's id here, which the reference on the next line names as its cell.
    const int body =
        stream_.Add(kBody, {AddWire({1, 2, 3}, {1, 2, 6}, sense, &edge, 1, firstOfPair)}).id;
    const Ref reference = AddReference(kFeatureRedge, "FeatureREDGE", kPartBody, {edge}, body);
    const Ref node = tree_.Add(spec_type::kGsmRotate, "Rotate", kPartBody);
    tree_.Set(node, "Axis", Refs{reference});
    return std::pair{node, body};
  };
  const auto [along, alongBody] = rotation(1);
  const auto [against, againstBody] = rotation(-1);
  // The sense is the second value of the wire's pair alone.
  const auto [againstBoth, againstBothBody] = rotation(-1, -1);
  const auto [alongSecond, alongSecondBody] = rotation(1, -1);
  Load();
  for (const int body : {alongBody, againstBody, againstBothBody, alongSecondBody})
    faces_.AddGroup(body);

  for (const auto& [node, z] : {std::pair{along, 3.0}, std::pair{against, -3.0},
                                std::pair{againstBoth, -3.0}, std::pair{alongSecond, 3.0}}) {
    const Answer<RotationAxis> axis = CC5Rotate(Reader(node)).GetAxis();
    ASSERT_TRUE(axis.IsDone()) << z;
    // The tangent keeps its length: the line covers (0, 0, 3) over a parameter from 0 to 1. Its
    // middle is at z = (3 + 6) / 2 = 4.5, and the sense changes the sign of the direction but not
    // the origin.
    EXPECT_EQ(axis.value->direction, (Vector3{0, 0, z}));
    EXPECT_EQ(axis.value->origin, (Vector3{1, 2, 4.5}));
  }
}

TEST_F(References, PointsAreTheFirstMemberOfTheirPointGroup) {
  const auto body = [&](int member) {
    return stream_.Add(kBody, {stream_.Add(kVertexDomain, {member}).id}).id;
  };
  const int points = body(AddVertex({1, 2, 3}));
  const int curve = stream_.Add(kBody, {AddWire({1, 2, 3}, {1, 2, 6}, 1)}).id;
  // Four kinds of node over one and the same body, so that any difference in the results would
  // come from the readers.
  const Ref readers[] = {
      AddReference(SpecType{catalog::kHybridShape, 10}, "GSMPoint", kPartBody, {1}, points),
      AddReference(SpecType{catalog::kHybridShape, 3}, "GSMZeroDim", kPartBody, {1}, points),
      AddReference(kFeatureFvertex, "FeatureFVERTEX", kPartBody, {1}, points),
      AddReference(spec_type::kFeatureBorderVertex, "FeatureBORDERFVERTEX", kPartBody, {1},
                   points)};
  const Ref onCurve =
      AddReference(spec_type::kFeatureBorderVertex, "FeatureBORDERFVERTEX", kPartBody, {1}, curve);
  Load();
  faces_.AddGroup(points);
  faces_.AddGroup(curve);

  const Vec3 expected{1, 2, 3};
  EXPECT_EQ(CC5GSMPoint(Reader(readers[0])).GetCoordinates().value, expected);
  EXPECT_EQ(CC5GSMZeroDim(Reader(readers[1])).GetPoint().value, expected);
  for (const Ref vertex : {readers[2], readers[3]})
    EXPECT_EQ(CC5VertexReference(Reader(vertex)).GetPoint().value, expected);
  // The first member of this body is a wire. Its edge does have vertices, but they are not taken
  // in place of a point.
  EXPECT_EQ(CC5VertexReference(Reader(onCurve)).GetPoint().status, FeatureStatus::kAbsent);
}

// A user feature is placed at its sketch's point and inserted along the face or edge that its
// sketch names; the geometry gives both.
TEST_F(References, AUserFeatureIsPlacedAndInsertedByThePartsGeometry) {
  const int points = stream_.Add(kBody, {stream_.Add(kVertexDomain, {AddVertex({1, 2, 3})}).id}).id;
  const Ref point =
      AddReference(SpecType{catalog::kHybridShape, 10}, "GSMPoint", kPartBody, {1}, points);
  // The owner of everything inserted is the sketch, and the flag leaves InsertionPoint unset,
  // which must show up as absent and not as a point at the origin.
  const auto inserted = [&](Ref toward, bool placed) {
    const Ref udf = tree_.Add(spec_type::kUdfFeature, "UserFeature", kPartBody, next_++);
    const Ref sketch = tree_.Add(spec_type::kSketch, "Sketch", udf);
    const Ref absolute = tree_.Add(kSketchSupport, "AbsoluteAxis", sketch);
    tree_.Set(absolute, "DataBloc", std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 0});
    tree_.Set(sketch, "AbsoluteAxis", Refs{absolute});
    tree_.Set(sketch, "InsertionDirection", Refs{toward});
    if (placed) tree_.Set(sketch, "InsertionPoint", Refs{point});
    return udf;
  };
  const Ref onFace = inserted(AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {plane_}), true);
  const Ref onNothing = inserted(AddReference(kFeatureFsur, "FeatureFSUR", kPartBody, {}), false);
  // An axis whose edge runs from (1, 2, 3) to (1, 2, 6), in a wire along it and one against it.
  int along = 0, against = 0;
  // Both wires sit in one body, so each reference must pick its edge by the cell. The two ids are
  // filled in while the list is evaluated, before the references below read them.
  const int axes = stream_
                       .Add(kBody, {AddWire({1, 2, 3}, {1, 2, 6}, 1, &along, 1),
                                    AddWire({1, 2, 3}, {1, 2, 6}, -1, &against, 1)})
                       .id;
  const Ref onAxis = inserted(
      AddReference({catalog::kMechanical, 16}, "FeatureAXIS", kPartBody, {along}, axes), false);
  const Ref againstAxis = inserted(
      AddReference({catalog::kMechanical, 16}, "FeatureAXIS", kPartBody, {against}, axes), false);
  Load();
  faces_.AddResult(point.id, points);
  faces_.AddGroup(axes);

  const CC5UdfFeature placed(Reader(onFace));
  EXPECT_EQ(placed.GetInsertionPoint().value, (Vec3{1, 2, 3}));
  // Here the plane's normal keeps its own sign, (0, 0, 1), while the axis of a circular pattern on
  // the same face is turned to (0, 0, -1).
  EXPECT_EQ(placed.GetInsertionAxis().value->direction, (std::array<double, 3>{0, 0, 1}));
  const CC5UdfFeature unplaced(Reader(onNothing));
  EXPECT_EQ(unplaced.GetInsertionPoint().status, FeatureStatus::kAbsent);
  EXPECT_EQ(unplaced.GetInsertionAxis().status, FeatureStatus::kNoReader);
  // Along an edge: the first derivative of its curve at its start, not normalised, and turned
  // only where the edge runs against its curve, not where a wire runs against the edge.
  for (const Ref axis : {onAxis, againstAxis})
    EXPECT_EQ(CC5UdfFeature(Reader(axis)).GetInsertionAxis().value->direction,
              (std::array<double, 3>{0, 0, 3}));
}

// A split maps the faces that its result made itself, in the naming's order, and no others.
TEST_F(References, ASplitMapsTheFacesOfItsOwnResult) {
  // The body holds a lone vertex and no face, so the faces expected below can come only from the
  // naming.
  const int body = stream_.Add(kBody, {stream_.Add(kVertexDomain, {AddVertex({0, 0, 0})}).id}).id;
  const Ref split = tree_.Add(spec_type::kSplit, "Split", kPartBody, next_++);
  const Ref solid = AddReference(spec_type::kSolid, "Solid", split, {plane_, cylinder_}, body);
  tree_.Set(split, "ResultOUT", Refs{solid});
  const Ref unsplit = tree_.Add(spec_type::kSplit, "Split", kPartBody, next_++);
  Load();
  faces_.AddResult(solid.id, body);

  const CC5SuSplit read(Reader(split));
  EXPECT_EQ(read.BuildResultFaceMap().value, (std::vector<int>{plane_, cylinder_}));
  EXPECT_EQ(read.BuildResultFaceMap().value->size(), 2U);  // Not doubled.
  EXPECT_EQ(read.GetMappedFace(1).value, faces_.FindFace(cylinder_));
  // The first index past the end, and the largest value of the type, which would wrap to 0 if a
  // check added one to it.
  for (const std::size_t outside : {std::size_t{2}, std::size_t(-1)})
    EXPECT_EQ(read.GetMappedFace(outside).status, FeatureStatus::kAbsent) << outside;
  // Without a ResultOUT the map reports the missing node, while asking for a single face gives
  // just kAbsent.
  EXPECT_EQ(CC5SuSplit(Reader(unsplit)).BuildResultFaceMap().status, FeatureStatus::kNoNode);
  EXPECT_EQ(CC5SuSplit(Reader(unsplit)).GetMappedFace(0).status, FeatureStatus::kAbsent);
}

// A user pattern places its copies at the vertices of its sketch, each a point of the sketch's
// plane, and anchors them at a point of its own.
TEST_F(References, AUserPatternReadsItsPositionsAndAnchorFromTheGeometry) {
  const int surface =
      stream_.Add(kPlane).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9}).id;
  const auto position = [&](double u, double v) {
    const int point = stream_.Add(kPointOnSurface, {surface}).Doubles({u, v}).id;
    return stream_.Add(kVertexDomain, {stream_.Add(kVertex, {point}).id}).id;
  };
  // Each position is in a vertex domain of its own, and their order in the body is the order of
  // the copies.
  const int sketchBody = stream_.Add(kBody, {position(10, 0), position(20, 5)}).id;
  const int anchorBody =
      stream_.Add(kBody, {stream_.Add(kVertexDomain, {AddVertex({1, 2, 3})}).id}).id;
  const Ref sketch = AddReference(spec_type::kSketch, "Sketch", kPartBody, {}, sketchBody);
  const Ref anchor =
      AddReference(SpecType{catalog::kHybridShape, 10}, "GSMPoint", kPartBody, {1}, anchorBody);
  const Ref pattern = AddPattern({catalog::kPartDesign, 55}, "ListSpec", sketch);
  tree_.Set(pattern, "AnchorPoint", Refs{anchor});
  // Statuses stored before the positions were added keep none of them from the copies.
  const Ref site = tree_.Add({catalog::kPartDesign, 52}, "Site", pattern);
  tree_.Set(site, "Posj", std::vector<int>{1, 1});
  tree_.Set(pattern, "Site", Refs{site});
  Load();
  // Only the anchor's body is indexed. The sketch's is not, so FindGroup gives null for it and the
  // positions have to come from the geometry itself.
  faces_.AddGroup(anchorBody);

  const CC5UserPattern read(Reader(pattern));
  // Positions are in the plane's two coordinates, so its height of z = 1 does not appear. The kept
  // copies are numbered from one.
  EXPECT_EQ(read.GetPositions().value, (std::vector<Vec2>{{10, 0}, {20, 5}}));
  EXPECT_EQ(read.GetAnchorPoint().value, (Vec3{1, 2, 3}));
  EXPECT_EQ(read.GetKeptInstances().value, (std::vector{1, 2}));
}

TEST_F(References, ABoreListsItsNumberAndTextAttributesFromOne) {
  const Ref bore = tree_.Add({catalog::kBore, 2}, "MWFBore", kPartBody);
  tree_.Set(bore, "Diameter", 6.5);
  // A reference is neither a number nor a text, so it is not listed: four attributes are set,
  // three are counted, and "Standard" moves up to number 2.
  tree_.Set(bore, "Refs", Refs{kPartBody});
  tree_.Set(bore, "Standard", std::string("ISO"));
  tree_.Set(bore, "Count", std::vector<int>{2, 3});
  Load();

  const CC5Bore read(Reader(bore));
  // Fatal, because the next line unwraps the first parameter and would throw if there were none.
  ASSERT_EQ(read.GetParameterCount().value, 3);
  const BoreParameter first = read.GetParameter(1).value.value();
  EXPECT_EQ(first.name, "Diameter");
  EXPECT_EQ(first.kind, BoreParameterKind::kReal);
  EXPECT_EQ(std::get<std::vector<double>>(first.values), std::vector<double>{6.5});
  EXPECT_EQ(std::get<std::vector<std::string>>(read.GetParameter(2).value->values),
            std::vector<std::string>{"ISO"});
  EXPECT_EQ(std::get<std::vector<int>>(read.GetParameter(3).value->values),
            (std::vector<int>{2, 3}));
  // Numbers run from 1 to 3, so 0 is already outside, as is 4, one past the count.
  for (const int outside : {0, 4, -1})
    EXPECT_EQ(read.GetParameter(outside).status, FeatureStatus::kAbsent) << outside;
}

}  // namespace
}  // namespace quilmora::v5
