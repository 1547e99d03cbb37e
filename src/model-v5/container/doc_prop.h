// doc_prop.h: the table of the documents and catalogues that a document refers to by key.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "model-v5/container/index.h"

namespace quilmora::v5 {

struct CC5DocPropStruct {
  std::optional<ContainerId> id;  // Of the container that is referred to.
  std::string storedPath;         // UTF-8, as on the machine that saved the document.
};

// Every field of one entry's body, as far as the body goes; the views are into the body.
struct C5PropertyDetails {
  std::uint8_t lead = 0;  // 17 before a tagged identifier, 111 before none, else a count of bytes.
  ByteView identifier;    // Those bytes.
  // Two named words: "CATIA" or "GenericLocate", then "DocId".
  std::array<std::uint32_t, 2> words{};
  std::array<std::string_view, 2> names;
  std::uint16_t size = 0;
  // Flag 1 leads a store and its type: "File" and "CATPart", or "TEAMPDM" and its own.
  std::uint8_t flag = 0;
  std::string_view store, type;
  // The body ends with the type, which is then the stored path.
  bool endsWithType = false;
  std::string_view path;
  // Whether the body held every field up to the path; it may end after any of them.
  bool complete = false;
};
C5PropertyDetails C5ReadPropertyDetails(ByteView body, ByteOrder order);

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
