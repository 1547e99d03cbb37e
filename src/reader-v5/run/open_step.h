// open_step.h: classifies an input file, and opens it.
#pragma once
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/probe.h"
#include "model-v5/product/product.h"
#include "reader-v5/geometry/face_trimming.h"
#include "reader-v5/host_settings.h"

namespace quilmora::reader {

struct InputProbe {
  int result = 0;  // ZQM_IS_PART, ZQM_IS_PRODUCT or a TVX_Result.
  v5::C5ProbeResult details;
};

InputProbe ProbeInputFile(const std::string& path);

struct PartBuiltAhead;

// A part that does not open is tried again without its feature tree, and then also without its
// display mesh.
struct OpenedPart {
  std::unique_ptr<v5::CC5PartInside> document;  // Null if no attempt succeeded.
  std::string firstError;                       // Not empty if it took more than one.
  PartTraces tracedAhead;                       // Read before its walk, if it was opened ahead.
  // Translated before its walk in a kernel session of its own, if it was.
  std::shared_ptr<PartBuiltAhead> builtAhead;
};

// Reads the file once: `result` is its probe's, and the part is open if it is ZQM_IS_PART.
struct ProbedPart {
  int result = 0;
  OpenedPart part;
};

// How a product's walk opens its parts: each once, closed once it is translated.
v5::C5OpenOptions ProductPartOptions(const Host& host);
ProbedPart OpenPartFile(const v5::C5OpenOptions& options, const std::string& path);

// At most one of the part and the product is open.
struct InputDocument {
  std::string path;
  v5::DocumentType type = v5::DocumentType::kUnreadable;
  OpenedPart part;
  std::unique_ptr<v5::CC5Product> product;
  // The host's document use when it was opened, and whether its one translation has begun. Such a
  // document is read without what only a later query or translation could ask for.
  bool translatedOnce = false;
  bool isSpent = false;
  // A once-used part after its translation, which nothing may ask about again.
  std::unique_ptr<v5::CC5PartInside> spentPart;
};

// TVX_OK or the reason why `document` is left empty.
int OpenInputDocument(const Host& host, InputDocument& document);

}  // namespace quilmora::reader
