// open_step.cpp: turns the document manager's answers into the library's result codes.
#include "reader-v5/run/open_step.h"

#include "model-v5/documents/library_state.h"
#include "model-v5/documents/manager.h"

namespace quilmora::reader {
namespace {

int Classify(const v5::C5ProbeResult& probe) {
  using v5::DocumentType;
  const bool isLater = probe.release == v5::kLaterRelease || probe.release > ZQM_HIGHEST_RELEASE;
  switch (probe.type) {
    case DocumentType::kPart:
    case DocumentType::kShape:
    case DocumentType::kProduct:
      if (isLater || probe.release < 0) return TVX_RELEASE_NOT_SUPPORTED;
      return probe.type == DocumentType::kProduct ? int{ZQM_IS_PRODUCT} : int{ZQM_IS_PART};
    case DocumentType::kMissing:
      return TVX_INPUT_NOT_FOUND;
    case DocumentType::kRefused:
      return isLater ? TVX_RELEASE_NOT_SUPPORTED : TVX_INPUT_NOT_SUPPORTED;
    default:
      return TVX_INPUT_NOT_SUPPORTED;
  }
}

v5::C5OpenOptions ReadOptions(const Host& host) {
  using v5::VisibilityFilter;
  const int mode = host.options.visibilityMode;
  return {.readVisu = true,
          .readSpec = true,
          .visibility = mode == ZQM_SHOWN_AND_HIDDEN ? VisibilityFilter::kAll
                        : mode == ZQM_HIDDEN_ONLY    ? VisibilityFilter::kHidden
                                                     : VisibilityFilter::kShown};
}

v5::Opened<v5::CC5PartInside> OpenWithGeometry(const std::string& path,
                                               const v5::C5OpenOptions& options) {
  auto opened = v5::C5GetManager().OpenPart(path, options);
  if (opened.document && opened.document->GetState() == v5::library_state::kLoadFailed) {
    const std::vector<std::string>& problems = opened.document->GetProblems();
    return {.error = problems.empty() ? "the geometry cannot be read" : problems.front()};
  }
  return opened;
}

}  // namespace

InputProbe ProbeInputFile(const std::string& path) {
  if (path.empty()) return {TVX_INPUT_NOT_FOUND};
  const v5::C5ProbeResult details = v5::C5GetManager().ProbeFile(path);
  return {Classify(details), details};
}

OpenedPart OpenPart(const Host& host, const std::string& path) {
  v5::C5OpenOptions options = ReadOptions(host);
  auto opened = OpenWithGeometry(path, options);
  const std::string firstError = opened.error;
  for (bool* reading : {&options.readSpec, &options.readVisu}) {
    if (opened.document) break;
    *reading = false;
    opened = OpenWithGeometry(path, options);
  }
  return {std::move(opened.document), firstError};
}

int OpenInputDocument(const Host& host, InputDocument& document) {
  document = {};
  const InputProbe probe = ProbeInputFile(host.inputPath);
  if (probe.result < 0) return probe.result;

  InputDocument opened{host.inputPath, probe.details.type};
  if (probe.result == ZQM_IS_PART) {
    opened.part = OpenPart(host, opened.path);
    if (!opened.part.document) return TVX_INPUT_NOT_SUPPORTED;
  } else {
    opened.product = v5::C5GetManager().OpenProduct(opened.path, ReadOptions(host)).document;
    if (!opened.product || !opened.product->GetRoot()) return TVX_INPUT_NOT_SUPPORTED;
  }
  document = std::move(opened);
  return TVX_OK;
}

}  // namespace quilmora::reader
