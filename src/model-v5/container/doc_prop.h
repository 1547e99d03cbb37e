// doc_prop.h: the table of the documents and catalogues that a document refers to by key.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>

#include "model-v5/container/index.h"

namespace quilmora::v5 {

struct CC5DocPropStruct {
  std::optional<ContainerId> id;  // Of the container that is referred to.
  std::string storedPath;         // UTF-8, as on the machine that saved the document.
};

// One entry's body: the identifier of the container that it names, if any, and its path.
CC5DocPropStruct C5ReadPropertyValue(ByteView body, ByteOrder order);

enum class DocPropStatus { kRead, kNoKeyList, kMalformed };

class CC5DocProp {
 public:
  CC5DocProp() = default;
  // Reads the stream "CATDocumentProperty".
  explicit CC5DocProp(ByteView stream);

  DocPropStatus GetStatus() const { return status_; }
  // Where the document itself lay when it was saved.
  const std::string& GetTitle() const { return title_; }
  // Null for an unknown key.
  const CC5DocPropStruct* FindEntry(int key) const;
  std::optional<ContainerId> FindIdentifier(int key) const;

 private:
  DocPropStatus status_ = DocPropStatus::kNoKeyList;
  std::string title_;
  std::unordered_map<int, CC5DocPropStruct> entries_;
};

}  // namespace quilmora::v5
