// session.h: the state of the running kernel, and the translation between tags and entities.
#pragma once
#include <quilmora/kernel/modelling.h>
#include <quilmora/kernel/session.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "kernel/modelling/exact_edges.h"
#include "kernel/modelling/sheets.h"
#include "kernel/modelling/trim_curves.h"
#include "kernel/store/attributes.h"
#include "kernel/store/error.h"
#include "kernel/topology/entities.h"

namespace quilmora::kernel {

// Gives a tag to a curve or surface, which does not need one to exist.
struct GeometryHandle : EntityOf<GeometryHandle, PK_CLASS_null> {
  PK_CLASS_t Class() const override { return geometry ? geometry->Class() : PK_CLASS_null; }

  std::shared_ptr<const Geometry> geometry;
  bool borrowed = false;  // Made only to answer a question about something else.
};

struct PointEntity : EntityOf<PointEntity, PK_CLASS_point> {
  Vec3 position;
  const Vertex* vertex = nullptr;  // If set, its position holds.

  Vec3 Position() const { return vertex ? vertex->position : position; }
};

class Session {
 public:
  // Throws if the tag names nothing, or no T. Naming topology, a part or an attribute also makes
  // its partition the one in which this call creates entities.
  template <class T>
  const T* Get(Tag tag) {
    const T* entity = As<T>(GetEntity(tag));
    Require(entity != nullptr, PK_ERROR_wrong_entity, "the entity is of the wrong class");
    return entity;
  }
  const Entity* GetEntity(Tag tag);
  // A body or an assembly.
  const Entity* GetPart(Tag tag);

  // T is Curve, Surface or one kind of them.
  template <class T>
  std::shared_ptr<const T> GetGeometry(Tag tag) {
    const std::shared_ptr<const Geometry>& geometry = Get<GeometryHandle>(tag)->geometry;
    const T* kind = geometry ? geometry->template As<T>() : nullptr;
    Require(kind != nullptr, PK_ERROR_wrong_entity, "the geometry is of the wrong class");
    return std::shared_ptr<const T>(geometry, kind);
  }
  CurvePtr GetCurve(Tag tag) { return GetGeometry<Curve>(tag); }
  SurfacePtr GetSurface(Tag tag) { return GetGeometry<Surface>(tag); }

  // A new tag, for geometry that the caller asked to be made.
  Tag AddGeometry(std::shared_ptr<const Geometry> geometry);
  // Puts other geometry behind a tag. What was built on the old geometry keeps it.
  void ReplaceGeometry(Tag tag, std::shared_ptr<const Geometry> geometry);
  // The tag under which this very object was added, or a borrowed one if it has none.
  Tag TagOf(std::shared_ptr<const Geometry> geometry);
  Tag PointOf(const Vertex* vertex);
  // Drops what names the entities of a light partition that is about to go, whose room is reused.
  void ForgetMembers(const Partition& partition);
  // A session that starts with this one's options.
  std::unique_ptr<Session> StartAlike() const;
  // Moves the entities of `other`, which is left empty, into `into` as Store::Absorb does; its
  // attribute definitions are this session's of the same name, or become them. Returns the new
  // tag by the old.
  std::vector<Tag> Absorb(Session& other, Partition& into);
  // Lets go of what was found ahead for calls to come, which an absorb would not keep.
  void DropAhead();

  Store store;
  AttributeDefinitions definitions{store};
  std::optional<PK_SESSION_frustrum_t> frustrum;
  double precision = kResolution;
  bool checkContinuity = true;
  bool checkSelfIntersection = true;
  // What the last receive left out of what it read, in words.
  std::vector<std::string> receiveNotes;
  // Faces whose cut along a seam was refused, which would be output as more than they are.
  std::unordered_set<Tag> uncut;
  // Edges are made exact one call at a time, but their forms are found ahead for the whole body,
  // once for each body; the bodies are only compared.
  struct {
    ExactForms forms;
    const Body* body = nullptr;
    std::unordered_set<const Body*> bodies;
  } exactAhead;
  // Trimmed sheets planned ahead on several threads; a call that asks for the same trim takes its
  // plan, or the error that planning threw. The curves were made ahead with them.
  struct TrimAhead {
    SurfacePtr surface;
    std::vector<TrimCurve> curves;
    double tolerance = 0;
    TrimPlan plan;
    std::exception_ptr error;
  };
  std::vector<TrimAhead> trimsAhead;
  std::size_t nextTrimAhead = 0;  // Where the search for one starts.
  // The SP-curves of those sheets, by sheet, each until it is given a tag: its curve, or the error
  // that making it threw.
  struct CurvesAhead {
    SurfacePtr surface;
    std::vector<CurvePtr> curves;
    std::vector<std::exception_ptr> errors;
  };
  std::vector<CurvesAhead> curvesAhead;
  // What was found of faces on several threads, for the calls that then ask the same of one face
  // at a time: each kept while the face, its loops, fins, edges and vertices, and the fins and
  // loops on its edges do not change.
  struct FaceAhead {
    std::shared_ptr<const FaceDomain> domain;
    std::optional<std::vector<PK_check_fault_t>> faults;
    // Made at this tolerance, and taken by the first call that asks for them.
    std::optional<std::vector<FinCurve>> trims;
    double tolerance = 0;
  };
  // In place of what was kept before.
  void KeepFacesAhead(std::vector<std::pair<const Face*, FaceAhead>> faces);
  // Null if nothing is kept for the face, or it has changed since.
  FaceAhead* AheadOf(const Face* face);

 private:
  // The tag kept for this very object, which may no longer name it.
  Tag KnownTag(const Geometry* geometry) const;
  void Know(const Geometry* geometry, Tag tag);

  // Numbers the sessions, so that each knows what it kept with geometry that others share.
  const std::uint32_t serial_ = NextSerial();
  static std::uint32_t NextSerial();
  // Not journalled: an entry counts only while its entity is alive and still agrees. They hold
  // tags, which are never given again, as an entity's room may be. A geometry's tag is kept with
  // it, and only when another session already keeps its own there, here.
  std::unordered_map<const Geometry*, Tag> handles_;
  std::unordered_map<const Vertex*, Tag> points_;
  void ForgetFacesAhead();
  static constexpr std::uint32_t kNoFace = UINT32_MAX;
  // By the order in which they were given; a face whose answers no longer hold is null.
  std::vector<std::pair<const Face*, FaceAhead>> facesAhead_;
  // The faces kept whose answers rest on each entity, by their place in facesAhead_: those on the
  // entity of tag t are facesOn_[facesFrom_[t]] up to facesOn_[facesFrom_[t + 1]], each cleared
  // once told of. A face rests on itself, and only it does.
  std::vector<std::uint32_t> facesFrom_;
  std::vector<std::uint32_t> facesOn_;
  std::uint64_t facesAheadAt_ = 0;  // The store's count of resets when they were found.
};

// The calling thread's own, if it started one; else the process's. Null when none is running.
Session* RunningSession();
// The process's session.
std::unique_ptr<Session>& ProcessSession();
// The calling thread's own session, null when it has none; in a loop, its caller's.
Session* ThreadSession();
void SetThreadSession(Session* session);

}  // namespace quilmora::kernel
