// feature_rules_test.cpp: names and visibility, as far as the feature tree alone decides them.
#include <gtest/gtest.h>

#include "../spec/spec_tree_builder.h"
#include "../spec/tree_builder.h"
#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/node_tree.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using namespace spec_type;
using test::TreeBuilder;
using Ref = TreeBuilder::Ref;
using Refs = TreeBuilder::Refs;

constexpr Ref kPart = TreeBuilder::kPart;
constexpr Ref kPartBody = TreeBuilder::kPartBody;
constexpr SpecType kGsmExtrude{catalog::kHybridShape, 78};

// A test first builds tree_, then calls Read, and only then uses At, results_ or visibility_.
// Objects are held as Ref until then, because the spec objects do not exist before the tree is
// read.
class FeatureRules : public testing::Test {
 protected:
  Ref AddSet(Ref parent, int instance, bool ordered = false) {
    const Ref set = tree_.Add(kOpenBody, "Open_body", parent, instance);
    if (ordered) tree_.Set(set, "_Type", 1);
    return set;
  }
  Ref AddBody(int instance) { return tree_.Add(kHybridBody, "HybridBody", kPart, instance); }
  // Builds body, Pad, Solid as a chain and returns the Solid, so a name asked of it can come from
  // the feature or the body above it.
  Ref AddSolid(Ref body) { return tree_.Add(kSolid, "Solid", tree_.Add(kPad, "Pad", body)); }

  // The order is fixed: the results are made from the block, and the visibility from the results.
  void Read() {
    block_ = tree_.Read();
    results_.emplace(*block_, geometry_);
    visibility_.emplace(*results_, nullptr);
  }
  // The lookup is dereferenced unchecked, so the Ref must belong to this tree and Read must have
  // run; block_ is null before that.
  const CC5SpecObject& At(Ref object) const { return *block_->FindEntryById(object.id); }

  TreeBuilder tree_;
  std::unique_ptr<CC5SpecBlock> block_;
  // Must stay declared before geometry_, which is initialised from it; members are initialised in
  // the order of their declaration.
  C5GeomContext context_;
  FeatureGeometry geometry_{context_, nullptr};
  std::optional<FeatureResults> results_;
  std::optional<PartVisibility> visibility_;
};

TEST_F(FeatureRules, ASolidGoesByItsBodyAndASurfaceByItself) {
  const Ref renamed = AddBody(2), ordered = AddSet(kPart, 3, true), external = AddSet(kPart, 4);
  tree_.Set(renamed, "MMAlias", "Housing");
  // The alias is set without a value. The name External References comes from the part's
  // BodyForExternalReferences link instead.
  tree_.Set(external, "MMAlias", {});
  tree_.Set(kPart, "BodyForExternalReferences", Refs{external});
  const Ref pasted = tree_.Add(kSolid, "Solid", AddBody(5));
  // A pasted solid does not go by this alias. Its name is put together from _MMCopyAlias and the 3
  // in the list below: Copy (3) of Result of Pad.1.
  tree_.Set(pasted, "MMAlias", "ignored");
  tree_.Set(pasted, "_MMCopyAlias", "Pad.1");
  tree_.Set(pasted, "_MMListOfInt", std::vector{1, 1, 0, 3});
  const Ref loft = tree_.Add(kGsmLoft, "GSMLoft", ordered);
  tree_.Set(loft, "VisuGraph", 1 << 16);
  const Ref main = AddSolid(kPartBody), extrude = tree_.Add(kGsmExtrude, "GSMExtrude", ordered, 7);

  // The two options change the name and leave the body alone: kFeature turns PartBody into Pad.1
  // for the same solid, and inSolidGroup puts Volume before Extrude.7.
  const struct {
    Ref object;
    NameOptions options;
    const char *name, *body;
  } cases[] = {
      {main, {}, "PartBody", "PartBody"},
      {main, {.mode = NameMode::kFeature}, "Pad.1", "PartBody"},
      {AddSolid(renamed), {}, "Housing", "Housing"},
      {AddSolid(AddBody(6)), {}, "Body.6", "Body.6"},
      {pasted, {}, "Copy (3) of Result of Pad.1", "Body.5"},
      {extrude, {}, "Extrude.7", "Ordered Geometrical Set.3"},
      {extrude, {.inSolidGroup = true}, "Volume Extrude.7", "Ordered Geometrical Set.3"},
      {loft, {}, "Multi-sections Surface.1", "Ordered Geometrical Set.3"},
      {tree_.Add(kGsmPlane, "GSMPlane", external, 0), {}, "Plane", "External References"},
      {tree_.Add(kGsmPlane, "yz-plane", kPart), {}, "yz plane", ""},
  };
  // Must follow the table, whose rows still add bodies, solids and planes to the tree while it is
  // initialised.
  Read();
  for (const auto& row : cases) {
    EXPECT_EQ(GetFeatureName(At(row.object), row.options), row.name);
    // A feature directly under the part has no body name; value_or lets the table write that as an
    // empty string.
    EXPECT_EQ(GetBodyDisplayName(At(row.object)).value_or(""), row.body);
  }
}

TEST_F(FeatureRules, ASpecObjectGoesByItsAliasThenItsName) {
  const Ref aliased = tree_.Add(kPad, "Pad", kPartBody, 2),
            unset = tree_.Add(kPad, "Pad", kPartBody, 3);
  const Ref plain = tree_.Add(kPad, "Pad", kPartBody, 0), nameless = tree_.Add(kPad, "", kPartBody);
  tree_.Set(aliased, "Alias", "Boss");
  // An Alias without a value counts as none. The search goes on to MMAlias if the display name is
  // preferred, giving Shown, and otherwise to the name with its instance, giving Pad.3.
  tree_.Set(unset, "Alias", {});
  tree_.Set(unset, "MMAlias", "Shown");

  const struct {
    Ref object;
    bool preferDisplayName;
    std::optional<std::string> name;
  } cases[] = {
      {aliased, false, "Boss"}, {aliased, true, "Boss"}, {unset, true, "Shown"},
      {unset, false, "Pad.3"},  {plain, true, "Pad"},    {nameless, true, std::nullopt},
  };
  Read();
  for (const auto& row : cases)
    EXPECT_EQ(C5GetSpecObjectName(At(row.object), row.preferDisplayName), row.name)
        << row.object.id << " " << row.preferDisplayName;
}

TEST_F(FeatureRules, HidingReachesMembersOperandsAndModifiedElements) {
  const Ref hiddenSet = AddSet(kPart, 1), ordered = AddSet(kPart, 2, true);
  tree_.Hide(hiddenSet);
  // Two sets deep, and only the outer one is hidden, so hiding must pass through a set that is not
  // hidden itself.
  const Ref nested = tree_.Add(kGsmExtrude, "GSMExtrude", AddSet(hiddenSet, 3));

  const Ref whole = tree_.Add(kGsmExtrude, "GSMExtrude", ordered);
  const Ref beside = tree_.Add(kGsmExtrude, "GSMExtrude", ordered);
  const Ref split = tree_.Add(kGsmSplit, "GSMSplit", ordered);
  // The split is hidden, and that reaches the element it cuts. The extrude beside it lies in the
  // same set but is no input of the split, so it stays shown.
  tree_.Set(split, "ToCut", Refs{whole});
  tree_.Hide(split);

  const Ref operand = tree_.Add(kMechanicalTool, "MechanicalTool", kPart, 2);
  const Ref consumed = tree_.Add(kPad, "Pad", operand);
  // The operand body is not hidden itself. Its Pad disappears because the Add that consumes the
  // body lies in the part body, which is hidden next.
  tree_.Set(tree_.Add(kAdd, "Add", kPartBody), "SecondOperand", Refs{operand});
  tree_.Hide(kPartBody);
  const Ref free = tree_.Add(kPad, "Pad", AddBody(3));
  Read();

  for (const Ref hidden : {nested, whole, split, consumed})
    EXPECT_FALSE(visibility_->IsShownSpec(At(hidden))) << hidden.id;
  for (const Ref shown : {beside, free})
    EXPECT_TRUE(visibility_->IsShownSpec(At(shown))) << shown.id;
  EXPECT_FALSE(visibility_->IsFeatureShown(At(nested)));
  EXPECT_FALSE(visibility_->IsFeatureShown(At(consumed)));
  EXPECT_TRUE(visibility_->IsFeatureShown(At(free)));
}

// The object of id 2498 does not hide the features under it: their body decides.
TEST_F(FeatureRules, TheObjectOf2498LeavesItsFeaturesToTheirBody) {
  const Ref filler = AddSet(kPart, 1);
  Ref holder{0};
  while (holder.id < 2498) holder = tree_.Add(kGsmExtrude, "GSMExtrude", filler);
  const Ref body = AddBody(2), other = tree_.Add(kGsmExtrude, "GSMExtrude", body);
  // The holder and the other extrude are both hidden and end up under the same shown body, so the
  // id is what tells their two Pads apart.
  for (const Ref hidden : {holder, other}) tree_.Hide(hidden);
  tree_.SetParent(holder, body);
  const Ref judgedByBody = tree_.Add(kPad, "Pad", holder);
  const Ref judgedByParent = tree_.Add(kPad, "Pad", other);
  Read();
  ASSERT_EQ(holder.id, 2498);
  EXPECT_TRUE(visibility_->IsFeatureShown(At(judgedByBody)));
  EXPECT_FALSE(visibility_->IsFeatureShown(At(judgedByParent)));
}

// A catalogue that the table learned from documents is one that no rule knows: its features are
// shown with their set, as those of a catalogue outside the table are.
TEST_F(FeatureRules, AFeatureOfALearnedCatalogueIsShownAsOneOfNoKnownCatalogue) {
  const Ref set = AddSet(kPart, 1);
  // All four features sit in one shown set. The last row is the contrast: a rule knows its type
  // and does not show it, so the first three are not shown merely because everything is.
  const struct {
    Ref feature;
    bool shown;
  } cases[] = {
      {tree_.Add({catalog::kUnknown, 2}, "Thing", set), true},
      {tree_.Add({catalog::kBodyInWhite, 16}, "BIWBead", set), true},
      {tree_.Add({catalog::kFreeStyle, 26}, "StIsoparamCurveFeature", set), true},
      {tree_.Add(kBrpRsur, "BrpRsur", set), false},
  };
  Read();
  for (const auto& row : cases)
    EXPECT_EQ(visibility_->GetGroupVisibility(At(row.feature)), row.shown) << row.feature.id;
  // The table still supplies the type name; being learned affects the visibility rules and not the
  // naming.
  EXPECT_EQ(At(cases[1].feature).GetTypeName(), "BIWBead");
}

TEST_F(FeatureRules, DeactivatingAnOperationDeactivatesItsOperand) {
  const Ref operand = tree_.Add(kMechanicalTool, "MechanicalTool", kPart, 2);
  const Ref consumed = tree_.Add(kPad, "Pad", operand), own = tree_.Add(kPad, "Pad", kPartBody);
  const Ref add = tree_.Add(kAdd, "Add", kPartBody);
  tree_.Set(add, "SecondOperand", Refs{operand});
  // Only the Add is switched off. The Pad in the operand body becomes inactive with nothing set on
  // it, while the Pad next to the Add in the part body stays active.
  tree_.Set(add, "NewActivity", 0);
  Read();
  EXPECT_FALSE(visibility_->IsFeatureActive(At(consumed)));
  EXPECT_TRUE(visibility_->IsFeatureActive(At(own)));
}

// A damaged tree may make a feature its own input, or two sets each other's parent.
TEST_F(FeatureRules, CyclesOfInputsAndParentsEnd) {
  const Ref ordered = AddSet(kPart, 1, true);
  const Ref first = tree_.Add(kGsmExtrude, "GSMExtrude", ordered);
  const Ref second = tree_.Add(kGsmExtrude, "GSMExtrude", ordered, 2);
  const Ref self = tree_.Add(kGsmExtrude, "GSMExtrude", ordered, 3);
  // Two loops of inputs are made: first and second feed each other, and self feeds itself. Only
  // second is hidden, so first can be hidden only through the loop, and self has nothing to hide
  // it.
  tree_.Set(first, "Element1", Refs{second});
  tree_.Set(second, "Element1", Refs{first});
  tree_.Set(self, "Element1", Refs{self});
  tree_.Hide(second);
  const Ref outer = AddSet(kPart, 2), inner = AddSet(outer, 3);
  tree_.SetParent(outer, inner);
  const Ref loose = tree_.Add(kGsmExtrude, "GSMExtrude", inner, 4);
  Read();
  // Makes sure that the self reference survived reading; without it the checks below would run on
  // a tree with no such loop.
  ASSERT_EQ(At(self).GetObjectAttribute("Element1"), &At(self));
  // The reader cuts a cycle of parents where it closes.
  EXPECT_EQ(At(inner).GetParent(), &At(outer));
  // Inner keeps outer as its parent, and the link from outer back to inner is the one dropped.
  // Outer therefore ends without a parent.
  EXPECT_EQ(At(outer).GetParent(), nullptr);

  // Hiding reaches round the cycle, and stops there.
  EXPECT_FALSE(visibility_->IsShownSpec(At(first)));
  EXPECT_FALSE(visibility_->IsShownSpec(At(second)));
  EXPECT_TRUE(visibility_->IsShownSpec(At(self)));
  // The answers are dropped on purpose: what counts is that each call returns for objects on a
  // loop and for one hanging below it.
  for (const Ref object : {first, self, outer, inner, loose}) {
    visibility_->IsShownSpec(At(object));
    visibility_->IsFeatureShown(At(object));
    GetFeatureName(At(object), {});
    GetBodyDisplayName(At(object));
  }
  const PartNodeTree nodes(*results_, *visibility_);
  for (const CC5SpecObject* node : nodes.GetTopNodes()) nodes.GetChildren(node);
}

TEST_F(FeatureRules, NodeTreeStopsAtTheCurrentFeature) {
  const Ref standard = tree_.Add(kGsmPlane, "xy-plane", kPart),
            loose = tree_.Add(kGsmPlane, "GSMPlane", kPart);
  // A plane listed here becomes a top node of its own. The other plane is not listed, so it is
  // found under kReferenceElements.
  tree_.Set(kPart, "_ReferencePlanes", Refs{standard});
  const Ref set = AddSet(kPart, 1, true);
  const Ref current = tree_.Add(kGsmExtrude, "GSMExtrude", set);
  tree_.Add(kGsmExtrude, "GSMExtrude", set, 2);
  // Comes after the current feature but is still listed as a child of its set, only with no
  // children of its own. The extrude added just before it is left out altogether.
  const Ref laterSet = AddSet(set, 2, true);
  tree_.Add(kGsmExtrude, "GSMExtrude", laterSet, 3);
  tree_.Set(kPart, "CurrentFeature", Refs{current});
  Read();

  using Nodes = std::vector<const CC5SpecObject*>;
  // Copies the nodes into a vector so that the comparison covers both the pointers and their
  // order.
  const auto list = [](SpecObjects nodes) { return Nodes(nodes.begin(), nodes.end()); };
  const PartNodeTree nodes(*results_, *visibility_);
  EXPECT_EQ(list(nodes.GetTopNodes()),
            (Nodes{&At(standard), PartNodeTree::kReferenceElements, &At(kPartBody), &At(set)}));
  EXPECT_EQ(list(nodes.GetChildren(PartNodeTree::kReferenceElements)), Nodes{&At(loose)});
  EXPECT_EQ(list(nodes.GetChildren(&At(set))), (Nodes{&At(current), &At(laterSet)}));
  EXPECT_TRUE(nodes.GetChildren(&At(laterSet)).empty());
}

// The mesh show of a feature is that of its first mesh or global property, but an extension
// without a name ends the search.
TEST(OwnMeshShow, IsThatOfTheFirstPropertyBeforeAnyWithoutAName) {
  SpecTreeBuilder tree;
  CC5SpecObject& hidden = tree.Add(1, "Hidden");
  tree.Hide(hidden);
  CC5SpecObject& meshFirst = tree.Add(2, "MeshFirst");
  // Extend has to come before Hide here. The mesh property is then the first one found and gives
  // true, although the object is hidden afterwards.
  tree.Extend(meshFirst, "VPMesh", {0x84, 1, 255, 0, 0});
  tree.Hide(meshFirst);
  CC5SpecObject& unnamedFirst = tree.Add(3, "UnnamedFirst");
  // The hiding that follows is never reached, so the answer is no value rather than false.
  tree.Extend(unnamedFirst, "", {0x84, 0});
  tree.Hide(unnamedFirst);
  CC5SpecObject& empty = tree.Add(4, "Empty");
  // A named property with no bytes has no show to give, which leads to the same answer as having
  // no property.
  tree.Extend(empty, "VPGlobal", {});
  CC5SpecObject& bare = tree.Add(5, "Bare");

  // The result has three states, and an empty optional does not equal false. This line therefore
  // fails if the hiding is merely not found.
  EXPECT_EQ(C5OwnMeshShow(hidden), false);
  EXPECT_EQ(C5OwnMeshShow(meshFirst), true);
  EXPECT_EQ(C5OwnMeshShow(unnamedFirst), std::nullopt);
  EXPECT_EQ(C5OwnMeshShow(empty), std::nullopt);
  EXPECT_EQ(C5OwnMeshShow(bare), std::nullopt);
}

}  // namespace
}  // namespace quilmora::v5
