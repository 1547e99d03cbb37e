// locate.h: finds the file of a linked document, which was saved on some other machine.
#pragma once
#include <map>

#include "model-v5/container/doc_prop.h"
#include "os/paths.h"

namespace quilmora::v5 {

enum class LinkState {
  kFound,
  kMissing,
  kOtherDocument,  // A file of that name exists, but it is not the one that was linked.
};

struct LocatedDocument {
  std::string path;  // The stored path if it is missing.
  LinkState state = LinkState::kMissing;
  // Where it was found, for a person, as "beside the product"; empty at its recorded path.
  std::string where;
};

// Where `stored` lies now that the document saved as `referrer` lies in `folder`, if the two were
// moved together. Empty if the stored paths share no folder.
std::optional<os::Path> C5RelocatePath(std::string_view referrer, std::string_view stored,
                                       const os::Path& folder);

// Folders that the user names, where a linked document is looked for after the places that the
// product itself suggests. Each is searched alone, not the folders below it.
void C5SetSearchFolders(std::vector<os::Path> folders);

// Remembers what it has seen, so that each file is read once.
class DocumentLocator {
 public:
  // Tries the stored path; then the stored path's last folders below `folder` and each folder
  // above it, the most folders first; then `folder` itself, the relocated path, and wherever
  // the same document has been found before.
  LocatedDocument LocateDocument(const CC5DocPropStruct& link, std::string_view referrer,
                                 const os::Path& folder);

  // Whether a document that was missed has since been found through another link.
  bool CanFindMore() const;

 private:
  using DocumentKey = std::pair<ContainerId, std::string>;  // With the file's name.

  bool HasContainerId(const os::Path& path, const ContainerId& id);

  std::map<os::Path, std::vector<ContainerId>> containerIds_;
  std::map<DocumentKey, os::Path> documentsById_;
  std::vector<DocumentKey> missed_;
  // Each link looks in the same folders, up to the root, for names that differ only in case.
  os::FolderNames listed_;
};

}  // namespace quilmora::v5
