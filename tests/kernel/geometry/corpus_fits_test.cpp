// corpus_fits_test.cpp: the blends and intersection curves of real transmit files, as fitted,
// stay within their fits' tolerances of the exact geometry. Slow; it prints what it measures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kernel/geometry/blend.h"
#include "kernel/geometry/intersection.h"
#include "kernel/store/attributes.h"
#include "kernel/topology/face_domain.h"
#include "kernel/topology/walk.h"
#include "kernel/transmit/transmit.h"
#include "support/corpus.h"

namespace quilmora::kernel {
namespace {

constexpr int kSamples = 24;

void AddBodies(const Entity* part, std::vector<const Body*>& bodies) {
  if (const auto* body = As<Body>(part)) return bodies.push_back(body);
  if (const auto* assembly = As<Assembly>(part))
    for (const Instance* instance : assembly->instances) AddBodies(instance->part, bodies);
}

// The blend's point with each contact found afresh over the whole support, unfitted.
Vec3 ExactBlendPoint(const BlendSurface& blend, Vec2 uv) {
  const Vec3 centre = blend.spine->Point(uv.x);
  std::array<Vec3, 2> towards;
  for (const int side : {0, 1}) {
    const BlendSupport& support = blend.supports[side];
    const Foot foot = support.surface->Project(centre);
    towards[side] = support.IsCliff() || support.range > 0 ? -foot.normal : foot.normal;
  }
  const Vec3 x = Normalized(towards[0]);
  Vec3 across = towards[1] - x * Dot(towards[1], x);
  across -= x * Dot(across, x);
  const Vec3 y = Normalized(across);
  const double angle = std::atan2(Dot(towards[1], y), Dot(towards[1], x));
  const double turned = uv.y * angle;
  return centre + (x * std::cos(turned) + y * std::sin(turned)) * blend.radius;
}

// How far a point of the curve lies from the further of its two surfaces.
double OffIntersection(const IntersectionCurve& curve, const Vec3& point) {
  double off = 0;
  for (const SurfacePtr& surface : curve.surfaces)
    off = std::max(off, Distance(surface->Project(point).point, point));
  return off;
}

struct Deviation {
  double largest = 0;
  std::string where;
  int count = 0;

  void Add(double deviation, const std::string& at) {
    ++count;
    if (deviation > largest) {
      largest = deviation;
      where = at;
    }
  }
};

TEST(CorpusFits, StayWithinTheirTolerancesOfTheExactGeometry) {
  SKIP_WITHOUT_CORPUS();
  if (std::getenv("QUILMORA_CORPUS_FITS") == nullptr)
    GTEST_SKIP() << "slow: set QUILMORA_CORPUS_FITS to run it";
  Deviation blends, intersections;
  for (const test::CorpusCase& row : test::CorpusCases("transmit")) {
    std::ifstream in(row.path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Store store;
    AttributeDefinitions definitions(store);
    std::vector<std::string> notes;
    std::vector<const Entity*> parts;
    try {
      parts = transmit::ReadParts(bytes, store, definitions, notes);
    } catch (const std::exception&) {
      continue;  // The transmit suites judge that.
    }
    std::vector<const Body*> bodies;
    for (const Entity* part : parts) AddBodies(part, bodies);
    const std::string name = row.path.filename().string();
    for (const Body* body : bodies) {
      for (const Face* face : FacesOf(body)) {
        const auto* blend = face->surface->As<BlendSurface>();
        if (!blend || blend->radius == 0) continue;
        const UvBox box = FaceDomain(face).Box();
        for (int i = 0; i <= kSamples; ++i)
          for (int j = 0; j <= kSamples; ++j) {
            const Vec2 uv{box.u.At(i / double(kSamples)), box.v.At(j / double(kSamples))};
            blends.Add(Distance(blend->Point(uv), ExactBlendPoint(*blend, uv)), name);
          }
      }
      for (const Edge* edge : EdgesOf(body)) {
        const auto* curve = edge->path ? edge->path.curve->As<IntersectionCurve>() : nullptr;
        if (!curve) continue;
        // Not at the ends, where the surfaces may become tangent and the distance says little.
        for (int i = 1; i < kSamples; ++i) {
          const Vec3 point = curve->Point(edge->path.range.At(i / double(kSamples)));
          intersections.Add(OffIntersection(*curve, point), name);
        }
      }
    }
  }
  std::cout << "blends: " << blends.count << " points, largest deviation " << blends.largest
            << " m in " << blends.where << "\nintersections: " << intersections.count
            << " points, largest deviation " << intersections.largest << " m in "
            << intersections.where << "\n";
  // The writer's scan fits its splines to 1e-6 m, which a fit must not spend.
  EXPECT_LT(blends.largest, 1e-6);
  EXPECT_LT(intersections.largest, 1e-6);
}

}  // namespace
}  // namespace quilmora::kernel
