// tps_geometry_test.cpp: the toleranced components of an annotation and the geometry of each.
#include <gtest/gtest.h>

#include "model-v5/annotation/records.h"
#include "model-v5/spec/spec_tree_builder.h"

namespace quilmora::v5::annotation {
namespace {

using Data = SpecTreeBuilder::Data;
using Ints = std::vector<int>;

// A text shown in one view, whose tolerancing link is built by each case.
struct LinkedText {
  SpecTreeBuilder drafting{SpecContainer::kDrawing};
  SpecTreeBuilder annotations{SpecContainer::kPart};

  // Without `linked` the text has no TTRSBloc at all; with it, the block names object 20, which
  // exists only if the callback adds it. The callback runs last, on a tree that already holds the
  // text.
  explicit LinkedText(const std::function<void(SpecTreeBuilder&)>& link, bool linked = true) {
    CC5SpecObject& view = drafting.Add(100, "View", {15, 16});
    CC5SpecObject& dressUp = drafting.Add(102, "DrwDressUp", {15, 13}, &view);
    CC5SpecObject& shown = drafting.Add(110, "DrwAnnotation", {15, 114}, &dressUp);
    drafting.Set(shown, "RTFString", std::vector<std::string>{"{\\ql Flat}"});
    std::vector<Data> data{{.name = "AnnotBloc", .refs = {110}}};
    if (linked) data.push_back({.name = "TTRSBloc", .names = {20}});
    annotations.AddData(10, "f4a2d3943ddc11d3a929006094b99c4b.1", "CATTPSText", data);
    link(annotations);
  }

  // The blocks are handed over by address, so keep this part alive for as long as the shape is in
  // use.
  std::unique_ptr<CC5TPSShape> Text() const {
    const TPSBlocks blocks{&annotations.Block(), &drafting.Block(), 19};
    return CreateShape(*annotations.Block().FindDataObjectById(10), blocks);
  }
};

void Component(SpecTreeBuilder& tree, int id, std::vector<Data> data) {
  tree.AddData(id, "TTRS." + std::to_string(id), "CATTPSComponent", std::move(data));
}

// Id 20 must match the one that the text's TTRSBloc names.
void Link(SpecTreeBuilder& tree, Ints components) {
  Component(tree, 20, {{.name = "Components", .names = std::move(components)}});
}

// A component names one geometry; one that aggregates a single geometry names that instead.
void Geometries(SpecTreeBuilder& tree) {
  Component(tree, 30, {{.name = "ReferencedGeom", .names = {500}}});
  Component(
      tree, 31,
      {{.name = "AgregatedGeom", .names = {600}}, {.name = "ReferencedGeom", .names = {700}}});
  // Two aggregated geometries are not a single one, so 800 is the answer here, where component 31
  // gives 600 and not its 700.
  Component(
      tree, 32,
      {{.name = "AgregatedGeom", .names = {601, 602}}, {.name = "ReferencedGeom", .names = {800}}});
}

TEST(AnnotationGeometry, FollowsTheTolerancingLinkToEachComponentsGeometry) {
  const struct {
    const char* name;
    std::function<void(SpecTreeBuilder&)> link;
    // -1 stands for no link that can be followed, and the test then expects kMissing; 0 is a link
    // whose walk met a missing object.
    int count;
    Ints ids;  // Of components 0 to 3, then of component -1.
    bool linked = true;
  } cases[] = {
      {"no link", [](SpecTreeBuilder&) {}, -1, {-1, -1, -1, -1, -1}, false},
      {"a link to nothing", [](SpecTreeBuilder&) {}, -1, {-1, -1, -1, -1, -1}},
      {"flat",
       [](SpecTreeBuilder& tree) {
         Link(tree, {30, 31, 32});
         Geometries(tree);
       },
       3,
       {500, 600, 800, 0, 0}},
      // Groups of components stand for their members, walked in order.
      {"grouped",
       [](SpecTreeBuilder& tree) {
         // The link lists two groups but three components count: 40 gives 31, then 41 gives 32 and
         // 30, hence 600, 800, 500.
         Link(tree, {40, 41});
         Component(tree, 40, {{.name = "Components", .names = {31}}});
         Component(tree, 41, {{.name = "Components", .names = {32, 30}}});
         Geometries(tree);
       },
       3,
       {600, 800, 500, 0, 0}},
      {"a missing first component",
       [](SpecTreeBuilder& tree) {
         // Neither 99 nor 30 is added to the tree, so no index finds a geometry.
         Link(tree, {99, 30});
       },
       0,
       {0, 0, 0, 0, 0}},
      {"a missing group",
       [](SpecTreeBuilder& tree) {
         // Component 0 is found through group 40 before the walk reaches the missing 99, so it
         // still answers 500 although the count is 0.
         Link(tree, {40, 99});
         Component(tree, 40, {{.name = "Components", .names = {30}}});
         Geometries(tree);
       },
       0,
       {500, 0, 0, 0, 0}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const LinkedText part(row.link, row.linked);
    const std::unique_ptr<CC5TPSShape> shape = part.Text();
    const auto* text = dynamic_cast<const CC5TPSAnnotation*>(shape.get());
    ASSERT_NE(text, nullptr);
    int count = 0;
    EXPECT_EQ(text->GetGeometryCount(count), row.count < 0 ? status::kMissing : status::kDone);
    EXPECT_EQ(count, row.count);
    Ints ids;
    // Index 3 lies past the three components of the longest rows, and -1 lies before the first.
    for (const int index : {0, 1, 2, 3, -1}) {
      ids.push_back(text->GetApp().GetComponentGeometry(index));
      // The start value is one that no row expects, so a 0 after a failure proves that the call
      // wrote it.
      int id = -9;
      // The inner call tells -1 from 0, while the public one reports both as kMissing with id 0.
      EXPECT_EQ(text->GetGeometryId(index, id), ids.back() > 0 ? status::kDone : status::kMissing);
      EXPECT_EQ(id, std::max(ids.back(), 0));
    }
    EXPECT_EQ(ids, row.ids);
  }
}

// The record names each geometry once, in the order of the components.
TEST(AnnotationGeometry, TheRecordNamesEachGeometryOnce) {
  const LinkedText part([](SpecTreeBuilder& tree) {
    // Component 31 comes twice, and its 600 is kept at its first place, ahead of the 500 of
    // component 30.
    Link(tree, {31, 30, 31});
    Geometries(tree);
  });
  const std::optional<AnnotationRecord> record = ReadAnnotationRecord(part.Text());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->geometryIds, (Ints{600, 500}));
}

}  // namespace
}  // namespace quilmora::v5::annotation
