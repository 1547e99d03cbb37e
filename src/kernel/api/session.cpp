// session.cpp: looking tags up, and handing them out for geometry.
#include "kernel/api/session.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <numeric>
#include <utility>

#include "common/pool/thread_pool.h"

namespace quilmora::kernel {
namespace {

// What a session keeps with geometry: its number and the tag.
std::uint64_t TagWord(std::uint32_t serial, Tag tag) {
  return std::uint64_t{serial} << 32 | static_cast<std::uint32_t>(tag);
}

}  // namespace

const Entity* Session::GetEntity(Tag tag) {
  const Entity* entity = store.Find(tag);
  Require(entity != nullptr, PK_ERROR_not_a_tag, "the tag names no entity");
  if (SlotOf(entity->Class()) != kOwnerSlotCount || entity->Class() == PK_CLASS_attrib)
    store.WorkIn(*entity->partition);
  return entity;
}

const Entity* Session::GetPart(Tag tag) {
  const Entity* part = GetEntity(tag);
  Require(As<Body>(part) || As<Assembly>(part), PK_ERROR_wrong_entity, "the entity is not a part");
  return part;
}

std::uint32_t Session::NextSerial() {
  static std::atomic<std::uint32_t> last = 0;
  return ++last;
}

Tag Session::KnownTag(const Geometry* geometry) const {
  if (geometry) {
    const std::uint64_t word = geometry->tagWord.Get();
    if (word >> 32 == serial_) return static_cast<Tag>(word & UINT32_MAX);
  }
  const auto found = handles_.find(geometry);
  return found == handles_.end() ? PK_ENTITY_null : found->second;
}

void Session::Know(const Geometry* geometry, Tag tag) {
  const std::uint64_t word = TagWord(serial_, tag);
  if (geometry) {
    // Only this session's thread changes a word that it keeps; another's is left to it.
    const std::uint64_t kept = geometry->tagWord.Get();
    if (geometry->tagWord.Claim(kept >> 32 == serial_ ? kept : 0, word)) return;
  }
  handles_.insert_or_assign(geometry, tag);
}

Tag Session::AddGeometry(std::shared_ptr<const Geometry> geometry) {
  GeometryHandle& handle = store.Create<GeometryHandle>();
  handle.geometry = std::move(geometry);
  // A copy shares its object with the original, whose tag topology must go on answering with.
  const auto* original = As<GeometryHandle>(store.Find(KnownTag(handle.geometry.get())));
  if (!original || original->geometry != handle.geometry) Know(handle.geometry.get(), handle.tag);
  return handle.tag;
}

void Session::ReplaceGeometry(Tag tag, std::shared_ptr<const Geometry> geometry) {
  GeometryHandle& handle = store.Edit(Get<GeometryHandle>(tag));
  handle.geometry = std::move(geometry);
  Know(handle.geometry.get(), handle.tag);
}

Tag Session::TagOf(std::shared_ptr<const Geometry> geometry) {
  const Tag known = KnownTag(geometry.get());
  const auto* handle = As<GeometryHandle>(store.Find(known));
  if (handle && handle->geometry == geometry) return known;
  GeometryHandle& made = store.Create<GeometryHandle>();
  made.geometry = std::move(geometry);
  made.borrowed = true;
  Know(made.geometry.get(), made.tag);
  return made.tag;
}

void Session::KeepFacesAhead(std::vector<std::pair<const Face*, FaceAhead>> faces) {
  ForgetFacesAhead();
  if (faces.empty()) return;
  // Each entity by the tag, with a face that rests on it. A large body has millions of such pairs:
  // they are sorted by counting, into one array, rather than put in a map entity by entity.
  std::vector<std::pair<Tag, std::uint32_t>> rests;
  rests.reserve(16 * faces.size());
  Tag last = 0;
  for (std::uint32_t kept = 0; kept < faces.size(); ++kept) {
    const Face* face = faces[kept].first;
    const auto on = [&](const Entity* entity) {
      if (!entity) return;
      rests.emplace_back(entity->tag, kept);
      last = std::max(last, entity->tag);
    };
    on(face);
    for (const Loop* loop : face->loops) {
      on(loop);
      on(loop->vertex);
      for (const Fin* fin : loop->fins) {
        on(fin);
        on(fin->edge);
        on(fin->edge->start);
        on(fin->edge->end);
        // Whether the face lies on both sides of the edge.
        for (const Fin* other : fin->edge->fins) {
          on(other);
          on(other->loop);
        }
      }
    }
  }
  facesAhead_ = std::move(faces);
  facesFrom_.assign(static_cast<std::size_t>(last) + 2, 0);
  for (const auto& [tag, kept] : rests) ++facesFrom_[static_cast<std::size_t>(tag) + 1];
  std::partial_sum(facesFrom_.begin(), facesFrom_.end(), facesFrom_.begin());
  facesOn_.resize(rests.size());
  // Each tag's start moves to its end as its faces are placed, which is the next tag's start.
  for (const auto& [tag, kept] : rests)
    facesOn_[facesFrom_[static_cast<std::size_t>(tag)]++] = kept;
  std::shift_right(facesFrom_.begin(), facesFrom_.end(), 1);
  facesFrom_.front() = 0;

  facesAheadAt_ = store.Resets();
  // Told only within calls that change entities, which run alone.
  if (store.onChange) return;
  store.onChange = [this](const Entity& entity) {
    if (facesOn_.empty()) return;
    if (facesAheadAt_ != store.Resets()) return ForgetFacesAhead();
    // A tag is never given again: one made since rests on nothing kept.
    const auto tag = static_cast<std::size_t>(entity.tag);
    if (tag + 1 >= facesFrom_.size()) return;
    for (std::size_t i = facesFrom_[tag]; i < facesFrom_[tag + 1]; ++i)
      if (const std::uint32_t kept = std::exchange(facesOn_[i], kNoFace); kept != kNoFace)
        facesAhead_[kept] = {};
  };
}

void Session::ForgetFacesAhead() {
  facesAhead_.clear();
  facesFrom_.clear();
  facesOn_.clear();
}

// Calls that only ask may run on several threads, so this changes nothing.
Session::FaceAhead* Session::AheadOf(const Face* face) {
  if (facesOn_.empty() || facesAheadAt_ != store.Resets()) return nullptr;
  const auto tag = static_cast<std::size_t>(face->tag);
  if (tag + 1 >= facesFrom_.size()) return nullptr;
  // A face given twice holds what was found last.
  for (std::size_t i = facesFrom_[tag + 1]; i-- > facesFrom_[tag];) {
    const std::uint32_t kept = facesOn_[i];
    if (kept != kNoFace && facesAhead_[kept].first == face) return &facesAhead_[kept].second;
  }
  return nullptr;
}

Tag Session::PointOf(const Vertex* vertex) {
  Tag& known = points_[vertex];
  if (!store.Find(known)) {
    PointEntity& point = store.Create<PointEntity>();
    point.vertex = vertex;
    known = point.tag;
  }
  return known;
}

void Session::ForgetMembers(const Partition& partition) {
  if (exactAhead.body && exactAhead.body->partition == &partition) {
    exactAhead.forms.Forget();
    exactAhead.body = nullptr;
  }
  // Living or not, their addresses may soon name others.
  for (const Entity* member : partition.members) {
    if (const auto* vertex = As<Vertex>(member))
      points_.erase(vertex);
    else if (const auto* body = As<Body>(member))
      exactAhead.bodies.erase(body);
  }
}

std::unique_ptr<Session> Session::StartAlike() const {
  auto alike = std::make_unique<Session>();
  alike->precision = precision;
  alike->checkContinuity = checkContinuity;
  alike->checkSelfIntersection = checkSelfIntersection;
  return alike;
}

std::vector<Tag> Session::Absorb(Session& other, Partition& into) {
  const auto sameAs = [](const AttributeDefinition& one, const AttributeDefinition& other) {
    return one.fields == other.fields && one.owners == other.owners &&
           one.allowsSeveral == other.allowsSeveral && one.typeId == other.typeId &&
           one.actions == other.actions;
  };
  std::vector<const AttributeDefinition*> adopted;
  for (const auto& [name, theirs] : other.definitions.ByName()) {
    const AttributeDefinition* mine = definitions.Find(name);
    Require(!mine || sameAs(*mine, *theirs), PK_ERROR_existing_attdef,
            "an attribute definition differs from the one of its name");
    if (!mine) adopted.push_back(theirs);
  }
  std::vector<Tag> tags = store.Absorb(other.store, into, [&](const Entity& entity) {
    const auto* definition = As<AttributeDefinition>(&entity);
    return definition ? definitions.Find(definition->name) : nullptr;
  });
  for (const AttributeDefinition* definition : adopted) definitions.Adopt(*definition);

  // What names the moved entities, under their new tags; the rest found ahead is not kept.
  const auto moved = [&](Tag old) {
    return old > 0 && static_cast<std::size_t>(old) < tags.size() ? tags[old] : PK_ENTITY_null;
  };
  const auto adopt = [&](const Geometry* geometry, Tag tag) {
    if (!KnownTag(geometry)) Know(geometry, tag);
  };
  for (const auto& [geometry, old] : other.handles_)
    if (const Tag tag = moved(old)) adopt(geometry, tag);
  // What the other kept with its geometry, which is now here.
  for (std::size_t old = 1; old < tags.size(); ++old) {
    const auto* handle = As<GeometryHandle>(store.Find(tags[old]));
    if (!handle || !handle->geometry) continue;
    const std::uint64_t word = handle->geometry->tagWord.Get();
    if (word != TagWord(other.serial_, static_cast<Tag>(old))) continue;
    // Given up, so that this session may keep its own there.
    handle->geometry->tagWord.Claim(word, 0);
    adopt(handle->geometry.get(), tags[old]);
  }
  for (const auto& [vertex, old] : other.points_)
    if (const Tag tag = moved(old)) points_.try_emplace(vertex, tag);
  exactAhead.bodies.merge(other.exactAhead.bodies);
  return tags;
}

void Session::DropAhead() {
  trimsAhead.clear();
  nextTrimAhead = 0;
  curvesAhead.clear();
  exactAhead.forms.Forget();
  ForgetFacesAhead();
}

std::unique_ptr<Session>& ProcessSession() {
  static std::unique_ptr<Session> session;
  return session;
}

// Kept by the pool, so that the calls of a loop that an own session's thread runs go to it too.
Session* ThreadSession() { return static_cast<Session*>(QM_PoolThreadValue()); }

void SetThreadSession(Session* session) { QM_PoolSetThreadValue(session); }

Session* RunningSession() {
  Session* own = ThreadSession();
  return own ? own : ProcessSession().get();
}

}  // namespace quilmora::kernel
