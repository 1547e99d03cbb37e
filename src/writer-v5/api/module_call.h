// module_call.h: the frame that the operations of CCatV5Module share.
#pragma once
#include "common/guarded.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"
#include "writer-v5/document/document.h"
#include "writer-v5/support/journal_records.h"
#include "writer-v5/support/trace.h"

namespace quilmora::writer {

inline CallTrace TraceModuleCall(std::string_view operation) { return {"CCatV5Module", operation}; }

inline void TraceLineStyles(const CallTrace& trace, const ApiRecord& body) {
  trace.Argument("CurveLineType", body.curveLineType)
      .Argument("CurveLineThickness", body.curveLineThickness)
      .Argument("EdgeLineType", body.edgeLineType)
      .Argument("EdgeLineThickness", body.edgeLineThickness);
}

// Runs `call` on the current document. Outside a session, and after an exception, gives `failure`.
template <class Call>
int WithDocument(Call&& call, int failure = status::kCallFailed) noexcept {
  return Guarded(failure, [&] {
    CCatiaV5File* document = CurrentDocument();
    return document ? call(*document) : failure;
  });
}

}  // namespace quilmora::writer
