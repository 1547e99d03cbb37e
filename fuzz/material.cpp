// material.cpp: a material catalogue, its families and materials, and the materials it applies.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "model-v5/material/material_document.h"
#include "model-v5/spec/spec_block.h"

// Walks a catalogue's families and the names of their materials, then reads the applied materials
// from a container of the same file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora::v5;
  C5File file;
  if (file.Open(quilmora::Bytes(data, data + size)) != file_status::kOk) return 0;
  const CC5MaterialDocumentInside catalog(file);
  // An absent count becomes 0, so a file without a readable catalogue skips the loop and still
  // reaches the applied materials below.
  for (int i = 0; i < catalog.GetFamilyCount().value_or(0); ++i) {
    const std::optional<CC5MaterialFamilyInside> family = catalog.GetFamily(i);
    std::ignore = family->GetLabel();
    for (int m = 0; m < family->GetMaterialCount().value_or(0); ++m)
      std::ignore = family->GetMaterial(m)->GetName();
  }
  const C5ContainerEntry* container = file.FindContainer("CATMaterialCont");
  if (container == nullptr) return 0;
  // The applied materials are stored as a specification tree, so the container is parsed as one
  // first.
  const CC5SpecBlock block(file.ReadContainer(container), SpecContainer::kMaterial);
  std::ignore = C5ReadAppliedMaterials(block, container->id);
  return 0;
}
