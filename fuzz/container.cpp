// container.cpp: a whole V5 file, through its directory, index and containers to the dispatch.
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz_input.h"
#include "model-v5/container/dispatch.h"
#include "model-v5/container/doc_prop.h"

namespace {

using namespace quilmora;
using namespace quilmora::v5;

// Takes what the dispatch hands over, as a document would, and reads the properties.
class Receiver final : public C5ContainerReader {
 public:
  void Read(ContainerKind kind, Bytes bytes) override {
    if (kind == ContainerKind::kDocumentProperty) CC5DocProp properties(bytes);
    received_ += bytes.size();
  }
  int GetRelease() const override { return 0; }

 private:
  std::size_t received_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  C5File file;
  // What was read before a failure stays available, so it is walked in either case.
  std::ignore = file.Open(fuzz::FuzzInput(data, size).Rest());
  for (const C5FileDirectoryRow& row : file.GetStreams()) std::ignore = file.ReadStream(&row);
  for (const C5ContainerEntry& entry : file.GetContainers()) {
    std::ignore = file.ReadContainer(&entry);
    std::ignore = file.GetLinkedContainers(entry);
  }
  std::ignore = file.FindPropertySets();

  C5OpenOptions everything{.readAnnotations = true,
                           .readMaterials = true,
                           .readWelds = true,
                           .readSelectionSets = true,
                           .readMechanicalProduct = true,
                           .readVisu = true,
                           .readScenes = true,
                           .readSpec = true};
  Receiver receiver;
  C5FileLoadPart(file, everything, receiver);
  return 0;
}
