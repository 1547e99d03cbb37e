// drawing_test.cpp: drawings built as trees: sheets, formats, views, geometry, dress-up, tables.
#include <gtest/gtest.h>

#include <numbers>
#include <numeric>

#include "../records/stream_builder.h"
#include "../spec/spec_tree_builder.h"
#include "../spec/tree_builder.h"
#include "model-v5/drawing/annotations.h"
#include "model-v5/drawing/dimension.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/dress_up.h"
#include "model-v5/drawing/factory.h"
#include "model-v5/drawing/table.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using test::TreeBuilder;
using Ref = TreeBuilder::Ref;
using Refs = TreeBuilder::Refs;

// A full turn in radians: what an arc's end angle is raised by when it lies below the start, and
// the end angle of a whole circle.
constexpr double kTurn = 2 * std::numbers::pi;
// The type of the literal objects that hold a format's width and height.
constexpr SpecType kLength{catalog::kLiterals, 56};

// A type is a catalogue and a number together, so the same number given to Drafting and to Sketch
// makes two different types.
SpecType Drafting(int type) { return {kDraftingCatalog, type}; }
SpecType Sketch(int type) { return {catalog::kWireframe2d, type}; }

// Holds a drawing under construction and the document read from it. A test adds objects and sets
// attributes through tree_, calls Open when the tree is complete, and then looks objects up with
// At or asks the document. Tests that go through several cases assign a new TreeBuilder for each,
// which also drops the drawing added by the constructor.
class DrawingTree : public testing::Test {
 protected:
  // Gives every test a root drawing under the part. Once a test replaces tree_, drawing_ is a
  // reference into the old tree and no longer stands for a drawing in the new one.
  DrawingTree() {
    drawing_ = tree_.Add(Drafting(drafting::kDrawing), "Drawing", TreeBuilder::kPart);
  }

  // The owner passed to Add makes the sheet a child of the drawing, but its position is its place
  // in SheetList, so the order of the calls to AddSheet and Append decides which sheet is 0, 1 and
  // so on.
  Ref AddSheet(const std::string& name) {
    const Ref sheet = tree_.Add(Drafting(drafting::kSheet), name, drawing_);
    tree_.Append(drawing_, "SheetList", sheet);
    return sheet;
  }
  // An object that the tree does not hold, which reads as a null item.
  static constexpr Ref kMissing{999};

  // Reads the tree as it stands at the call. emplace destroys the document of an earlier call, so
  // references to that document, and objects found in it with At, must not be used after a second
  // Open.
  const CC5DrwDocumentInside& Open() {
    document_.emplace(tree_.Read());
    return *document_;
  }
  // Looks in the document read last, not in tree_. Both the optional and the entry found are
  // dereferenced unchecked, so Open must have run and the reference must name an object of that
  // tree; kMissing would not do.
  const CC5SpecObject& At(Ref ref) const {
    return *document_->GetSpecBlock()->FindEntryById(ref.id);
  }

  TreeBuilder tree_;
  Ref drawing_;
  std::optional<CC5DrwDocumentInside> document_;
};

// Positions count from 0 and include the null, while the count leaves it out: a list of sheet,
// null, sheet has a count of 2 and its sheets at positions 0 and 2. A loop from 0 to the count
// would therefore miss the last one.
TEST_F(DrawingTree, ASheetListWithANullKeepsThePositionsOfTheOthers) {
  const Ref first = AddSheet("Sheet");
  tree_.Append(drawing_, "SheetList", kMissing);
  const Ref third = AddSheet("Sheet");
  // Counts from 1 and counts the null too, so 3 means position 2, the third entry. Were nulls
  // skipped, 3 would lie past the end.
  tree_.Set(drawing_, "Current_Sheet", 3);
  const CC5DrwDocumentInside& document = Open();

  EXPECT_EQ(document.GetId(), drawing_.id);
  EXPECT_EQ(document.GetSheetCount().value, 2);
  EXPECT_EQ(document.GetSheet(0).value->GetId(), first.id);
  // The gap answers kAbsent, and so does position 3 past the end of the list, so the status does
  // not tell the two apart.
  const auto gap = document.GetSheet(1);
  EXPECT_EQ(gap.status, DrwStatus::kAbsent);
  EXPECT_EQ(gap.value, nullptr);
  EXPECT_EQ(document.GetSheet(2).value->GetId(), third.id);
  EXPECT_EQ(document.GetSheet(3).status, DrwStatus::kAbsent);
  EXPECT_EQ(document.GetCurrentSheetId().value, third.id);
}

TEST_F(DrawingTree, ACurrentViewCountsFromOneAndAnUnreadableNumberIsAbsent) {
  const Ref shown = AddSheet("Sheet"), unread = AddSheet("Sheet");
  // A child of the sheet that ViewList does not name. The null takes the first place of that list
  // and the other view the second, which is the one that Current_View 2 has to find.
  tree_.Add(Drafting(drafting::kView), "View", shown);
  const Ref view = tree_.Add(Drafting(drafting::kView), "View", shown);
  tree_.Append(shown, "ViewList", kMissing);
  tree_.Append(shown, "ViewList", view);
  tree_.Set(shown, "Current_View", 2);
  // The attribute is there but holds no value, unlike one that was never set.
  tree_.Set(unread, "Current_View", std::monostate{});
  tree_.Set(drawing_, "Current_Sheet", std::monostate{});
  const CC5DrwDocumentInside& document = Open();

  const auto current = [&](int sheet) {
    return dynamic_cast<const CC5DrwSheetInside&>(*document.GetSheet(sheet).value)
        .GetCurrentViewId();
  };
  EXPECT_EQ(current(0).value, view.id);
  EXPECT_EQ(current(1).status, DrwStatus::kAbsent);
  // The same unreadable number has another status here: the drawing answers kNoUsableValue for its
  // current sheet, where a sheet answers kAbsent for its current view.
  EXPECT_EQ(document.GetCurrentSheetId().status, DrwStatus::kNoUsableValue);
}

TEST_F(DrawingTree, WithoutARootEveryQueryAnswersNoObject) {
  // Throws away the drawing that the constructor added, so that Open reads a tree with no root for
  // the document.
  tree_ = TreeBuilder();
  const CC5DrwDocumentInside& document = Open();
  // The id is a plain number without a status, so -1 is what tells that there is no object.
  EXPECT_EQ(document.GetId(), -1);
  EXPECT_EQ(document.GetSheetCount().status, DrwStatus::kNoObject);
  EXPECT_EQ(document.GetSheet(0).status, DrwStatus::kNoObject);
  EXPECT_EQ(document.GetCurrentSheetId().status, DrwStatus::kNoObject);
}

TEST_F(DrawingTree, ASheetGivesItsFormatInMetresAndTheFirstSheetsProjection) {
  const Ref first = AddSheet("Sheet"), second = AddSheet("Sheet");
  // Stored on the first sheet only. The second sheet, the one read below, has no method of its own
  // and answers with this one.
  tree_.Set(first, "ProjectionMethod", 1);
  // Makes the second sheet current, so that the sheet the projection is taken from is first by
  // position and not the current one.
  tree_.Set(drawing_, "Current_Sheet", 2);
  const Ref format = tree_.Add(Drafting(12), "DrwFormat", second);
  // The format is reached through this reference; being a child of the sheet is only its place in
  // the tree.
  tree_.Set(second, "FormatSheet", Refs{format});
  // The size is held in literal objects that the format refers to, in millimetres, and is read in
  // metres: 297 becomes 0.297 and 210 becomes 0.21.
  tree_.Set(format, "FormatWidth", Refs{tree_.AddLiteral(kLength, "FormatWidth", format, 297.0)});
  tree_.Set(format, "FormatHeight", Refs{tree_.AddLiteral(kLength, "FormatHeight", format, 210.0)});
  tree_.Set(format, "FormatName", "A4 ISO");
  // Present but without a value, which reads as kAbsent below, where the name next to it reads
  // normally.
  tree_.Set(format, "Standard", std::monostate{});
  const CC5DrwDocumentInside& document = Open();

  const auto sheet = document.GetSheet(1).value;
  const auto& read = dynamic_cast<const CC5DrwSheetInside&>(*sheet);
  const auto size = read.GetFormatSize();
  EXPECT_EQ(size.status, DrwStatus::kDone);
  EXPECT_DOUBLE_EQ(size.value[0], 0.297);
  EXPECT_DOUBLE_EQ(size.value[1], 0.21);
  EXPECT_EQ(read.GetFormatName().value, "A4 ISO");
  EXPECT_EQ(read.GetStandard().status, DrwStatus::kAbsent);
  EXPECT_EQ(read.GetProjectionMethod().value, 1);
  // No scale was stored. It answers 1 with kDone, so a caller cannot tell a preset scale from a
  // stored one by the status.
  EXPECT_EQ(read.GetScale().status, DrwStatus::kDone);
  EXPECT_EQ(read.GetScale().value, 1.0);
  EXPECT_EQ(read.GetViewCount().value, 0);
  // One past the last view is no view but no error; two past is out of range.
  EXPECT_EQ(read.GetView(0).status, DrwStatus::kDone);
  EXPECT_EQ(read.GetView(1).status, DrwStatus::kOutOfRange);
}

// Builds one view with entities of each origin and checks which list each lands in, what is left
// out, and the order inside a list.
TEST_F(DrawingTree, AViewFilesItsEntitiesByOriginInOrder) {
  const Ref sheet = AddSheet("Sheet");
  const Ref view = tree_.Add(Drafting(drafting::kView), "View", sheet);
  tree_.Append(sheet, "ViewList", view);
  const Ref circle = tree_.Add(Sketch(sketch_element::kCircle), "Circle", view);
  // Lies under the view beside the circle and comes from the same catalogue, yet must not appear
  // among the geometry, which is expected to hold the circle alone.
  tree_.Add(Sketch(sketch_element::kSolveManager), "SolveManager", view);
  const Ref dressUp = tree_.Add(Drafting(drafting::kDressUpContainer), "DrwDressUp", view);
  // Dress-up and annotations do not hang from the view itself but from this container, which the
  // view names by reference. The container in turn names its entities in one list for each sort.
  tree_.Set(view, "DrwDressUp", Refs{dressUp});
  const Ref shown = tree_.Add(Drafting(drafting::kCenterLine), "DrwCenterLine", dressUp);
  // A value other than zero does not by itself hide an entity: 256 leaves this line shown, while 1
  // hides the next one.
  tree_.Set(shown, "AppNoShow", 256);
  const Ref hidden = tree_.Add(Drafting(drafting::kCenterLine), "DrwCenterLine", dressUp);
  tree_.Set(hidden, "AppNoShow", 1);
  // Both lines are listed, so the hidden one is dropped for its AppNoShow and not for lack of a
  // reference.
  tree_.Set(dressUp, "CenterAxisLine", Refs{shown, hidden});
  const Ref dimension = tree_.Add(Drafting(drafting::kDimension), "DrwDimension", dressUp);
  const Ref text = tree_.Add(Drafting(drafting::kText), "DrwText", dressUp);
  // The dimension is added and listed before the text, so the order expected below is made by the
  // reader and not taken from the tree.
  tree_.Set(dressUp, "DimensionList", Refs{dimension});
  tree_.Set(dressUp, "DrwTextList", Refs{text});
  const CC5DrwDocumentInside& document = Open();

  const auto item = dynamic_cast<const CC5DrwSheetInside&>(*document.GetSheet(0).value).GetView(0);
  const auto& read = dynamic_cast<const CC5DrwViewInside&>(*item.value);
  // Collects the ids in the order the view hands them out, so each comparison below checks the
  // order and the absence of extra entities at once.
  const auto ids = [&](DrwViewList list) {
    std::vector<int> found;
    for (const CC5DrwViewEntityInside& entity : read.GetEntities(list))
      found.push_back(entity.GetId());
    return found;
  };
  EXPECT_EQ(ids(DrwViewList::kGeometry), std::vector{circle.id});
  EXPECT_EQ(ids(DrwViewList::kDressUp), std::vector{shown.id});
  // Texts come before dimensions.
  EXPECT_EQ(ids(DrwViewList::kAnnotations), (std::vector{text.id, dimension.id}));
  EXPECT_EQ(read.GetEntities(DrwViewList::kAnnotations)[0].GetKind(), 7);
  EXPECT_EQ(read.GetEntities(DrwViewList::kGeometry)[0].GetKind(), 5);
}

// The container has no DrwTextList at all here. Texts are gathered before dimensions, and a
// missing first list must not end the gathering.
TEST_F(DrawingTree, AViewWithoutTextsHasItsDimensions) {
  const Ref sheet = AddSheet("Sheet");
  const Ref view = tree_.Add(Drafting(drafting::kView), "View", sheet);
  tree_.Append(sheet, "ViewList", view);
  const Ref dressUp = tree_.Add(Drafting(drafting::kDressUpContainer), "DrwDressUp", view);
  tree_.Set(view, "DrwDressUp", Refs{dressUp});
  const Ref dimension = tree_.Add(Drafting(drafting::kDimension), "DrwDimension", dressUp);
  tree_.Set(dressUp, "DimensionList", Refs{dimension});
  const CC5DrwDocumentInside& document = Open();
  const auto item = dynamic_cast<const CC5DrwSheetInside&>(*document.GetSheet(0).value).GetView(0);
  const auto& read = dynamic_cast<const CC5DrwViewInside&>(*item.value);
  // Fatal, because the next line takes element 0, which an empty list does not have.
  ASSERT_EQ(read.GetEntities(DrwViewList::kAnnotations).size(), 1u);
  EXPECT_EQ(read.GetEntities(DrwViewList::kAnnotations)[0].GetId(), dimension.id);
}

TEST_F(DrawingTree, AnArcTurnsItsEndAboveItsStartBySense) {
  // Value 3 of the data is the radius, 4 and 5 are the angles and 6 is the sense. Sense 1 keeps
  // the angles in order, and as 0.5 lies below 1.0 the end becomes 0.5 plus a turn. Sense -1 swaps
  // them, giving 0.5 to 1.0 with no turn to add. Sense 0 keeps the order of the third row, where
  // the end is already above the start.
  const struct {
    std::vector<double> data;
    double start, end;
  } cases[] = {
      {{0, 0, 0, 5, 1.0, 0.5, 1}, 1.0, 0.5 + kTurn},
      {{0, 0, 0, 5, 1.0, 0.5, -1}, 0.5, 1.0},
      {{0, 0, 0, 5, 0.5, 1.0, 0}, 0.5, 1.0},
  };
  for (const auto& row : cases) {
    // A new tree for each row, with the circle directly under the part, since the geometry is made
    // from the object alone and needs no sheet or view.
    tree_ = TreeBuilder();
    const Ref circle = tree_.Add(Sketch(sketch_element::kCircle), "Circle", TreeBuilder::kPart);
    tree_.Set(circle, "DataBloc", row.data);
    Open();
    const auto arc = MakeDrwGeometry(&At(circle));
    const auto& read = dynamic_cast<const CC5Drw2DArc&>(*arc);
    // The start is one of the stored angles unchanged and can be compared exactly; the end may
    // have had a turn added, so it is compared with a tolerance for rounding.
    EXPECT_EQ(read.GetStartAngle().value, row.start);
    EXPECT_DOUBLE_EQ(read.GetEndAngle().value, row.end);
    EXPECT_EQ(read.GetRadius().value, 5);
  }
}

// A spline's control points keep their places in its list: a null leaves a gap, not counted.
// Positions are out of range only above the count, so the last point past a gap stays reachable.
TEST_F(DrawingTree, ASplineLeavesTheGapOfANullControlPoint) {
  using enum DrwStatus;
  // In both rows the count is 2 and position 2 equals it. With a gap that position holds the last
  // point and is done; without one it holds nothing and answers kNoControlPoint, not kOutOfRange.
  // Position 3 is above the count and out of range in both.
  const struct {
    std::vector<bool> present;
    int count;
    std::vector<DrwStatus> statuses;  // Of positions -1 on.
  } cases[] = {
      {{true, false, true}, 2, {kOutOfRange, kDone, kNoControlPoint, kDone, kOutOfRange}},
      {{true, true}, 2, {kOutOfRange, kDone, kDone, kNoControlPoint, kOutOfRange}},
  };
  for (const auto& row : cases) {
    tree_ = TreeBuilder();
    const Ref spline = tree_.Add(Sketch(sketch_element::kSpline), "Spline", TreeBuilder::kPart);
    for (const bool present : row.present)
      tree_.Append(spline, "_FtrList",
                   present ? tree_.Add(Sketch(sketch_element::kPoint), "Point", TreeBuilder::kPart)
                           : kMissing);
    Open();
    const CC5Drw2DSpline read(&At(spline));
    EXPECT_EQ(read.GetControlPointCount().value, row.count);
    // Index i stands for position i - 1, so the five statuses cover positions -1 to 3.
    for (std::size_t i = 0; i < row.statuses.size(); ++i)
      EXPECT_EQ(read.GetControlPoint(static_cast<int>(i) - 1).status, row.statuses[i])
          << row.present.size() << " at " << static_cast<int>(i) - 1;
  }
}

// Generated polynomial curves hand out their record's arrays: the values at its nodes, u, v and
// their derivatives. The span count sizes both span arrays, and the header is the degree as
// decoded, raised to 3.
TEST(DrawingGeometry, APolynomialCurveHandsOutItsRecordsArrays) {
  using namespace record_type;
  // The multiplicities follow the degree that was written, not the raised header. Degree 5 gives 6
  // at both ends; degree 2 gives 3 at the ends and 1 at the inner break, although its header reads
  // 3.
  const struct {
    int degree;
    std::vector<double> breaks;
    std::vector<std::vector<double>> arrays;  // u, v, u', v' at each node.
    int header;
    std::vector<int> multiplicities;
  } cases[] = {
      {5, {0, 1}, {{0, 1}, {0, 1}, {1, 1}, {0, 5}}, 5, {6, 6}},
      {2, {0, 1, 2}, {{0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}}, 3, {3, 1, 3}},
  };
  for (const auto& row : cases) {
    fixture::StreamBuilder stream;
    // The curve's record refers to the plane's, so the plane is added first to have an id to pass
    // on.
    const int plane = stream.Add(kPlane).Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, -9, 9, -9, 9});
    auto& record = stream.Add(kEdgePolynomialCurve, {plane}).Knots(row.degree, row.breaks);
    // The fields are written in the order of the record, so these calls cannot be swapped: the
    // number of nodes, the four arrays with one value for each node, and last the range from the
    // first break to the last.
    record.Shorts({static_cast<int>(row.arrays[0].size()), 0});
    for (const std::vector<double>& values : row.arrays) record.Doubles(values);
    const int curve = record.Shorts({0}).Doubles({row.breaks.front(), row.breaks.back()}).id;
    C5GeomContext geometry;
    ASSERT_EQ(geometry.Read(stream.Build()), GeometryStatus::kOk);
    const auto made =
        MakeDrwGeometry(geometry, geometry.FindRecord(static_cast<std::uint32_t>(curve)));
    // A cast of the pointer gives null both when nothing was made and when another class was, so
    // either case stops at the assertion below with the degree in its message.
    const auto* read = dynamic_cast<const CC5Drw2DPolynomialCurve*>(made.get());
    ASSERT_NE(read, nullptr) << row.degree;
    EXPECT_EQ(read->GetHeader().value, row.header);
    // Counts the breaks and not the intervals between them: the breaks 0, 1, 2 give 3.
    EXPECT_EQ(read->GetSpanCount().value, static_cast<int>(row.breaks.size()));
    EXPECT_EQ(read->GetSpanParameters().size(), row.breaks.size());
    EXPECT_EQ(std::vector(read->GetSpanValues().begin(), read->GetSpanValues().end()),
              row.multiplicities);
    EXPECT_EQ(read->GetCoefficientCount().value, static_cast<int>(row.arrays[0].size()));
    for (int i = 0; i < 4; ++i) {
      const std::span<const double> values = read->GetCoefficients(i);
      EXPECT_EQ(std::vector(values.begin(), values.end()), row.arrays[static_cast<std::size_t>(i)])
          << i;
    }
    // The four arrays have the indices 0 to 3. Past them there is no status to look at, only an
    // empty span.
    EXPECT_TRUE(read->GetCoefficients(4).empty());
  }
}

// Only the seventh value, the sense, is missing. The radius would still be there as value 3, but a
// block that is too short answers kAbsent for it too.
TEST_F(DrawingTree, AnArcWithoutSevenValuesAnswersAbsent) {
  const Ref circle = tree_.Add(Sketch(sketch_element::kCircle), "Circle", TreeBuilder::kPart);
  tree_.Set(circle, "DataBloc", std::vector<double>{0, 0, 0, 5, 1, 2});
  Open();
  const auto arc = MakeDrwGeometry(&At(circle));
  EXPECT_EQ(dynamic_cast<const CC5Drw2DArc&>(*arc).GetRadius().status, DrwStatus::kAbsent);
}

TEST_F(DrawingTree, ACentreLineDrawsStrokesOfItsRadiusAndOverrun) {
  // With radius 5 and overrun 2 each stroke reaches 5 + 2 = 7 to either side of the centre, the
  // first along x and the second along y. The empty strokes of the second row are all zeros.
  const struct {
    std::vector<double> overrun;
    DrwStrokes strokes;
  } cases[] = {
      {{2}, {{{{7, 0}, {-7, 0}}}, {{{0, 7}, {0, -7}}}}},
      {{}, {}},  // Without overrun both strokes collapse to the centre.
  };
  for (const auto& row : cases) {
    tree_ = TreeBuilder();
    const Ref circle = tree_.Add(Sketch(sketch_element::kCircle), "Circle", TreeBuilder::kPart);
    // A whole circle about the origin with radius 5, its angles running from 0 to a full turn.
    tree_.Set(circle, "DataBloc", std::vector<double>{0, 0, 0, 5, 0, kTurn, 1});
    const Ref line =
        tree_.Add(Drafting(drafting::kCenterLine), "DrwCenterLine", TreeBuilder::kPart);
    tree_.Set(line, "CoordVectList", std::vector<double>{0, 0, 5, 0, 0, 0});
    // Ties the line to the circle it marks, which is an object of its own and not a child of the
    // line.
    tree_.Set(line, "EltList", Refs{circle});
    // The row without overrun leaves the attribute out altogether, which is not the same as
    // storing an empty list.
    if (!row.overrun.empty()) tree_.Set(line, "OverRunList", row.overrun);
    const CC5DrwDocumentInside& document = Open();
    const auto dressUp = MakeDrwDressUp(&At(line), document);
    const auto strokes = dynamic_cast<const CC5DrwDressUpCenterLine&>(*dressUp).GetStrokes();
    EXPECT_EQ(strokes.status, DrwStatus::kDone);
    for (std::size_t end = 0; end < 2; ++end) {
      for (std::size_t axis = 0; axis < 2; ++axis) {
        // Compared with a tolerance, since an end that is worked out may miss zero by a rounding
        // error.
        EXPECT_NEAR(strokes.value.first[end][axis], row.strokes.first[end][axis], 1e-12);
        EXPECT_NEAR(strokes.value.second[end][axis], row.strokes.second[end][axis], 1e-12);
      }
    }
  }
}

// The line runs from 0 to 10. With no OverRunList a tenth of that length, 1, is added at each end,
// so the extent is -1 to 11. A centre line without overrun gets no such extension and collapses
// instead.
TEST_F(DrawingTree, AnAxisLineExtendsATenthOfItsLengthWithoutOverrun) {
  const Ref line = tree_.Add(Drafting(drafting::kAxisLine), "DrwAxisLine", TreeBuilder::kPart);
  tree_.Set(line, "CoordVectList", std::vector<double>{0, 0, 1, 0, 0, 10});
  const CC5DrwDocumentInside& document = Open();
  const auto extent =
      dynamic_cast<const CC5DrwDressUpAxisLine&>(*MakeDrwDressUp(&At(line), document)).GetExtent();
  EXPECT_NEAR(extent.value[0], -1, 1e-12);
  EXPECT_NEAR(extent.value[1], 11, 1e-12);
}

TEST_F(DrawingTree, APatternGivesItsColourWithBlackFor255) {
  // Red is the highest byte, green the next and blue the third: 0x10203000 gives 16, 32 and 48.
  // The lowest byte is none of the three, so 255, which fills only that byte, comes out black.
  const struct {
    int stored;
    DrwColor color;
  } cases[] = {{255, {0, 0, 0}}, {0x00FF0000, {0, 255, 0}}, {0x10203000, {16, 32, 48}}};
  for (const auto& row : cases) {
    tree_ = TreeBuilder();
    const Ref hatch =
        tree_.Add(Drafting(drafting::kHatchingPattern), "HatchingPattern", TreeBuilder::kPart);
    tree_.Set(hatch, "Color", row.stored);
    tree_.Set(hatch, "Pitch", 4.0);
    const CC5DrwDocumentInside& document = Open();
    const auto made = MakeDrwDressUp(&At(hatch), document);
    const auto& read = dynamic_cast<const CC5DrwDressUpPattern&>(*made);
    EXPECT_EQ(read.GetColor().value, row.color);
    EXPECT_EQ(read.GetDouble("Pitch", true).value, 4.0);
    // A texture that is not stored answers its preset, 1.
    EXPECT_EQ(read.GetInt("Texture", 1).status, DrwStatus::kNoAttribute);
    EXPECT_EQ(read.GetInt("Texture", 1).value, 1);
  }
}

// A 2 x 3 table, stored row by row; each cell's border byte is 15 so that its entry is stored
// whole, and the cells of the second row's first two columns are merged.
class TableTree : public DrawingTree {
 protected:
  // The counts as stored. A table with an odd orientation is seen turned, with 3 rows and 2
  // columns.
  static constexpr int kRows = 2, kColumns = 3;

  // Takes one merge code for each stored cell, row by row, and fills a shorter list up with 0, for
  // no merge. A call replaces the tree, the document and made_, so the reference returned by an
  // earlier call is dead after it.
  const CC5DrwTableInside& Build(int orientation, std::vector<int> mergeCodes = {}) {
    tree_ = TreeBuilder();
    table_ = tree_.Add(Drafting(drafting::kTable), "DrwTable", TreeBuilder::kPart);
    // Rows are in the low 16 bits and columns above them. The shift binds tighter than the or, so
    // this is 2 | (3 << 16), or 0x30002.
    tree_.Set(table_, "SizeColRowTable", kRows | kColumns << 16);
    tree_.Set(table_, "InvertAtt", orientation);
    mergeCodes.resize(kRows * kColumns);
    std::vector<int> cells;
    // The merge code is the low byte of an entry and the border the byte above it: code 20 with
    // border 15 is stored as 20 + 3840 = 3860.
    for (const int code : mergeCodes) cells.push_back(code | 15 << 8);
    tree_.Set(table_, "CellAttributeList", cells);
    const CC5DrwDocumentInside& document = Open();
    // Kept in a member because the reference returned points into the object that it owns; a local
    // would destroy the table on return.
    made_ = MakeDrwAnnotation(&At(table_), document);
    return dynamic_cast<const CC5DrwTableInside&>(*made_);
  }

  Ref table_;
  std::unique_ptr<CC5DrwAnnotationEntity> made_;
};

TEST_F(TableTree, EachOrientationMapsTheCellsToTheirStoredPlace) {
  // Where cells (1, 1) and (2, 1) are stored, and the counts the reader sees.
  const struct {
    // A row's place in the list is its orientation, and the stored cells are numbered 0 to 5 row
    // by row. Orientation 0 goes down by 3, from cell 0 to 3. Orientation 1 goes down by 1, from 0
    // to 1, because the stored columns are seen as rows. Orientation 2 begins at 3 and goes down
    // to 0, its rows running backwards.
    int first, below, rows, columns;
  } cases[] = {
      {0, 3, 2, 3}, {0, 1, 3, 2}, {3, 0, 2, 3}, {2, 1, 3, 2},
      {2, 5, 2, 3}, {3, 4, 3, 2}, {5, 2, 2, 3}, {5, 4, 3, 2},
  };
  for (int orientation = 0; orientation < 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const auto& row = cases[orientation];
    const CC5DrwTableInside& table = Build(orientation);
    EXPECT_EQ(table.GetOrientation().value, orientation);
    EXPECT_EQ(table.GetRowCount().value, row.rows);
    EXPECT_EQ(table.GetColumnCount().value, row.columns);
    EXPECT_EQ(table.StorageIndex(1, 1), row.first);
    EXPECT_EQ(table.StorageIndex(2, 1), row.below);
    // Rows and columns count from 1, so row 0 is outside the table. The storage index has no
    // status and answers -1 instead.
    EXPECT_EQ(table.StorageIndex(0, 1), -1);
    // Holds in every orientation because Build gives all the cells the same border.
    EXPECT_EQ(table.GetCellBorder(1, 1).value, 15);
    // The limit is the row count as seen: row 3 is out of range in orientation 0, but in
    // orientation 1 it is the last row and 4 is the first one outside.
    EXPECT_EQ(table.GetCellRegion(row.rows + 1, 1).status, DrwStatus::kOutOfRange);
  }
}

TEST_F(TableTree, AMergedRegionIsFoundFromEitherEnd) {
  // Stored cell 3 (row 2, column 1) opens the region to the right; cell 4 closes it.
  const CC5DrwTableInside& table = Build(0, {0, 0, 0, 20, 1, 0});
  // Asks once from the cell that opens the region and once from the cell that closes it; both must
  // give the same answer.
  for (const int column : {1, 2}) {
    const auto region = table.GetCellRegion(2, column);
    EXPECT_EQ(region.status, DrwStatus::kDone);
    // The region starts at row 2, column 1, spans 1 row and 2 columns and ends at row 2, column 2.
    EXPECT_EQ(region.value, (DrwTableRegion{2, 1, 1, 2, 2, 2})) << column;
  }
  // A cell outside any merge is no error. Its region has zeros for start and spans, and the cell
  // itself as its end.
  EXPECT_EQ(table.GetCellRegion(1, 1).value, (DrwTableRegion{0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(table.GetCellRegion(2, 3).value, (DrwTableRegion{0, 0, 0, 0, 2, 3}));
}

TEST_F(TableTree, AMergedRegionOfATurnedTableSwapsItsSpans) {
  // The same codes as in the test before, where the region spans 1 row and 2 columns. In
  // orientation 1 the two stored neighbours lie one above the other, so the spans change places.
  const CC5DrwTableInside& table = Build(1, {0, 0, 0, 20, 1, 0});
  // Stored cells 3 and 4 are cells (2, 2) and (1, 3) read column by column.
  const auto region = table.GetCellRegion(2, 2);
  EXPECT_EQ(region.value.rowSpan, 2);
  EXPECT_EQ(region.value.columnSpan, 1);
}

TEST(DimensionValue, AnAngularValueLeftOfItsCentreFlipsByPi) {
  // The dimension line's ends, its centre and the measure are values 6 to 12.
  const auto place = [](double x, double y, bool angular) {
    std::array<double, 13> math{};
    // The two ends mirror each other across the x axis and the centre is the origin, so the middle
    // of the line is (x, 0). The measure, value 12, stays 0.
    math[6] = x, math[7] = y, math[8] = x, math[9] = -y, math[10] = 0, math[11] = 0;
    return DrwDimValuePosition(math, angular);
  };
  // The ends (3, 4) and (3, -4) are 5 away from the centre, so the value sits on the arc at (5, 0)
  // and not on the chord's middle (3, 0).
  const DrwValuePosition right = place(3, 4, true);
  EXPECT_FALSE(right.flipped);
  EXPECT_NEAR(right.x, 5, 1e-12);
  EXPECT_NEAR(right.y, 0, 1e-12);
  // Now the line's middle is left of the centre. The value goes to the arc on that side, at (-5,
  // 0), and is reported as flipped so that it can be turned by half a turn.
  const DrwValuePosition left = place(-3, 4, true);
  EXPECT_TRUE(left.flipped);
  EXPECT_NEAR(left.x, -5, 1e-12);
  EXPECT_NEAR(left.y, 0, 1e-12);
  // A linear dimension sits in the middle of its line.
  const DrwValuePosition linear = place(-3, 4, false);
  // The same ends as the flipped case: only an angular dimension is ever flipped here, and the
  // linear one takes the middle of the ends as it is.
  EXPECT_FALSE(linear.flipped);
  EXPECT_EQ(linear.x, -3);
  EXPECT_EQ(linear.y, 0);
}

TEST(DimensionValue, ATolerancesLimitsShowInEitherStoredOrder) {
  // The greater limit is shown first, whichever was stored first. Limits that differ only in sign
  // join into one number with ±, a limit of zero has no sign, and two limits on the same side each
  // keep their own, as in +0.3 +0.1.
  const struct {
    double first, second, precision;
    const char* shown;
  } cases[] = {{-0.5, 0.5, 0.1, "±0.5"},      {0.5, -0.5, 0.01, "±0.5"},
               {0.2, -0.1, 0.1, "+0.2 -0.1"}, {-0.1, 0.2, 0.1, "+0.2 -0.1"},
               {0, -0.05, 0.01, "0 -0.05"},   {0.3, 0.1, 0.1, "+0.3 +0.1"}};
  for (const auto& [first, second, precision, shown] : cases)
    EXPECT_EQ(DrwToleranceText({.upper = first, .lower = second}, {.precision = precision}), shown)
        << first << " " << second;
  // A stored text takes the place of the numbers: only H7 is shown, although the limits 0.021 and
  // 0 are there too.
  EXPECT_EQ(DrwToleranceText({.upper = 0.021, .lower = 0, .texts = {"H7", std::nullopt}},
                             {.precision = 0.001}),
            "H7");
  EXPECT_EQ(DrwFormatNumber(302.72, 0.01), "302.72");
  // Rounds to the precision and then drops a trailing zero and the point, so this is 50 and
  // neither 50.0 nor 49.9.
  EXPECT_EQ(DrwFormatNumber(49.999999999999886, 0.1), "50");
}

// Lengths are stored in millimetres and shown in the dimension's unit, with its tolerance.
TEST(DimensionValue, ShowsALengthInItsUnit) {
  using namespace dim_unit;
  // The measure is divided by the unit's length in millimetres before it is rounded: 20940.028 /
  // 1000 gives 20.94 and 17.78 / 25.4 gives 0.7. The unit numbers -1 and 99 leave the length as it
  // is, as millimetres do.
  const struct {
    double measure;
    int unit;
    const char* shown;
  } cases[] = {{20940.028261504885, kMetre, "20.94"},
               {254.000000001016, kInch, "10"},
               {17.78, kInch, "0.7"},
               {302.72, kMillimetre, "302.72"},
               {302.72, -1, "302.72"},
               {302.72, 99, "302.72"}};
  for (const auto& [measure, unit, shown] : cases)
    EXPECT_EQ(DrwMeasureText(measure, false, {.precision = 0.01, .unit = unit}), shown) << unit;
  // An angular measure is in radians, so a third of pi is shown as 60, with its degree sign. A
  // length has no unit sign after it.
  EXPECT_EQ(DrwMeasureText(std::numbers::pi / 3, true, {.precision = 0.01, .unit = kDegree}),
            "60°");
  // Limits are converted like the measure: 0.254 / 25.4 is 0.01 and 0.127 / 25.4 is 0.005.
  EXPECT_EQ(
      DrwToleranceText({.upper = 0.254, .lower = -0.127}, {.precision = 0.001, .unit = kInch}),
      "+0.01 -0.005");
  // The precision applies to the converted number. Half a millimetre is 0.0005 m, which needs a
  // fourth decimal to show at all.
  EXPECT_EQ(DrwToleranceText({.upper = 0.5, .lower = -0.5}, {.precision = 0.0001, .unit = kMetre}),
            "±0.0005");
}

// A dimension of 20940 mm whose value object holds `value`; the early object names its parts, which
// lie apart from it, after another dimension's.
class OneDimension : public testing::Test {
 protected:
  // Takes the data blocks of the value object and, if a test needs them, further blocks of the
  // lines object. It builds the objects, hands them to a document and returns the reader of the
  // dimension, which lives in read_ and is replaced by another call.
  const CC5DrwDimensionInside& Read(std::vector<SpecTreeBuilder::Data> value,
                                    std::vector<SpecTreeBuilder::Data> lines = {}) {
    // The measure is the thirteenth number of this block, value 12, in millimetres.
    lines.push_back({.name = "DimMath", .doubles = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20940}});
    tree_.AddData(40, "CATDrwDimLinesEarly", "CATDrwDimLinesEarly", std::move(lines));
    tree_.AddData(41, "CATDrwDimValueEarly", "CATDrwDimValueEarly", std::move(value));
    // Objects of the same two classes as 40 and 41, with ids right after that of the early object
    // but with no values in them. A reader that took the nearest objects, instead of those named
    // in DimInst, would end up here.
    tree_.AddData(21, "CATDrwDimLinesEarly", "CATDrwDimLinesEarly", {{.name = "DimMath"}});
    tree_.AddData(22, "CATDrwDimValueEarly", "CATDrwDimValueEarly", {{.name = "DimValCompMain"}});
    // The names are ids: the dimension itself, its lines object 40 and its value object 41.
    CC5SpecObject& early =
        tree_.AddData(20, "CATDrwDimensionEarly", "CATDrwDimensionEarly",
                      {{.name = "DimInst", .names = {10, 40, 41}, .ints = {0, 3}}});
    CC5SpecObject& dimension = tree_.Add(10, "DrwDimension", Drafting(drafting::kDimension));
    tree_.Set(dimension, "DimensionEarly", SpecTreeBuilder::Objects{&early});
    // The document has to exist before the reader that is made from it. The dimension's address is
    // used on the next line, after TakeBlock, so the objects must stay where they are when the
    // block is handed over.
    document_.emplace(tree_.TakeBlock());
    return read_.emplace(&dimension, *document_);
  }

  // Precision 0.001, the unit, and the texts before the value and its first symbol.
  static SpecTreeBuilder::Data Component(std::string name, int unit, std::string before = "",
                                         std::string symbol = "") {
    // Values are found by their place in a block: the unit is int 3, the precision double 0, the
    // text before the value string 1 and the symbol string 5. The empty strings hold the places
    // and cannot be left out.
    return {.name = std::move(name),
            .ints = {255, 0, 1, unit, 1},
            .doubles = {0.001, 3.5, 0.2, 0, 1},
            .strings = {"Arial", std::move(before), "", "", "", std::move(symbol), "", "", ""}};
  }

  SpecTreeBuilder tree_{SpecContainer::kDrawing};
  std::optional<CC5DrwDocumentInside> document_;
  std::optional<CC5DrwDimensionInside> read_;
};

TEST_F(OneDimension, IsReadFromThePartsThatItsEarlyObjectNames) {
  const CC5DrwDimensionInside& read = Read({Component("DimValCompMain", dim_unit::kMetre)});
  ASSERT_NE(read.GetLinesObject(), nullptr);
  // The ids show which objects were followed: 40 and 41 named by the early object, not 21 and 22
  // beside it.
  EXPECT_EQ(read.GetLinesObject()->GetId(), 40);
  ASSERT_NE(read.GetValueObject(), nullptr);
  EXPECT_EQ(read.GetValueObject()->GetId(), 41);
  EXPECT_EQ(read.GetMeasure().value, 20940);
  // The 20940 mm are shown in the component's unit, metres.
  EXPECT_EQ(DrwShownText(read), "20.94");
}

// Its texts and symbol, its tolerance in its unit, and its dual value in the dual's unit.
TEST_F(OneDimension, ShowsItsTextsToleranceAndDualValue) {
  // Place 9 of the style is the dual style, here 1.
  const std::vector<int> dualShown = {1, 0, 2, 2, 0, 2, 0, 2, 0, 1, 0, 0, 1};
  const CC5DrwDimensionInside& read =
      Read({{.name = "DimValInst", .ints = {1, 0, 1}, .strings = {"*Fake*", "*Fake*"}},
            {.name = "DimValStyle", .ints = dualShown},
            Component("DimValCompMain", dim_unit::kMetre, "2x", "<DIAMETER>"),
            {.name = "DimTolMain", .ints = {0, 0, 0, 3}, .doubles = {-1, 1}},
            Component("DimValCompDual", dim_unit::kInch)});
  // The text 2x comes first, then <DIAMETER> as its sign, then the measure in metres. The limits
  // of -1 and 1 mm become ±0.001 in the same unit. The dual value goes on a line of its own: 20940
  // / 25.4 is 824.409 at a precision of 0.001.
  EXPECT_EQ(DrwShownText(read), "2x⌀20.94 ±0.001\n824.409");
}

TEST_F(OneDimension, ShowsATypedValueInPlaceOfTheMeasure) {
  // The last int of DimValInst is 2 here, where the test above has 1 and its *Fake* strings are
  // passed over for the measure. With 2 the first string is shown alone, without number or unit,
  // although a unit is given.
  const CC5DrwDimensionInside& read =
      Read({{.name = "DimValInst", .ints = {1, 0, 2}, .strings = {"Length in Table A", "*Fake*"}},
            Component("DimValCompMain", dim_unit::kMetre)});
  EXPECT_EQ(DrwShownText(read), "Length in Table A");
}

// Each value by its place in its block: n at place n of the ints, n / 10 of the doubles.
TEST_F(OneDimension, GivesEveryValueOfItsComponentBlocks) {
  const auto counting = [](int count) {
    std::vector<int> values(static_cast<std::size_t>(count));
    std::iota(values.begin(), values.end(), 0);
    return values;
  };
  const auto tenths = [](int count) {
    std::vector<double> values;
    // Dividing by 10 gives exactly the double that the literals below stand for, so they can be
    // compared with EXPECT_EQ. Multiplying by 0.1 would not: 3 * 0.1 is not equal to 0.3.
    for (int i = 0; i < count; ++i) values.push_back(i / 10.0);
    return values;
  };
  const CC5DrwDimensionInside& read =
      Read({{.name = "DimValStyle", .ints = counting(12)},
            {.name = "DimValInst", .ints = {1, 0, 1}, .doubles = tenths(3)}},
           {{.name = "DimLine", .ints = counting(18), .doubles = tenths(8)},
            {.name = "ExtensionLine", .ints = counting(8), .doubles = tenths(8)}});
  // As every value equals its place, an expected number names the place it is read from: the two
  // styles are ints 4 and 5, the two offsets doubles 1 and 2.
  EXPECT_EQ(read.GetValueStyles().value, (std::array{4, 5}));
  EXPECT_EQ(read.GetValueOffsets().value, (std::array{0.1, 0.2}));
  EXPECT_EQ(read.GetDualStyle().value, 9);
  const auto dressUp = read.GetDressUp().value;
  // The fields are named after their places. The text box mode is the exception, and its value
  // shows that it is int 1.
  EXPECT_EQ(std::tie(dressUp.style6, dressUp.style2, dressUp.style3, dressUp.style7, dressUp.style8,
                     dressUp.displayModeTextBox),
            std::tuple(6, 2, 3, 7, 8, 1));
  const auto line = read.GetLineValues().value;
  EXPECT_EQ(line.double6, 0.6);
  EXPECT_EQ(std::tie(line.int15, line.int10, line.int11, line.int12, line.int9, line.int13,
                     line.int0, line.int2),
            std::tuple(15, 10, 11, 12, 9, 13, 0, 2));
  const auto extension = read.GetExtensionValues().value;
  EXPECT_EQ(extension.ints6And7, (std::array{6, 7}));
  EXPECT_EQ(extension.doubles3And4, (std::array{0.3, 0.4}));
  EXPECT_EQ(extension.doubles5And6, (std::array{0.5, 0.6}));
  EXPECT_EQ(extension.double7, 0.7);
  EXPECT_EQ(read.GetAngle().status, DrwStatus::kAbsent);
}

// Blocks one value short keep the presets.
TEST_F(OneDimension, KeepsThePresetsOfBlocksThatAreShort) {
  const CC5DrwDimensionInside& read =
      Read({{.name = "DimValStyle", .ints = std::vector<int>(11, 7)}},
           {{.name = "DimLine", .ints = std::vector<int>(17, 7), .doubles = {1}}});
  EXPECT_EQ(read.GetValueStyles().value, (std::array{0, 0}));
  // The short line block is not dropped whole: int9 keeps its preset 1, while int0 is still read
  // as 7.
  EXPECT_EQ(read.GetLineValues().value.int9, 1);
  EXPECT_EQ(read.GetLineValues().value.int0, 7);
  // There is no ExtensionLine block at all here, and that gives presets in the same way as a short
  // one.
  EXPECT_EQ(read.GetExtensionValues().value.double7, 0.0);
}

// Leaders, points and gaps all refuse an index equal to their count. The views of a sheet do not:
// there that index is done and gives no view.
TEST_F(DrawingTree, AnIndexEqualToTheCountIsOutOfRange) {
  const Ref text = tree_.Add(Drafting(drafting::kBalloon), "DftBalloon", TreeBuilder::kPart);
  const Ref leader = tree_.Add(Drafting(drafting::kLeader), "DrwLeader", text);
  tree_.Set(text, "LeaderList", Refs{leader});
  // Four values make three points, since entry 0 of both lists is not one of them. Point i is
  // entry i + 1, so point 2 is (3, 6).
  tree_.Set(leader, "XList", std::vector<double>{0, 1, 2, 3});
  tree_.Set(leader, "YList", std::vector<double>{0, 4, 5, 6});
  // Gaps are stored as pairs, so these two values are one gap and index 1 is already out of range.
  tree_.Set(leader, "GapList", std::vector<double>{0.5, 0.75});
  // Deliberately not the 20 expected below, so that a reader which passed the stored symbol on
  // would be noticed.
  tree_.Set(leader, "SymbolType", 3);
  const CC5DrwDocumentInside& document = Open();
  const auto balloon = MakeDrwAnnotation(&At(text), document);
  EXPECT_EQ(balloon->GetKind(), annotation_kind::kBalloon);
  EXPECT_EQ(balloon->GetLeaderCount().value, 1);
  EXPECT_EQ(balloon->GetLeader(1).status, DrwStatus::kOutOfRange);

  const auto made = balloon->GetLeader(0).value;
  const auto& read = dynamic_cast<const CC5DrwLeaderInside&>(*made);
  // The leader of a balloon always ends in the balloon's symbol.
  EXPECT_EQ(read.GetSymbolType().value, 20);
  EXPECT_EQ(read.GetPointCount().value, 3);
  EXPECT_EQ(read.GetPoint(2).value, (std::array{3.0, 6.0}));
  EXPECT_EQ(read.GetPoint(3).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(read.GetGap(0).value, (std::array{0.5, 0.75}));
  EXPECT_EQ(read.GetGap(1).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(read.GetAnchor().value.x, 0);
}

TEST_F(DrawingTree, EachWeldingTextHasItsOwnString) {
  const Ref weld = tree_.Add(Drafting(drafting::kWelding), "DrwWelding", TreeBuilder::kPart);
  // One string only, which belongs to text 1, since the texts count from 1.
  tree_.Set(weld, "EncodedStrings", "a");
  const CC5DrwDocumentInside& document = Open();
  const auto annotation = MakeDrwAnnotation(&At(weld), document);
  const auto& read = dynamic_cast<const CC5DrwWeldingInside&>(*annotation);
  EXPECT_EQ(read.GetText(1).value.value().first, "a");
  // Text 2 is within range but has no string, so it is empty and no error; 6 is beyond the texts
  // that a symbol has.
  EXPECT_EQ(read.GetText(2).value, std::nullopt);
  EXPECT_EQ(read.GetText(6).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(read.GetTextStyle().status, DrwStatus::kDone);
}

TEST_F(DrawingTree, ARoughnessSymbolDecodesItsGlobalParameter) {
  // Different numbers can decode alike: 64, 67 and 29 all give type 1, area 1, not inverted, and
  // 95 differs from them only in being inverted. The number can therefore not be worked out again
  // from what was read.
  const struct {
    int global;
    int type, area, inverted;
  } rows[] = {{64, 1, 1, 0}, {67, 1, 1, 0}, {70, 3, 2, 0}, {81, 2, 1, 1},
              {94, 3, 4, 1}, {95, 1, 1, 1}, {29, 1, 1, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.global);
    tree_ = TreeBuilder();
    const Ref rough = tree_.Add(Drafting(drafting::kRough), "DrwRough", TreeBuilder::kPart);
    tree_.Set(rough, "GlobalParameter", row.global);
    const CC5DrwDocumentInside& document = Open();
    const auto made = MakeDrwAnnotation(&At(rough), document);
    const auto& read = dynamic_cast<const CC5DrwRoughnessInside&>(*made);
    EXPECT_EQ(read.GetRoughType().value.type, row.type);
    EXPECT_EQ(read.GetRoughType().value.contactArea, row.area);
    EXPECT_EQ(read.GetInverted().value, row.inverted);
  }
}

TEST_F(DrawingTree, ARoughnessSymbolsModeIsItsOwnOrThatOfItsFirstSymbol) {
  const Ref stored = tree_.Add(Drafting(drafting::kRough), "DrwRough", TreeBuilder::kPart);
  // Its text is the same as that of the next symbol, which gets mode 2 from it. Reading 6 here
  // shows that a stored mode goes before the text.
  tree_.Set(stored, "RoughMode", 6);
  tree_.Set(stored, "Texts", std::vector<std::string>{"{\\ql M}"});
  const Ref texts = tree_.Add(Drafting(drafting::kRough), "DrwRough", TreeBuilder::kPart, 2);
  tree_.Set(texts, "Texts", std::vector<std::string>{"{\\ql M}"});
  const Ref other = tree_.Add(Drafting(drafting::kRough), "DrwRough", TreeBuilder::kPart, 3);
  // No mode is stored here either, and this text gives 4 where M gives 2.
  tree_.Set(other, "Texts", std::vector<std::string>{"{\\ql Ra}"});
  const CC5DrwDocumentInside& document = Open();
  const auto mode = [&](Ref rough) {
    const auto made = MakeDrwAnnotation(&At(rough), document);
    return dynamic_cast<const CC5DrwRoughnessInside&>(*made).GetRoughMode().value;
  };
  EXPECT_EQ(mode(stored), 6);
  EXPECT_EQ(mode(texts), 2);
  EXPECT_EQ(mode(other), 4);
}

TEST_F(DrawingTree, AGeometricToleranceGivesItsFrameBoxesAndUpperText) {
  const Ref tolerance = tree_.Add(Drafting(drafting::kGdt), "DrwGDT", TreeBuilder::kPart);
  // Two answers in one number: the tens digit is the anchor's row and the units digit the anchor,
  // so 23 reads as anchor 3 in row 2.
  tree_.Set(tolerance, "AnchorPosition", 23);
  // Read as a whole number with the fraction cut off, so 2.7 gives 2 and not 3.
  tree_.Set(tolerance, "OrientationReference", 2.7);
  // The colour begins at value 3 in a tolerance, but at value 2 in the table further down. The 4
  // after it is what both the line type and the thickness are expected to be.
  tree_.Extend(tolerance, "VPLine", {0, 0, 0, 10, 20, 30, 4});
  // The strings of all rows lie in one list, and these counts divide it: row 1 takes the first
  // three and row 2 the other two. Rows count from 1 and boxes from 0, so box 1 of row 2 is string
  // 3 + 1 = 4, which is 0.05.
  tree_.Set(tolerance, "BoxNumber", std::vector<int>{3, 2});
  tree_.Set(
      tolerance, "StringList",
      std::vector<std::string>{"{\\ql P}", "{\\ql 0.1}", "{\\ql A}", "{\\ql F}", "{\\ql 0.05}"});
  // Has no attributes at all, to show which answers are absent and which have a preset.
  const Ref bare = tree_.Add(Drafting(drafting::kGdt), "DrwGDT", TreeBuilder::kPart, 2);
  const Ref gapped = tree_.Add(Drafting(drafting::kGdt), "DrwGDT", TreeBuilder::kPart, 3);
  // The same strings as above with an empty row between, so that the third row must still begin at
  // string 3.
  tree_.Set(gapped, "BoxNumber", std::vector<int>{3, 0, 2});
  tree_.Set(
      gapped, "StringList",
      std::vector<std::string>{"{\\ql P}", "{\\ql 0.1}", "{\\ql A}", "{\\ql F}", "{\\ql 0.05}"});
  const Ref table = tree_.Add(Drafting(drafting::kTable), "DrwTable", TreeBuilder::kPart);
  tree_.Set(table, "AnchorPoint", 5);
  tree_.Set(tolerance, "UpperText", std::vector<std::string>{"{\\ql 2X}"});
  tree_.Extend(table, "VPLine", {0, 0, 40, 50, 60, 2, 3});
  const CC5DrwDocumentInside& document = Open();

  const auto made = MakeDrwAnnotation(&At(tolerance), document);
  const auto& read = dynamic_cast<const CC5DrwGeometricToleranceInside&>(*made);
  const annotation::TextFrame frame = read.GetTextFrame().value;
  EXPECT_EQ(std::tie(frame.anchor, frame.anchorRow, frame.orientation), std::tuple(3, 2, 2));
  EXPECT_EQ(frame.color, (std::array{10, 20, 30}));
  EXPECT_EQ(std::tie(frame.lineType, frame.lineThickness, frame.frameType), std::tuple(4, 4, 81));
  EXPECT_EQ(read.GetBoxText(2, 1).value.value().first, "0.05");
  EXPECT_EQ(read.GetBoxText(1, 2).value.value().first, "A");
  // Row 2 holds boxes 0 and 1 only.
  EXPECT_EQ(read.GetBoxText(2, 2).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(read.GetBoxText(3, 0).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(read.GetUpperTextStyle().status, DrwStatus::kDone);
  // A row of no boxes holds no text, and takes no string from the rows after it.
  const auto withGap = MakeDrwAnnotation(&At(gapped), document);
  const auto& gaps = dynamic_cast<const CC5DrwGeometricToleranceInside&>(*withGap);
  EXPECT_EQ(gaps.GetRowCount().value, 3);
  // The empty row answers 0 as its last index. Box 0 can thus be asked for and is done without a
  // text, while box 1 is out of range.
  EXPECT_EQ(gaps.GetLastBoxIndex(2).value, 0);
  EXPECT_EQ(gaps.GetBoxText(2, 0).status, DrwStatus::kDone);
  EXPECT_FALSE(gaps.GetBoxText(2, 0).value);
  EXPECT_EQ(gaps.GetBoxText(2, 1).status, DrwStatus::kOutOfRange);
  EXPECT_EQ(gaps.GetBoxText(3, 0).value.value().first, "F");
  const auto other = MakeDrwAnnotation(&At(bare), document);
  const auto& unframed = dynamic_cast<const CC5DrwGeometricToleranceInside&>(*other);
  // Without an UpperText the style is absent, but the frame is still given, with the preset anchor
  // 1.
  EXPECT_EQ(unframed.GetUpperTextStyle().status, DrwStatus::kAbsent);
  EXPECT_EQ(unframed.GetTextFrame().value.anchor, 1);

  const auto tabled = MakeDrwAnnotation(&At(table), document);
  const annotation::TextFrame tableFrame =
      dynamic_cast<const CC5DrwTableInside&>(*tabled).GetTextFrame().value;
  EXPECT_EQ(std::tie(tableFrame.anchor, tableFrame.justification, tableFrame.frameType),
            std::tuple(5, 4, 0));
  EXPECT_EQ(tableFrame.color, (std::array{40, 50, 60}));
  EXPECT_EQ(std::tie(tableFrame.lineType, tableFrame.lineThickness), std::tuple(2, 3));
}

// A datum's label needs its text object; a target's texts may go without.
TEST_F(DrawingTree, DatumsAndTargetsGiveTheLabelsOfTheirSubTexts) {
  constexpr SpecType kText{catalog::kLiterals, 1};
  // Gives the owner one subtext object for each entry. An entry without a string still makes an
  // object, only without a TextString, so that a missing text can be told from a missing subtext.
  const auto subTexts = [&](Ref owner, std::vector<std::optional<std::string>> texts) {
    Refs items;
    for (const auto& text : texts) {
      const Ref item = tree_.Add(Drafting(drafting::kDatumFeature), "SubText", owner);
      if (text)
        tree_.Set(item, "TextString", Refs{tree_.AddLiteral(kText, "TextString", item, *text)});
      items.push_back(item);
    }
    tree_.Set(owner, "SubtextList", items);
  };
  const Ref datum =
      tree_.Add(Drafting(drafting::kDatumFeature), "DrwDatumFeature", TreeBuilder::kPart);
  subTexts(datum, {"A"});
  const Ref bare =
      tree_.Add(Drafting(drafting::kDatumFeature), "DrwDatumFeature", TreeBuilder::kPart, 2);
  subTexts(bare, {std::nullopt});
  const Ref target =
      tree_.Add(Drafting(drafting::kDatumTarget), "DrwDatumTarget", TreeBuilder::kPart);
  subTexts(target, {"10", std::nullopt});
  tree_.Set(target, "HasDiameter", 1);
  const Ref untexted =
      tree_.Add(Drafting(drafting::kDatumTarget), "DrwDatumTarget", TreeBuilder::kPart, 2);
  // The first subtext has no text and the second has, so a label must keep its own index and not
  // move up.
  subTexts(untexted, {std::nullopt, "A1"});
  const CC5DrwDocumentInside& document = Open();
  // The annotation is destroyed when the lambda returns, so the label is handed back as a value.
  const auto label = [&](Ref object, std::size_t subtext) {
    const auto made = MakeDrwAnnotation(&At(object), document);
    const auto& read = dynamic_cast<const CC5DrwDatumInside&>(*made);
    return read.GetLabel(subtext);
  };
  // A datum answers kNoObject both for a subtext that is not there and for one without a text. For
  // a target the second case is done with no text.
  const struct {
    Ref object;
    std::size_t subtext;
    DrwStatus status;
    std::optional<std::string> text;
  } cases[] = {
      {datum, 0, DrwStatus::kDone, "A"},     {datum, 1, DrwStatus::kNoObject, {}},
      {bare, 0, DrwStatus::kNoObject, {}},   {target, 0, DrwStatus::kDone, "10"},
      {target, 1, DrwStatus::kDone, {}},     {untexted, 0, DrwStatus::kDone, {}},
      {untexted, 1, DrwStatus::kDone, "A1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object.id << "/" << c.subtext);
    const DrwResult<std::optional<std::string>> read = label(c.object, c.subtext);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.value, c.text);
  }
  const auto made = MakeDrwAnnotation(&At(target), document);
  EXPECT_TRUE(dynamic_cast<const CC5DrwDatumInside&>(*made).HasDiameter());
}

TEST_F(DrawingTree, AnAnnotationGivesItsAnchorStyleAndLines) {
  // The anchors found follow 3 * horizontal + 3 - vertical: 1 and 2 give 4, and 2 and 1 give 8. A
  // horizontal value of 3 has no anchor, though the position is still read.
  const struct {
    int horizontal, vertical;
    std::optional<int> anchor;
  } anchors[] = {{0, 0, 3}, {1, 2, 4}, {2, 1, 8}, {3, 0, std::nullopt}};
  for (const auto& row : anchors) {
    tree_ = TreeBuilder();
    const Ref datum =
        tree_.Add(Drafting(drafting::kDatumFeature), "DrwDatumFeature", TreeBuilder::kPart);
    tree_.Set(datum, "HorzAnchor", row.horizontal);
    tree_.Set(datum, "VertAnchor", row.vertical);
    tree_.Set(datum, "AnnPositionX", 4.0);
    const Ref style = tree_.Add(Drafting(3), "TextStyle", datum);
    tree_.Set(datum, "TextStyle", Refs{style});
    // The same colour value as in the patterns, where 255 also means black.
    tree_.Set(style, "Color", 255);
    tree_.Set(style, "CharHeight", 2.5);
    // Line type 0 stands for type 8.
    tree_.Extend(datum, "VPLine", {0, 0, 10, 20, 30, 0, 3});
    const CC5DrwDocumentInside& document = Open();
    const auto made = MakeDrwAnnotation(&At(datum), document);
    const auto& read = dynamic_cast<const CC5DrwDatumInside&>(*made);
    const auto anchor = read.GetAnchor();
    EXPECT_EQ(anchor.value.anchor, row.anchor);
    EXPECT_EQ(anchor.value.x, 4.0);
    // Only the x position was stored; a y that is not set reads as -1.
    EXPECT_EQ(anchor.value.y, -1.0);
    const auto text = read.GetTextStyle();
    EXPECT_EQ(text.value.color, (std::array{0, 0, 0}));
    EXPECT_EQ(text.value.charHeight, 2.5);
    // Bold was not stored either, and -1 tells that from a stored 0.
    EXPECT_EQ(text.value.bold, -1);
    // Made directly from the object with its origin given, so no sheet or view is needed to read
    // the line attributes.
    const CC5DrwViewEntityInside entity(At(datum), document, DrwOrigin::kAnnotation);
    EXPECT_EQ(entity.GetLineAttributes().value, (DrwLineAttributes{10, 20, 30, 8, 3, 1}));
  }
}

}  // namespace
}  // namespace quilmora::v5
