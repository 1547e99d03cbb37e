// spec_object_data.cpp: the layouts of private data blocks.
#include "model-v5/spec/spec_object_data.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model-v5/spec/packed_names.h"
#include "model-v5/spec/spec_reader.h"

namespace quilmora::v5 {
namespace {

// A layout is a string of the items that Decoder::ReadItem names. In a stream with generic data,
// six generic lists take the place of the body; the tail is read at every level.
struct DataClass {
  std::string_view name;
  int code;
  // An empty body is not the same as none: with an empty one, a stream with generic data still has
  // the six lists, while a fixed class goes straight to its tail.
  std::optional<std::string_view> body;
  std::string_view tail;
};
// In place of a body: the class has the same layout at every level, all of it in the tail.
constexpr std::nullopt_t kFixed = std::nullopt;

constexpr DataClass kClassSources[] = {
#include "model-v5/spec/data_classes.inc"
};

// A class row whose texts are spans of one shared text. `fixed` records what an empty span cannot:
// that the class has no body.
struct PackedClass {
  TextSpan name;
  int code = 0;
  bool fixed = false;
  TextSpan body, tail;
};

// Has to name the same texts that the packing below adds, since the size of the shared text is
// worked out from them.
constexpr std::array<std::string_view, 3> NamesOf(const DataClass& layout) {
  return {layout.name, layout.body.value_or(""), layout.tail};
}

constexpr auto kDataClasses = PackRows<PackedClass, TextSizeOf(kClassSources, NamesOf)>(
    kClassSources, [](const DataClass& layout, auto& text) {
      return PackedClass{text.Add(layout.name), layout.code, !layout.body,
                         text.Add(layout.body.value_or("")), text.Add(layout.tail)};
    });

// Searches the rows in order and turns the match back into views of the shared text; a class that
// the table lacks gives nothing.
std::optional<DataClass> FindClass(std::string_view name) {
  const auto found = std::ranges::find(
      kDataClasses.rows, name, [](const PackedClass& row) { return kDataClasses.text[row.name]; });
  if (found == kDataClasses.rows.end()) return std::nullopt;
  const auto& text = kDataClasses.text;
  // Restores the difference between a fixed layout and an empty body, on which Read depends.
  return DataClass{text[found->name], found->code,
                   found->fixed ? kFixed : std::optional(text[found->body]), text[found->tail]};
}

namespace class_code {
// These codes are compared with the `code` of a table row, so a change here needs the same change
// in the table.
constexpr int kSetData = 3;
constexpr int kCaptureCgData = 20;
constexpr int kCaptureViewUpgrade = 37;
constexpr int kCaptureUpgrade = 38;
constexpr int kCapturePartUpgrade = 39;
constexpr int kCapturePart = -29;
}  // namespace class_code

// An identifier that may stand in place of a blob item: its tag and 18 bytes.
constexpr int kInlineIdentifierTag = 248;
// Counts the tag as well, because SkipTarget only peeks at it before it advances.
constexpr std::size_t kInlineIdentifierSize = 19;

// Walks the stream once, front to back, and appends what it finds to the data. Items carry no
// positions of their own, so reading one too short or too long shifts everything after it; even
// values that nobody wants have to be read or skipped exactly.
class Decoder {
 public:
  Decoder(CC5SpecStream& stream, CC5SpecObjectData& data)
      : in_(stream), data_(data), generic_(stream.Traits().hasGenericData) {}

  void Read() {
    data_.name = in_.ReadString().value_or("");
    const std::optional<std::string_view> className = in_.ReadString();
    // A block without a class name has no layout to follow, only an ending, and its class code is
    // left as it was.
    if (!className) {
      if (generic_) in_.Advance(1);
      return ReadItems("B");
    }
    data_.className = *className;
    // For an unknown class the body is empty rather than fixed, so a stream with generic data
    // still gets its lists and a "B" ending read. In other streams nothing more is read.
    const DataClass layout =
        FindClass(*className).value_or(DataClass{"", 0, "", generic_ ? "B" : ""});
    // Must be set before any item is read, since Keep decides by this code which blobs to store.
    data_.classCode = layout.code;

    if (layout.body && generic_)
      ReadGenericLists();
    else if (layout.body)
      ReadItems(*layout.body);
    // In a stream with generic data, this one class ends with "A" in place of the tail in its row.
    ReadItems(generic_ && layout.code == class_code::kCaptureCgData ? "A" : layout.tail);
  }

 private:
  template <class Read>
  void ForEach(Read read) {
    // The count stands before the items and is read once, so `read` must consume exactly one item
    // per call.
    for (std::size_t count = in_.ReadCount(); count > 0; --count) read();
  }
  // As ForEach, for lists in which an item may be "none".
  template <class Read>
  void ForEachPresent(Read read) {
    // An item marked "none" still counts as one of the list, but leaves nothing in the data.
    ForEach([&] {
      if (!in_.Accept(spec_tag::kNone)) read();
    });
  }

  void ReadItems(std::string_view items) {
    for (const char item : items) ReadItem(item);
  }

  void ReadItem(char item) {
    switch (item) {
      case 'A':  // The two endings.
      case 'c':
        return in_.SkipCompactInts(1);
      case 'B':
        // Further integers follow only a large first one: 1023 skips none, 1024 skips three.
        return in_.SkipCompactInts(in_.ReadCompactInt() >= 1024 ? 3 : 0);
      case 'v':
        return data_.ints.push_back(in_.ReadCompactInt());
      case 'I':
        return ForEach([&] { ReadItem('v'); });
      case 'G':
        // Lists of lists are flattened: (1, 2) and (3) become 1, 2, 3, and the inner counts are
        // not kept.
        return ForEach([&] { ReadItem('I'); });
      case 'R':
        return ForEach([&] { ReadIntWithRecord(); });
      case 'D':
        return ForEach([&] { data_.doubles.push_back(in_.ReadDouble()); });
      case 'T':
        return ForEach([&] { data_.ints.push_back(Truncate(in_.ReadDouble())); });
      case 'K':
        // A missing text is stored as an empty one, so the others keep their positions.
        return ForEach([&] { data_.strings.push_back(in_.ReadString().value_or("")); });
      case 'S':
        return ForEach([&] { in_.ReadString(); });
      case 'C':
        return in_.SkipCompactInts(in_.ReadCount());
      case 'N':
        return in_.Advance(in_.ReadCount());
      case 's':
        return Keep(ReadBlobItem());
      case '?':
        // Reads a blob only if one starts here; otherwise the stream does not move.
        SkipLongBlob();
        return;
      default:
        return ReadClassItem(item);
    }
  }

  // The items that only one class has.
  void ReadClassItem(char item) {
    // A letter that neither switch knows reads nothing, so a new letter in the table needs a case
    // here or above.
    switch (item) {
      case '1':
        return ForEachPresent([&] {
          // The integer is read once and stored twice: 7 gives 7, 7.
          data_.ints.insert(data_.ints.end(), 2, in_.ReadCompactInt());
          SkipLongBlob();
        });
      case '2':
        return ForEachPresent([&] {
          ReadItem('v');
          SkipTarget();
        });
      case '3':
        return ForEachPresent([&] {
          ReadItem('v');
          ReadBlobItem();
        });
      case '4':
        return ForEach([&] {
          ReadItem('c');
          SkipTarget();
        });
      case '5':
        return ForEach([&] { ReadItems("v?"); });
      case '6':
        return ForEach([&] {
          ReadItem('v');
          // Unlike '3', which drops its blobs, this item passes them to Keep.
          Keep(ReadBlobItem());
        });
      case 'L':
        return in_.SkipCompactInts(SkipLongBlob() ? 1 : 2);
      // What follows depends on the blob: one integer after it, two when it is absent.
      case 'E':
        if (!SkipLongBlob()) ReadItem('c');
        return ForEach([&] { ReadBlobItem(); });
      case 'F':
        return ReadFlagNote();
      case 'P':
        return ReadSetPath();
    }
  }

  void ReadGenericLists() {
    // Five of the six lists; the loop below reads the sixth, whose items each pair an integer with
    // a blob.
    ReadItems("RDKRR");
    ForEach([&] {
      if (in_.Accept(spec_tag::kNone)) {
        // A "none" item leaves an empty raw entry but no integer, so from here on the two lists
        // cannot be matched by position.
        data_.rawValues.emplace_back();
        return in_.SkipCompactInts(1);
      }
      ReadIntWithRecord();
      if (!in_.Accept(spec_tag::kIndirect)) Keep(in_.ReadBlob());
      // This integer is there whether a blob or the indirect tag came before it.
      in_.SkipCompactInts(1);
    });
    in_.Advance(1);
  }

  void ReadFlagNote() {
    constexpr int kOneByte = 230;
    constexpr int kTwoBytes = 232;
    constexpr int kLink = 250;
    if (generic_) in_.Advance(5);
    ForEach([&] {
      // The casts to void give all returns of the lambda the same type. The items that return
      // early also bypass the integer skipped at the end of the loop.
      if (in_.Accept(spec_tag::kLongBlob)) return static_cast<void>(in_.ReadBlob());
      if (in_.Accept(kOneByte)) return in_.Advance(1);
      if (in_.Accept(kLink)) {
        in_.Advance(2);
        // Goes through an unsigned 32-bit type so that a negative length is not widened: with a
        // 64-bit size, -1 would become the largest value, and adding 1 below would wrap to 0.
        const std::size_t length = static_cast<std::uint32_t>(in_.ReadInt32());
        return length != 0 ? in_.Advance(length + 1) : static_cast<void>(in_.ReadShortString());
      }
      if (in_.Accept(kTwoBytes)) {
        in_.Advance(2);
      } else if (!in_.Accept(spec_tag::kNone)) {
        // Zero is not stored, but the blob after it still has to be read.
        if (const int value = in_.ReadCompactInt(); value != 0) data_.ints.push_back(value);
        in_.ReadBlob();
      }
      if (generic_) in_.SkipCompactInts(1);
    });
    if (generic_) in_.Advance(1);
    ReadItem(generic_ ? 'A' : 'B');
  }

  void ReadSetPath() {
    ReadItem('I');
    // Taken before the loop, which itself appends to `ints` and would change what the last one is.
    const int last = data_.ints.empty() ? 0 : data_.ints.back();
    if (generic_) in_.Advance(4);
    int value = 0;
    int number = 0;
    ForEach([&] {
      ++number;
      if (in_.PeekByte() != 0) value = in_.ReadCompactInt();
      if (generic_ && in_.Accept(spec_tag::kNone)) return;
      // An item without a blob gives its integer; an item with one gives the blob and its target
      // instead.
      if (in_.PeekByte() != spec_tag::kLongBlob) return data_.ints.push_back(value);
      AddPathTarget(data_.blobs.emplace_back(in_.ReadBlob()));
      // A byte follows each blob except that of the item whose number equals `last`: with 3, it is
      // skipped after items 1 and 2 but not after 3.
      if (generic_ && last != number) in_.Advance(1);
    });
    if (!generic_) return;
    in_.Advance(1);
    in_.ReadString();
  }

  // The blob starts with the length of a container's identifier; an object id follows that, or
  // for an element of a shape the shape's id and the element's references.
  void AddPathTarget(ByteView blob) {
    constexpr std::size_t kFormAt = 5;
    constexpr int kIdForm = 5;
    constexpr std::size_t kTargetSize = 12;
    // The 12 bytes are what the reads below need beyond the identifier: 5 up to the form, 2 for
    // the form, 1 skipped and 4 for the id. With a first byte of 16, the blob must have at least
    // 28 bytes.
    if (blob.empty() || blob.size() < blob[0] + kTargetSize) return;
    ByteCursor target(blob.subspan(blob[0] + kFormAt));
    if (target.U16() != kIdForm) return AddElementPath(blob.subspan(blob[0] + 1));
    target.Skip(1);
    // `names` holds object ids here, not texts.
    data_.names.push_back(target.I32());
  }

  // Two lengths, the shape's id, then texts that name the kind of element, each element's
  // reference and their ends.
  void AddElementPath(ByteView path) {
    constexpr std::size_t kShapeAt = 6, kTextsAt = 10, kKindAt = 3;
    // The kind letter is at byte 13, so 14 bytes are needed; that covers the shape's id at bytes 6
    // to 9 too.
    if (path.size() <= kTextsAt + kKindAt) return;
    ByteCursor shape(path.subspan(kShapeAt));
    const int id = shape.I32();
    const ByteView texts = path.subspan(kTextsAt);
    switch (texts[kKindAt]) {
      case 'S':
        data_.elementKind = 2;
        break;
      case 'I':
        data_.elementKind = 3;
        break;
      case 'B':
        data_.elementKind = 4;
        break;
      default:
        // Leaves before the id is stored, so a path of another kind adds neither a shape nor
        // elements.
        return;
    }
    data_.names.push_back(id);
    // A reference is a run of the letters that stand for hexadecimal digits.
    const auto isLetter = [](std::uint8_t c) { return c >= 'A' && c <= 'P'; };
    constexpr std::size_t kShortest = 30;
    for (std::size_t at = 0; at < texts.size();) {
      std::size_t end = at;
      while (end < texts.size() && isLetter(texts[end])) ++end;
      // Two letters make one byte, so a run of odd length cannot be a reference. Other runs that
      // are long enough may still be turned down by ElementNumber.
      if (end - at >= kShortest && (end - at) % 2 == 0)
        if (const std::optional<int> number = ElementNumber(texts.subspan(at, end - at)))
          data_.elements.push_back(*number);
      // Steps over the character that ended the run; without the extra one the loop would stay on
      // it for ever.
      at = end + 1;
    }
  }

  // The element's name is its number's digits, least significant first.
  static std::optional<int> ElementNumber(ByteView letters) {
    Bytes record;
    for (std::size_t i = 0; i + 1 < letters.size(); i += 2) {
      // 'A' to 'J' are 0 to 9 and 'K' to 'P' are 10 to 15. The pair "EF" gives 4 and 5, so the
      // byte 0x45, which is the 'E' of "EbrP".
      const auto nibble = [](std::uint8_t c) { return c <= 'J' ? c - 'A' : c - 'K' + 10; };
      record.push_back(static_cast<std::uint8_t>(nibble(letters[i]) << 4 | nibble(letters[i + 1])));
    }
    constexpr std::size_t kCountAt = 25, kNameAt = 29;
    // Nine digits always fit an int; a tenth could overflow it.
    constexpr std::size_t kMostDigits = 9;
    if (record.size() <= kNameAt ||
        std::string_view(reinterpret_cast<const char*>(record.data()), 4) != "EbrP")
      return std::nullopt;
    const std::size_t count = record[kCountAt];
    if (count == 0 || count > kMostDigits || kNameAt + count > record.size()) return std::nullopt;
    int number = 0;
    // Runs from the last digit to the first: the stored name "321" gives 1, then 12, then 123.
    for (std::size_t i = count; i > 0; --i) {
      const std::uint8_t digit = record[kNameAt + i - 1];
      if (digit < '0' || digit > '9') return std::nullopt;
      number = number * 10 + (digit - '0');
    }
    return number;
  }

  void ReadIntWithRecord() {
    // Both lists grow together, and the references stay valid because the call adds to neither.
    // The raw entry keeps its initial value when the integer was stored in a shorter form.
    ReadIntWithBytes(in_, data_.ints.emplace_back(), data_.rawValues.emplace_back());
  }

  ByteView ReadBlobItem() {
    if (!in_.Accept(spec_tag::kIndirect)) return in_.ReadBlob();
    // The indirect tag has an integer behind it instead of a blob, which must be skipped to reach
    // the next item.
    in_.SkipCompactInts(1);
    return {};
  }

  bool SkipLongBlob() {
    // Only peeks, because ReadBlob has to see the tag itself.
    if (in_.PeekByte() != spec_tag::kLongBlob) return false;
    in_.ReadBlob();
    return true;
  }

  void SkipTarget() {
    if (!SkipLongBlob() && in_.PeekByte() == kInlineIdentifierTag)
      in_.Advance(kInlineIdentifierSize);
  }

  // Only annotation sets and captures have a use for their blobs.
  void Keep(ByteView blob) {
    using namespace class_code;
    const int code = data_.classCode;
    const bool tolerancing = in_.GetContainerKind() == SpecContainer::kTolerancing;
    // Of several blobs the first that is not empty is kept.
    if (tolerancing && code == kSetData && data_.singleBlob.empty()) data_.singleBlob = blob;
    // The view class counts only in a tolerancing container, the other three in any.
    const bool listed = (tolerancing && code == kCaptureViewUpgrade) || code == kCaptureUpgrade ||
                        code == kCapturePartUpgrade || code == kCapturePart;
    // With generic data an empty blob is stored too; elsewhere it is dropped.
    if (listed && (generic_ || !blob.empty())) data_.blobs.push_back(blob);
  }

  static int Truncate(double value) {
    // Casting a double that does not fit an int is undefined, so such values give INT_MIN. NaN
    // does as well, since its comparison is false.
    return std::abs(value) < INT_MAX ? static_cast<int>(value) : INT_MIN;
  }

  CC5SpecStream& in_;
  CC5SpecObjectData& data_;
  bool generic_;
};

}  // namespace

bool ReadIntWithBytes(CC5SpecStream& stream, int& value, SpecRawInt& raw) {
  const std::size_t start = stream.Position();
  const bool full = stream.Accept(spec_tag::kRawInt);
  if (full) std::ranges::copy(stream.ReadBytes(raw.size()), raw.begin());
  // Goes back because the integer is read twice, first as raw bytes and then as a value. For the
  // shorter forms `raw` is left untouched.
  stream.Seek(start);
  value = stream.ReadCompactInt();
  return full;
}

bool CC5SpecObjectData::Decode(CC5SpecStream& stream) {
  try {
    Decoder(stream, *this).Read();
  } catch (const FormatError&) {
    // What was decoded before the damage stays in the object, so a false result does not mean
    // empty data. Exceptions of other types pass through.
    return false;
  }
  return true;
}

}  // namespace quilmora::v5
