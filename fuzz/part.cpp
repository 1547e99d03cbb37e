// part.cpp: a whole part as the import opens it: its containers tied together, then the walk over
// all of its entities, evaluating each curve and surface.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <tuple>

#include "evaluator.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "os/files.h"

namespace {

// Documents are opened by path; memory is the fastest place for one.
const quilmora::os::Path& DocumentPath() {
  static const quilmora::os::TemporaryFolder folder(
      std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
  static const quilmora::os::Path path = folder / "fuzz.CATPart";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilmora;
  using namespace quilmora::v5;
  if (os::WriteFile(DocumentPath(), {data, size})) return 0;
  const C5OpenOptions options{.readMaterials = true, .readVisu = true, .readSpec = true};
  Opened<CC5PartInside> opened = C5GetManager().OpenPart(DocumentPath().native(), options);
  if (opened.document == nullptr) return 0;
  fuzz::EvaluatorCreator creator;
  opened.document->SetEntityCreator(&creator);
  opened.document->SetVisibilityFilter(VisibilityFilter::kAll);
  std::ignore = opened.document->Export();
  return 0;
}
