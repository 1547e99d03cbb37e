// session.cpp: looking tags up, and handing them out for geometry.
#include "kernel/api/session.h"

namespace quilmora::kernel {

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

Tag Session::AddGeometry(std::shared_ptr<const Geometry> geometry) {
  GeometryHandle& handle = store.Create<GeometryHandle>();
  handle.geometry = std::move(geometry);
  // A copy shares its object with the original, whose tag topology must go on answering with.
  const GeometryHandle*& known = handles_[handle.geometry.get()];
  if (!known || known->geometry != handle.geometry) known = &handle;
  return handle.tag;
}

void Session::ReplaceGeometry(Tag tag, std::shared_ptr<const Geometry> geometry) {
  GeometryHandle& handle = store.Edit(Get<GeometryHandle>(tag));
  handle.geometry = std::move(geometry);
  handles_[handle.geometry.get()] = &handle;
}

Tag Session::TagOf(std::shared_ptr<const Geometry> geometry) {
  const GeometryHandle*& known = handles_[geometry.get()];
  if (!known || known->geometry != geometry) {
    GeometryHandle& handle = store.Create<GeometryHandle>();
    handle.geometry = std::move(geometry);
    handle.borrowed = true;
    known = &handle;
  }
  return known->tag;
}

Tag Session::PointOf(const Vertex* vertex) {
  const PointEntity*& known = points_[vertex];
  if (!known || !known->alive) {
    PointEntity& point = store.Create<PointEntity>();
    point.vertex = vertex;
    known = &point;
  }
  return known->tag;
}

std::unique_ptr<Session>& RunningSession() {
  static std::unique_ptr<Session> session;
  return session;
}

}  // namespace quilmora::kernel
