// queries.h: what the tests ask of parts, through the C interface.
#pragma once
#include "common/transform.h"
#include "kernel/modelling/workshop.h"

namespace quilmora::test {

template <class T>
std::vector<T> Take(int count, T* items) {
  std::vector<T> copy(items, items + count);
  PK_MEMORY_free(items);
  return copy;
}

// Makes a call whose last parameter is its result.
template <class Result = PK_ENTITY_t, class Call, class... Arguments>
Result Get(Call call, Arguments... arguments) {
  Result result{};
  EXPECT_OK(call(arguments..., &result));
  return result;
}

PK_BODY_t Block(const Vec3& size);
PK_TRANSF_t Motion(const Transform& transform);

// Each body at or below the parts, once.
Tags BodiesOf(const Tags& parts);
double AreaOf(const Tags& faces);
Box3 BoxOf(PK_TOPOL_t topol);
void ExpectSameBox(const Box3& actual, const Box3& expected, double tolerance);

void SetName(PK_ENTITY_t entity, const std::string& name);
void SetColour(PK_ENTITY_t entity, const std::vector<double>& rgb);
// Empty if there is none.
std::string NameOf(PK_ENTITY_t entity);
std::vector<double> ColourOf(PK_ENTITY_t entity);

}  // namespace quilmora::test
