// allocation_test.cpp: evaluating a point never touches the heap.
#include <cstdlib>

#include "nurbs/project.h"
#include "records.h"

namespace {
int allocations = 0;
}

// The replacements below pair malloc with free themselves; GCC, seeing one half inlined at -O1,
// takes them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace quilmora::nurbs::api {
namespace {

TEST_F(Exports, EvaluationAllocatesNothing) {
  const int before = allocations;
  ASSERT_GT(before, 0);
  std::array<Vec3, 36> table;
  NurbsPoint points[6];
  sampleCurve.Evaluate(0.5);
  sampleCurve.Derivatives<5>(0.5);
  sampleSurface.Evaluate(0.5, 3);
  sampleSurface.Derivatives(0.5, 3, 2);
  sampleSurface.Derivatives(0.5, 3, 5, 5, table);
  ProjectFrom(sampleCurve, {1, 1, 1}, 0.5);
  ProjectFrom(sampleSurface, {1, 1, 1}, {0.5, 3});
  N_curevn(curve, 0.5, NURBS_SPAN_AFTER, points);
  N_curder(curve, 0.5, NURBS_SPAN_AFTER, 5, points);
  EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace quilmora::nurbs::api
