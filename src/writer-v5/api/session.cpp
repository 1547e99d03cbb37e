// session.cpp: the registry of open documents, and the start and the end of a session.
#include "writer-v5/api/session.h"

#include <map>

#include "common/guarded.h"
#include "writer-v5/api/module.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"
#include "writer-v5/support/trace.h"

namespace quilmora::writer {
namespace {

constexpr std::string_view kClassName = "CCatiaV5Session";

// Owns the open documents by id. The entry under kSessionDocumentId is the session's own document,
// which is current when no other is.
struct Registry {
  std::map<int, std::unique_ptr<CCatiaV5File>> documents;
  int currentId = kSessionDocumentId;
  // Only ever counts up, so the id of a removed document is not given out again.
  int lastId = kSessionDocumentId;
  bool inStartUpMode = true;
} registry;

}  // namespace

int CCatiaV5Session::InitializeV5Session() {
  return Guarded(status::kCallFailed, [] {
    const int starts = StartTrace();
    const CallTrace trace(kClassName, "InitializeV5Session");
    trace.Line(std::to_string(starts)).Line(ApiVersion());
    // A repeated start keeps the documents that are already open.
    if (registry.documents.empty())
      registry.documents[kSessionDocumentId] = std::make_unique<CCatiaV5File>();
    return trace.Return(status::kOk);
  });
}

int CCatiaV5Session::SetWorkPart(int id) {
  return Guarded(status::kCallFailed, [id] {
    // Until EndStartUpMode has run, calls are refused here, before anything is traced.
    if (registry.inStartUpMode) return status::kUnknownDocument;
    const CallTrace trace(kClassName, "SetWorkPart");
    trace.Argument("PartId", id);
    if (!registry.documents.contains(id)) return trace.Return(status::kUnknownDocument);
    registry.currentId = id;
    return trace.Return(status::kOk);
  });
}

// Closes the documents under Guarded, then clears the registry outside it, so the clean-up also
// follows a failed close. StopTrace comes after the CallTrace has gone out of scope.
int CCatiaV5Session::TerminateV5Session() {
  const int result = Guarded(status::kCloseFailed, [] {
    const CallTrace trace(kClassName, "TerminateV5Session");
    SetWorkPart(kSessionDocumentId);
    if (CurrentDocument() == nullptr) return trace.Return(status::kOk);
    // A result above kOk is cut down to kOk; lower ones, the failures, pass through.
    return trace.Return(std::min(CCatV5Module::CloseV5File(kAllDocuments), status::kOk));
  });
  registry.documents.clear();
  registry.currentId = kSessionDocumentId;
  ForgetPendingDocument();
  StopTrace();
  return result;
}

CCatiaV5File* CurrentDocument() { return FindDocumentById(registry.currentId); }
int CurrentDocumentId() { return registry.currentId; }
CCatV5Part* CurrentPart() { return dynamic_cast<CCatV5Part*>(CurrentDocument()); }

void EndStartUpMode() { registry.inStartUpMode = false; }

// The new document takes the next id and becomes current at once.
int RegisterDocument(std::unique_ptr<CCatiaV5File> document) {
  registry.documents[++registry.lastId] = std::move(document);
  return registry.currentId = registry.lastId;
}

// The pointer does not own the document and is valid only until that is removed or the session
// ends.
CCatiaV5File* FindDocumentById(int id) {
  const auto found = registry.documents.find(id);
  return found == registry.documents.end() ? nullptr : found->second.get();
}

// Ids come in ascending order, as the map keeps them, without the session's own.
std::vector<int> OpenDocumentIds() {
  std::vector<int> ids;
  for (const auto& [id, document] : registry.documents)
    if (id != kSessionDocumentId) ids.push_back(id);
  return ids;
}

// Removing the current document makes the session's own current again; an unknown id changes
// nothing.
void RemoveDocument(int id) {
  if (id == kSessionDocumentId) return;
  registry.documents.erase(id);
  if (registry.currentId == id) registry.currentId = kSessionDocumentId;
}

}  // namespace quilmora::writer
