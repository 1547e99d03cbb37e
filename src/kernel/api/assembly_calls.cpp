// assembly_calls.cpp: the entry points for transforms, instances and assemblies.
#include <quilmora/kernel/parts.h>

#include <unordered_set>

#include "kernel/api/guard.h"
#include "kernel/geometry/moved.h"
#include "kernel/topology/build.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// Walks down from part through the instances of nested assemblies and tells whether wanted is
// reached, part itself included. If A holds B and B holds C, Contains(A, C) is true, so A may not
// be put into C. wanted must not be null, since a part that is no assembly casts to null and would
// match it.
bool Contains(const Entity* part, const Assembly* wanted) {
  std::vector<const Entity*> waiting{part};
  std::unordered_set<const Entity*> seen;
  while (!waiting.empty()) {
    const Assembly* assembly = As<Assembly>(waiting.back());
    waiting.pop_back();
    if (assembly == wanted) return true;
    // An assembly used by several instances is opened once. Without seen, twenty levels that each
    // hold the next one twice would mean about a million visits.
    if (!assembly || !seen.insert(assembly).second) continue;
    for (const Instance* instance : assembly->instances) waiting.push_back(instance->part);
  }
  return false;
}

}  // namespace

PK_ERROR_code_t PK_TRANSF_create(const PK_TRANSF_sf_t* form, PK_TRANSF_t* transf) {
  // Callers fall back on something else for a matrix that is no similarity: it is answered, not
  // thrown.
  const char* refusal = nullptr;
  const PK_ERROR_code_t code = Making(transf, [&](Session& session) -> Tag {
    const auto& m = Arg(form).matrix;
    // The last row is compared exactly, so an overall scale written in m[3][3] is refused too.
    // This failure is thrown, unlike the refusal below.
    Require(m[3][0] == 0 && m[3][1] == 0 && m[3][2] == 0 && m[3][3] == 1, PK_ERROR_bad_value,
            "the matrix has a perspective");
    // The first index is the row, so column(3) gathers the translation from m[0][3], m[1][3] and
    // m[2][3].
    const auto column = [&](int j) { return Vec3{m[0][j], m[1][j], m[2][j]}; };
    const FoundSimilarity found = FindExactSimilarity({column(0), column(1), column(2), column(3)});
    refusal = found.refusal;
    // Leaves before Create, so a refused matrix adds no Placement to the store.
    if (refusal != nullptr) return PK_ENTITY_null;
    Placement& placement = session.store.Create<Placement>();
    placement.transform = found.transform;
    return placement.tag;
  });
  // An error from Making goes first; a refusal counts only when the call went through otherwise.
  if (code != PK_ERROR_no_errors || refusal == nullptr) return code;
  return Answered(KernelError(PK_ERROR_bad_value, refusal));
}

PK_ERROR_code_t PK_TRANSF_ask(PK_TRANSF_t transf, PK_TRANSF_sf_t* form) {
  return Asking<Placement>(transf, form, [](const Placement* placement) {
    // Writes the axes and the origin back as columns, the reverse of PK_TRANSF_create: an origin
    // of (5, 0, 0) puts 5 in the first row's last place.
    const auto& [x, y, z, origin] = placement->transform;
    return PK_TRANSF_sf_t{{{x.x, y.x, z.x, origin.x},
                           {x.y, y.y, z.y, origin.y},
                           {x.z, y.z, z.z, origin.z},
                           {0, 0, 0, 1}}};
  });
}

PK_ERROR_code_t PK_BODY_transform(PK_BODY_t body, PK_TRANSF_t transf) {
  return Guarded([&](Session& session) {
    TransformBody(session.store, session.Get<Body>(body),
                  session.Get<Placement>(transf)->transform);
  });
}

PK_ERROR_code_t PK_ASSEMBLY_create_empty(PK_ASSEMBLY_t* assembly) {
  return Making(assembly, [](Session& session) { return session.store.Create<Assembly>().tag; });
}

PK_ERROR_code_t PK_INSTANCE_create(const PK_INSTANCE_sf_t* form, PK_INSTANCE_t* instance) {
  return Making(instance, [&](Session& session) {
    const Entity* part = session.GetPart(Arg(form).part);
    const Assembly* assembly = session.Get<Assembly>(form->assembly);
    // Must come before AddInstance, while the new link is not yet there. It also catches an
    // assembly put into itself.
    Require(!Contains(part, assembly), PK_ERROR_cyclic_assembly, "the assembly would hold itself");
    std::optional<Transform> placement;
    // A zero transf leaves placement empty. Otherwise the transform's value is handed on, not the
    // caller's entity.
    if (form->transf) placement = session.Get<Placement>(form->transf)->transform;
    return AddInstance(session.store, assembly, part, placement).tag;
  });
}

PK_ERROR_code_t PK_INSTANCE_ask(PK_INSTANCE_t instance, PK_INSTANCE_sf_t* form) {
  return Asking<Instance>(instance, form, [](const Instance* asked) {
    return PK_INSTANCE_sf_t{asked->assembly->tag, TagOrNull(asked->placement), asked->part->tag};
  });
}

PK_ERROR_code_t PK_ASSEMBLY_ask_instances(PK_ASSEMBLY_t assembly, int* n_instances,
                                          PK_INSTANCE_t** instances) {
  return InSession([&](Session& session) {
    GiveTags(session.Get<Assembly>(assembly)->instances, n_instances, instances);
  });
}

PK_ERROR_code_t PK_ASSEMBLY_ask_parts_transfs(PK_ASSEMBLY_t assembly, int* n_parts,
                                              PK_PART_t** parts, PK_TRANSF_t** transfs) {
  return InSession([&](Session& session) {
    // Filled in step, so that parts[i] and transfs[i] tell of the same instance; one without a
    // placement still adds its null. Both GiveTags calls therefore write the same count.
    std::vector<const Entity*> placed, placements;
    for (const Instance* instance : session.Get<Assembly>(assembly)->instances) {
      placed.push_back(instance->part);
      placements.push_back(instance->placement);
    }
    GiveTags(placed, n_parts, parts);
    GiveTags(placements, n_parts, transfs);
  });
}

PK_ERROR_code_t PK_ASSEMBLY_make_level_assembly(PK_ASSEMBLY_t assembly,
                                                PK_ASSEMBLY_t* level_assembly) {
  return Making(level_assembly, [&](Session& session) {
    const Assembly* nested = session.Get<Assembly>(assembly);
    const Assembly& level = session.store.Create<Assembly>();
    CopyAttributes(session.store, nested, &level);
    // The bodies are hung directly under level, each with the transform the walk reports for it;
    // nested is only read.
    ForEachPlacedBody(nested, [&](const Body* body, const Transform& placement) {
      AddInstance(session.store, &level, body, placement);
    });
    return level.tag;
  });
}
