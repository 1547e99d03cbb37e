// rep_names_corpus_test.cpp: the features, owners and faces that real parts' display meshes name.
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <set>

#include "model-v5/cgr/cgr.h"
#include "model-v5/cgr/rep_names.h"
#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

// Runs the mesh name lookups over the documents of the test corpus. For a part, the tree's own
// names are gathered first, then the rep tree is walked from its root for named collections, and
// each body and face is looked up; a rep name that is found must be among the tree's. A standalone
// mesh goes through the same open call and must answer that its reps are in no part. Both tests
// skip when there is no corpus.
constexpr C5OpenOptions kWithMesh{.readVisu = true, .readSpec = true};

// Every name that the part's tree gives its objects, as features and as bodies.
std::set<std::string> TreeNames(const CC5SpecBlock& tree) {
  std::set<std::string> names;
  for (const CC5SpecObject* object : tree.GetObjects()) {
    // Three modes by two plain settings make six lookups for each object, since a rep may carry
    // the name in another form than the tree shows.
    for (const NameMode mode : {NameMode::kOwner, NameMode::kFeature, NameMode::kObject})
      for (const bool plain : {false, true})
        if (auto name = GetFeatureName(*object, {.keepPlain = plain, .mode = mode}))
          names.insert(std::move(*name));
    if (auto owner = GetBodyDisplayName(*object)) names.insert(std::move(*owner));
  }
  return names;
}

TEST(RepNamesCorpus, APartsMeshNamesTheFeaturesOfItsTreeAndTheirFaces) {
  SKIP_WITHOUT_CORPUS();
  int meshes = 0, reps = 0, named = 0, owned = 0, faces = 0, identified = 0, elements = 0;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    SCOPED_TRACE(row.path);
    const auto part = C5GetManager().OpenPart(row.path.string(), kWithMesh).document;
    if (part == nullptr || part->GetTessellation() == nullptr || part->GetFeatureTree() == nullptr)
      continue;
    ++meshes;
    const std::set<std::string> names = TreeNames(*part->GetFeatureTree());
    const auto countElements = [&](const auto& self, const CC5Rep& rep, std::size_t depth) -> void {
      // The root has depth 0, so collections down to kDeepestScene itself are counted. The bound
      // ends the recursion however deep the reps nest.
      if (rep.kind != RepKind::kCollection || depth > kDeepestScene) return;
      if (const auto name = GetRepElementName(rep, part.get());
          name.status == RepLookupStatus::kDone) {
        ++elements;
        EXPECT_FALSE(name.value->empty());
      }
      for (const CC5Rep* child : rep.children)
        if (child != nullptr) self(self, *child, depth + 1);
    };
    if (const CC5Rep* root = part->GetTessellation()->GetRootRep())
      countElements(countElements, *root, 0);
    for (const CC5BodyTess& body : part->GetTessellation()->GetBodies()) {
      ++reps;
      const RepLookup<std::string> name = GetRepName(*body.rep, part.get());
      if (name.status == RepLookupStatus::kDone) {
        ++named;
        // A lookup that finds nothing is no failure here, but a name that is found must be one of
        // the tree's.
        EXPECT_TRUE(names.contains(*name.value)) << *name.value;
      }
      owned += GetRepEntityValue(*body.rep, part.get()).status == RepLookupStatus::kDone ? 1 : 0;
      for (const CC5FaceTess& face : body.GetFaces()) {
        ++faces;
        identified += GetFaceEntityValue(face, part.get()).status == RepLookupStatus::kDone ? 1 : 0;
      }
    }
  }
  fmt::print(
      "meshes {}, reps {}: named {}, with their feature {}; faces {}, identified {}; "
      "collections named {}\n",
      meshes, reps, named, owned, faces, identified, elements);
  // The checks in the loops run only for lookups that succeed, so without these totals a run in
  // which none did would pass.
  EXPECT_GT(named, 0);
  EXPECT_GT(owned, 0);
  EXPECT_GT(identified, 0);
}

// A .cgr file of its own is no part's mesh: its reps name nothing.
TEST(RepNamesCorpus, AStandaloneMeshNamesNothing) {
  SKIP_WITHOUT_CORPUS();
  int reps = 0;
  for (const test::CorpusCase& row : test::CorpusCases("cgr")) {
    const auto part = C5GetManager().OpenPart(row.path.string(), kWithMesh).document;
    if (part == nullptr || part->GetTessellation() == nullptr) continue;
    for (const CC5BodyTess& body : part->GetTessellation()->GetBodies()) {
      ++reps;
      EXPECT_EQ(GetRepName(*body.rep, part.get()).status, RepLookupStatus::kNotInPart);
      // The value must be 0 as well, for a caller that does not look at the status.
      EXPECT_EQ(GetRepEntityValue(*body.rep, part.get()).value, 0);
    }
  }
  EXPECT_GT(reps, 0);
}

}  // namespace
}  // namespace quilmora::v5
