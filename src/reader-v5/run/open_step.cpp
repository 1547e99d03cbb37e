// open_step.cpp: turns the document manager's answers into the library's result codes.
#include "reader-v5/run/open_step.h"

#include "model-v5/documents/library_state.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/probe_release.h"

namespace quilmora::reader {
namespace {

// Callers tell failure by a negative result, so the part and product codes must not be negative
// and the TVX errors must be.
int Classify(const v5::C5ProbeResult& probe) {
  using v5::DocumentType;
  const bool isLater = probe.release == v5::kLaterRelease || v5::IsAfterLastRelease(probe.release);
  switch (probe.type) {
    case DocumentType::kPart:
    case DocumentType::kShape:
    case DocumentType::kProduct:
      // A known document type is not enough: a release that is too late, or that names none, is
      // turned down before any attempt to open.
      if (isLater || !v5::NamesRelease(probe.release)) return TVX_RELEASE_NOT_SUPPORTED;
      return probe.type == DocumentType::kProduct ? int{ZQM_IS_PRODUCT} : int{ZQM_IS_PART};
    case DocumentType::kMissing:
      return TVX_INPUT_NOT_FOUND;
    case DocumentType::kRefused:
      // A refused file from a later release is reported as such, which tells the user more than an
      // unsupported input would.
      return isLater ? TVX_RELEASE_NOT_SUPPORTED : TVX_INPUT_NOT_SUPPORTED;
    default:
      return TVX_INPUT_NOT_SUPPORTED;
  }
}

// A document that is translated once needs its display mesh's triangles only to stream them.
v5::C5OpenOptions ReadOptions(const Host& host, bool translatedOnce) {
  using v5::VisibilityFilter;
  const int mode = host.settings.visibilityMode;
  // The triangles are skipped only for a single translation without tessellation; a document kept
  // for further use gets them in any case. A visibility mode other than the two named reads shown
  // elements only.
  return {.readVisu = true,
          .readMeshGeometry = !translatedOnce || host.settings.tessellation,
          .readSpec = true,
          .visibility = mode == ZQM_SHOWN_AND_HIDDEN ? VisibilityFilter::kAll
                        : mode == ZQM_HIDDEN_ONLY    ? VisibilityFilter::kHidden
                                                     : VisibilityFilter::kShown};
}

v5::Opened<v5::CC5PartInside> OpenWithGeometry(const v5::C5File& file,
                                               const v5::C5ProbeResult& probe,
                                               const v5::C5OpenOptions& options) {
  auto opened = v5::C5GetManager().OpenPart(file, probe, options);
  // A document can open and still have failed to load its geometry. It is dropped here and its
  // first problem becomes the error, so callers need to test only the document pointer.
  if (opened.document && opened.document->GetState() == v5::library_state::kLoadFailed) {
    const std::vector<std::string>& problems = opened.document->GetProblems();
    return {.error = problems.empty() ? "the geometry cannot be read" : problems.front()};
  }
  return opened;
}

// Reads the file once, for the probe and for the part.
InputProbe Probe(const std::string& path, v5::C5File& file) {
  if (path.empty()) return {TVX_INPUT_NOT_FOUND};
  const v5::C5ProbeResult details = v5::C5GetManager().ProbeFile(path, file);
  return {Classify(details), details};
}

// Makes up to three attempts: with everything, without the feature tree, then without the display
// mesh as well. The options are a copy, so the caller's stay as they were.
OpenedPart OpenProbedPart(v5::C5OpenOptions options, const v5::C5File& file,
                          const v5::C5ProbeResult& probe) {
  auto opened = OpenWithGeometry(file, probe, options);
  // Saved before the retries overwrite it, so that a part opened with less can still say why the
  // full reading failed.
  const std::string firstError = opened.error;
  for (bool* reading : {&options.readSpec, &options.readVisu}) {
    if (opened.document) break;
    *reading = false;
    opened = OpenWithGeometry(file, probe, options);
  }
  return {std::move(opened.document), firstError};
}

}  // namespace

InputProbe ProbeInputFile(const std::string& path) {
  v5::C5File file;
  return Probe(path, file);
}

// Counts as translated once whatever the host's document use is, so triangles are read only for
// tessellation.
v5::C5OpenOptions ProductPartOptions(const Host& host) { return ReadOptions(host, true); }

ProbedPart OpenPartFile(const v5::C5OpenOptions& options, const std::string& path) {
  v5::C5File file;
  const InputProbe probe = Probe(path, file);
  // A product also ends here, with its own code and no part. Even with ZQM_IS_PART the document
  // may be null, if all attempts failed.
  if (probe.result != ZQM_IS_PART) return {probe.result};
  return {probe.result, OpenProbedPart(options, file, probe.details)};
}

int OpenInputDocument(const Host& host, InputDocument& document) {
  // Emptied first, so that a failure does not leave the previous document behind.
  document = {};
  v5::C5File file;
  const InputProbe probe = Probe(host.inputPath, file);
  if (probe.result < 0) return probe.result;

  const bool once = host.documentUse == ZQM_TRANSLATED_ONCE;
  // Built aside and moved into `document` only at the end, so a product without a root, for
  // example, never reaches the caller.
  InputDocument opened{.path = host.inputPath, .type = probe.details.type, .translatedOnce = once};
  if (probe.result == ZQM_IS_PART) {
    opened.part = OpenProbedPart(ReadOptions(host, once), file, probe.details);
    if (!opened.part.document) return TVX_INPUT_NOT_SUPPORTED;
  } else {
    // The product is opened by its path, whereas a part reuses the file already read for the
    // probe.
    opened.product = v5::C5GetManager().OpenProduct(opened.path, ReadOptions(host, once)).document;
    if (!opened.product || !opened.product->GetRoot()) return TVX_INPUT_NOT_SUPPORTED;
  }
  document = std::move(opened);
  return TVX_OK;
}

}  // namespace quilmora::reader
