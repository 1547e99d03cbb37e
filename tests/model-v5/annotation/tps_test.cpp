// tps_test.cpp: a set with two views and an annotation of every kind, read as a part and as a
// product, and the records made from it.
#include <gtest/gtest.h>

#include <numbers>

#include "model-v5/annotation/records.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/spec/spec_tree_builder.h"
#include "writer-v5/document/document_links.h"

namespace quilmora::v5::annotation {
namespace {

using Data = SpecTreeBuilder::Data;
using Objects = SpecTreeBuilder::Objects;
using Strings = std::vector<std::string>;
using Doubles = std::vector<double>;
using Ints = std::vector<int>;

constexpr SpecType kView{15, 16};
constexpr SpecType kDressUp{15, 13};
constexpr SpecType kAxis{12, 11};
// The 32 hexadecimal digits are shown as "Annotation Set" and the suffix is kept, which gives the
// name "Annotation Set.1".
constexpr std::string_view kSetName = "f4a2d38f3ddc11d3a929006094b99c4b.1";

// The drafting objects: two views, each with a dress-up that holds the displayed annotations.
struct Drafting {
  SpecTreeBuilder tree{SpecContainer::kDrawing};
  // Indexed by view, 0 or 1. The constructor fills both entries before its first call of Shown,
  // which uses them as parents.
  CC5SpecObject* dressUp[2]{};

  // The parent decides the view: an annotation under dressUp[0] is expected among the members of
  // the first view, whatever the order in which the set lists it.
  CC5SpecObject& Shown(int id, int view, std::string name = "DrwAnnotation") {
    return tree.Add(id, std::move(name), {15, 114}, dressUp[view]);
  }

  Drafting() {
    // The first view's axes are swapped, so that its normal points down.
    const Doubles axes[2] = {{0, 1, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 5}};
    const int types[2] = {1, 9};
    // The first view takes ids 100 to 102 and the second 200 to 202, for the view, its axis and
    // its dress-up. The ViewBloc references in Annotations rely on 100 and 200.
    for (int v = 0; v < 2; ++v) {
      CC5SpecObject& view = tree.Add(100 * (v + 1), "View", kView);
      CC5SpecObject& axis = tree.Add(100 * (v + 1) + 1, "SketchSupport", kAxis, &view);
      // The first two triples are the directions whose cross product is the view's normal: (0, 1,
      // 0) x (1, 0, 0) gives (0, 0, -1) for the first view, and the second gives (0, 0, 1).
      tree.Set(axis, "DataBloc", axes[v]);
      tree.Set(view, "AbsoluteAxis", Objects{&axis});
      // The type supplies the word in the view's name: 1 is shown as "Front View" and 9 as
      // "Section View".
      tree.Set(view, "Type", Ints{types[v]});
      dressUp[v] = &tree.Add(100 * (v + 1) + 2, "DrwDressUp", kDressUp, &view);
    }

    CC5SpecObject& text = Shown(110, 0);
    tree.Set(text, "RTFString", Strings{"{\\ql Hello\\par World}"});
    tree.Set(text, "AnnPositionX", Doubles{10});
    tree.Set(text, "AnnPositionY", Doubles{20});
    // Stored in degrees; the record holds radians, so 90 is expected back as half of pi.
    tree.Set(text, "AnnAngle", Doubles{90});
    CC5SpecObject& leader = tree.Add(111, "DrwLeader", {15, 60}, &text);
    // XList and YList pair up by index. The first pair, (0, 0), is not among the points read,
    // which leaves (5, 5) and (6, 7).
    tree.Set(leader, "XList", Doubles{0, 5, 6});
    tree.Set(leader, "YList", Doubles{0, 5, 7});
    // A branch that lists its own leader again must not be followed round.
    tree.Set(leader, "LeaderList", Objects{&leader});
    tree.Set(text, "LeaderList", Objects{&leader});

    CC5SpecObject& flag = Shown(112, 0);
    tree.Set(flag, "RTFString", Strings{"{\\ql see drawing}"});
    // Hiding changes just the record's `shown` flag: under VisibilityFilter::kAll the flag note
    // still gets its record.
    tree.Hide(flag);

    // One style serves both the datum and its target; the height 3.5 is what the width ratio test
    // reads back.
    CC5SpecObject& style = tree.Add(116, "TextStyle", {15, 20});
    tree.Set(style, "CharHeight", Doubles{3.5});
    tree.Set(style, "Color", Ints{255});
    CC5SpecObject& datum = Shown(113, 0);
    CC5SpecObject& item = tree.Add(114, "DrwSubText", {15, 30}, &datum);
    // A datum has no RTFString here. Its label is reached through SubtextList and then the
    // sub-text's TextString literal.
    tree.Set(item, "TextString", Objects{&tree.AddLiteral(117, "A")});
    tree.Set(datum, "SubtextList", Objects{&item});
    tree.Set(datum, "TextStyle", Objects{&style});
    tree.Set(datum, "AnnAngle", Doubles{0});

    CC5SpecObject& target = Shown(118, 0);
    // The two lines become the upper and lower texts of the target. The diameter sign is taken out
    // of the first and reported as a flag, which leaves "10" above and "A" below.
    tree.Set(target, "RTFString", Strings{"{\\ql {\\symb <DIAMETER>}10\\par A}"});
    tree.Set(target, "TextStyle", Objects{&style});

    CC5SpecObject& tolerance = Shown(119, 0);
    // The counts split the flat StringList into lines of the frame: the first three strings, then
    // the remaining two. The two must add up to the five strings given.
    tree.Set(tolerance, "BoxNumber", Ints{3, 2});
    tree.Set(tolerance, "ToleranceType", Ints{11, 2});
    tree.Set(tolerance, "StringList",
             Strings{"{\\symb <POSITION>}", "{\\ql 0.1}", "{\\ql A}", "{\\symb <FLATNESS>}",
                     "{\\ql 0.05}"});
    // Text above the frame comes as a line of its own in the record, before the lines of boxes.
    tree.Set(tolerance, "UpperText", Strings{"{\\ql 2X}"});

    // Uses four ids in a row: the displayed object at `id`, then the early dimension, its lines
    // and its value. Leave the next three free when choosing one, as 120 and 140 do.
    const auto dimension = [&](int id, int view, double value) -> CC5SpecObject& {
      CC5SpecObject& shown = Shown(id, view);
      tree.AddData(id + 2, "Lines", "CATDrwDimLinesEarly", {{.name = "DimMath"}});
      tree.AddData(id + 3, "Value", "CATDrwDimValueEarly",
                   {{.name = "DimValCompMain",
                     .strings = {"Arial", "", "", "", "", "<DIAMETER>", "", "", ""}},
                    {.name = "DimTolMain", .ints = {0, 0, 0, 1}, .strings = {"H7", ""}}});
      // DimInst names the lines and the value by id, so these two numbers must match the two
      // objects added above.
      CC5SpecObject& early = tree.AddData(id + 1, "Early", "CATDrwDimensionEarly",
                                          {{.name = "DimInst", .names = {id + 2, id + 3}}});
      tree.Set(shown, "DimensionEarly", Objects{&early});
      // The number comes from here, while the diameter sign and the "H7" come from the value
      // object, so 12.1 is recorded with the sign before it and "H7" after it.
      tree.Set(shown, "ValueAsLength", Doubles{value});
      return shown;
    };
    // Display mode 3 is expected back as frame mode 1. The coordinate dimension below has 4, which
    // gives 2, and the datum, which sets none, gives 0.
    tree.Set(dimension(120, 0, 12.1), "DisplayModeTextBox", Ints{3});
    dimension(140, 1, 30);

    CC5SpecObject& roughness = Shown(130, 1);
    // Several settings share this integer: 0x1D is expected back as type 2, area 4, inverted 1 and
    // mode 2.
    tree.Set(roughness, "GlobalParameter", Ints{0x1D});
    // Nine slots, of which the first and the eighth hold text. The record shows the eighth alone,
    // and GetSubText finds it at index 1.
    tree.Set(roughness, "Texts", Strings{"{\\ql M}", "", "", "", "", "", "", "{\\ql Ra 3.2}", ""});
    CC5SpecObject& coord = Shown(131, 1);
    // Takes `id` for the sub-text and the next id for its literal, so callers step by two: 150,
    // then 152.
    const auto subText = [&](int id, std::string text) {
      CC5SpecObject& sub = tree.Add(id, "DrwSubText", {15, 30}, &coord);
      tree.Set(sub, "TextString", Objects{&tree.AddLiteral(id + 1, std::move(text))});
      return &sub;
    };
    // The list order is the reading order, and the record joins the two with a space: "X 10 Y 20".
    tree.Set(coord, "SubtextList", Objects{subText(150, "X 10"), subText(152, "Y 20")});
    tree.Set(coord, "DisplayModeTextBox", Ints{4});
    CC5SpecObject& weld = Shown(132, 1);
    // The last string holds formatting but no characters, and it adds nothing to the recorded "3
    // 376,991".
    tree.Set(weld, "EncodedStrings", Strings{"{\\ql 3}", "{\\ql 376,991}", "{\\ql }"});
    // The third entry packs two codes into one number: 0x0205 has 5 in its low byte and 2 in its
    // high byte, which is what the weld's code 0 answers.
    tree.Set(weld, "WeldingSymbols", Ints{3, 25, 0x0205, 0x0103});
    // The capture's drafting object is left without text, so its record is expected to be empty
    // even though the capture has a "note" of its own.
    Shown(133, 1);
  }
};

// The tolerancing objects; `kind` says whether they are a part's or a product's.
struct Annotations {
  SpecTreeBuilder tree;

  // Ties a tolerancing object to the drafting object `shown` through AnnotBloc. The 2.5 stored
  // with it is the depth in the view, which comes back as the third coordinate of the position.
  CC5SpecObject& Member(int id, std::string name, std::string type, int shown,
                        std::vector<Data> more = {}) {
    more.push_back({.name = "AnnotBloc", .refs = {shown}, .doubles = {2.5}});
    return tree.AddData(id, std::move(name), std::move(type), std::move(more));
  }

  explicit Annotations(SpecContainer kind) : tree(kind) {
    // The reference frame 34 is not listed, and the capture 43 has its own block. Dimension 37 is
    // listed, but the tolerance that shows it takes it out of the members.
    const Ints members{30, 31, 32, 33, 35, 36, 37, 38, 39, 42};
    // View 10 is named twice on purpose: the set must still count two views.
    CC5SpecObject& set = tree.AddData(1, std::string(kSetName), "CATTPSSet",
                                      {{.name = "SetBloc", .names = members},
                                       {.name = "SetViewBloc", .names = {10, 10, 20}},
                                       {.name = "SetCaptureBloc", .names = {43}}});
    tree.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                 {{.name = "ViewBloc", .refs = {100}}});
    tree.AddData(20, "83ac740f150011d4949b0004ac96129fProjView.2", "CATTPSView",
                 {{.name = "ViewBloc", .refs = {200}}});
    Member(30, "f4a2d3943ddc11d3a929006094b99c4b.1", "CATTPSText", 110);
    Member(31, "75a60f98400611d3a92c006094b99c4b.1", "CATTPSFlagNote", 112);
    // The target is both a member of the set and an entry of the datum's TargetsBloc, so it can be
    // read on its own and through GetTarget.
    Member(32, "75a60f95400611d3a92c006094b99c4b.1", "CATTPSDatum", 113,
           {{.name = "TargetsBloc", .names = {33}}});
    Member(33, "75a60f96400611d3a92c006094b99c4b.1", "CATTPSTarget", 118);
    // No AnnotBloc ties this frame to a drafting object, and it appears in neither view's members;
    // the test fetches it by id.
    tree.AddData(34, "335352e6432a11d3a92d006094b99c4b.4", "CATTPSReferenceFrame",
                 {{.name = "FrameBoxBloc", .names = {40, 41}}});
    tree.AddLiteral(40, "A");
    tree.AddLiteral(41, "B");
    // The tolerance shows the second dimension as its own part.
    Member(35, "75a60f8b400611d3a92c006094b99c4b.2", "CATTPSToleranceWithDRF", 119,
           {{.name = "DimsVisuBloc", .names = {37}}});
    Member(36, "75a60f90400611d3a92c006094b99c4b.1", "CATTPSDimension", 120);
    Member(37, "75a60f90400611d3a92c006094b99c4b.2", "CATTPSDimension", 140);
    Member(38, "75a60f9a400611d3a92c006094b99c4b.1", "CATTPSRoughness", 130);
    Member(39, "ea0e21c47f38456da94cb0c32cd3cead.1", "CATTPSCoordDim", 131);
    Member(42, "3dccd85dccb211d394740004ac96129f.1", "CATTPSWeld", 132);
    // This stored name is already in the displayed form and stays as it is, unlike the names that
    // start with 32 hexadecimal digits.
    Member(43, "Capture.1", "CATTPSCapture", 133, {{.name = "TextBloc", .strings = {"note"}}});
    // A part's set is found by scanning its objects, so the part needs nothing more. A product's
    // set has to be reachable by links: from the owner through ListOfExtensions to the extension,
    // and through its TPSSets to the set.
    if (kind != SpecContainer::kTolerancing) return;
    CC5SpecObject& owner = tree.Add(50, "CATSpecXMan", spec_type::kSpecXMan);
    CC5SpecObject& extension = tree.Add(51, "CATTPSExtension");
    tree.Set(extension, "TPSSets", Objects{&set});
    tree.Set(owner, "ListOfExtensions", Objects{&extension});
  }
};

// `blocks` holds the addresses of the two trees' blocks. Members are initialised in the order of
// declaration, so it has to stay after them.
struct Fixture {
  Drafting drafting;
  Annotations annotations;
  TPSBlocks blocks;

  explicit Fixture(SpecContainer kind)
      : annotations(kind), blocks{&annotations.tree.Block(), &drafting.tree.Block(), 19} {}
  // Both ways of reading must give the same set; the test of the members compares them.
  CC5TPSSetInside Read() const {
    return annotations.tree.Block().GetContainerKind() == SpecContainer::kTolerancing
               ? CC5TPSSetInside::Link(blocks)
               : CC5TPSSetInside::Scan(blocks);
  }
};

// Gives null when the object is of another kind than asked for. The id must exist in the
// annotation block, because the entry is dereferenced without a check.
template <class Shape>
std::unique_ptr<Shape> ShapeOf(const TPSBlocks& blocks, int id) {
  std::unique_ptr<CC5TPSShape> shape = CreateShape(*blocks.annotation->FindEntryById(id), blocks);
  if (dynamic_cast<Shape*>(shape.get()) == nullptr) return nullptr;
  // Ownership moves only once the cast has proved the type; in the early return above, the shape
  // is still owned by the local pointer, which destroys it.
  return std::unique_ptr<Shape>(static_cast<Shape*>(shape.release()));
}

// Puts the view's index before each name, so that a single comparison covers the views, their
// members and the order of both.
std::vector<std::string> MemberNames(const CC5TPSSetInside& set) {
  std::vector<std::string> names;
  int views = 0;
  set.GetCount(Kind::kView, views);
  for (int v = 0; v < views; ++v) {
    std::unique_ptr<CC5TPSShape> shape;
    EXPECT_EQ(set.GetShape(Kind::kView, v, shape), status::kDone);
    const auto* view = dynamic_cast<const CC5TPSProjectedViewInside*>(shape.get());
    int count = 0;
    view->GetAnnotationCount(count);
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<CC5TPSShape> member;
      EXPECT_EQ(view->GetAnnotation(i, member), status::kDone);
      std::optional<std::string> name;
      member->GetName(name);
      // A member without a name shows as "?", which makes the comparison fail with a readable
      // list.
      names.push_back(std::to_string(v) + " " + name.value_or("?"));
    }
  }
  return names;
}

TEST(AnnotationSet, FindsItsViewsAndTheirOwnMembers) {
  const Fixture part(SpecContainer::kPart);
  const CC5TPSSetInside set = part.Read();
  ASSERT_TRUE(set.HasSetObject());
  std::optional<std::string> name;
  EXPECT_EQ(set.GetName(name), status::kDone);
  EXPECT_EQ(name, "Annotation Set.1");
  int count = 0;
  set.GetCount(Kind::kView, count);
  EXPECT_EQ(count, 2);
  // The dimension that the tolerance shows is no member of its own.
  set.GetCount(Kind::kDimension, count);
  EXPECT_EQ(count, 1);
  std::unique_ptr<CC5TPSShape> shape;
  // An index equal to the count passes the range check and then finds nothing, while the next one
  // up is out of range. GetLeader and GetTarget treat the count likewise.
  EXPECT_EQ(set.GetShape(Kind::kDimension, 1, shape), status::kMissing);
  EXPECT_EQ(set.GetShape(Kind::kDimension, 2, shape), status::kOutOfRange);
  EXPECT_EQ(set.GetShape(Kind::kDimension, -1, shape), status::kOutOfRange);

  const std::vector<std::string> expected{
      "0 Text.1",       "0 Flag Note.1",   "0 Simple Datum.1", "0 Datum Target.1",
      "0 Position.2",   "0 Linear Size.1", "1 Roughness.1",    "1 Coordinate Dimension.1",
      "1 WeldSymbol.1", "1 Capture.1"};
  EXPECT_EQ(MemberNames(set), expected);

  const auto view = ShapeOf<CC5TPSProjectedViewInside>(part.blocks, 10);
  view->GetName(name);
  EXPECT_EQ(name, "Front View.1");
  ShapeOf<CC5TPSProjectedViewInside>(part.blocks, 20)->GetName(name);
  EXPECT_EQ(name, "Section View.2");
  std::unique_ptr<CC5TPSShape> member;
  // The first view has six members, 0 to 5. One past the last has a status of its own here, not
  // the kMissing that the set answers.
  EXPECT_EQ(view->GetAnnotation(6, member), status::kNoMember);
  std::optional<std::string> note;
  ShapeOf<CC5TPSCaptureInside>(part.blocks, 43)->GetText(note);
  EXPECT_EQ(note, "note");
  EXPECT_EQ(view->GetAnnotation(-1, member), status::kOutOfRange);

  // A product reaches the same set through its links.
  const Fixture product(SpecContainer::kTolerancing);
  // Nothing but the container kind and the link chain differs from the part, so the names and the
  // counts must agree.
  const CC5TPSSetInside linked = product.Read();
  ASSERT_TRUE(linked.HasSetObject());
  EXPECT_EQ(MemberNames(linked), expected);
  for (const Kind kind :
       {Kind::kText, Kind::kDimension, Kind::kWeld, Kind::kView, Kind::kCapture}) {
    int scanned = 0, followed = 0;
    set.GetCount(kind, scanned);
    linked.GetCount(kind, followed);
    EXPECT_EQ(scanned, followed) << static_cast<int>(kind);
  }
}

TEST(AnnotationSet, ReadsEachKind) {
  const Fixture part(SpecContainer::kPart);
  const TPSBlocks& blocks = part.blocks;

  const auto tolerance = ShapeOf<CC5TPSGeometricToleranceInside>(blocks, 35);
  std::optional<RichText> cell;
  // Reaches the last string of the flat list, the second box of the second line, and so checks
  // that the three boxes before that line are skipped.
  EXPECT_EQ(tolerance->GetBoxText(2, 1, cell), status::kDone);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->chars, "0.05");
  EXPECT_EQ(tolerance->GetBoxText(3, 0, cell), status::kOutOfRange);
  int cells = 0;
  tolerance->GetBoxCellCount(1, cells);
  EXPECT_EQ(cells, 2);
  std::unique_ptr<CC5TPSShape> attached;
  // Follows DimsVisuBloc to dimension 37, the one that the set leaves out of its members; its name
  // shows that it was not mixed up with 36.
  EXPECT_EQ(tolerance->GetAttachedDimension(attached), status::kDone);
  ASSERT_TRUE(attached);
  EXPECT_EQ(attached->GetKind(), Kind::kDimension);
  std::optional<std::string> name;
  attached->GetName(name);
  EXPECT_EQ(name, "Linear Size.2");

  const auto roughness = ShapeOf<CC5TPSRoughnessInside>(blocks, 38);
  int type = 0, area = 0, inverted = 0, mode = 0;
  roughness->GetRoughType(type, area);
  roughness->GetInvert(inverted);
  roughness->GetRoughMode(mode);
  EXPECT_EQ(std::tie(type, area, inverted, mode), std::tuple(2, 4, 1, 2));
  std::optional<RichText> sub;
  EXPECT_EQ(roughness->GetSubText(1, sub), status::kDone);
  EXPECT_EQ(sub->chars, "Ra 3.2");

  const auto target = ShapeOf<CC5TPSDatumInside>(blocks, 33);
  std::optional<std::string> upper, lower;
  int diameter = 0;
  EXPECT_EQ(target->GetUpperText(upper, diameter), status::kDone);
  EXPECT_EQ(target->GetLowerText(lower), status::kDone);
  EXPECT_EQ(upper, "10");
  EXPECT_EQ(diameter, 1);
  EXPECT_EQ(lower, "A");

  const auto datum = ShapeOf<CC5TPSDatumInside>(blocks, 32);
  double depth = 0;
  std::array<double, 3> normal{};
  EXPECT_EQ(datum->GetViewNormal(depth, normal), status::kDone);
  // (0, 1, 0) x (1, 0, 0).
  EXPECT_EQ(normal, (std::array{0.0, 0.0, -1.0}));
  // Starts at -1, a value that no mode here has, so a getter that writes nothing cannot pass for
  // the expected 0.
  int frames[3] = {-1, -1, -1};
  datum->GetFrameMode(frames[0]);
  ShapeOf<CC5TPSLinearDimensionInside>(blocks, 36)->GetFrameMode(frames[1]);
  const auto coord = ShapeOf<CC5TPSCoordDimensionInside>(blocks, 39);
  coord->GetFrameMode(frames[2]);
  EXPECT_EQ(std::vector(std::begin(frames), std::end(frames)), (std::vector{0, 1, 2}));
  // This one lies in the second view, whose axes are not swapped, so the normal points up. The
  // depth is the 2.5 of its AnnotBloc.
  EXPECT_EQ(coord->GetViewNormal(depth, normal), status::kDone);
  EXPECT_EQ(normal, (std::array{0.0, 0.0, 1.0}));
  EXPECT_EQ(depth, 2.5);
  std::unique_ptr<CC5TPSShape> found;
  EXPECT_EQ(datum->GetTarget(0, found), status::kDone);
  EXPECT_EQ(datum->GetTarget(1, found), status::kMissing);

  std::array<std::optional<std::string>, 3> labels;
  EXPECT_EQ(ShapeOf<CC5TPSReferenceFrameInside>(blocks, 34)->GetDatumLabels(labels), status::kDone);
  // The frame names two boxes, so the third label stays without a value and is not an empty
  // string.
  EXPECT_EQ(labels, (std::array<std::optional<std::string>, 3>{"A", "B", std::nullopt}));

  const auto weld = ShapeOf<CC5TPSWeldInside>(blocks, 42);
  int symbol = 0, low = 0, high = 0;
  weld->GetWeldSymbol(1, symbol);
  weld->GetWeldLowCode(0, low);
  weld->GetWeldHighCode(0, high);
  EXPECT_EQ(std::tie(symbol, low, high), std::tuple(23, 5, 2));

  const auto text = ShapeOf<CC5TPSTextInside>(blocks, 30);
  Leader leader;
  EXPECT_EQ(text->GetLeader(0, leader), status::kDone);
  EXPECT_EQ(leader.points, (std::vector<std::array<double, 2>>{{5, 5}, {6, 7}}));
  EXPECT_TRUE(leader.branches.empty());
  EXPECT_EQ(text->GetLeader(1, leader), status::kMissing);  // The count: no such leader.
  EXPECT_EQ(text->GetLeader(2, leader), status::kOutOfRange);
  EXPECT_EQ(text->GetLeader(-1, leader), status::kOutOfRange);
}

TEST(AnnotationSet, TextStylesHoldAWidthRatioAfterLevel12) {
  Fixture part(SpecContainer::kPart);
  const struct {
    int level;
    // The style sets no ratio itself, so these are the values filled in for the level: none up to
    // 12 and a full 100 percent from 13 on.
    double ratio;
  } rows[] = {{12, 0.0}, {13, 100.0}, {32, 100.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    // Has to be set before ShapeOf, which passes the blocks on when it creates the shape.
    part.blocks.documentLevel = row.level;
    TextStyle style;
    ASSERT_EQ(ShapeOf<CC5TPSDatumInside>(part.blocks, 32)->GetTextStyle(style), status::kDone);
    EXPECT_DOUBLE_EQ(style.ratio, row.ratio);
    EXPECT_DOUBLE_EQ(style.charHeight, 3.5);
  }
}

TEST(AnnotationSet, TextsWithoutTheirValues) {
  SpecTreeBuilder drafting(SpecContainer::kDrawing);
  CC5SpecObject& text = drafting.Add(110, "DrwText");
  // An attribute set to nullopt is present but has no value, which must be told apart from one
  // that was not set: the reading ends with kNoValue and no default is used.
  drafting.Set(text, "AnnAngle", std::nullopt);
  CC5SpecObject& note = drafting.Add(112, "DrwFlagNote");
  drafting.Set(note, "RTFString", std::nullopt);
  SpecTreeBuilder annotations;
  annotations.AddData(30, "f4a2d3943ddc11d3a929006094b99c4b.1", "CATTPSText",
                      {{.name = "AnnotBloc", .refs = {110}}});
  annotations.AddData(31, "75a60f98400611d3a92c006094b99c4b.1", "CATTPSFlagNote",
                      {{.name = "AnnotBloc", .refs = {112}}});
  // Shown by two drafting objects, so by none of its own.
  annotations.AddData(32, "f4a2d3943ddc11d3a929006094b99c4b.2", "CATTPSText",
                      {{.name = "AnnotBloc", .refs = {110, 112}}});
  const TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};

  TextPosition position;
  std::optional<TextStyle> style;
  EXPECT_EQ(ShapeOf<CC5TPSTextInside>(blocks, 30)->GetTextPosition(position, style),
            status::kNoValue);
  EXPECT_EQ(ShapeOf<CC5TPSTextInside>(blocks, 31)->GetTextPosition(position, style),
            status::kNoValue);
  const auto shared = ShapeOf<CC5TPSTextInside>(blocks, 32);
  int shown = 0, layer = 0;
  EXPECT_EQ(shared->GetTextPosition(position, style), status::kMissing);
  EXPECT_EQ(shared->IsShown(shown), status::kMissing);
  EXPECT_EQ(shared->GetLayer(layer), status::kMissing);
  std::optional<std::string> name;
  // The name is stored on the annotation object itself, so it can be read even when no single
  // drafting object stands for the text.
  EXPECT_EQ(shared->GetName(name), status::kDone);
  EXPECT_EQ(name, "Text.2");
}

TEST(AnnotationLeaders, ReadTheirPolylinesGapsAndBranches) {
  SpecTreeBuilder tree(SpecContainer::kDrawing);
  CC5SpecObject& owner = tree.Add(1, "DrwText");
  tree.Set(owner, "AnchorLeaderDelta", Doubles{1, 2, 3, 4});
  CC5SpecObject& leader = tree.Add(2, "DrwLeader", {15, 60}, &owner);
  // The four points are (0, 0), (1, 4), (2, 5) and (3, 6). The first is the anchor, which leaves
  // three.
  tree.Set(leader, "XList", Doubles{0, 1, 2, 3});
  tree.Set(leader, "YList", Doubles{0, 4, 5, 6});
  // The values go in pairs, here 1.2 with 1.4 and 2.1 with 2.5; the fifth has no partner and is
  // dropped.
  tree.Set(leader, "GapList", Doubles{1.2, 1.4, 2.1, 2.5, 3.3});
  CC5SpecObject& branch = tree.Add(3, "DrwLeader", {15, 60}, &leader);
  // Counted from one along the parent's points, so 2 starts the branch at (1, 4).
  tree.Set(branch, "AnchorPoint", Ints{2});
  CC5SpecObject& fromAnchor = tree.Add(4, "DrwLeader", {15, 60}, &leader);
  // 0 starts the branch at the parent's anchor, (0, 0).
  tree.Set(fromAnchor, "AnchorPoint", Ints{0});
  // Listed among the leaders but of another type, so it must not become a third branch.
  CC5SpecObject& other = tree.Add(5, "DrwText", {15, 114}, &leader);
  tree.Set(leader, "LeaderList", Objects{&branch, &fromAnchor, &other});

  const struct {
    int tail;
    bool shown;
  } tails[] = {{0, false}, {1, true}, {79, true}, {80, false}};
  // The rows sit on both sides of each limit: tail symbols 1 to 79 count as shown, 0 and 80 do
  // not.
  for (const auto& row : tails) {
    SCOPED_TRACE(row.tail);
    // The id follows from the tail value, which keeps the ids of the rows apart and clear of 1 to
    // 5 above.
    CC5SpecObject& tailed = tree.Add(10 + row.tail, "DrwLeader", {15, 60}, &owner);
    tree.Set(tailed, "SymbolTypeTail", Ints{row.tail});
    std::unordered_set<int> visited;
    EXPECT_EQ(ReadLeader(tailed, visited)->tailSymbol, row.shown);
  }

  std::unordered_set<int> visited;
  const std::optional<Leader> read = ReadLeader(leader, visited);
  ASSERT_TRUE(read);
  // Only the points after the anchor, and only whole pairs of gap values.
  EXPECT_EQ(read->points.size(), 3u);
  EXPECT_EQ(read->gaps.size(), 2u);
  // Four deltas are more than a 3D leader reads.
  EXPECT_EQ(read->anchor.delta, -10000.0);
  ASSERT_EQ(read->branches.size(), 2u);
  EXPECT_EQ(read->branches[0].branchStart, (std::array{1.0, 4.0}));
  EXPECT_EQ(read->branches[1].branchStart, (std::array{0.0, 0.0}));
  EXPECT_FALSE(ReadLeader(other, visited));
}

// Links that the document's table does not name, or names as unloadable, are passed over, and
// at most 100 are kept.
TEST(FlagNote, NamesTheDocumentsOfItsLinksAndTellsAFrameValueMissing) {
  writer::DocumentLinks table(writer::DocumentKind::kPart);
  const int first = table.Add({.path = "http://a.example/x"});
  const int unloadable = table.Add({.path = "CATUnloadable"});
  const int second = table.Add({.path = "file:///b"});
  // The properties are read from the written table, so all links must be added before this line.
  const CC5DocProp properties(table.Write("own.CATPart", writer::DocumentReleaseOf(9)));
  // Of the first five keys just `first` and `second` lead to a link, so `second` is expected at
  // index 1, right after `first`.
  Ints keys{first, 254, 999, unloadable, second};
  // Brings the usable links to 122, more than the 100 that are kept.
  keys.insert(keys.end(), 120, first);

  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  CC5SpecObject& framed = drafting.Add(110, "DrwAnnotation", {15, 114});
  drafting.Set(framed, "RTFString", Strings{"{\\ql note}"});
  CC5SpecObject& valueless = drafting.Add(111, "DrwAnnotation", {15, 114});
  // Line spacing without a value is what makes GetTextFrame answer kNoValue for note 31; note 30
  // does not set it and reads normally.
  drafting.Set(valueless, "LineSpacing", std::nullopt);
  SpecTreeBuilder annotations;
  annotations.AddData(
      30, "75a60f98400611d3a92c006094b99c4b.1", "CATTPSFlagNote",
      {{.name = "AnnotBloc", .refs = {110}}, {.name = "FlagNoteBloc", .ints = keys}});
  annotations.AddData(31, "75a60f98400611d3a92c006094b99c4b.2", "CATTPSFlagNote",
                      {{.name = "AnnotBloc", .refs = {111}}});
  TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};

  // No properties are set yet, so there is no table to look the keys up in, and the count must be
  // written as 0 over the -1.
  const auto without = ShapeOf<CC5TPSTextInside>(blocks, 30);
  int count = -1;
  std::string path;
  EXPECT_EQ(without->GetLinkCount(count), status::kMissing);
  EXPECT_EQ(count, 0);
  blocks.properties = &properties;
  // Built again so that the shape is created from blocks that now have the table.
  const auto note = ShapeOf<CC5TPSTextInside>(blocks, 30);
  EXPECT_EQ(note->GetLinkCount(count), status::kDone);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(note->GetLink(1, path), status::kDone);
  EXPECT_EQ(path, "file:///b");
  // For links an index equal to the count is already out of range, unlike for leaders and targets.
  EXPECT_EQ(note->GetLink(100, path), status::kOutOfRange);

  TextFrame frame;
  EXPECT_EQ(note->GetTextFrame(frame), status::kDone);
  EXPECT_EQ(ShapeOf<CC5TPSTextInside>(blocks, 31)->GetTextFrame(frame), status::kNoValue);
}

TEST(AnnotationRecords, GiveWhatEachAnnotationShows) {
  const Fixture part(SpecContainer::kPart);
  const std::optional<AnnotationSetRecord> records =
      BuildAnnotationRecords(part.Read(), VisibilityFilter::kAll);
  ASSERT_TRUE(records);
  EXPECT_EQ(records->setName, "Annotation Set.1");
  ASSERT_EQ(records->views.size(), 2u);
  EXPECT_EQ(records->views[0].normal, (std::array{0.0, 0.0, -1.0}));
  // Flattens the views in order, so the expected list checks the kinds, their texts and the
  // sequence at once.
  std::vector<std::pair<Kind, std::string>> shown;
  for (const AnnotationViewRecord& view : records->views)
    for (const AnnotationRecord& annotation : view.annotations)
      shown.emplace_back(annotation.kind, annotation.text);
  const std::vector<std::pair<Kind, std::string>> expected{
      {Kind::kText, "Hello\nWorld"},
      {Kind::kFlagNote, "see drawing"},
      {Kind::kDatum, "A"},
      {Kind::kDatumTarget,
       "\u2300"
       "10 A"},
      {Kind::kTolerance, "2X\n\u2316 0.1 A\n\uF000 0.05"},
      {Kind::kDimension,
       "\u2300"
       "12.1 H7"},
      {Kind::kRoughness, "Ra 3.2"},
      {Kind::kCoordDimension, "X 10 Y 20"},
      {Kind::kWeld, "3 376,991"},
      {Kind::kCapture, ""},
  };
  EXPECT_EQ(shown, expected);
  const AnnotationRecord& text = records->views[0].annotations[0];
  // The first two numbers are AnnPositionX and AnnPositionY of the drafting object; the third is
  // the depth from AnnotBloc.
  EXPECT_EQ(text.position, (std::array{10.0, 20.0, 2.5}));
  EXPECT_NEAR(text.angle, std::numbers::pi / 2, 1e-12);
  EXPECT_TRUE(text.shown);
  EXPECT_FALSE(records->views[0].annotations[1].shown);
  const AnnotationRecord& coord = *std::ranges::find(
      records->views[1].annotations, Kind::kCoordDimension, &AnnotationRecord::kind);
  // The direction matches the normal of the second view, which holds this dimension.
  EXPECT_EQ(coord.direction, (std::array{0.0, 0.0, 1.0}));
  EXPECT_EQ(coord.position[2], 2.5);
}

}  // namespace
}  // namespace quilmora::v5::annotation
