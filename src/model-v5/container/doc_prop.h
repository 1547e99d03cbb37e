// doc_prop.h: the table of the documents and catalogues that a document refers to by key.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "common/byte_cursor.h"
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
  std::uint16_t pathSize = 0;
  std::string_view path;
  // Whether the body held every field up to the path; it may end after any of them, or at a
  // size that would pass its end.
  bool complete = false;
};
C5PropertyDetails C5ReadPropertyDetails(ByteView body, ByteOrder order);

// One record of the property stream: its frame, its body and the counters that follow it.
struct C5PropertyRecord {
  std::uint8_t kind = 0;  // 3 for a property.
  std::uint32_t headerWord = 0;
  std::uint8_t headerByte = 0;
  std::uint16_t headerShort = 0;
  // The body's length, or -1 for a body that gives its own length after its identifier.
  std::int64_t length = 0;
  Bytes body;
  C5PropertyDetails details;  // Views into `body`.
  Bytes tail;
  // A tail that does not start as a tail should refuses the record; the next is read all the same.
  bool refused = false;
};
// Reads the record at the cursor, which it leaves at the head of the next one.
C5PropertyRecord C5ReadPropertyRecord(ByteCursor& in);

// One entry's body: the identifier of the container that it names, if any, and its path.
CC5DocPropStruct C5ReadPropertyValue(ByteView body, ByteOrder order);

enum class DocPropStatus { kRead, kNoKeyList, kMalformed };

class CC5DocProp {
 public:
  CC5DocProp() = default;
  // Reads the stream "CATDocumentProperty".
  explicit CC5DocProp(ByteView stream);

  DocPropStatus GetStatus() const { return status_; }
  // Records whose tails were damaged: their documents are not known.
  int GetRefusedCount() const { return refused_; }
  // Where the document itself lay when it was saved.
  const std::string& GetTitle() const { return title_; }
  // Null for an unknown key.
  const CC5DocPropStruct* FindEntry(int key) const;
  std::optional<ContainerId> FindIdentifier(int key) const;

 private:
  DocPropStatus status_ = DocPropStatus::kNoKeyList;
  int refused_ = 0;
  std::string title_;
  std::unordered_map<int, CC5DocPropStruct> entries_;
};

}  // namespace quilmora::v5
