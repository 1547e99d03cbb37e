// selection_sets_test.cpp: sets of bodies read back from their container at every release.
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/spec/spec_block.h"
#include "session_test.h"
#include "writer-v5/api/handles.h"
#include "writer-v5/entities/test_part.h"

namespace quilmora::writer {
namespace {

using Ids = std::vector<int>;

// Sets are written through the module's API at each release, then read back from the saved file by
// following ids. A set lists the ids of its member records, which lie in the sets' own block, and
// each member record holds the id of a shape in the part's block. Both blocks are therefore
// needed, and ReadSets fills them after the test has closed the document. The last test covers a
// part that has no set and a product, which refuses one.
class SelectionSetsTest : public WriterAtRelease {
 protected:
  // A solid in a body of its own: its handle, with the feature that the part tree gives it.
  static CQNRSolidBody MakeSolid(double offset) {
    CQNRSolidBody solid;
    const int lump = test::MakeLump({test::MakeBoxShell({{offset, 0, 0}, {offset + 1, 1, 1}})});
    EXPECT_GT(solid.CreateEntity(std::array{lump}), 0);
    return solid;
  }

  // The part's tree and its sets, which must read cleanly.
  void ReadSets(const std::string& path) {
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on to dereference empty blocks.
    ASSERT_EQ(file_.Open(path), 0) << file_.GetError();
    part_.emplace(file_.ReadContainer("CATPrtCont"), v5::SpecContainer::kPart);
    sets_.emplace(file_.ReadContainer("CATSelSetsCont"), v5::SpecContainer::kSelectionSets);
    ASSERT_EQ(sets_->GetStatus(), v5::SpecReadStatus::kDone) << sets_->GetError();
    EXPECT_EQ(sets_->GetIrregularRecordCount(), 0);
  }

  // Declared before the blocks read from it, so it is destroyed after them.
  v5::C5File file_;
  std::optional<v5::CC5SpecBlock> part_, sets_;
};

INSTANTIATE_TEST_SUITE_P(Writer, SelectionSetsTest, kAllReleases, ReleaseName);

TEST_P(SelectionSetsTest, SetsListTheirMembersAndRefuseWhatTheyCannotHold) {
  const std::string path = CreatePart("sets.CATPart", GetParam());
  EXPECT_EQ(Module::CreateSelectionSet("Holes"), 1);
  // A refused name takes no number: after the repeated and the empty name, the next set is still
  // 2.
  EXPECT_EQ(Module::CreateSelectionSet("Holes"), status::kBadSelectionSetName);
  EXPECT_EQ(Module::CreateSelectionSet(""), status::kBadSelectionSetName);
  EXPECT_EQ(Module::CreateSelectionSet("Empty"), 2);
  EXPECT_EQ(Module::CreateSelectionSet("Ribs"), 3);
  CQNRSolidBody first = MakeSolid(0), second = MakeSolid(5);
  // Sets are addressed by the numbers that creation returned. With sets 1 to 3 made, 0 and 4 fall
  // just outside the range, and adding a body twice to one set gives the same status as a set that
  // does not exist.
  EXPECT_EQ(first.AddToSelectionSet(1), status::kOk);
  EXPECT_EQ(second.AddToSelectionSet(1), status::kOk);
  EXPECT_EQ(second.AddToSelectionSet(3), status::kOk);
  EXPECT_EQ(first.AddToSelectionSet(1), status::kBadSelectionSet);
  EXPECT_EQ(first.AddToSelectionSet(4), status::kBadSelectionSet);
  EXPECT_EQ(first.AddToSelectionSet(0), status::kBadSelectionSet);
  // Set 1 exists, so this refusal comes from the handle, for which no entity was created.
  EXPECT_EQ(CQNRSolidBody().AddToSelectionSet(1), status::kRefused);
  Close();

  const auto opened = v5::C5GetManager().OpenPart(
      path, {.readSelectionSets = true, .readVisu = true, .readSpec = true});
  ASSERT_NE(opened.document, nullptr) << opened.error;
  EXPECT_EQ(opened.document->GetProblems(), std::vector<std::string>{});
  ASSERT_NO_FATAL_FAILURE(ReadSets(path));
  const v5::CC5SpecBlock& part = *part_;
  const v5::CC5SpecBlock& sets = *sets_;

  // The members of each set, as the names of the shapes that its paths lead to.
  std::map<std::string, std::vector<std::string>> members;
  // The block also holds the member records that the sets point to, so objects of other classes
  // are passed over.
  for (const v5::CC5SpecObject* set : sets.GetDataObjects()) {
    if (set->GetDataClassName() != "CATEarlySelSetSpec") continue;
    const v5::CC5SpecObjectData* list = set->FindPrivateData("Set");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ints.size(), 1u);
    // The set stores its member count beside the list, and the two must agree; for "Empty" both
    // are 0.
    EXPECT_EQ(list->ints[0], static_cast<int>(list->names.size()));
    // Indexing creates the entry even when the loop below adds nothing, which is how "Empty" gets
    // into the map.
    std::vector<std::string>& names = members[std::string(set->GetName())];
    for (const int id : list->names) {
      const v5::CC5SpecObject* step = sets.FindDataObjectById(id);
      ASSERT_NE(step, nullptr);
      EXPECT_EQ(step->GetDataClassName(), "CATEarlySelSetPathSpec");
      const v5::CC5SpecObjectData* target = step->FindPrivateData("SetObject");
      ASSERT_NE(target, nullptr);
      ASSERT_EQ(target->refs.size(), 1u);
      // The id belongs to the part's block, unlike the member ids above, which are looked up in
      // the sets' block.
      const v5::CC5SpecObject* shape = part.FindEntryById(target->refs[0]);
      ASSERT_NE(shape, nullptr);
      names.emplace_back(shape->GetOwnerBody()->GetDisplayName());
    }
  }
  using Members = std::map<std::string, std::vector<std::string>>;
  // The map ignores the order of the sets but keeps that of the members. "Holes" has two names,
  // not three, so the refused repeat left nothing behind.
  EXPECT_EQ(members,
            (Members{{"Holes", {"PartBody", "Body.2"}}, {"Empty", {}}, {"Ribs", {"Body.2"}}}));
}

TEST_P(SelectionSetsTest, FacesJoinSetsByTheirNumberInTheirBody) {
  const std::string path = CreatePart("faces.CATPart", GetParam());
  EXPECT_EQ(Module::CreateSelectionSet("Faces"), 1);
  CQNRSolidBody solid;
  // Two boxes: twelve faces, so that a number has two digits.
  const std::array lumps{test::MakeLump({test::MakeBoxShell({{0, 0, 0}, {1, 1, 1}})}),
                         test::MakeLump({test::MakeBoxShell({{5, 0, 0}, {6, 1, 1}})})};
  EXPECT_GT(solid.CreateEntity(lumps), 0);
  // A face and the whole body that owns it can be members of one set: the body is not taken for a
  // repeat of its face 1.
  EXPECT_EQ(solid.AddFaceToSelectionSet(1, 1), status::kOk);
  EXPECT_EQ(solid.AddToSelectionSet(1), status::kOk);
  EXPECT_EQ(solid.AddFaceToSelectionSet(1, 12), status::kOk);
  EXPECT_EQ(solid.AddFaceToSelectionSet(1, 12), status::kBadSelectionSet);
  // Face 3 exists but set 2 does not, so the status is the one for a bad set. The loop below tries
  // face numbers outside 1 to 12, which give kRefused even though set 1 exists.
  EXPECT_EQ(solid.AddFaceToSelectionSet(2, 3), status::kBadSelectionSet);
  for (const int face : {0, 13, -1})
    EXPECT_EQ(solid.AddFaceToSelectionSet(1, face), status::kRefused);
  Close();

  ASSERT_NO_FATAL_FAILURE(ReadSets(path));
  const v5::CC5SpecBlock& part = *part_;
  const v5::CC5SpecBlock& sets = *sets_;
  const v5::CC5SpecObject* set = sets.GetDataObjects().front();
  ASSERT_EQ(set->GetDataClassName(), "CATEarlySelSetSpec");
  const v5::CC5SpecObjectData* list = set->FindPrivateData("Set");
  ASSERT_NE(list, nullptr);
  // Each member as the shape's body name, and the face number when it is a face.
  std::vector<std::pair<std::string, Ids>> members;
  for (const int id : list->names) {
    const v5::CC5SpecObject* step = sets.FindDataObjectById(id);
    ASSERT_NE(step, nullptr);
    const v5::CC5SpecObjectData* face = step->FindPrivateData("SetPath");
    const v5::CC5SpecObjectData* whole = step->FindPrivateData("SetObject");
    ASSERT_NE(face, nullptr);
    // A zero kind marks a member that is a whole body; its shape id is then in SetObject, while a
    // face keeps its shape id in SetPath.
    const bool isFace = face->elementKind != 0;
    if (isFace) {
      EXPECT_EQ(face->elementKind, 2);
      // The reference's record in letters: its mark "EbrP" and version 1, and last the face
      // number's digits, least significant first.
      ASSERT_EQ(face->blobs.size(), 1u);
      const std::string blob(face->blobs[0].begin(), face->blobs[0].end());
      const std::size_t at = blob.find("EFGCHCFAABAAAAAA");
      ASSERT_NE(at, std::string::npos);
      // Only faces 1 and 12 were added, so a face other than 12 is checked as face 1.
      const std::string digits = face->elements == Ids{12} ? "DCDB" : "DB";
      // The search starts at the mark, so an earlier '0' cannot be taken for the end. The mark
      // holds no '0' and is longer than the digits, so the subtraction below cannot go under zero.
      const std::size_t end = blob.find('0', at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(blob.substr(end - digits.size(), digits.size()), digits);
    }
    const std::vector<int>& shapes = isFace ? face->names : whole->refs;
    ASSERT_EQ(shapes.size(), 1u);
    const v5::CC5SpecObject* shape = part.FindEntryById(shapes[0]);
    ASSERT_NE(shape, nullptr);
    // A whole body has no elements, so its pair carries an empty list.
    members.emplace_back(shape->GetOwnerBody()->GetDisplayName(), face->elements);
  }
  using Members = std::vector<std::pair<std::string, Ids>>;
  // A vector, because the members must come back in the order they were added: face 1, the body,
  // face 12.
  EXPECT_EQ(members, (Members{{"PartBody", {1}}, {"PartBody", {}}, {"PartBody", {12}}}));
}

TEST_P(SelectionSetsTest, APartWithoutSetsHasNoContainerForThem) {
  const std::string path = CreatePart("plain.CATPart", GetParam());
  MakeSolid(0);
  Close();
  v5::C5File file;
  ASSERT_EQ(file.Open(path), 0);
  EXPECT_EQ(file.FindContainer("CATSelSetsCont"), nullptr);

  // The product is now the current document, and a valid set name is still refused there.
  CreateProduct("assembly.CATProduct", GetParam());
  EXPECT_EQ(Module::CreateSelectionSet("Holes"), status::kNotAPart);
  Close();
}

}  // namespace
}  // namespace quilmora::writer
