// geom_context.cpp: look-ups in the record table, and decoding.
#include "model-v5/records/geom_context.h"

#include "common/parallel.h"
#include "common/scope_exit.h"
#include "model-v5/records/record_kinds.h"
#include "os/memory.h"

namespace quilmora::v5 {
namespace {

// Real chains are a few records long; these bounds end cycles.
constexpr int kMaxReparamChain = 64;
constexpr int kMaxDecodeDepth = 64;

// Large tables are decoded at once in pieces of this many records.
constexpr std::size_t kDecodedPerPiece = 1024;

struct Undecodable {
  std::string error;
};

// What a record holds while it is decoded, which is what its own links find should they lead back
// to it. Empty, so that marking a record costs no allocation.
struct BeingDecoded {};
constexpr std::string_view kDamagedLinks = "its links are damaged";

// The table whose records this thread decodes apart from each other, and whether the record that
// it decodes asked for another's values. It is then given none, and its own values, which went
// without them, are dropped: it is decoded when it is asked for. Many records ask, so the answer
// is a flag rather than an exception, whose unwinding cost more than the decoding.
// In the static block of thread storage: this library is opened at run time, and the leak checker
// fails on a thread's dynamically allocated block of it.
struct DecodingApart {
  const C5GeomContext* table = nullptr;
  bool askedOthers = false;
};
[[gnu::tls_model("initial-exec")]] thread_local DecodingApart decodingApart;

}  // namespace

int C5GeomContext::GetType(int index) const {
  const C5GeomRecord* record = GetRecord(index);
  return record != nullptr ? record->type : kNoValue;
}

int C5GeomContext::GetId(int index) const {
  if (index < 0) return index;
  return index < GetRecordCount() ? static_cast<int>(records_[index].id) : kNoValue;
}

int C5GeomContext::FindRecord(std::uint32_t id) const {
  if (id >= firstId_ && id - firstId_ < byId_.size()) return byId_[id - firstId_];
  const auto found = std::ranges::lower_bound(records_, id, {}, &C5GeomRecord::id);
  if (found == records_.end() || found->id != id) return kNoValue;
  return static_cast<int>(found - records_.begin());
}

std::span<const int> C5GeomContext::GetLinks(int index) const {
  const C5GeomRecord* record = GetRecord(index);
  return record != nullptr ? LinksOf(*record) : std::span<const int>();
}

std::span<const int> C5GeomContext::GetUsers(int index) const {
  const C5GeomRecord* record = GetRecord(index);
  return record != nullptr ? UsersOf(*record) : std::span<const int>();
}

int C5GeomContext::GetLink(int index, int position) const {
  const std::span<const int> links = GetLinks(index);
  return position >= 0 && position < std::ssize(links) ? links[position] : kNoValue;
}

int C5GeomContext::FindLinkOfType(int index, int type) const {
  for (const int link : GetLinks(index))
    if (records_[link].type == type) return link;
  return kNoValue;
}

int C5GeomContext::ResolveReparamChain(int index) const {
  for (int step = 0; step < kMaxReparamChain; ++step) {
    if (!IsReparamType(GetType(index))) return index;
    index = GetLink(index, 0);
  }
  return kNoValue;
}

int C5GeomContext::GetOwnerBodyId(int index) const {
  for (int step = 0; step < 2; ++step) {
    const std::span<const int> users = GetUsers(index);
    if (users.empty()) return kNoValue;
    index = users.front();
  }
  return GetId(index);
}

bool C5GeomContext::IsSpiral(int index) const {
  return GetType(GetLink(index, 0)) == record_type::kSpiralLaw &&
         GetType(GetLink(index, 2)) == record_type::kSpiralLaw;
}

const std::any* C5GeomContext::Decode(int index) const {
  const C5GeomRecord* record = GetRecord(index);
  if (record == nullptr) return nullptr;
  if (decodingApart.table == this) {
    decodingApart.askedOthers = true;
    return nullptr;
  }
  if (record->isLetGo) {
    static const std::any letGo = Undecodable{"its values were let go once its body was walked"};
    return &letGo;
  }
  std::any& value = values_[index];
  if (value.has_value() || decodeDepth_ >= kMaxDecodeDepth) return &value;

  value = BeingDecoded{};
  ++decodeDepth_;
  const ScopeExit leave([this] { --decodeDepth_; });
  value = DecodeValues(*record);
  return &value;
}

std::any C5GeomContext::DecodeValues(const C5GeomRecord& record) const {
  if (record.isDamaged) return Undecodable{std::string(kDamagedLinks)};
  RecordCursor in(ByteView(data_).subspan(record.offset, record.size + kRecordPadding), valueOrder_,
                  RecordTraitsFor(level_, subVersion_));
  try {
    return C5DecodeGeometryRecord(in, {*this, record});
  } catch (const FormatError& error) {
    return Undecodable{error.what()};
  } catch (const nurbs::Error& error) {
    return Undecodable{error.what()};
  }
}

bool C5GeomContext::IsDecoded(int index) const {
  const C5GeomRecord* record = GetRecord(index);
  return record != nullptr && (record->isLetGo || values_[index].has_value());
}

void C5GeomContext::DecodeAhead(std::span<const int> roots) {
  // Once: the bytes of what it decodes go, and with them the offsets of those records.
  if (isDecodedAhead_) return;
  std::vector<bool> wanted(records_.size());
  std::vector<int> open;
  std::size_t count = 0;
  const auto reach = [&](int index) {
    if (GetRecord(index) == nullptr || wanted[index]) return;
    wanted[index] = true;
    open.push_back(index);
  };
  for (const int root : roots) reach(root);
  while (!open.empty()) {
    const int index = open.back();
    open.pop_back();
    count += !values_[index].has_value();
    for (const int link : LinksOf(records_[index])) reach(link);
  }
  if (count < kFewestRecordsApart) return;
  isDecodedAhead_ = true;

  const std::size_t pieces = (records_.size() + kDecodedPerPiece - 1) / kDecodedPerPiece;
  // Each thread writes only the values of its own records, and reads no other's: a record whose
  // values need another's, or whose decoding fails otherwise than by damage, is left to be decoded
  // when it is asked for, as it would have been.
  ParallelFor(pieces, [&](std::size_t piece) {
    decodingApart.table = this;
    const ScopeExit leave([] { decodingApart.table = nullptr; });
    const std::size_t end = std::min(records_.size(), (piece + 1) * kDecodedPerPiece);
    // The bytes of a run of decoded records are never read again, so their pages go at once:
    // only those wholly within the run, which hold nothing of another's.
    std::size_t runStart = records_[piece * kDecodedPerPiece].offset;
    for (std::size_t index = piece * kDecodedPerPiece; index < end; ++index) {
      const C5GeomRecord& record = records_[index];
      if (wanted[index] && !values_[index].has_value()) {
        decodingApart.askedOthers = false;
        try {
          values_[index] = DecodeValues(record);
        } catch (...) {
          values_[index].reset();
        }
        if (decodingApart.askedOthers) values_[index].reset();
      }
      if (values_[index].has_value()) continue;
      os::ReleasePages(std::span(data_).subspan(runStart, record.offset - runStart));
      runStart = record.offset + record.size + kRecordPadding;
    }
    const C5GeomRecord& last = records_[end - 1];
    os::ReleasePages(
        std::span(data_).subspan(runStart, last.offset + last.size + kRecordPadding - runStart));
  });

  // A decoded record never reads its bytes again: only those of the others are kept.
  std::size_t size = 0;
  for (std::size_t index = 0; index < records_.size(); ++index)
    if (!values_[index].has_value()) size += records_[index].size + kRecordPadding;
  Bytes kept;
  kept.reserve(size);
  for (std::size_t index = 0; index < records_.size(); ++index) {
    if (values_[index].has_value()) continue;
    C5GeomRecord& record = records_[index];
    const auto start = data_.begin() + static_cast<std::ptrdiff_t>(record.offset);
    record.offset = kept.size();
    kept.insert(kept.end(), start,
                start + static_cast<std::ptrdiff_t>(record.size + kRecordPadding));
  }
  data_ = std::move(kept);
}

void C5GeomContext::LetGo(int body) {
  const C5GeomRecord* record = GetRecord(body);
  if (record == nullptr || record->type != record_type::kBody) return;
  if (usersLeft_.empty()) {
    usersLeft_.resize(records_.size());
    for (std::size_t index = 0; index < records_.size(); ++index)
      usersLeft_[index] = records_[index].userCount;
    // A body's own walk counts as one of its users, so that letting go of another body that links
    // to it cannot take its values before it is walked.
    for (const int each : bodies_) ++usersLeft_[each];
    walked_.resize(records_.size());
  }
  if (walked_[body]) return;
  walked_[body] = true;
  // A record goes with the last of its users; one that a record not let go links to stays.
  std::vector<int> going;
  const auto release = [&](int index) {
    if (--usersLeft_[index] > 0 || records_[index].isLetGo) return;
    records_[index].isLetGo = true;
    going.push_back(index);
  };
  release(body);
  while (!going.empty()) {
    const int index = going.back();
    going.pop_back();
    values_[index].reset();
    for (const int link : LinksOf(records_[index])) release(link);
  }
}

std::string C5GeomContext::GetDecodeError(int index) const {
  const std::any* value = Decode(index);
  if (const auto* failure = std::any_cast<Undecodable>(value)) return failure->error;
  return std::any_cast<BeingDecoded>(value) != nullptr ? std::string(kDamagedLinks) : std::string();
}

bool C5GeomContext::IsInShowList(int id) const { return std::ranges::binary_search(showList_, id); }

bool C5GeomContext::StoreSeeBodyData(ByteView data) {
  constexpr int kShownLists = 3;
  seeBodies_.clear();
  fourthSeeList_.clear();
  ByteCursor in(data, streamOrder_);
  const auto readList = [&](std::vector<int>& ids) {
    for (std::size_t i = in.Count(sizeof(std::int32_t)); i > 0; --i) ids.push_back(in.I32());
  };
  bool isSound = true;
  try {
    for (int list = 0; list < kShownLists; ++list) readList(seeBodies_);
    if (StreamTraitsFor(level_, subVersion_).hasFourthSeeList) readList(fourthSeeList_);
  } catch (const FormatError&) {
    isSound = false;
  }
  std::ranges::sort(seeBodies_);
  return isSound;
}

bool C5GeomContext::IsSeeBody(int id) const { return std::ranges::binary_search(seeBodies_, id); }

}  // namespace quilmora::v5
