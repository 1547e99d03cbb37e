// check_test.cpp: the links-only check finds every corrupt fault of the full one, and nothing else.
#include <gtest/gtest.h>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/check.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

// A single disc bounded by one circle; `type` decides whether its lone fin is sound.
const Body* Disc(Store& store, PK_BODY_type_t type, const Vec3& centre) {
  Body& body = MakeBody(store, type);
  const Shell& shell = AddShell(store, body.regions.front());
  Transform frame;
  frame.origin = centre;
  const Face& face = MakeFace(store, make_shared<Plane>(frame), true);
  AttachFace(store, &face, &shell, &shell);
  const Edge& edge = MakeEdge(store, {make_shared<Circle>(frame, 0.01), {0, kTwoPi}}, {}, {});
  AddFin(store, &AddLoop(store, &face), &edge, true);
  return &body;
}

std::vector<PK_check_state_t> StatesOf(const std::vector<PK_check_fault_t>& faults) {
  std::vector<PK_check_state_t> states;
  for (const PK_check_fault_t& fault : faults) states.push_back(fault.state);
  return states;
}

TEST(Check, LinksAloneFindTheCorruptFaultsOnly) {
  using States = std::vector<PK_check_state_t>;
  constexpr PK_check_state_t kCorrupt = PK_check_state_corrupt, kBadGeom = PK_check_state_bad_geom;
  const struct {
    const char* what;
    PK_BODY_type_t type;
    Vec3 centre;
    States full, links;
  } cases[] = {
      {"a sound sheet", PK_BODY_type_sheet, {}, {}, {}},
      // An edge of a solid needs two fins.
      {"an open solid", PK_BODY_type_solid, {}, {kCorrupt}, {kCorrupt}},
      {"a sheet out of space", PK_BODY_type_sheet, {600, 0, 0}, {kBadGeom}, {}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    Store store;
    const Body* body = Disc(store, each.type, each.centre);
    EXPECT_EQ(StatesOf(CheckBody(body)), each.full);
    EXPECT_EQ(StatesOf(CheckBodyLinks(body)), each.links);
  }
}

}  // namespace
}  // namespace quilmora::kernel
