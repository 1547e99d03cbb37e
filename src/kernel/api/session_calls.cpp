// session_calls.cpp: the entry points for sessions, partitions and marks.
#include <quilmora/kernel/session.h>

#include <utility>

#include "kernel/api/guard.h"
#include "kernel/geometry/facets.h"

using namespace quilmora::kernel;

namespace {

// Waits here from its registration until a session starts.
std::optional<PK_SESSION_frustrum_t> nextFrustrum;

// Process-wide rather than part of a session, so it can be set while none runs and holds for each
// later stop until it is changed.
bool freeOnStop = true;
// Whether a stop leaves the mesher's idle children for the next session.
bool keepMeshingChildren = false;
// A stopped session that was not freed, until the next start. Reachable, so a leak checker still
// reports only what nothing holds.
Session* leftUnfreed = nullptr;

// RunningSession() prefers the thread's own session to the process's, so either kind makes this
// throw.
void RequireNoSession() {
  Require(!RunningSession(), PK_ERROR_session_started, "a session is running");
}

void RequireNoOwnSession() {
  Require(!ThreadSession(), PK_ERROR_session_started, "this thread runs a session of its own");
}

// Partitions are not journalled, so they are changed directly.
Partition& GetPartition(Session& session, Tag tag) {
  // Get throws for a tag that names nothing or something other than a partition, so the
  // dereference is never of null.
  return const_cast<Partition&>(*session.Get<Partition>(tag));
}

// Gives the tags of the living members that `wanted` accepts. It runs once per living member and
// must return something that tests as true to keep it.
template <class Wanted>
PK_ERROR_code_t AskMembers(Tag partition, int* count, Tag** tags, Wanted&& wanted) {
  return InSession([&](Session& session) {
    std::vector<const Entity*> found;
    // Members that are no longer alive can still be listed, so `alive` is tested before `wanted`
    // sees one.
    for (const Entity* member : GetPartition(session, partition).members)
      if (member->alive && wanted(member)) found.push_back(member);
    GiveTags(found, count, tags);
  });
}

}  // namespace

PK_ERROR_code_t PK_SESSION_register_frustrum(const PK_SESSION_frustrum_t* frustrum) {
  return Caught([&] {
    RequireNoSession();
    const PK_SESSION_frustrum_t& given = Arg(frustrum);
    // One missing callback refuses the whole set, and what was registered before stays as it was.
    Require(given.start && given.stop && given.open_for_read && given.open_for_write &&
                given.close_file && given.read && given.write,
            PK_ERROR_null_arg, "the frustrum lacks a callback");
    // The struct is copied, so the caller's may go away after the call. Registering again before a
    // start replaces this copy.
    nextFrustrum = given;
  });
}

PK_ERROR_code_t PK_DELTA_register_callbacks(const PK_DELTA_frustrum_t* callbacks) {
  return Caught([&] {
    RequireNoSession();
    Arg(callbacks);
  });
}

PK_ERROR_code_t PK_SESSION_start(void) {
  return Caught([] {
    RequireNoSession();
    // Holds a session only after a stop with freeOnStop false; otherwise this deletes null, which
    // does nothing.
    delete std::exchange(leftUnfreed, nullptr);
    auto session = std::make_unique<Session>();
    // A registration serves one start: it is taken out here even if the start callback then fails,
    // and a later start without a new one runs with no frustrum.
    session->frustrum = std::exchange(nextFrustrum, std::nullopt);
    // Begins as ok so that a session without a frustrum passes the check below.
    int status = PK_FRU_status_ok;
    if (session->frustrum) session->frustrum->start(&status);
    Require(status == PK_FRU_status_ok, PK_ERROR_no_frustrum, "the frustrum did not start");
    // Published last: if the check above throws, the unique_ptr frees the new session and the
    // process still has none.
    ProcessSession() = std::move(session);
  });
}

PK_ERROR_code_t PK_SESSION_stop(void) {
  return InSession([](Session& session) {
    // What is ended below is the process's session, while a thread with its own session runs in
    // that one instead. Refusing here keeps one from being stopped in place of the other.
    RequireNoOwnSession();
    SettleFacetsAhead();
    LoadedMesher();
    if (!keepMeshingChildren) EndMeshingChildren();
    int status = PK_FRU_status_ok;
    if (session.frustrum) session.frustrum->stop(&status);
    if (freeOnStop) {
      ProcessSession().reset();
    } else {
      // release() leaves the process without a session, so a new one can start although the old
      // object lives on.
      delete std::exchange(leftUnfreed, ProcessSession().release());
    }
    // Checked only after the session is gone, so a frustrum that fails to stop is reported but
    // does not keep the session running. `session` may be freed by now; only the local status is
    // read.
    Require(status == PK_FRU_status_ok, PK_ERROR_no_frustrum, "the frustrum did not stop");
  });
}

PK_ERROR_code_t PK_SESSION_start_own(void) {
  // Not in the running session, whose partitions another thread may be switching.
  const Session* running = RunningSession();
  // Without a running session there are no options to copy, since the new one takes its precision
  // and checks from it.
  if (!running) return NotStarted();
  return Caught([&] {
    RequireNoOwnSession();
    // The thread value holds a bare pointer, so nothing frees this session by itself: it lives
    // until it is stopped and then given to an absorb or a discard.
    SetThreadSession(running->StartAlike().release());
  });
}

PK_ERROR_code_t PK_SESSION_stop_own(PK_SESSION_own_t* own) {
  return Caught([&] {
    Out(own);
    Require(ThreadSession() != nullptr, PK_ERROR_not_started,
            "this thread runs no session of its own");
    // Ownership goes to the caller: the handle is the pointer itself, and is to be given just once
    // to absorb or discard, as both delete it.
    Session* const stopped = ThreadSession();
    // Here, so that the one who absorbs it does not free what it found ahead.
    stopped->DropAhead();
    *own = reinterpret_cast<PK_SESSION_own_t>(stopped);
    // From here the thread's calls go to the process's session again, if there is one.
    SetThreadSession(nullptr);
  });
}

PK_ERROR_code_t PK_SESSION_absorb(PK_SESSION_own_t own, PK_PARTITION_t into, int n_entities,
                                  const PK_ENTITY_t entities[], PK_ENTITY_t moved[]) {
  // Takes ownership before any check, so the session is freed however the call ends. After a
  // failure the handle can be neither absorbed again nor discarded.
  const std::unique_ptr<Session> absorbed(reinterpret_cast<Session*>(own));
  return InSession([&](Session& session) {
    Require(absorbed != nullptr, PK_ERROR_null_arg, "no session is given");
    const std::span<const PK_ENTITY_t> given = ArrayArg(n_entities, entities);
    // All arguments are checked before the absorb, because afterwards the entities have already
    // moved and an error would lose their new tags.
    Require(given.empty() || moved != nullptr, PK_ERROR_null_arg, "an array argument is null");
    const std::vector<Tag> tags = session.Absorb(*absorbed, GetPartition(session, into));
    // `tags` is indexed by old tag. With 5 entries, old tag 3 gives tags[3], while 0, -2 and 7
    // give PK_ENTITY_null rather than read outside it or take slot 0.
    for (std::size_t i = 0; i < given.size(); ++i)
      moved[i] = given[i] > 0 && static_cast<std::size_t>(given[i]) < tags.size() ? tags[given[i]]
                                                                                  : PK_ENTITY_null;
  });
}

PK_ERROR_code_t PK_SESSION_discard(PK_SESSION_own_t own) {
  // A null handle is accepted, as deleting null does nothing.
  return Caught([&] { delete reinterpret_cast<Session*>(own); });
}

PK_ERROR_code_t PK_SESSION_set_free_on_stop(bool free) {
  return Caught([&] { freeOnStop = free; });
}

PK_ERROR_code_t PK_SESSION_set_keep_meshing_children(bool keep) {
  return Caught([&] {
    keepMeshingChildren = keep;
    // Turning this off acts at once instead of at the next stop.
    if (!keep) EndMeshingChildren();
  });
}

PK_ERROR_code_t PK_SESSION_tidy(void) {
  return InSession([](Session&) {});
}

PK_ERROR_code_t PK_SESSION_ask_precision(double* precision) {
  return InSession([&](Session& session) { Arg(precision) = session.precision; });
}

PK_ERROR_code_t PK_SESSION_set_precision(double precision) {
  return InSession([&](Session& session) {
    // Both ends are excluded, so 0 and 1 are refused and 1e-8 passes; a NaN fails both comparisons
    // and is refused too.
    Require(precision > 0 && precision < 1, PK_ERROR_bad_value, "the precision is out of range");
    session.precision = precision;
  });
}

PK_ERROR_code_t PK_SESSION_ask_check_continuity(bool* check) {
  return InSession([&](Session& session) { Arg(check) = session.checkContinuity; });
}

PK_ERROR_code_t PK_SESSION_set_check_continuity(bool check) {
  return InSession([&](Session& session) { session.checkContinuity = check; });
}

PK_ERROR_code_t PK_SESSION_ask_check_self_int(bool* check) {
  return InSession([&](Session& session) { Arg(check) = session.checkSelfIntersection; });
}

PK_ERROR_code_t PK_SESSION_set_check_self_int(bool check) {
  return InSession([&](Session& session) { session.checkSelfIntersection = check; });
}

PK_ERROR_code_t PK_BB_ask_status(int, int* status) {
  return InSession([&](Session&) { Arg(status) = PK_BB_status_off; });
}

PK_ERROR_code_t PK_BB_set_status(int, int status) {
  return InSession([&](Session&) {
    // Off is the one status accepted, which keeps the constant answer of PK_BB_ask_status true.
    Require(status == PK_BB_status_off, PK_ERROR_not_implemented, "there is no bulletin board");
  });
}

PK_ERROR_code_t PK_SESSION_ask_curr_partition(PK_PARTITION_t* partition) {
  return InSession(
      [&](Session& session) { Arg(partition) = session.store.CurrentPartition().tag; });
}

PK_ERROR_code_t PK_PARTITION_create_empty(PK_PARTITION_t* partition) {
  return InSession([&](Session& session) {
    // The result's place is taken before the partition is made, so a pointer that Out refuses
    // leaves no partition behind whose tag nobody was told.
    Tag& result = Out(partition);
    result = session.store.CreatePartition().tag;
  });
}

PK_ERROR_code_t PK_PARTITION_set_current(PK_PARTITION_t partition) {
  return InSession([&](Session& session) {
    session.store.SetCurrentPartition(GetPartition(session, partition));
  });
}

PK_ERROR_code_t PK_PARTITION_set_type(PK_PARTITION_t partition, int type) {
  return InSession([&](Session& session) {
    Partition& given = GetPartition(session, partition);
    Require(type == PK_PARTITION_type_standard || type == PK_PARTITION_type_light,
            PK_ERROR_bad_value, "there is no such partition type");
    given.light = type == PK_PARTITION_type_light;
  });
}

PK_ERROR_code_t PK_PARTITION_delete(PK_PARTITION_t partition, bool delete_non_empty) {
  return InSession([&](Session& session) {
    Partition& doomed = GetPartition(session, partition);
    // Dead members do not count, but living borrowed handles and points of vertices do, so a
    // partition for which PK_PARTITION_ask_geoms gives nothing can still be refused.
    Require(delete_non_empty || std::ranges::none_of(doomed.members, &Entity::alive),
            PK_ERROR_still_in_use, "the partition is not empty");
    SettleFacetsAhead();
    // Has to come before the deletion, since it walks the partition's members to find which
    // remembered addresses to drop.
    if (doomed.light) session.ForgetMembers(doomed);
    session.store.DeletePartition(doomed);
  });
}

PK_ERROR_code_t PK_PARTITION_ask_bodies(PK_PARTITION_t partition, int* n_bodies,
                                        PK_BODY_t** bodies) {
  return AskMembers(partition, n_bodies, bodies,
                    [](const Entity* member) { return member->Class() == PK_CLASS_body; });
}

PK_ERROR_code_t PK_PARTITION_ask_geoms(PK_PARTITION_t partition, int* n_geoms, PK_GEOM_t** geoms) {
  return AskMembers(partition, n_geoms, geoms, [](const Entity* member) {
    // A point with a vertex was made by PointOf to answer for that vertex, so only points with a
    // position of their own are listed.
    if (const PointEntity* point = As<PointEntity>(member)) return point->vertex == nullptr;
    const GeometryHandle* handle = As<GeometryHandle>(member);
    // Borrowed handles come from TagOf, for geometry nobody asked to have made, and are left out.
    return handle && !handle->borrowed;
  });
}

PK_ERROR_code_t PK_PARTITION_ask_pmarks(PK_PARTITION_t partition, int* n_marks,
                                        PK_PMARK_t** marks) {
  return InSession(
      [&](Session& session) { GiveTags(GetPartition(session, partition).marks, n_marks, marks); });
}

PK_ERROR_code_t PK_PARTITION_make_pmark(PK_PARTITION_t partition, PK_PMARK_t* mark) {
  return InSession([&](Session& session) {
    Tag& result = Out(mark);
    result = session.store.MakeMark(GetPartition(session, partition)).tag;
  });
}

PK_ERROR_code_t PK_PARTITION_advance_pmark(PK_PARTITION_t partition, PK_PMARK_t* mark) {
  return InSession([&](Session& session) {
    Tag& result = Out(mark);
    result = session.store.AdvanceMark(GetPartition(session, partition)).tag;
  });
}

PK_ERROR_code_t PK_PMARK_goto(PK_PMARK_t mark) {
  return InSession([&](Session& session) {
    // Looked up first, so a tag that names no mark throws before the store is touched.
    const Mark& asked = *session.Get<Mark>(mark);
    SettleFacetsAhead();
    session.store.GoTo(asked);
  });
}

PK_ERROR_code_t PK_PMARK_delete(PK_PMARK_t mark) {
  return InSession([&](Session& session) { session.store.DeleteMark(*session.Get<Mark>(mark)); });
}
