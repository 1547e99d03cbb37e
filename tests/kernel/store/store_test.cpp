// store_test.cpp: sessions, rollback, copies and attributes.
#include <ctime>
#include <thread>

#include "kernel/queries.h"
#include "support/throw_count.h"

namespace quilmora::test {
namespace {

using Store = Workshop;

// A dead tag must be answered with false and not with an error code, since Get fails the test on
// any error.
bool Exists(PK_ENTITY_t entity) { return Get<bool>(PK_ENTITY_is, entity); }
PK_SURF_t SurfaceOf(PK_FACE_t face) {
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = true;
  EXPECT_OK(PK_FACE_ask_oriented_surf(face, &surface, &sense));
  return surface;
}
PK_POINT_t NewPoint() { return Get(PK_POINT_create, PK_VECTOR_t{}); }

// What is made next goes into the new partition. The one that was current before is not restored,
// so a caller that needs it again must ask for it first.
PK_PARTITION_t EnterNewPartition() {
  const PK_PARTITION_t partition = Get(PK_PARTITION_create_empty);
  EXPECT_OK(PK_PARTITION_set_current(partition));
  return partition;
}

// A plain TEST and not a Store test, because it starts and stops the session itself. The first
// check also requires that no session is left running from an earlier test.
TEST(Session, AnswersOnlyWhileItRuns) {
  bool check = false;
  EXPECT_EQ(PK_SESSION_ask_check_continuity(&check), PK_ERROR_not_started);
  ASSERT_OK(PK_SESSION_start());
  EXPECT_EQ(PK_SESSION_start(), PK_ERROR_session_started);
  const PK_BODY_t body = Get(PK_POINT_make_minimum_body, NewPoint());
  const PK_PART_transmit_o_t options{PK_transmit_format_text};
  EXPECT_EQ(PK_PART_transmit(1, &body, "key", &options), PK_ERROR_no_frustrum);
  EXPECT_OK(PK_SESSION_stop());
  EXPECT_EQ(PK_SESSION_stop(), PK_ERROR_not_started);
}

TEST(Session, AStopThatFreesNothingStillEndsItsSession) {
  // Set while no session runs, and it holds for both rounds. The second round therefore starts
  // after sessions whose entities were never freed.
  ASSERT_OK(PK_SESSION_set_free_on_stop(false));
  for (int round = 0; round < 2; ++round) {
    ASSERT_OK(PK_SESSION_start());
    const PK_BODY_t body = Get(PK_POINT_make_minimum_body, NewPoint());
    EXPECT_OK(PK_SESSION_stop());
    bool check = false;
    EXPECT_EQ(PK_SESSION_ask_check_continuity(&check), PK_ERROR_not_started);
    // The next session starts empty, though the last one's entities were left to it.
    ASSERT_OK(PK_SESSION_start());
    // Nothing has been made in this session yet, so a tag that still answered could only come from
    // the last one.
    EXPECT_FALSE(Exists(body));
    EXPECT_OK(PK_SESSION_stop());
  }
  // The setting outlives a session, so it has to be put back for the tests that follow in this
  // process.
  ASSERT_OK(PK_SESSION_set_free_on_stop(true));
}

TEST_F(Store, RollbackRestoresWhatWasChangedAndDeletedUnderItsTags) {
  const PK_PARTITION_t partition = EnterNewPartition();
  const PK_BODY_t body = Block({1, 2, 3});
  const Tags faces = Ask(PK_BODY_ask_faces, body);
  SetName(faces[0], "top");
  // The transmitted text serves as a snapshot: comparing it after the rollback covers geometry,
  // topology and the name at once, where comparing tags alone would not.
  const std::string before = Transmitted({body});
  const PK_PMARK_t mark = Get(PK_PARTITION_make_pmark, partition);

  // Twice, because a mark must outlast its use.
  for (int round = 0; round < 2; ++round) {
    int count = 0;
    // The split keeps faces[0] and adds one face. After the rollback the list of faces must again
    // be the old one, so the added face has to be gone too.
    ASSERT_OK(PK_FACE_split_at_param(faces[0], 0.5, PK_PARAM_direction_u, &count, nullptr));
    EXPECT_EQ(count, 1);
    const PK_PMARK_t inner = Get(PK_PARTITION_make_pmark, partition);
    SetColour(faces[1], {1, 0, 0});
    ASSERT_OK(PK_BODY_transform(body, Motion({.origin = {1, 0, 0}})));
    // Removing the inner mark must not lose the steps recorded since it. The split came before
    // that mark, and the colour, the move and the deletion below come after it or its removal; one
    // return to the outer mark has to undo them all.
    ASSERT_OK(PK_PMARK_delete(inner));
    ASSERT_OK(PK_ENTITY_delete(1, &body));
    const PK_POINT_t later = NewPoint();
    EXPECT_FALSE(Exists(faces[0]));

    ASSERT_OK(PK_PMARK_goto(mark));
    EXPECT_FALSE(Exists(later));
    // Compares order as well as tags, so faces that came back under new tags or in another order
    // would fail.
    EXPECT_EQ(Ask(PK_BODY_ask_faces, body), faces);
    EXPECT_EQ(Transmitted({body}), before);
  }
}

TEST_F(Store, MarksAdvanceAndLeadOnlyBackwards) {
  const PK_PARTITION_t partition = EnterNewPartition();
  const PK_PMARK_t base = Get(PK_PARTITION_make_pmark, partition);
  const Tags marks = Ask(PK_PARTITION_ask_pmarks, partition);
  // A new partition already has a mark of its own, so base is the second. Marks come oldest first,
  // and the older has the lower tag.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_LT(marks[0], base);

  const PK_POINT_t kept = NewPoint();
  // Advancing moves the latest mark to the present and keeps its tag. The point kept was made
  // before that and now lies behind base; undone is made after it and goes when base is returned
  // to.
  EXPECT_EQ(Get(PK_PARTITION_advance_pmark, partition), base);
  const PK_POINT_t undone = NewPoint();
  const PK_PMARK_t ahead = Get(PK_PARTITION_make_pmark, partition);
  ASSERT_OK(PK_PMARK_goto(base));
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(Exists(undone));
  // Going back to base ended the marks made after it, so there is no way forward again.
  EXPECT_EQ(PK_PMARK_goto(ahead), PK_ERROR_bad_mark);

  // The partition's first mark stands for its empty state, so even the point that survived base is
  // gone.
  ASSERT_OK(PK_PMARK_goto(marks[0]));
  EXPECT_TRUE(Ask(PK_PARTITION_ask_geoms, partition).empty());
}

// A light partition's entities go for good, and later ones take their room.
TEST_F(Store, ACopyAndWhatItGainsOutliveThePartitionItCameFrom) {
  for (const int type : {PK_PARTITION_type_standard, PK_PARTITION_type_light}) {
    SCOPED_TRACE(type);
    // The declarators run from left to right, so output is the partition that was current before
    // work took its place. Swapped, both would name the new one.
    const PK_PARTITION_t output = Get(PK_SESSION_ask_curr_partition), work = EnterNewPartition();
    ASSERT_OK(PK_PARTITION_set_type(work, type));
    const PK_BODY_t original = Block({1, 2, 3});
    const Tags faces = Ask(PK_BODY_ask_faces, original);
    SetName(faces[0], "top");
    const PK_SURF_t surface = SurfaceOf(faces[0]);
    const PK_POINT_t corner = Get(PK_VERTEX_ask_point, Ask(PK_BODY_ask_vertices, original)[0]);
    ASSERT_OK(PK_PARTITION_set_current(output));
    // A copy goes into the current partition, so output has to be current here while the original
    // stays in work.
    const PK_BODY_t copy = Get(PK_ENTITY_copy, original);
    ASSERT_OK(PK_PARTITION_set_current(work));
    // The colour is made while work is current, yet it belongs to a body in output. It must stay
    // with that body when work is deleted.
    SetColour(copy, {0, 0.5, 1});

    // Two separate refusals: the current partition cannot be deleted even when its contents may
    // go, and one that still holds entities cannot be deleted without the flag that lets them go.
    EXPECT_EQ(PK_PARTITION_delete(work, true), PK_ERROR_still_in_use);
    ASSERT_OK(PK_PARTITION_set_current(output));
    EXPECT_EQ(PK_PARTITION_delete(work, false), PK_ERROR_still_in_use);
    ASSERT_OK(PK_PARTITION_delete(work, true));
    for (const PK_ENTITY_t gone : {original, faces[0], surface, corner}) EXPECT_FALSE(Exists(gone));
    const PK_BODY_t after = Block({1, 2, 3});
    EXPECT_EQ(Ask(PK_PARTITION_ask_bodies, output), (Tags{copy, after}));
    EXPECT_EQ(NameOf(Ask(PK_BODY_ask_faces, copy)[0]), "top");
    EXPECT_EQ(ColourOf(copy), (std::vector{0.0, 0.5, 1.0}));
    // The second block may use the room that was freed, but the old surface's tag must not be
    // given out again, or a stale tag would quietly name something new.
    EXPECT_NE(SurfaceOf(Ask(PK_BODY_ask_faces, after)[0]), surface);
    ExpectValid(copy);
    ExpectValid(after);
    // Empties output for the second round, whose list of bodies must again be exactly the copy and
    // the new block.
    ASSERT_OK(PK_ENTITY_delete(2, Tags{copy, after}.data()));
  }
}

// Builds in a session of the calling thread's own, which it hands over.
template <class Build>
PK_SESSION_own_t BuiltOnThread(Build build) {
  PK_SESSION_own_t own = nullptr;
  std::thread([&] {
    // A failed ASSERT leaves only this lambda: build is then skipped and own stays null, which the
    // caller has to check. The join below makes it sound to capture by reference.
    ASSERT_OK(PK_SESSION_start_own());
    build();
    EXPECT_OK(PK_SESSION_stop_own(&own));
  }).join();
  return own;
}

Tags AttributesOf(PK_ENTITY_t entity, PK_ATTDEF_t definition) {
  int count = 0;
  PK_ATTRIB_t* attributes = nullptr;
  EXPECT_OK(PK_ENTITY_ask_attribs(entity, definition, &count, &attributes));
  return Take(count, attributes);
}

// One integer or string field, say, for bodies alone. Two sessions may each define the same name:
// with equal fields the definitions merge when one absorbs the other, and with different fields
// the absorb is refused.
PK_ATTDEF_t Define(const char* name, PK_ATTRIB_field_t field) {
  const PK_CLASS_t owner = PK_CLASS_body;
  const PK_ATTDEF_sf_t form{name, PK_ATTRIB_class_single, 1, &owner, 1, &field};
  return Get(PK_ATTDEF_create, &form);
}

TEST_F(Store, AThreadsOwnSessionMovesInUnderNewTagsInItsOrder) {
  ASSERT_OK(PK_SESSION_set_precision(1e-7));
  const PK_PARTITION_t output = Get(PK_SESSION_ask_curr_partition);
  const PK_BODY_t first = Block({1, 1, 1});
  const PK_ATTDEF_t layer = Define("LAYER", PK_ATTRIB_field_integer);
  Tags built;
  const PK_SESSION_own_t own = BuiltOnThread([&] {
    // The precision set on the main thread holds in the new session too, while that thread's
    // entities do not exist there.
    EXPECT_EQ(Get<double>(PK_SESSION_ask_precision), 1e-7);
    EXPECT_FALSE(Exists(first));
    // Scratch that goes before the hand-over, as a translation's work partition does.
    const PK_PARTITION_t work = EnterNewPartition();
    ASSERT_OK(PK_PARTITION_set_type(work, PK_PARTITION_type_light));
    Block({9, 9, 9});
    // A current partition cannot be deleted, so another takes over first. The bodies that are
    // handed over are then built in this one.
    ASSERT_OK(PK_PARTITION_set_current(Get(PK_PARTITION_create_empty)));
    ASSERT_OK(PK_PARTITION_delete(work, true));
    built = {Block({1, 2, 3}), Block({2, 2, 2})};
    SetName(built[0], "wheel");
    const int level = 7;
    const PK_ATTRIB_t onLayer =
        Get(PK_ATTRIB_create_empty, built[1], Define("LAYER", PK_ATTRIB_field_integer));
    ASSERT_OK(PK_ATTRIB_set_ints(onLayer, 0, 1, &level));
    Get(PK_ATTRIB_create_empty, built[1], Define("GRADE", PK_ATTRIB_field_integer));
  });
  ASSERT_NE(own, nullptr);
  Tags moved(2);
  // The tags in built mean something only in the other session. The call gives the new tag of each
  // in the same place of moved, and from here on only those may be used.
  ASSERT_OK(PK_SESSION_absorb(own, output, 2, built.data(), moved.data()));

  EXPECT_EQ(Ask(PK_PARTITION_ask_bodies, output), (Tags{first, moved[0], moved[1]}));
  EXPECT_LT(moved[0], moved[1]);
  EXPECT_EQ(NameOf(moved[0]), "wheel");
  EXPECT_EQ(Ask(PK_BODY_ask_faces, moved[0]).size(), 6u);
  // Asks with the definition made here before the move, so the attribute must have been joined to
  // it by name. GRADE was unknown here and has to arrive with the bodies.
  const Tags onLayer = AttributesOf(moved[1], layer);
  ASSERT_EQ(onLayer.size(), 1u);
  const PK_ATTDEF_t grade = Get(PK_ATTDEF_find, "GRADE");
  ASSERT_NE(grade, PK_ENTITY_null);
  EXPECT_EQ(AttributesOf(moved[1], grade).size(), 1u);
  for (const PK_BODY_t body : moved) ExpectValid(body);

  // Moved entities are journalled from then on.
  const PK_PMARK_t mark = Get(PK_PARTITION_make_pmark, output);
  ASSERT_OK(PK_ENTITY_delete(1, &moved[0]));
  ASSERT_OK(PK_PMARK_goto(mark));
  EXPECT_EQ(NameOf(moved[0]), "wheel");
  ASSERT_OK(PK_PMARK_delete(mark));
  ASSERT_OK(PK_ENTITY_delete(3, Tags{first, moved[0], moved[1]}.data()));
}

// A copy of geometry shares its object, which topology goes on naming by its first tag, also
// once it has moved to another session.
TEST_F(Store, GeometryKeepsItsTagThroughCopiesAndMoves) {
  const PK_PARTITION_t output = Get(PK_SESSION_ask_curr_partition);
  const auto surfaceOfBlock = [](PK_BODY_t block) {
    return SurfaceOf(Ask(PK_BODY_ask_faces, block)[0]);
  };
  Tags given(3);
  const PK_SESSION_own_t own = BuiltOnThread([&] {
    given[0] = Block({1, 2, 3});
    given[1] = surfaceOfBlock(given[0]);
    // The copy has a tag of its own, but the block's face must go on answering with the first one,
    // given[1].
    given[2] = Get(PK_ENTITY_copy, given[1]);
    EXPECT_NE(given[2], given[1]);
    EXPECT_EQ(surfaceOfBlock(given[0]), given[1]);
  });
  Tags moved(3);
  ASSERT_OK(PK_SESSION_absorb(own, output, 3, given.data(), moved.data()));
  EXPECT_EQ(surfaceOfBlock(moved[0]), moved[1]);
  EXPECT_NE(Get(PK_ENTITY_copy, moved[2]), moved[1]);
  // Asked again because the copy just made gives the shared object one more tag, which must not
  // displace the first.
  EXPECT_EQ(surfaceOfBlock(moved[0]), moved[1]);
  ASSERT_OK(PK_ENTITY_delete(1, &moved[0]));
}

TEST_F(Store, AnOwnSessionThatDisagreesMovesNothing) {
  const PK_PARTITION_t output = Get(PK_SESSION_ask_curr_partition);
  Define("LAYER", PK_ATTRIB_field_integer);
  PK_BODY_t body = PK_ENTITY_null;
  const PK_SESSION_own_t own = BuiltOnThread([&] {
    body = Block({1, 1, 1});
    // The same name as in the main session but with a string in place of an integer, so the two
    // definitions cannot be merged.
    Get(PK_ATTRIB_create_empty, body, Define("LAYER", PK_ATTRIB_field_string));
  });
  PK_BODY_t moved = PK_ENTITY_null;
  EXPECT_EQ(PK_SESSION_absorb(own, output, 1, &body, &moved), PK_ERROR_existing_attdef);
  EXPECT_EQ(moved, PK_ENTITY_null);
  // The body itself would have moved without trouble, so an empty partition shows that the clash
  // is found before anything is added.
  EXPECT_TRUE(Ask(PK_PARTITION_ask_bodies, output).empty());
  // A thread with no session of its own hands none over; one that is not taken is discarded.
  PK_SESSION_own_t none = nullptr;
  EXPECT_EQ(PK_SESSION_stop_own(&none), PK_ERROR_not_started);
  EXPECT_OK(PK_SESSION_discard(BuiltOnThread([] { Block({1, 1, 1}); })));
}

TEST_F(Store, ARefusedCallChangesNothing) {
  const PK_BODY_t body = Block({1, 1, 1});
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, body)[0];
  SetColour(face, {1, 0, 0});
  const PK_ATTDEF_t colour = Get(PK_ATTDEF_find, PK_ATTDEF_colour);
  int count = 0;
  PK_ATTRIB_t *all = nullptr, attribute = 0;
  // Asked of the whole body, this collects the colours on its faces as well; only one face has
  // been given one.
  ASSERT_OK(PK_PART_ask_all_attribs(body, colour, &count, &all));
  const Tags colours = Take(count, all);
  ASSERT_EQ(colours.size(), 1u);

  // Channels end at 1, so 255 is out of range although the other two values are good.
  const double tooBright[] = {0, 0, 255};
  EXPECT_EQ(PK_ATTRIB_set_doubles(colours[0], 0, 3, tooBright), PK_ERROR_bad_value);
  EXPECT_EQ(PK_ATTRIB_set_string(colours[0], 0, "red"), PK_ERROR_bad_value);
  EXPECT_EQ(PK_ATTRIB_create_empty(face, colour, &attribute), PK_ERROR_existing_attrib);
  // The point could be deleted and the face cannot. With the point first, it survives only if the
  // whole list is checked before anything is deleted.
  const PK_ENTITY_t pointThenFace[] = {NewPoint(), face};
  EXPECT_EQ(PK_ENTITY_delete(2, pointThenFace), PK_ERROR_wrong_entity);
  EXPECT_TRUE(Exists(pointThenFace[0]));
  EXPECT_EQ(ColourOf(face), (std::vector{1.0, 0.0, 0.0}));
}

TEST_F(Store, FramesAreRefusedWithTheCodesThatCallersRetryOn) {
  PK_SURF_t plane = 0;
  // Each frame breaks one rule only. The first axis has length 2. The second reference has length
  // 1, as 0.64 + 0.36 = 1, but its product with the axis is 0.6 and not 0.
  const PK_PLANE_sf_t tooLong{{{}, {0, 0, 2}, {1, 0, 0}}}, askew{{{}, {0, 0, 1}, {0.8, 0, 0.6}}};
  EXPECT_EQ(PK_PLANE_create(&tooLong, &plane), PK_ERROR_not_a_unit_vector);
  EXPECT_EQ(PK_PLANE_create(&askew, &plane), PK_ERROR_not_perpendicular);
}

// A reader falls back on a fitted surface where a transform is no similarity: the answer is a code,
// with its reason, and no exception.
TEST_F(Store, ATransformThatIsNoSimilarityIsAnsweredWithoutAnException) {
  const bool counts = CountsThrows();
  // The first row's axes are perpendicular and all of length 2, so it is a similarity. In the
  // second, x and y have the product 0.5; in the third, z is zero and the volume collapses.
  const struct {
    const char* name;
    Transform matrix;
    PK_ERROR_code_t code;
    const char* message;
  } cases[] = {
      {"a turn, scaled", {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {1, 2, 3}}, PK_ERROR_no_errors, ""},
      {"a shear",
       {{1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}},
       PK_ERROR_bad_value,
       "the matrix shears or stretches"},
      {"a flat one",
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
       PK_ERROR_bad_value,
       "the matrix is singular"},
  };
  for (const auto& row : cases) {
    PK_TRANSF_sf_t form{};
    for (int i = 0; i < 3; ++i)
      std::ranges::copy(
          std::array{row.matrix.x[i], row.matrix.y[i], row.matrix.z[i], row.matrix.origin[i]},
          form.matrix[i]);
    form.matrix[3][3] = 1;
    PK_TRANSF_t transf = PK_ENTITY_null;
    // Read just before the call, so that only what the call itself throws is counted.
    const long thrown = ThrowsSoFar();
    EXPECT_EQ(PK_TRANSF_create(&form, &transf), row.code) << row.name;
    if (counts) {
      EXPECT_EQ(ThrowsSoFar(), thrown) << row.name;
    }
    // A refused call must leave the tag null, and a good one must set it.
    EXPECT_EQ(transf != PK_ENTITY_null, row.code == PK_ERROR_no_errors) << row.name;
    if (row.code != PK_ERROR_no_errors) {
      EXPECT_STREQ(PK_ERROR_ask_last_message(), row.message) << row.name;
    }
  }
}

// Were a mark or an append to copy what came before, this would take minutes.
TEST_F(Store, MarksCostNothingHoweverMuchIsHeld) {
  const PK_PARTITION_t partition = EnterNewPartition();
  Get(PK_PARTITION_make_pmark, partition);
  const PK_INSTANCE_sf_t form{Get(PK_ASSEMBLY_create_empty), PK_ENTITY_null, Block({1, 1, 1})};
  constexpr int kCount = 200'000;
  const std::clock_t start = std::clock();
  for (int i = 0; i < kCount; ++i) {
    const PK_PMARK_t mark = Get(PK_PARTITION_make_pmark, partition);
    Get(PK_INSTANCE_create, &form);
    // Odd rounds go back to their mark and lose the instance, even rounds keep it, so 100,000 of
    // the 200,000 remain. The codes are not checked here, but a return that failed would show in
    // that final count.
    if (i % 2 == 1) PK_PMARK_goto(mark);
    PK_PMARK_delete(mark);
  }
  // std::clock counts processor time, so the limit is ten seconds of work.
  EXPECT_LT(std::clock() - start, 10 * CLOCKS_PER_SEC);
  EXPECT_EQ(Ask(PK_ASSEMBLY_ask_instances, form.assembly).size(), kCount / 2u);
}

}  // namespace
}  // namespace quilmora::test
