// queries.cpp: each helper fails the test if the kernel refuses it.
#include "queries.h"

#include <array>
#include <set>

namespace quilmora::test {
namespace {

// Looks the definition up by name and takes the first attribute of that kind; further ones are
// ignored. Where there is none the answer is PK_ENTITY_null, which NameOf and ColourOf turn into
// an empty result.
PK_ATTRIB_t FindAttribute(PK_ENTITY_t entity, const char* name) {
  int count = 0;
  PK_ATTRIB_t* attributes = nullptr;
  EXPECT_OK(PK_ENTITY_ask_attribs(entity, Get(PK_ATTDEF_find, name), &count, &attributes));
  const Tags found = Take(count, attributes);
  return found.empty() ? PK_ENTITY_null : found.front();
}

// Does not look for an attribute to reuse, so setting a colour twice on one face fails the test
// with PK_ERROR_existing_attrib.
PK_ATTRIB_t NewAttribute(PK_ENTITY_t entity, const char* name) {
  return Get(PK_ATTRIB_create_empty, entity, Get(PK_ATTDEF_find, name));
}

}  // namespace

PK_BODY_t Block(const Vec3& size) { return SewSolid(BoxSheets({}, size)); }

PK_TRANSF_t Motion(const Transform& transform) {
  PK_TRANSF_sf_t form{};
  // The axes are columns: row i takes component i of x, y, z and then of the origin. An origin of
  // {1, 0, 0} thus puts its 1 in matrix[0][3].
  for (int i = 0; i < 3; ++i)
    std::ranges::copy(
        std::array{transform.x[i], transform.y[i], transform.z[i], transform.origin[i]},
        form.matrix[i]);
  form.matrix[3][3] = 1;
  return Get(PK_TRANSF_create, &form);
}

// Walks down with a list of parts still to visit. A sub-assembly that is placed twice is walked
// twice, but the set keeps each body once. The result is in rising order of tags, not in the order
// of the parts.
Tags BodiesOf(const Tags& parts) {
  std::set<PK_BODY_t> bodies;
  for (Tags waiting = parts; !waiting.empty();) {
    const PK_PART_t part = waiting.back();
    waiting.pop_back();
    if (ClassOf(part) == PK_CLASS_body) {
      bodies.insert(part);
      continue;
    }
    for (const PK_INSTANCE_t instance : Ask(PK_ASSEMBLY_ask_instances, part))
      waiting.push_back(Get<PK_INSTANCE_sf_t>(PK_INSTANCE_ask, instance).part);
  }
  return {bodies.begin(), bodies.end()};
}

double AreaOf(const Tags& faces) {
  double area = 0;
  EXPECT_OK(
      PK_TOPOL_eval_mass_props(static_cast<int>(faces.size()), faces.data(), 1, &area, nullptr));
  return area;
}

Box3 BoxOf(PK_TOPOL_t topol) {
  const auto [low, high] = Get<PK_BOX_t>(PK_TOPOL_find_box, topol);
  return {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
}

void ExpectSameBox(const Box3& actual, const Box3& expected, double tolerance) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(actual.low[axis], expected.low[axis], tolerance) << "axis " << axis;
    EXPECT_NEAR(actual.high[axis], expected.high[axis], tolerance) << "axis " << axis;
  }
}

void SetName(PK_ENTITY_t entity, const std::string& name) {
  EXPECT_OK(PK_ATTRIB_set_string(NewAttribute(entity, PK_ATTDEF_name), 0, name.c_str()));
}

void SetColour(PK_ENTITY_t entity, const std::vector<double>& rgb) {
  EXPECT_OK(PK_ATTRIB_set_doubles(NewAttribute(entity, PK_ATTDEF_colour), 0, 3, rgb.data()));
}

std::string NameOf(PK_ENTITY_t entity) {
  const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_name);
  if (attribute == PK_ENTITY_null) return {};
  char* text = Get<char*>(PK_ATTRIB_ask_string, attribute, 0);
  // The text must be copied before it is freed.
  const std::string name = text;
  PK_MEMORY_free(text);
  return name;
}

std::vector<double> ColourOf(PK_ENTITY_t entity) {
  int count = 0;
  double* values = nullptr;
  // A null tag counts as false, so count stays 0 and Take gives an empty vector.
  if (const PK_ATTRIB_t attribute = FindAttribute(entity, PK_ATTDEF_colour)) {
    EXPECT_OK(PK_ATTRIB_ask_doubles(attribute, 0, &count, &values));
  }
  return Take(count, values);
}

}  // namespace quilmora::test
