// spec_stream.h: the cursor over a specification stream, with its number and string encodings.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_cursor.h"
#include "model-v5/spec/spec_release.h"

namespace quilmora::v5 {

// The container that a stream came from.
enum class SpecContainer {
  kPart,
  kProductStructure,  // "CATProdCont" as the product reader takes it.
  kProductDocument,   // "CATProdCont" inside a part document.
  kDrawing,
  kTolerancing,
  kMeasure,
  kMaterial,
  kTechnoResult,
  kCamera,
  kSectionPlane,
  kSimulationList,
  kSelectionSets,
  kWeld,
  kNewScene,
  kWorkScene,
  kWorkSceneProduct,
  kKnowledgeProxy,
  kDocumentLink,
  kMechanicalProduct,
  kPiping,
  kHanger,
  kMultiDiscipline,
  kEquipment,
  kElectrical,
  kHvac,
};

// One family of variable-length integers: `escape` announces a raw 32-bit value, the next
// `smallLimit` - 1 bytes are values themselves, and `twoByteRange` more start a two-byte value.
struct CompactCode {
  int escape;
  int smallLimit;
  int twoByteRange;

  constexpr bool Starts(int byte) const {
    return byte >= escape && byte < escape + smallLimit + twoByteRange;
  }
};

inline constexpr CompactCode kIntCode{128, 81, 20};
inline constexpr CompactCode kBlobLengthCode{229, 24, 0};
inline constexpr CompactCode kStringIndexCode{50, 204, 0};
inline constexpr CompactCode kStringLengthCode{0, 50, 0};

// Bytes with a meaning of their own wherever an item may start.
namespace spec_tag {
inline constexpr int kRawInt = kIntCode.escape;
inline constexpr int kLongBlob = kBlobLengthCode.escape;
inline constexpr int kEndOfObjects = 222;
inline constexpr int kIndirect = 253;
inline constexpr int kNone = 254;
}  // namespace spec_tag

// Every read past the end throws a FormatError. Blobs and texts are views of the stream's bytes.
class CC5SpecStream {
 public:
  // Borrows `bytes`. With `foldLatin1`, strings have their UTF-8 Latin-1 pairs folded to one byte.
  CC5SpecStream(ByteView bytes, SpecContainer kind, bool foldLatin1 = false)
      : in_(bytes), kind_(kind), foldLatin1_(foldLatin1) {}

  SpecContainer GetContainerKind() const { return kind_; }
  int GetLevel() const { return level_; }
  // The V5 release that wrote the stream; 0 when the header does not name it.
  int GetSubLevel() const { return subLevel_; }
  void SetLevel(int level) {
    level_ = level;
    traits_ = SpecTraitsFor(level_, subLevel_);
  }
  void SetSubLevel(int subLevel) {
    subLevel_ = subLevel;
    traits_ = SpecTraitsFor(level_, subLevel_);
  }
  const SpecTraits& Traits() const { return traits_; }
  // 1 announces little-endian numbers, any other word big-endian ones.
  void SetOrderWord(int word) { in_.SetOrder(word == 1 ? ByteOrder::kLittle : ByteOrder::kBig); }
  ByteOrder GetByteOrder() const { return in_.Order(); }

  std::size_t Position() const { return in_.Position(); }
  std::size_t Size() const { return in_.Size(); }
  void Seek(std::size_t position) { in_.Seek(position); }
  void Advance(std::size_t count) { in_.Skip(count); }
  void Unread() { Seek(Position() - 1); }

  int ReadByte() { return in_.U8(); }
  int PeekByte() const { return in_.Peek(); }
  // Consumes the next byte if it is `byte`.
  bool Accept(int byte) {
    if (PeekByte() != byte) return false;
    Advance(1);
    return true;
  }
  ByteView ReadBytes(std::size_t count) { return in_.Raw(count); }
  std::int32_t ReadInt32() { return in_.I32(); }

  // Inline: a tree of a few hundred objects reads tens of thousands of them.
  std::int32_t ReadCompactInt(CompactCode code = kIntCode) {
    const int first = ReadByte();
    if (!code.Starts(first)) return 0;
    const int step = first - code.escape;
    if (step == 0) return ReadInt32();
    if (step < code.smallLimit) return step - 1;
    return (step - code.smallLimit) * 256 + ReadByte();
  }
  void SkipCompactInts(std::size_t count);
  // A compact int that counts items of at least one byte each; a negative one counts as none.
  std::size_t ReadCount();
  double ReadDouble();
  ByteView ReadBlob();
  // Empty for "no string" and for a back-reference outside the table. The text lives as long as
  // the stream and its bytes.
  std::optional<std::string_view> ReadString();
  std::string_view ReadShortString() { return in_.Text(in_.U8()); }
  void ClearStringTable() { strings_.clear(); }

  [[noreturn]] void Fail(std::string_view problem) const { in_.Fail(problem); }

 private:
  ByteCursor in_;
  SpecContainer kind_;
  bool foldLatin1_;
  int level_ = 8;
  int subLevel_ = 0;
  SpecTraits traits_ = SpecTraitsFor(level_, subLevel_);
  std::vector<std::string_view> strings_;
  std::deque<std::string> folded_;
};

}  // namespace quilmora::v5
