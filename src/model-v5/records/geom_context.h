// geom_context.h: the record table of a part's geometry stream, "CGMGeom".
#pragma once
#include <any>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "model-v5/records/geometry_release.h"
#include "model-v5/records/record_types.h"

namespace quilmora::v5 {

struct C5GeomRecord {
  int type = kNoValue;
  std::uint32_t id = 0;
  std::uint8_t flags = 0;
  bool isAxisSystem = false;  // A body that holds the planes of an axis system.
  bool isDamaged = false;     // Its links could not be read.
  bool isLetGo = false;       // Its values went once the bodies that need it were walked.
  // Where, in the table's lists, the records that it refers to (in stream order) and those that
  // refer to it lie. Two lists for the whole table, not two for each record.
  std::uint32_t firstLink = 0, linkCount = 0;
  std::uint32_t firstUser = 0, userCount = 0;
  std::size_t offset = 0;  // Of its values, which follow its links, in the table's data.
  std::size_t size = 0;
};

enum class GeometryStatus { kOk, kUnsupportedRelease, kDamaged };

// A table of fewer records is linked and decoded on one thread: waking the others would not pay.
inline constexpr std::size_t kFewestRecordsApart = 16384;

// The release level of a geometry stream, from its header alone; 0 when it is unknown.
int C5GeomReadStreamLevel(ByteView stream);

// Records are named by their index in the table, which is sorted by id. Every accessor accepts any
// index, and answers kNoValue, null or nothing for one that names no record.
//
// A record is decoded when it is first asked for: most belong to the part's hidden history. Those
// that the bodies to be walked lead to, when they are many, can be decoded ahead on several
// threads.
class C5GeomContext {
 public:
  // Builds the table and resolves its links. On failure the table is empty. `copied`, if given, is
  // told of parts of the stream whose records the table holds copies of, as it makes them: the
  // pages of a mapped file may go, to be read again should the table still look at them.
  [[nodiscard]] GeometryStatus Read(ByteView stream,
                                    const std::function<void(ByteView)>& copied = {});
  // What went wrong in Read; after success, why the axis systems could not be read, if so.
  const std::string& GetError() const { return error_; }
  // How many times Read was called, for what is worked out from one reading's records.
  std::uint64_t GetReadCount() const { return readCount_; }

  int GetLevel() const { return level_; }
  std::uint16_t GetSubVersion() const { return subVersion_; }
  ByteOrder GetByteOrder() const { return streamOrder_; }
  // The half-length of unbounded lines and planes.
  double GetModelLimit() const { return modelLimit_; }

  int GetRecordCount() const { return static_cast<int>(records_.size()); }
  const C5GeomRecord* GetRecord(int index) const {
    return index >= 0 && index < GetRecordCount() ? &records_[index] : nullptr;
  }
  int GetType(int index) const;
  int GetId(int index) const;
  int FindRecord(std::uint32_t id) const;

  std::span<const int> GetLinks(int index) const;
  std::span<const int> GetUsers(int index) const;
  std::span<const int> LinksOf(const C5GeomRecord& record) const {
    return std::span(links_).subspan(record.firstLink, record.linkCount);
  }
  std::span<const int> UsersOf(const C5GeomRecord& record) const {
    return std::span(users_).subspan(record.firstUser, record.userCount);
  }
  int GetLinkCount(int index) const { return static_cast<int>(GetLinks(index).size()); }
  int GetLink(int index, int position) const;
  int FindLinkOfType(int index, int type) const;
  // The record itself, or the curve beneath a chain of reparametrisations.
  int ResolveReparamChain(int index) const;
  int GetSupportRecord(int index) const { return ResolveReparamChain(GetLink(index, 0)); }
  // The id of the first user of the record's first user: from a shell to its body.
  int GetOwnerBodyId(int index) const;
  // Whether a record of the spiral type has spiral laws; otherwise it is a helix.
  bool IsSpiral(int index) const;

  // The indices of all bodies, point-cloud bodies and axis systems, in table order.
  std::span<const int> GetBodies() const { return bodies_; }
  std::span<const int> GetCloudBodies() const { return cloudBodies_; }
  std::span<const int> GetAxisSystems() const { return axisSystems_; }

  // The decoded values: null when the record is damaged or its type has another struct.
  // They stay where they are until the next Read.
  template <class Value>
  const Value* Get(int index) const {
    return std::any_cast<Value>(Decode(index));
  }
  // Why the record cannot be decoded; empty when it can, or has nothing to decode.
  std::string GetDecodeError(int index) const;
  // Decodes the record now if it is not yet, as the first question about it would.
  void Prepare(int index) const { Decode(index); }
  // Whether the record's values have been decoded (or let go since).
  bool IsDecoded(int index) const;
  // Decodes at once, on several threads, what of the records that `roots` lead to can be decoded
  // apart, when they are many, and keeps the bytes of the other records alone. What they do not
  // lead to, such as hidden bodies that nothing asks for, is left to be decoded when asked for.
  void DecodeAhead(std::span<const int> roots);

  // Lets go of the decoded values of a body record once it has been walked for the last time,
  // and of those of the records that only such bodies lead to. A body that a record not let go
  // links to stays until that record goes. Asked for again, their values are those of a damaged
  // record.
  void LetGo(int body);

  // The ids that the stream's own header lists as shown. They hold only for a part without a
  // display mesh: the document drops them otherwise.
  bool IsInShowList(int id) const;
  void DropShowList() { showList_.clear(); }

  // Takes the lists of "CATSeeBodyCont", after Read; false when they are damaged.
  bool StoreSeeBodyData(ByteView data);
  bool IsSeeBody(int id) const;
  std::span<const int> GetSeeBodies() const { return seeBodies_; }
  // Streams of level 12 have a fourth list, which only the feature tree can interpret.
  std::span<const int> GetFourthSeeList() const { return fourthSeeList_; }

 private:
  friend class RecordTableBuilder;

  const std::any* Decode(int index) const;
  std::any DecodeValues(const C5GeomRecord& record) const;

  std::uint64_t readCount_ = 0;
  int level_ = 0;
  std::uint16_t subVersion_ = 0;
  ByteOrder streamOrder_ = ByteOrder::kLittle;
  ByteOrder valueOrder_ = ByteOrder::kLittle;
  double modelLimit_ = 0;
  std::string error_;

  Bytes data_;  // Each record's values, followed by at least its padding.
  std::vector<C5GeomRecord> records_;
  // The index of each id from firstId_ on, or kNoValue, when the ids are dense enough to be worth
  // it; ids outside it are searched for in the table.
  std::vector<int> byId_;
  std::uint32_t firstId_ = 0;
  std::vector<int> links_, users_;  // Of all records, each record's together.
  std::vector<int> bodies_, cloudBodies_, axisSystems_;
  std::vector<int> showList_, seeBodies_, fourthSeeList_;  // The first two are sorted.

  mutable std::vector<std::any> values_;  // Empty until decoded.
  // For each record, how many links to it lie in records not let go, and one more for a body
  // that is still to be walked; counted from the first LetGo.
  std::vector<std::uint32_t> usersLeft_;
  std::vector<bool> walked_;  // Of the bodies given to LetGo.
  mutable int decodeDepth_ = 0;
  bool isDecodedAhead_ = false;
};

}  // namespace quilmora::v5
