// entity_calls.cpp: the entry points that take any entity, and those for attributes.
#include <quilmora/kernel/attributes.h>
#include <quilmora/kernel/geometry.h>

#include "kernel/api/guard.h"
#include "kernel/geometry/facets.h"
#include "kernel/topology/build.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// The distance between the public field tokens and FieldType. Subtracting it turns
// PK_ATTRIB_field_integer into kInteger, and it serves the other accepted tokens as long as both
// enumerations keep the same spacing.
constexpr int kFieldTokenBase = PK_ATTRIB_field_integer - static_cast<int>(FieldType::kInteger);

// Erases the instance and the placement it owns, but leaves the assembly's list alone: the caller
// must take the instance out of it or erase the assembly as well. The placement goes first because
// its pointer is read from the instance.
void EraseInstance(Store& store, const Instance* instance) {
  if (instance->placement) store.Erase(instance->placement);
  store.Erase(instance);
}

// Tries one kind after another and leaves at the first that fits; whatever is left at the end must
// be a point or a transform.
void Delete(Store& store, const Entity* entity) {
  // Most deleted entities are geometry made for a moment; each kind asked costs a cast.
  if (As<GeometryHandle>(entity)) return store.Erase(entity);
  if (const Body* body = As<Body>(entity)) return DeleteBody(store, body);
  if (const Attribute* attribute = As<Attribute>(entity)) return DeleteAttribute(store, attribute);
  if (const Instance* instance = As<Instance>(entity)) {
    // Taken off the list before it is erased, or the assembly would keep a pointer to an erased
    // instance. The search runs through the whole list.
    std::erase(store.Edit(instance->assembly).instances, instance);
    return EraseInstance(store, instance);
  }
  if (const Assembly* assembly = As<Assembly>(entity)) {
    // The list is not edited while the loop runs over it, as it goes with the assembly. The parts
    // that the instances refer to are not deleted.
    for (const Instance* instance : assembly->instances) EraseInstance(store, instance);
    return store.Erase(assembly);
  }
  const Placement* placement = As<Placement>(entity);
  Require(As<PointEntity>(entity) || placement, PK_ERROR_wrong_entity,
          "such an entity cannot be deleted by itself");
  // A point has no placement and passes. An instance's own transform is erased through
  // EraseInstance, which does not come by this test.
  Require(!placement || !placement->inInstance, PK_ERROR_still_in_use,
          "the transform belongs to an instance");
  store.Erase(entity);
}

// Makes a separate entity for a body, geometry, a point or a transform, and returns its tag. Other
// kinds, assemblies and instances among them, are refused.
Tag Copy(Session& session, const Entity* entity) {
  Store& store = session.store;
  // Set before the branches, since each of them may create entities.
  store.WorkIn(store.CurrentPartition());
  if (const Body* body = As<Body>(entity)) return CopyBody(store, body)->tag;
  // The new tag is made for the geometry the handle already refers to; the shape is not duplicated
  // here.
  if (const auto* handle = As<GeometryHandle>(entity)) return session.AddGeometry(handle->geometry);
  if (const PointEntity* point = As<PointEntity>(entity)) {
    PointEntity& copy = store.Create<PointEntity>();
    copy.position = point->Position();
    return copy.tag;
  }
  const Placement* placement = As<Placement>(entity);
  Require(placement != nullptr, PK_ERROR_wrong_entity, "such an entity cannot be copied");
  Placement& copy = store.Create<Placement>();
  // Only the transform is carried over, not inInstance, so a copy of an instance's transform does
  // not belong to that instance.
  copy.transform = placement->transform;
  return copy.tag;
}

// The member of FieldValue that holds a type.
enum class Holder { kIntegers, kReals, kText };

// Tags and pointers are kept among the integers, which is why PK_ATTRIB_set_ints also serves
// pointer fields. A type not named here counts as reals.
Holder HolderOf(FieldType type) {
  if (type == FieldType::kString || type == FieldType::kUnicode) return Holder::kText;
  const bool whole =
      type == FieldType::kInteger || type == FieldType::kTag || type == FieldType::kPointer;
  return whole ? Holder::kIntegers : Holder::kReals;
}

// The common gate of the calls that set or ask a field: it finds the attribute and makes sure that
// the field exists and is kept in the wanted holder. With the fields integer and string, field 1
// asked as reals is refused, and so is field 2.
const Attribute* WithField(Session& session, Tag attrib, int field, Holder holder) {
  const Attribute* attribute = session.Get<Attribute>(attrib);
  const std::vector<FieldType>& types = attribute->definition->fields;
  // The range is tested first, because types[field] is read right after it.
  Require(field >= 0 && field < std::ssize(types) && HolderOf(types[field]) == holder,
          PK_ERROR_bad_value, "the attribute has no such field");
  return attribute;
}

// Gathers attributes from the entity alone or, with ofMembers, from the members of a part. A zero
// attdef means no filter; another one is looked up first, so a bad definition fails before the
// walk. The result follows the order of the owners, then that of each owner's list.
PK_ERROR_code_t AskAttributes(Tag entity, bool ofMembers, Tag attdef, int* count, Tag** attribs) {
  return InSession([&](Session& session) {
    const auto* wanted = attdef ? session.Get<AttributeDefinition>(attdef) : nullptr;
    std::vector<const Attribute*> found;
    for (const Entity* owner :
         ofMembers ? MembersOf(session.GetPart(entity)) : std::vector{session.GetEntity(entity)})
      for (const Attribute* attribute : owner->attributes)
        if (!wanted || attribute->definition == wanted) found.push_back(attribute);
    GiveTags(found, count, attribs);
  });
}

}  // namespace

PK_ERROR_code_t PK_ENTITY_is(PK_ENTITY_t entity, bool* is_entity) {
  // Asks Find rather than GetEntity, so a tag that leads to nothing is answered with false and is
  // no error.
  return InSession(
      [&](Session& session) { Arg(is_entity) = session.store.Find(entity) != nullptr; });
}

PK_ERROR_code_t PK_ENTITY_ask_class(PK_ENTITY_t entity, PK_CLASS_t* entity_class) {
  return InSession([&](Session& session) {
    PK_CLASS_t& result = Out(entity_class);
    result = session.GetEntity(entity)->Class();
  });
}

PK_ERROR_code_t PK_ENTITY_copy(PK_ENTITY_t entity, PK_ENTITY_t* copy) {
  return Making(copy, [&](Session& session) { return Copy(session, session.GetEntity(entity)); });
}

PK_ERROR_code_t PK_ENTITY_delete(int n_entities, const PK_ENTITY_t entities[]) {
  return Guarded([&](Session& session) {
    std::vector<const Entity*> doomed;
    // The tags are all looked up before the first deletion, so a bad one among them stops the call
    // while the entities are still there.
    for (const Tag tag : ArrayArg(n_entities, entities)) doomed.push_back(session.GetEntity(tag));
    SettleFacetsAhead();
    // Assemblies first: they take their instances along without a search for each.
    if (doomed.size() > 1)
      std::ranges::partition(doomed, [](const Entity* entity) { return As<Assembly>(entity); });
    // An entity may be gone by its turn: listed twice, or an instance whose assembly was listed
    // too. The alive flag is then read from an erased entity, so the store must keep its memory at
    // least until this loop ends.
    for (const Entity* entity : doomed)
      if (entity->alive) Delete(session.store, entity);
  });
}

PK_ERROR_code_t PK_GEOM_delete_single(PK_GEOM_t geom) {
  return Guarded([&](Session& session) {
    const Entity* entity = session.GetEntity(geom);
    // Takes a point or a geometry handle; for another kind the typed Get has to fail, as nothing
    // else here would stop it.
    session.store.Erase(As<PointEntity>(entity) ? entity : session.Get<GeometryHandle>(geom));
  });
}

PK_ERROR_code_t PK_ATTDEF_create(const PK_ATTDEF_sf_t* definition, PK_ATTDEF_t* attdef) {
  // The name, owners and fields are checked before definitions.Create, so a refused form leaves no
  // half-filled definition behind.
  return Making(attdef, [&](Session& session) {
    const PK_ATTDEF_sf_t& form = Arg(definition);
    const std::string name = &Arg(form.name);
    Require(!session.definitions.Find(name), PK_ERROR_existing_attdef, "the name is in use");
    std::bitset<kOwnerSlotCount> owners;
    for (const PK_CLASS_t owner : ArrayArg(form.n_owner_types, form.owner_types)) {
      // SlotOf answers kOwnerSlotCount for a class without a slot. That is one past the last bit,
      // and bitset::set would throw its own exception for it.
      Require(SlotOf(owner) != kOwnerSlotCount, PK_ERROR_bad_value,
              "the class holds no attributes");
      owners.set(SlotOf(owner));
    }
    std::vector<FieldType> fields;
    for (const PK_ATTRIB_field_t field : ArrayArg(form.n_fields, form.field_types)) {
      // Only these four tokens may reach the cast below; FieldType has further values, such as
      // kUnicode and kTag, that cannot be asked for here.
      Require(field == PK_ATTRIB_field_integer || field == PK_ATTRIB_field_real ||
                  field == PK_ATTRIB_field_string || field == PK_ATTRIB_field_pointer,
              PK_ERROR_bad_value, "there is no such field type");
      fields.push_back(static_cast<FieldType>(field - kFieldTokenBase));
    }

    AttributeDefinition& made = session.definitions.Create(name);
    made.owners = owners;
    made.fields = std::move(fields);
    // A class other than multiple gives a definition of which an entity may hold one attribute at
    // a time, as PK_ATTRIB_create_empty enforces.
    made.allowsSeveral = form.attdef_class == PK_ATTRIB_class_multiple;
    return made.tag;
  });
}

PK_ERROR_code_t PK_ATTDEF_find(const char* name, PK_ATTDEF_t* attdef) {
  // An unknown name gives the null tag, not an error.
  return InSession(
      [&](Session& session) { Arg(attdef) = TagOrNull(session.definitions.Find(&Arg(name))); });
}

PK_ERROR_code_t PK_ATTRIB_create_empty(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                       PK_ATTRIB_t* attrib) {
  return Making(attrib, [&](Session& session) {
    const Entity* owner = session.GetEntity(entity);
    const auto* definition = session.Get<AttributeDefinition>(attdef);
    Require(definition->Allows(owner->Class()), PK_ERROR_wrong_entity,
            "the entity may not hold such an attribute");
    // The owner's attributes are searched only when the definition allows just one.
    Require(definition->allowsSeveral || !FindAttribute(owner, definition),
            PK_ERROR_existing_attrib, "the entity has such an attribute already");
    return AddAttribute(session.store, owner, definition).tag;
  });
}

PK_ERROR_code_t PK_ATTRIB_set_ints(PK_ATTRIB_t attrib, int field, int n_values,
                                   const int values[]) {
  return Guarded([&](Session& session) {
    const std::span given = ArrayArg(n_values, values);
    Attribute& attribute = session.store.Edit(WithField(session, attrib, field, Holder::kIntegers));
    // Replaces the former values as a whole; an empty array leaves the field empty.
    attribute.fields[field].integers.assign(given.begin(), given.end());
  });
}

PK_ERROR_code_t PK_ATTRIB_set_doubles(PK_ATTRIB_t attrib, int field, int n_values,
                                      const double values[]) {
  return Guarded([&](Session& session) {
    const std::span given = ArrayArg(n_values, values);
    Attribute& attribute = session.store.Edit(WithField(session, attrib, field, Holder::kReals));
    attribute.fields[field].reals.assign(given.begin(), given.end());
    // Infinities and NaN are refused for real fields of whatever definition. The colour attribute
    // must pass IsColour as well, which is asked only once the values are known to be finite.
    Require(std::ranges::all_of(given, [](double value) { return std::isfinite(value); }) &&
                (attribute.definition != session.definitions.Colour() || IsColour(given)),
            PK_ERROR_bad_value, "the values do not suit the attribute");
  });
}

PK_ERROR_code_t PK_ATTRIB_set_string(PK_ATTRIB_t attrib, int field, const char* text) {
  return Guarded([&](Session& session) {
    // The characters are copied up to the terminating null, so the caller keeps its buffer.
    session.store.Edit(WithField(session, attrib, field, Holder::kText)).fields[field].text =
        &Arg(text);
  });
}

PK_ERROR_code_t PK_ATTRIB_ask_ints(PK_ATTRIB_t attrib, int field, int* n_values, int** values) {
  return InSession([&](Session& session) {
    GiveArray(WithField(session, attrib, field, Holder::kIntegers)->fields[field].integers,
              n_values, values);
  });
}

PK_ERROR_code_t PK_ATTRIB_ask_doubles(PK_ATTRIB_t attrib, int field, int* n_values,
                                      double** values) {
  return InSession([&](Session& session) {
    GiveArray(WithField(session, attrib, field, Holder::kReals)->fields[field].reals, n_values,
              values);
  });
}

PK_ERROR_code_t PK_ATTRIB_ask_string(PK_ATTRIB_t attrib, int field, char** text) {
  return InSession([&](Session& session) {
    char*& result = Out(text);
    // NewArray is given the characters alone, so the terminating null is added as one more: "abc"
    // becomes an array of four.
    result = NewArray(WithField(session, attrib, field, Holder::kText)->fields[field].text + '\0');
  });
}

PK_ERROR_code_t PK_ENTITY_ask_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef, int* n_attribs,
                                      PK_ATTRIB_t** attribs) {
  return AskAttributes(entity, false, attdef, n_attribs, attribs);
}

PK_ERROR_code_t PK_PART_ask_all_attribs(PK_PART_t part, PK_ATTDEF_t attdef, int* n_attribs,
                                        PK_ATTRIB_t** attribs) {
  return AskAttributes(part, true, attdef, n_attribs, attribs);
}
