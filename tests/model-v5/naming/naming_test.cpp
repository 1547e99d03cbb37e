// naming_test.cpp: the B-rep naming stream, and the generic names made from it.
#include <gtest/gtest.h>

#include "../spec/tree_builder.h"
#include "model-v5/naming/brep_names.h"
#include "model-v5/naming/name_resolver.h"
#include "model-v5/records/geom_context.h"
#include "naming_stream.h"

namespace quilmora::v5 {
namespace {

using test::TreeBuilder;
using Node = CC5MfBrpNode;
using test::NamingStream;
using test::NodeRecord;
using test::ScopeRecord;

// The colour sits on the pad, but the scopes name the solids below the features. Face 60 gets it
// by way of node 11, its child 10, the scope with key 1, the pad's solid and then the pad. Both
// byte orders must give the same answers, although some ids in the stream are little-endian in
// either.
TEST(BrepBlock, TracesAFaceThroughLaterFeaturesInEitherByteOrder) {
  for (const ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
    TreeBuilder tree;
    const auto pad = tree.Add(spec_type::kPad, "Pad", TreeBuilder::kPartBody);
    const auto pocket = tree.Add(spec_type::kPocket, "Pocket", TreeBuilder::kPartBody);
    const auto padSolid = tree.Add(spec_type::kSolid, "Solid", pad);
    const auto pocketSolid = tree.Add(spec_type::kSolid, "Solid", pocket);
    tree.Extend(pad, "VPMesh", {0x84, 1, 255, 0, 0});
    const auto features = tree.Read();

    // The pocket trims the pad's face 50 into 60, and makes 61.
    const Bytes stream =
        NamingStream(order, {{1, padSolid.id, 500, {10}}, {2, pocketSolid.id, 600, {11, 99, 12}}},
                     {{10, 1, Node::kLeaf, {}, 50},
                      {11, 2, Node::kComposite, {10}, 60},
                      {12, 2, Node::kLeaf, {}, 61}});
    CC5MfBrpBlock naming(stream, 14, *features);
    ASSERT_EQ(naming.GetError(), "");
    EXPECT_EQ(naming.ResolveGeometryId(600)->GetId(), pocketSolid.id);
    EXPECT_EQ(naming.ResolveGeometryId(601), nullptr);
    // No record has the id 99, yet it keeps its place in the list as a null pointer, so code that
    // walks the nodes of a scope must check each one.
    EXPECT_EQ(naming.FindFirstScope(600)->nodes.at(1), nullptr);
    EXPECT_EQ(naming.FindBodyNodeColor(60, 600), (Rgb{255, 0, 0}));
    // Node 12 has no child, so nothing leads from face 61 back to the pad. The colour that the
    // graph gives the node itself is told by GetNodeColor alone.
    EXPECT_EQ(naming.FindBodyNodeColor(61, 600), std::nullopt);
    EXPECT_EQ(naming.GetNodeColor(*naming.FindNode(12)), (Rgb{11, 22, 33}));

    // Scopes are written before nodes, so a stream cut in half reports an error but still resolves
    // the pad's body, 500.
    const CC5MfBrpBlock cut(ByteView(stream).first(stream.size() / 2), 14, *features);
    EXPECT_NE(cut.GetError(), "");
    EXPECT_NE(cut.ResolveGeometryId(500), nullptr);
  }
}

// The scope's key, 7, differs from its body's id, 500, so a lookup that mixed up the two would
// fail here.
TEST(BrepBlock, ScopesAreFoundByKeyAndKeysCountTheirNodes) {
  TreeBuilder tree;
  const auto pad = tree.Add(spec_type::kPad, "Pad", TreeBuilder::kPartBody);
  const auto features = tree.Read();
  // Cells 50 and 51 have one history, 52 its own.
  const CC5MfBrpBlock naming(NamingStream(ByteOrder::kLittle, {{7, pad.id, 500, {10, 11, 12}}},
                                          {{10, 7, Node::kLeaf, {}, 50, "00001"},
                                           {11, 7, Node::kLeaf, {}, 51, "00001"},
                                           {12, 7, Node::kLeaf, {}, 52, "00002"}}),
                             14, *features);
  ASSERT_EQ(naming.GetError(), "");
  const CC5MfBrpScope* scope = naming.FindScopeByKey(7);
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->FirstId(), 500);
  EXPECT_EQ(naming.FindScopeByKey(8), nullptr);

  const C5GeomContext geometry;
  const CC5BrpNameResolver resolver(*scope, geometry);
  // Nodes 10 and 11 have the same scope and the same values, hence one name between them, and the
  // count for cell 50 takes in cell 51 as well.
  EXPECT_EQ(resolver.CountNodesNamed(resolver.NameOfId(50)), 2u);
  EXPECT_EQ(resolver.CountNodesNamed(resolver.NameOfId(52)), 1u);
  EXPECT_EQ(resolver.CountNodesNamed(resolver.NameOfId(53)), 0u);  // No key.
}

TEST(BrepBlock, NamesEndOnCyclesAndOnHistoriesThatDouble) {
  std::vector<NodeRecord> nodes = {{1, 1, Node::kComposite, {2}, 0},
                                   {2, 1, Node::kLeaf, {1, 2}, 0}};
  constexpr int kLast = 60;
  // Each node lists the one before it twice, so the full name of node 60 would hold 2 to the power
  // of 58 copies of node 2. Writing it out has to be refused, not tried.
  for (int id = 3; id <= kLast; ++id) nodes.push_back({id, 1, Node::kLeaf, {id - 1, id - 1}, 0});
  const auto features = TreeBuilder().Read();
  // The scope lists no nodes at all. The nodes name it by its key, 1, and that is enough to bring
  // its feature, 3, into their names.
  const CC5MfBrpBlock naming(NamingStream(ByteOrder::kLittle, {{1, 3, 500, {}}}, nodes), 14,
                             *features);

  // Node 2 lists node 1, which leads to it, and itself. Both are already being rendered, so they
  // add nothing and one group is left.
  EXPECT_EQ(RenderNode(naming.FindNode(1)), "2(E,3)");
  EXPECT_EQ(RenderNode(naming.FindNode(kLast)), "");
  // With back references each repeated child costs only a few characters. The name ends in #3 and
  // #2 because node 59 repeats the group of node 58, and node 60 that of node 59. Expanding it
  // meets the same limit as the plain form and gives an empty name.
  const std::string compact = RenderNode(naming.FindNode(kLast), NameForm::kBackReferences);
  EXPECT_TRUE(compact.ends_with("#3)#2)"));
  EXPECT_EQ(ExpandName(compact), "");
  EXPECT_TRUE(CC5PersistentID(*naming.FindNode(kLast)).GetIds(0).empty());
}

TEST(BrepNames, AScopeFindsTheLastNodeThatStartsWithAnIdAndTheFirstThatHoldsIt) {
  const Node early{.refIds = {4, 5}}, late{.refIds = {4}}, other{.refIds = {6, 5}};
  CC5MfBrpScope scope;
  // The null pointer stands where a scope lists an id without a node, and the searches have to
  // step over it.
  scope.nodes = {&early, nullptr, &late, &other};
  EXPECT_EQ(scope.FindNodeByFirstId(4), &late);
  EXPECT_EQ(scope.FindNodeByFirstId(6), &other);
  // Nodes hold 5, but none has it in first place.
  EXPECT_EQ(scope.FindNodeByFirstId(5), nullptr);
  EXPECT_EQ(scope.FindNodeContaining(5), &early);
}

TEST(BrepNames, RenderAndExpand) {
  CC5MfBrpScope first, second;
  first.specId = 0x1A2B;
  second.specId = 5;
  // The colon follows 9 in the character table, so it counts as 10: it is rendered as A and gives
  // the id 10 below, while the dash gives no id.
  const Node text{.scope = &first,
                  .values = std::string("\4\0\0\0"
                                        "12-:",
                                        8)};
  const Node number{.scope = &second, .values = std::string("\x34\x12\0\0", 4)};
  const Node parent{.scope = &second, .children = {&text}};
  const Node inner{.kind = Node::kComposite, .scope = &first, .children = {&number, &text}};
  // The inner composite is dissolved into the outer one: its two groups join the parent's, which
  // makes three, and its own scope does not show in the name.
  const Node merged{.kind = Node::kComposite, .children = {&parent, &inner}};

  const std::string plain = "2(S(E,5(E,1A2B,12-A))(E,5,*1234)(E,1A2B,12-A))";
  // A back reference counts opening parentheses from 1, the outermost included. The third one here
  // opens the group of 1A2B, so #3 repeats that group.
  const std::string compact = "2(S(E,5(E,1A2B,12-A))(E,5,*1234)#3)";
  EXPECT_EQ(RenderNode(&merged), plain);
  EXPECT_EQ(RenderNode(&merged, NameForm::kBackReferences), compact);
  EXPECT_EQ(ExpandName(compact), plain);
  // Here #1 means the group that is still open around it, which could never be expanded to an end.
  EXPECT_EQ(ExpandName("2(E,1#1)"), "");

  const CC5PersistentID id(merged);
  ASSERT_EQ(id.GetCount(), 3);
  EXPECT_TRUE(std::ranges::equal(id.GetIds(0), std::array{5, 0x1A2B, 1, 2, 10}));
  EXPECT_TRUE(std::ranges::equal(id.GetIds(1), std::array{5, 0x1234}));
}

TEST(BrepNames, MatchACompositeByAnyOfItsGroups) {
  // Sharing one group is enough for names, as the third row shows with (E,1), but not always for
  // keys. A group inside another's history, as in the fourth row, is not a group of the composite.
  // Empty names match nothing, not even each other, so two names that failed to render are not
  // taken for the same.
  const struct {
    const char *a, *b;
    bool keys, names;
  } cases[] = {
      {"2(S(E,1)(E,2))", "2(E,1)", true, true},
      {"2(S(E,1)(E,2))", "2(S(E,2)(E,7)(E,9))", true, true},
      {"2(S(E,1)(E,2))", "2(S(E,1)(E,3))", false, true},
      {"2(S(E,1(E,2))(E,3))", "2(E,2)", false, false},
      {"2(E,5(S(E,1)(E,2)))", "2(E,5(E,2))", false, true},
      {"", "", false, false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(KeysMatch(row.a, row.b), row.keys) << row.a << " " << row.b;
    // The row's names go in here in the reverse order of the call above.
    EXPECT_EQ(MatchNames(row.b, row.a), row.names) << row.a << " " << row.b;
  }
}

// Each group written in the label takes the next feature of the list, placed ahead of its own
// values. A group repeated by a back reference takes none: two features serve the three groups of
// the first result, and both copies of the inner group get the same one. With two groups and one
// feature there is no name.
TEST(BrepNames, ShortLabelTakesItsFeaturesFromItsList) {
  TreeBuilder tree;
  const auto label = [&](std::string_view text, TreeBuilder::Refs features) {
    const auto location =
        tree.Add(spec_type::kShortBrpLocation, "Location", TreeBuilder::kPartBody);
    tree.Set(location, "_Label", Bytes(text.begin(), text.end()));
    tree.Set(location, "_SpecList", std::move(features));
    return location.id;
  };
  const int sound = label("2(E,0(E,3)#2)", {TreeBuilder::kPartBody, TreeBuilder::kPart});
  const int uneven = label("2(E,0(E,3))", {TreeBuilder::kPartBody});
  const auto block = tree.Read();
  EXPECT_EQ(GetSupportName(*block->FindObjectById(sound)), "2(E,3,0(E,2,3)(E,2,3))");
  EXPECT_EQ(GetSupportName(*block->FindObjectById(uneven)), "");
}

}  // namespace
}  // namespace quilmora::v5
