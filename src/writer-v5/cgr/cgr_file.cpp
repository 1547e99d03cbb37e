// cgr_file.cpp: the bodies of a .cgr document.
#include "writer-v5/cgr/cgr_file.h"

#include "writer-v5/support/status.h"

namespace quilmora::writer {

int CCatV5CGR::AddBody(const BodyVisualData& body) {
  if (const int fault = CheckVisualData(body); fault != status::kOk) return fault;
  document_.bodies.push_back(body);
  document_.surfacicReps = true;
  return status::kOk;
}

int CCatV5CGR::SetTolerancing(CgrTolerancingData data) {
  if (document_.release < kFirstCgrTolerancingRelease) return status::kNotSupported;
  const auto views = static_cast<int>(data.views.size());
  for (const CgrAnnotationRecord& annotation : data.annotations)
    if (annotation.view < 1 || annotation.view > views) return status::kRefused;
  document_.tolerancing = std::move(data);
  return status::kOk;
}

}  // namespace quilmora::writer
