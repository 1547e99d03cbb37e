// annotations_test.cpp: annotation sets handed to the host as records, and the copies it keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "library_fixture.h"
#include "model-v5/annotation/dimension_record.h"
#include "model-v5/spec/spec_tree_builder.h"
#include "reader-v5/report/annotation_export.h"
#include "support/corpus.h"

namespace quilmora::reader {
namespace {

using v5::CC5SpecObject;
using v5::SpecContainer;
using v5::SpecTreeBuilder;
using Objects = SpecTreeBuilder::Objects;
using Strings = std::vector<std::string>;
using Doubles = std::vector<double>;
using Ints = std::vector<int>;
namespace ann = v5::annotation;

// One view holding a text with a leader, a hidden text, a tolerance and a dimension.
struct AnnotatedPart {
  // The drafting container holds what is drawn, and the annotation container holds the set, whose
  // entries point to the drawn objects by id. Scan joins the two, and ExportAnnotationSet turns
  // the result into the records that the tests read.
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};
  // Points to the blocks of the two builders above, so it is of use only while this object lives,
  // and a copy of the object would still point to the blocks of the first.
  ann::TPSBlocks blocks;

  // Adds the drawn side of an annotation below the dress-up of the view. Despite the name it can
  // be hidden afterwards, as 112 is.
  CC5SpecObject& Shown(CC5SpecObject& dressUp, int id) {
    return drafting.Add(id, "DrwAnnotation", {15, 114}, &dressUp);
  }
  // Adds the set's side of an annotation. It refers to the drawn object by id, and its 2.5 comes
  // out as the z of the text and of its leader points.
  void Member(int id, std::string name, std::string type, int shown) {
    annotations.AddData(id, std::move(name), std::move(type),
                        {{.name = "AnnotBloc", .refs = {shown}, .doubles = {2.5}}});
  }

  // A width of 0 leaves the attribute out altogether, so the default part has a text without a
  // wrapping width.
  explicit AnnotatedPart(std::string rtf = "{\\fs2500\\ql Hello}", double wrappingWidth = 0) {
    CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
    CC5SpecObject& axis = drafting.Add(101, "SketchSupport", {12, 11}, &view);
    // x along the part's y and y along its x: the view looks down the part's -z.
    drafting.Set(axis, "DataBloc", Doubles{0, 1, 0, 1, 0, 0, 0, 0, 7});
    drafting.Set(view, "AbsoluteAxis", Objects{&axis});
    drafting.Set(view, "Type", Ints{1});
    CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);

    CC5SpecObject& text = Shown(dressUp, 110);
    drafting.Set(text, "RTFString", Strings{std::move(rtf)});
    if (wrappingWidth > 0) drafting.Set(text, "WrappingWidth", Doubles{wrappingWidth});
    drafting.Set(text, "AnnPositionX", Doubles{10});
    drafting.Set(text, "AnnPositionY", Doubles{20});
    CC5SpecObject& leader = drafting.Add(111, "DrwLeader", {15, 60}, &text);
    // The stored points are (0, 0), (4, 0) and (4, 8).
    drafting.Set(leader, "XList", Doubles{0, 4, 4});
    drafting.Set(leader, "YList", Doubles{0, 0, 8});
    // The whole part of a gap's end is the number of the segment, counted from 1, and the fraction
    // is the place along it. 2.25 to 2.5 on the second segment, which is 8 long, leaves out y = 2
    // to y = 4.
    drafting.Set(leader, "GapList", Doubles{2.25, 2.5});
    drafting.Set(leader, "AnchorPoint", Ints{-1});
    // A branch list that names the leader itself is not followed round.
    drafting.Set(leader, "LeaderList", Objects{&leader});
    drafting.Set(text, "LeaderList", Objects{&leader});

    // The drawn object alone is hidden; its entry in the set looks like that of the first text.
    // The export has to find the state on the drawing side.
    CC5SpecObject& hidden = Shown(dressUp, 112);
    drafting.Set(hidden, "RTFString", Strings{"{\\ql not shown}"});
    drafting.Hide(hidden);

    CC5SpecObject& tolerance = Shown(dressUp, 113);
    drafting.Set(tolerance, "BoxNumber", Ints{3});
    drafting.Set(tolerance, "ToleranceType", Ints{11});
    // One string for each box of the frame: the first becomes the symbol box and the other two the
    // row's further boxes.
    drafting.Set(tolerance, "StringList", Strings{"{\\symb <POSITION>}", "{\\ql 0.1}", "{\\ql A}"});

    CC5SpecObject& dimension = Shown(dressUp, 120);
    drafting.AddData(122, "Lines", "CATDrwDimLinesEarly", {{.name = "DimMath"}});
    drafting.AddData(
        123, "Value", "CATDrwDimValueEarly",
        {{.name = "DimValCompMain", .strings = {"Arial", "", "", "", "", "<DIAMETER>"}},
         {.name = "DimTolMain", .ints = {0, 0, 0, 1}, .strings = {"H6", ""}}});
    CC5SpecObject& early = drafting.AddData(121, "Early", "CATDrwDimensionEarly",
                                            {{.name = "DimInst", .names = {122, 123}}});
    drafting.Set(dimension, "DimensionEarly", Objects{&early});

    // The set names its members and its view by their ids in this container. The order of the
    // members is the order of the exported annotations, on which the tests rely when they index
    // them.
    annotations.AddData(
        1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
        {{.name = "SetBloc", .names = {30, 31, 32, 33}}, {.name = "SetViewBloc", .names = {10}}});
    // The view's entry refers to the drawn view 100 in the other container, where its type and
    // axes are stored.
    annotations.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                        {{.name = "ViewBloc", .refs = {100}}});
    Member(30, "f4a2d3943ddc11d3a929006094b99c4b.1", "CATTPSText", 110);
    Member(31, "f4a2d3943ddc11d3a929006094b99c4b.2", "CATTPSText", 112);
    Member(32, "75a60f8b400611d3a92c006094b99c4b.1", "CATTPSToleranceWithDRF", 113);
    Member(33, "75a60f90400611d3a92c006094b99c4b.1", "CATTPSDimension", 120);
    blocks = {&annotations.Block(), &drafting.Block(), 19};
  }

  // The records hold their own texts and arrays: tests call this on a temporary part and read the
  // data after the part is gone. A set that is left out whole gives 1 in place of 0.
  AnnotationData Export(int mode, int expected = 0) const {
    AnnotationData data = NewAnnotationData();
    EXPECT_EQ(ExportAnnotationSet(ann::CC5TPSSetInside::Scan(blocks), mode, *data), expected);
    return data;
  }
};

// A null entry counts as kind 0, so that a left-out annotation still shows in its place.
std::vector<int> KindsOf(const SC5AView& view) {
  std::vector<int> kinds;
  for (int i = 0; i < view.annotationCount; ++i)
    kinds.push_back(view.annotations[i] ? view.annotations[i]->kind : 0);
  return kinds;
}

// The cast relies on every record beginning with its SC5AEntity. The caller must know the kind at
// this index, and the entry must not be null, since neither is checked here.
template <class Record>
const Record& At(const SC5AView& view, int i) {
  return *reinterpret_cast<const Record*>(view.annotations[i]);
}

TEST(AnnotationExport, EachModeKeepsItsAnnotationsAndNullsTheRest) {
  const AnnotatedPart part;
  // A left-out annotation is nulled and not removed, so the ones after it keep their index in
  // either mode.
  const struct {
    int mode;
    std::vector<int> kinds;
  } modes[] = {
      {1, {ZQM_ANNOTATION_TEXT, 0, ZQM_ANNOTATION_TOLERANCE, ZQM_ANNOTATION_DIMENSION}},
      {2,
       {ZQM_ANNOTATION_TEXT, ZQM_ANNOTATION_TEXT, ZQM_ANNOTATION_TOLERANCE,
        ZQM_ANNOTATION_DIMENSION}},
  };
  for (const auto& row : modes) {
    SCOPED_TRACE(row.mode);
    const AnnotationData data = part.Export(row.mode);
    EXPECT_STREQ(data->setName, "Annotation Set.1");
    EXPECT_EQ(data->standard, 1);  // No standard named.
    ASSERT_EQ(data->viewCount, 1);
    EXPECT_EQ(KindsOf(data->views[0]), row.kinds);
  }
  // A shown set is left out whole when only hidden annotations are asked for.
  const AnnotationData hiddenOnly = part.Export(0, 1);
  EXPECT_EQ(hiddenOnly->viewCount, 0);
  EXPECT_EQ(hiddenOnly->views, nullptr);
}

TEST(AnnotationExport, FillsTextsPositionsAndTheViewFrame) {
  const AnnotationData data = AnnotatedPart().Export(2);
  const SC5AView& view = data->views[0];
  // The stored name ends in "ProjView.1"; a readable name takes its place and the number after the
  // point is kept.
  EXPECT_STREQ(view.name, "Front View.1");
  // The true cross product of the swapped axes points down.
  EXPECT_EQ((std::array{view.normal[0], view.normal[1], view.normal[2]}),
            (std::array{0.0, 0.0, -1.0}));
  EXPECT_EQ(view.origin[2], 7.0);

  const auto& text = At<SC5AText>(view, 0);
  EXPECT_STREQ(text.text, "Hello");
  // There is one digit for each character of the text, 0 for a plain one. The first box of the
  // tolerance below holds a single symbol and so has "1".
  EXPECT_STREQ(text.symboledText.symbols, "00000");
  // x and y come from the drawn text and z from its entry in the set.
  EXPECT_EQ((std::array{text.x, text.y, text.z}), (std::array{10.0, 20.0, 2.5}));
  EXPECT_EQ(At<SC5AText>(view, 1).entity.shown, 0);

  const auto& tolerance = At<SC5AGeomTol>(view, 2);
  ASSERT_EQ(tolerance.rowCount, 1);
  EXPECT_EQ(tolerance.rows[0].toleranceType, 11);
  EXPECT_STREQ(tolerance.rows[0].firstBox.symbols, "1");
  // The frame has three boxes, but the symbol box is stored on its own, so two are counted here.
  ASSERT_EQ(tolerance.rows[0].boxCount, 2);
  EXPECT_STREQ(tolerance.rows[0].boxes[0].text, "0.1");
  EXPECT_STREQ(tolerance.rows[0].boxes[1].text, "A");

  const auto& dimension = At<SC5LinearDimension>(view, 3);
  EXPECT_STREQ(dimension.mainTexts[5], "<DIAMETER>");
  EXPECT_EQ(dimension.hasMainTol, 1);
  EXPECT_STREQ(dimension.mainTolTexts[0], "H6");
}

// A view along the part's own axes, and the dress-up that holds its annotations.
CC5SpecObject& AddPlainView(SpecTreeBuilder& drafting) {
  // The ids 100 to 102 are taken here, so a test can call this once for each builder and must
  // number its own objects differently. Its view entry has to refer to 100.
  CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
  CC5SpecObject& axis = drafting.Add(101, "SketchSupport", {12, 11}, &view);
  drafting.Set(axis, "DataBloc", Doubles{1, 0, 0, 0, 1, 0, 0, 0, 0});
  drafting.Set(view, "AbsoluteAxis", Objects{&axis});
  drafting.Set(view, "Type", Ints{1});
  CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);
  return dressUp;
}

// A style that leaves out "Bold" and "Italic" is neither.
TEST(AnnotationExport, ADatumStyleWithoutBoldOrItalicIsRegular) {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};
  CC5SpecObject& dressUp = AddPlainView(drafting);
  // An empty optional leaves the attribute out, which is not the same input as a stored 0 but has
  // to give the same style. The ids are 10 apart because each row uses four in a sequence.
  const struct {
    int id;
    std::optional<int> bold, italic;
    int fontStyle;
  } rows[] = {{110, {}, {}, 0}, {120, 1, {}, 2}, {130, {}, 1, 1}, {140, 0, 0, 0}};
  Ints members;
  for (const auto& row : rows) {
    CC5SpecObject& style = drafting.Add(row.id + 1, "TextStyle", {15, 20});
    drafting.Set(style, "CharHeight", Doubles{3.5});
    if (row.bold) drafting.Set(style, "Bold", Ints{*row.bold});
    if (row.italic) drafting.Set(style, "Italic", Ints{*row.italic});
    CC5SpecObject& datum = drafting.Add(row.id, "DrwAnnotation", {15, 114}, &dressUp);
    CC5SpecObject& item = drafting.Add(row.id + 2, "DrwSubText", {15, 30}, &datum);
    drafting.Set(item, "TextString", Objects{&drafting.AddLiteral(row.id + 3, "A")});
    drafting.Set(datum, "SubtextList", Objects{&item});
    drafting.Set(datum, "TextStyle", Objects{&style});
    drafting.Set(datum, "AnnAngle", Doubles{0});
    // The number must be taken before the push below, so that the members get 30, 31, 32 and 33 in
    // the order of the rows.
    const int member = 30 + static_cast<int>(members.size());
    annotations.AddData(member, "75a60f95400611d3a92c006094b99c4b." + std::to_string(member),
                        "CATTPSDatum", {{.name = "AnnotBloc", .refs = {row.id}}});
    members.push_back(member);
  }
  // The set can be added only now, since it names the members that the loop has gathered.
  annotations.AddData(
      1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
      {{.name = "SetBloc", .names = members}, {.name = "SetViewBloc", .names = {10}}});
  annotations.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                      {{.name = "ViewBloc", .refs = {100}}});
  const ann::TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};

  const AnnotationData data = NewAnnotationData();
  ASSERT_EQ(ExportAnnotationSet(ann::CC5TPSSetInside::Scan(blocks), 2, *data), 0);
  ASSERT_EQ(data->viewCount, 1);
  const SC5AView& exported = data->views[0];
  // The exported annotations are matched to the rows by index, so an unequal count has to stop the
  // test before rows is read past its end.
  ASSERT_EQ(exported.annotationCount, static_cast<int>(std::size(rows)));
  for (int i = 0; i < exported.annotationCount; ++i) {
    const SC5AEntity& entity = At<SC5SimpleDatum>(exported, i).datum.entity;
    EXPECT_EQ(entity.charHeight, 3.5) << i;
    EXPECT_EQ(entity.fontStyle, rows[i].fontStyle) << i;
  }
}

// A datum and a coordinate dimension take none of their leaders as the first, so the first keeps
// no second delta at the end of its box, as the second does not; a hidden capture is left out
// unless every annotation is asked for.
TEST(AnnotationExport, DatumsAndCoordinateDimensionsTakeNoLeaderAsTheFirst) {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};
  CC5SpecObject& dressUp = AddPlainView(drafting);
  // Builds one annotation with a style, two leaders and two texts. It uses eight ids from the
  // given one: the style is + 1, the leaders + 2 and + 3, the texts + 4 and + 6, with their
  // literals right after them.
  const auto annotated = [&](int id) -> CC5SpecObject& {
    CC5SpecObject& shown = drafting.Add(id, "DrwAnnotation", {15, 114}, &dressUp);
    CC5SpecObject& style = drafting.Add(id + 1, "TextStyle", {15, 20});
    drafting.Set(style, "CharHeight", Doubles{3.5});
    drafting.Set(shown, "TextStyle", Objects{&style});
    drafting.Set(shown, "AnnPositionX", Doubles{10});
    drafting.Set(shown, "AnnPositionY", Doubles{20});
    drafting.Set(shown, "AnnAngle", Doubles{0});
    // The delta is not zero on purpose: with zeros, both leaders would end alike even if one of
    // them were treated as the first.
    drafting.Set(shown, "AnchorLeaderDelta", Doubles{2, 5});
    Objects leaders;
    for (const int leader : {id + 2, id + 3}) {
      CC5SpecObject& made = drafting.Add(leader, "DrwLeader", {15, 60}, &shown);
      // Both leaders get the same single point and anchor, so a difference at their ends can come
      // only from the way they are exported.
      drafting.Set(made, "XList", Doubles{0});
      drafting.Set(made, "YList", Doubles{0});
      drafting.Set(made, "AnchorPoint", Ints{-1});
      leaders.push_back(&made);
    }
    drafting.Set(shown, "LeaderList", leaders);
    Objects texts;
    for (const char* text : {"X 10", "Y 20"}) {
      const int sub = id + 4 + 2 * static_cast<int>(texts.size());
      CC5SpecObject& item = drafting.Add(sub, "DrwSubText", {15, 30}, &shown);
      drafting.Set(item, "TextString", Objects{&drafting.AddLiteral(sub + 1, text)});
      texts.push_back(&item);
    }
    drafting.Set(shown, "SubtextList", texts);
    return shown;
  };
  annotated(110);
  annotated(130);
  // The drawn side of the capture is hidden and has no attributes at all, and the export still has
  // to make a record of it when everything is asked for.
  drafting.Hide(drafting.Add(150, "DrwAnnotation", {15, 114}, &dressUp));
  const auto member = [&](int id, std::string name, std::string type, int shown) {
    annotations.AddData(id, std::move(name), std::move(type),
                        {{.name = "AnnotBloc", .refs = {shown}}});
  };
  member(30, "75a60f95400611d3a92c006094b99c4b.1", "CATTPSDatum", 110);
  member(31, "ea0e21c47f38456da94cb0c32cd3cead.1", "CATTPSCoordDim", 130);
  member(32, "c0074552099b11d6be990003479ec69d.4", "CATTPSCapture", 150);
  annotations.AddData(
      1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
      {{.name = "SetBloc", .names = {30, 31, 32}}, {.name = "SetViewBloc", .names = {10}}});
  annotations.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                      {{.name = "ViewBloc", .refs = {100}}});
  const ann::TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};

  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    const AnnotationData data = NewAnnotationData();
    ASSERT_EQ(ExportAnnotationSet(ann::CC5TPSSetInside::Scan(blocks), mode, *data), 0);
    ASSERT_EQ(data->viewCount, 1);
    const SC5AView& view = data->views[0];
    ASSERT_EQ(KindsOf(view), (std::vector<int>{ZQM_ANNOTATION_DATUM, ZQM_ANNOTATION_COORD_DIMENSION,
                                               mode == 2 ? ZQM_ANNOTATION_CAPTURE : 0}));
    for (const SC5AEntity* entity :
         {&At<SC5SimpleDatum>(view, 0).datum.entity, &At<SC5CoordinateDimension>(view, 1).entity}) {
      ASSERT_EQ(entity->leaderCount, 2);
      // Points are stored as three numbers each, so with four points the last one starts at index
      // 9. Only its x and y are compared.
      const auto boxEnd = [&](const SC5ALeader& leader) {
        const int last = leader.pointCount - 1;
        return std::array{leader.points[3 * last], leader.points[3 * last + 1]};
      };
      EXPECT_EQ(boxEnd(entity->leaders[0]), boxEnd(entity->leaders[1])) << entity->kind;
    }
    // In mode 1 this entry is null, as the kinds above show, so it may be read in mode 2 only.
    if (mode == 2) {
      EXPECT_EQ(view.annotations[2]->shown, 0);
      // The number is the one at the end of the stored name, not the id 32.
      EXPECT_STREQ(view.annotations[2]->name, "Capture.4");
    }
  }
}

// Without rows a tolerance keeps its texts and place; it has no leaders, and the place no shift.
TEST(AnnotationExport, AToleranceWithoutRowsKeepsItsTextsAndPlace) {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};
  CC5SpecObject& dressUp = AddPlainView(drafting);
  // Neither boxes nor strings are set, which is what leaves the tolerance without rows; the upper
  // text is stored apart from them.
  CC5SpecObject& tolerance = drafting.Add(113, "DrwAnnotation", {15, 114}, &dressUp);
  drafting.Set(tolerance, "UpperText", Strings{"{\\ql 2X}"});
  drafting.Set(tolerance, "AnnPositionX", Doubles{10});
  drafting.Set(tolerance, "AnnPositionY", Doubles{20});
  // Gives the export an anchor to act on, so that the unchanged 10 and 20 at the end show that it
  // was not applied.
  drafting.Set(tolerance, "AnchorPosition", Ints{1});
  // The leader is complete and properly listed. That none is exported is therefore due to the
  // missing rows and not to the input.
  CC5SpecObject& leader = drafting.Add(114, "DrwLeader", {15, 60}, &tolerance);
  drafting.Set(leader, "XList", Doubles{0, 4});
  drafting.Set(leader, "YList", Doubles{0, 4});
  drafting.Set(tolerance, "LeaderList", Objects{&leader});
  annotations.AddData(1, "f4a2d38f3ddc11d3a929006094b99c4b.1", "CATTPSSet",
                      {{.name = "SetBloc", .names = {30}}, {.name = "SetViewBloc", .names = {10}}});
  annotations.AddData(10, "83ac740f150011d4949b0004ac96129fProjView.1", "CATTPSView",
                      {{.name = "ViewBloc", .refs = {100}}});
  annotations.AddData(30, "75a60f8b400611d3a92c006094b99c4b.1", "CATTPSToleranceWithDRF",
                      {{.name = "AnnotBloc", .refs = {113}}});
  const ann::TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};

  const AnnotationData data = NewAnnotationData();
  // A tolerance without rows is still an annotation: the call succeeds and the view keeps its one
  // entry.
  ASSERT_EQ(ExportAnnotationSet(ann::CC5TPSSetInside::Scan(blocks), 2, *data), 0);
  ASSERT_EQ(data->viewCount, 1);
  ASSERT_EQ(data->views[0].annotationCount, 1);
  const auto& exported = At<SC5AGeomTol>(data->views[0], 0);
  EXPECT_STREQ(exported.upperText.text, "2X");
  EXPECT_EQ(exported.rowCount, 0);
  EXPECT_EQ(exported.entity.leaderCount, 0);
  EXPECT_EQ((std::array{exported.x, exported.y}), (std::array{10.0, 20.0}));
}

TEST(AnnotationExport, LeadersRunFromTheirEndThroughGapsToTheBox) {
  const AnnotationData data = AnnotatedPart().Export(1);
  const SC5AEntity& text = *data->views[0].annotations[0];
  ASSERT_EQ(text.leaderCount, 1);
  const SC5ALeader& leader = text.leaders[0];
  // The end, two stored points with a gap on the second segment between them, then the box.
  ASSERT_EQ(leader.pointCount, 2 + 2 + 3);
  const auto point = [&](int i) {
    return std::array{leader.points[3 * i], leader.points[3 * i + 1], leader.points[3 * i + 2]};
  };
  EXPECT_EQ(point(0), (std::array{0.0, 0.0, 2.5}));
  // The gap starts here, a quarter of the way from (4, 0) to (4, 8), and ends at the next point,
  // half-way.
  EXPECT_EQ(point(2), (std::array{4.0, 2.0, 2.5}));
  EXPECT_EQ(point(3), (std::array{4.0, 4.0, 2.5}));
  EXPECT_EQ(point(4), (std::array{4.0, 8.0, 2.5}));
  // There is one mark for each point, and it speaks for the segment that starts there. Only the
  // piece from point 2 to point 3 is left undrawn.
  EXPECT_EQ(std::vector(leader.breaks, leader.breaks + 7),
            (std::vector<unsigned char>{0, 0, 1, 0, 0, 0, 0}));
  // With no standard named, a text is unframed: its leader ends half-way down the box at the
  // nearer side, and keeps its stored anchor index.
  EXPECT_EQ(leader.attachSide, 1);
  EXPECT_EQ(leader.anchorIndex, -1);
  // The part at the box always adds its points, even where two of them fall together. The leader
  // comes from x = 4, so it meets the text at x = 10, below the text's position at y = 20.
  EXPECT_EQ(point(5), point(6));
  EXPECT_EQ(point(5)[0], 10.0);
  EXPECT_LT(point(5)[1], 20.0);
}

// Characters 2.5 high are about 2.65 wide, so the fourth overruns a width of 10.
TEST(AnnotationExport, OnlyCentredTextsWrapAtTheirWidth) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\\fs2500\\qc ABCDEFGHIJ}", "ABC\nDEFG\nHIJ"},
      {"{\\fs2500\\ql ABCDEFGHIJ}", "ABCDEFGHIJ"},
  };
  for (const auto& [rtf, expected] : cases) {
    SCOPED_TRACE(rtf);
    // Both cases get the width of 10, so only the alignment in the text differs between them.
    const AnnotationData data = AnnotatedPart(rtf, 10).Export(1);
    const auto& text = At<SC5AText>(data->views[0], 0);
    EXPECT_EQ(std::string(text.text), expected);
    // The line breaks go into the plain text only; the text that carries the symbol digits stays
    // in one piece.
    EXPECT_STREQ(text.symboledText.text, "ABCDEFGHIJ");
  }
}

TEST(AnnotationExport, StandardsAreNamedExactly) {
  // A missing name counts as ANSI, while a name that is not known gives 0. The comparison minds
  // the case, so "iso" is not known.
  const std::pair<std::optional<std::string>, int> names[] = {
      {std::nullopt, 1}, {"ANSI", 1}, {"AW 3D (ASME)", 2}, {"ISO", 4}, {"iso", 0}, {"JIS_DS", 11}};
  for (const auto& [name, code] : names) EXPECT_EQ(ann::StandardCodeOf(name), code) << *name;
  // These are the modes that the tests above pass as plain numbers: 0 for hidden, 1 for shown and
  // 2 for both.
  EXPECT_EQ(AnnotationModeOf(ZQM_SHOWN_AND_HIDDEN), 2);
  EXPECT_EQ(AnnotationModeOf(ZQM_HIDDEN_ONLY), 0);
  EXPECT_EQ(AnnotationModeOf(ZQM_SHOWN_ONLY), 1);
}

// Collects what the library hands to the host. A record is copied during the callback, and the
// test looks at the copy after the translation has returned.
class Annotations : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The list is static and outlives a test, and after the last one it still holds pointers that
    // have been freed.
    copies_.clear();
    // The lambda captures nothing, since it must become a plain function pointer, and so can reach
    // only static members. It calls through copy_, which a test has to set before it translates
    // anything.
    AMBRISK(ZQM_SetAnnotationInfoFnPtr)
    ([](const SC5AData* data, const char*, const double*) { copies_.push_back(copy_(data)); });
  }
  // The callback is taken away first, so that no set arrives any more. The copies are then freed
  // by the library's own function, before the base class tears down. Without copies free_ is not
  // called, so it may still be null.
  void TearDown() override {
    AMBRISK(ZQM_SetAnnotationInfoFnPtr)(nullptr);
    for (SC5AData* copy : copies_) free_(copy);
    LibraryTest::TearDown();
  }

  static inline std::vector<SC5AData*> copies_;
  static inline decltype(&ZQM_CopyAnnotationData) copy_ = nullptr;
  static inline decltype(&ZQM_FreeAnnotationData) free_ = nullptr;
};

// The library's copy duplicates every text and array: the original is gone before it is read.
TEST_F(Annotations, CopiesOutliveTheRecordsTheyCameFrom) {
  copy_ = AMBRISK(ZQM_CopyAnnotationData);
  free_ = AMBRISK(ZQM_FreeAnnotationData);
  SC5AData* copy = nullptr;
  {
    // The records and the part they came from are both gone at the end of this block, so a pointer
    // shared with the copy would dangle in the checks below.
    const AnnotationData data = AnnotatedPart().Export(2);
    copy = copy_(data.get());
  }
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->viewCount, 1);
  const SC5AView& view = copy->views[0];
  // Written as numbers, the kinds also fix the values that a host sees: 1 for a text, 6 for a
  // tolerance and 8 for a dimension.
  EXPECT_EQ(KindsOf(view), (std::vector{1, 1, 6, 8}));
  EXPECT_STREQ(At<SC5AText>(view, 0).text, "Hello");
  EXPECT_EQ(At<SC5AText>(view, 0).entity.leaders[0].pointCount, 7);
  EXPECT_EQ(At<SC5AText>(view, 0).entity.leaders[0].breaks[2], 1);
  EXPECT_STREQ(At<SC5AGeomTol>(view, 2).rows[0].boxes[1].text, "A");
  EXPECT_STREQ(At<SC5LinearDimension>(view, 3).mainTolTexts[0], "H6");
  // This copy was made by the test itself and is not in copies_, so TearDown would not free it.
  free_(copy);
  EXPECT_EQ(copy_(nullptr), nullptr);
}

TEST_F(Annotations, AnnotatedCorpusPartArrivesAtTheCallback) {
  SKIP_WITHOUT_CORPUS();
  copy_ = AMBRISK(ZQM_CopyAnnotationData);
  free_ = AMBRISK(ZQM_FreeAnnotationData);
  const os::Path part =
      test::CorpusFolder() / "Shivam-M-P+PROJECT" / "CATIA" / "Liquid mixer Version 2.CATPart";
  if (!std::filesystem::exists(part)) GTEST_SKIP() << "the annotated part is not in the corpus";
  // Its dimensions are hidden in the part.
  options_.visibilityMode = ZQM_SHOWN_AND_HIDDEN;
  EXPECT_EQ(TranslateToFile(part, folder_ / "mixer.x_b"), TVX_OK);
  // One translation hands over one set. The check also guards the access to the first copy below.
  ASSERT_EQ(copies_.size(), 1u);
  const SC5AData& data = *copies_[0];
  EXPECT_STREQ(data.name, "Liquid mixer Version 2");
  // The size tolerance of its holes.
  int dimensions = 0;
  bool found = false;
  for (int v = 0; v < data.viewCount; ++v)
    for (int i = 0; i < data.views[v].annotationCount; ++i) {
      const SC5AEntity* entity = data.views[v].annotations[i];
      // An annotation that was left out is a null entry and has no kind to read.
      if (entity == nullptr || entity->kind != ZQM_ANNOTATION_DIMENSION) continue;
      const auto& dimension = *reinterpret_cast<const SC5LinearDimension*>(entity);
      ++dimensions;
      // The text may be null even when a tolerance is marked as present, and a string_view must
      // not be made from a null pointer.
      if (dimension.hasMainTol && dimension.mainTolTexts[0] &&
          std::string_view(dimension.mainTolTexts[0]) == "H6")
        found = true;
    }
  EXPECT_EQ(dimensions, 7);
  EXPECT_TRUE(found);
}

// A product below a product hands the host its own set, once however often it is placed.
TEST_F(Annotations, ASubProductGivesItsSetOnce) {
  SKIP_WITHOUT_CORPUS();
  copy_ = AMBRISK(ZQM_CopyAnnotationData);
  free_ = AMBRISK(ZQM_FreeAnnotationData);
  std::optional<os::Path> annotated;
  // If several annotated products are found, the last one is used.
  for (const test::CorpusCase& real : test::CorpusCases("annotated"))
    if (real.path.extension() == ".CATProduct") annotated = real.path;
  if (!annotated) GTEST_SKIP() << "the corpus holds no annotated product";
  options_.visibilityMode = ZQM_SHOWN_AND_HIDDEN;
  // Translating the product on its own first gives the name and the view count that the set must
  // have again below.
  ASSERT_EQ(TranslateToFile(*annotated, folder_ / "alone.x_b"), TVX_OK);
  ASSERT_EQ(copies_.size(), 1u);
  const int views = copies_[0]->viewCount;

  // The same product is placed twice, the second time under another name, so a set handed over for
  // each placement would arrive twice.
  const os::Path outer = test::WriteProduct(folder_ / "Outer.CATProduct",
                                            {{*annotated}, {*annotated, {}, true, "Again"}});
  // The copies of both translations gather in one list, because it is cleared only in SetUp. The
  // total therefore shows how many sets this call adds.
  ASSERT_EQ(TranslateToFile(outer, folder_ / "outer.x_b"), TVX_OK);
  // The outer product has no set; the sub-product's comes once more.
  ASSERT_EQ(copies_.size(), 2u);
  EXPECT_STREQ(copies_[1]->name, copies_[0]->name);
  EXPECT_EQ(copies_[1]->viewCount, views);
}

}  // namespace
}  // namespace quilmora::reader
