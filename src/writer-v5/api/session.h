// session.h: the one session of the write API: its open documents, and the one that calls act on.
//
// Start the session, create a document (module.h), select it, make entities (handles.h) and end the
// session, which saves. Calls take no lock: one translation runs at a time in a process.
#pragma once
#include <memory>
#include <vector>

namespace quilmora::writer {

class CCatiaV5File;
class CCatV5Part;

// The session's own document object, which takes the calls made before there is a document.
inline constexpr int kSessionDocumentId = 0;

class CCatiaV5Session {
 public:
  // A nested start keeps all that is open.
  static int InitializeV5Session();
  // Refused for an id that is not open, and for any until the first document is created.
  static int SetWorkPart(int id);
  // Saves and closes every document, however often the session was started. Returns 0, or the
  // status of a save that failed.
  static int TerminateV5Session();
};

// Null outside a session.
CCatiaV5File* CurrentDocument();
int CurrentDocumentId();
// Null unless the current document is a part.
CCatV5Part* CurrentPart();

// The registry, for the operations that create and close documents.

void EndStartUpMode();
// Makes the document current and returns its id. No id is given twice in a process.
int RegisterDocument(std::unique_ptr<CCatiaV5File> document);
CCatiaV5File* FindDocumentById(int id);
// Ascending, without the session's own.
std::vector<int> OpenDocumentIds();
// Destroys the document unsaved. If it was current, the session's own takes its place.
void RemoveDocument(int id);
// What the Initialize calls said of the next document ends with the session.
void ForgetPendingDocument();

}  // namespace quilmora::writer
