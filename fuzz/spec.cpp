// spec.cpp: a specification container, such as a part's feature tree, what the readers of its
// features read, and the annotations in it.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz_input.h"
#include "model-v5/annotation/records.h"
#include "model-v5/features/feature_attributes.h"
#include "model-v5/spec/spec_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  constexpr int kContainerKinds = static_cast<int>(SpecContainer::kHvac) + 1;
  quilmora::fuzz::FuzzInput input(data, size);
  const auto kind = static_cast<SpecContainer>(input.Take() % kContainerKinds);
  const bool foldLatin1 = input.Take() % 2 != 0;
  const CC5SpecBlock block(input.Rest(), kind, {.foldLatin1 = foldLatin1});
  for (const CC5SpecObject& entry : block.GetEntries())
    std::ignore = block.FindTechnoResultBody(entry.GetId());
  // Without the part's naming and geometry, as a tree read alone.
  for (const TreeFeature& feature : WalkPartFeatures(block, nullptr))
    if (feature.reader) std::ignore = ReadFeatureAttributes(*feature.reader);
  // The annotation readers follow ids between objects; one block stands in for both of theirs.
  const annotation::TPSBlocks blocks{&block, &block, block.GetLevel()};
  for (const bool linked : {false, true}) {
    const annotation::CC5TPSSetInside set = linked ? annotation::CC5TPSSetInside::Link(blocks)
                                                   : annotation::CC5TPSSetInside::Scan(blocks);
    if (set.HasSetObject()) std::ignore = BuildAnnotationRecords(set, VisibilityFilter::kAll);
  }
  return 0;
}
