// spec_reader.cpp: the sections of a specification stream, and the extensions that end it.
#include "model-v5/spec/spec_reader.h"

#include <charconv>
#include <unordered_map>

namespace quilmora::v5 {
namespace {

constexpr std::size_t kFrameMarkSize = 2;
constexpr int kLinkFrame = 9;

// The codes that announce an extension's value.
namespace extension_code {
constexpr int kNone = 0;
constexpr int kWord = 5;
constexpr int kDouble = 6;
constexpr int kString = 11;
constexpr int kPairs = 12;
constexpr int kBlob = 13;
constexpr int kName = 14;
}  // namespace extension_code

// The magic is "SPEC", "OSMB", "OSMX" or "OSMN"; each byte is judged on its own.
bool IsMagic(ByteView magic) {
  constexpr std::string_view kAllowed[] = {"SO", "PS", "EM", "CBXN"};
  // Ranges of different lengths never compare equal, so a magic that is not four bytes long is
  // refused too. Mixed spellings such as "SSMB" pass.
  return std::ranges::equal(magic, kAllowed, [](std::uint8_t byte, std::string_view allowed) {
    return allowed.find(static_cast<char>(byte)) != std::string_view::npos;
  });
}

// A build stamp reads "V5R21SP0HF0".
int ReleaseOfStamp(std::string_view stamp) {
  int release = 0;
  // Characters 3 and 4 are the release, "21" in the stamp above. A stamp that is too short, or has
  // no digit there, leaves 0.
  if (stamp.size() >= 5) std::from_chars(stamp.data() + 3, stamp.data() + 5, release);
  return release;
}

}  // namespace

int StoredId(ByteView blob) {
  return blob.size() < sizeof(std::int32_t) ? 0 : ByteCursor(blob, ByteOrder::kLittle).I32();
}

void ReadSpecHeader(CC5SpecStream& in) {
  const ByteView magic = in.ReadBytes(4);
  if (!IsMagic(magic)) in.Fail("not a specification stream");
  const bool osmn = AsText(magic) == "OSMN";
  if (osmn) {
    in.ReadString();
    // The byte is examined before anything is consumed, because it may already belong to the
    // level. If the second read yields no string, it is taken back for the same reason.
    if (HasSecondOsmnString(in.PeekByte()) && !in.ReadString()) in.Unread();
  }
  // The level has to be set before the trait tests below, since it decides which of the remaining
  // header fields exist.
  in.SetLevel(in.ReadCompactInt());
  in.SetOrderWord(in.ReadCompactInt());

  if (in.Traits().hasBuildStamp && !osmn) {
    in.ReadString();
    in.SetSubLevel(ReleaseOfStamp(in.ReadString().value_or("")));
  }
  if (in.Traits().hasHeaderBlob) in.ReadBlob();
  if (in.Traits().hasHeaderWord) in.Advance(4);
}

// Link and extension records carry no object id here: they are matched to block_.entries_ by
// position. Each pass must therefore consume exactly one record per entry, in the order of the
// headers, or all later records go to the wrong objects.
bool SpecReader::Read() {
  ReadSpecHeader(in_);
  if (!Traits().readable) return false;
  if (Traits().hasFrames) ReadStringTable();
  if (Traits().hasTypeTable) ReadTypeTable();

  in_.SkipCompactInts(1);  // The object count; the list has its own end mark.
  OpenFrame();
  while (ReadObjectHeader()) {
  }

  if (Traits().hasFrames) {
    // The link section may come without a frame of its own.
    const std::size_t start = in_.Position();
    // A look ahead at the second mark byte: kLinkFrame means that the next frame is already the
    // first object's, and opening it here would swallow that object's record header.
    const bool firstObjectsFrame = in_.ReadBytes(kFrameMarkSize)[1] == kLinkFrame;
    in_.Seek(start);
    if (!firstObjectsFrame) OpenFrame();
  }
  for (CC5SpecObject& entry : block_.entries_) {
    const Frame frame = OpenFrame();
    if (entry.kind_ == SpecObjectKind::kData)
      ReadDataLinks(entry);
    else if (Traits().hasLinkCodes)
      ReadLinks(entry);
    else
      ReadOlderLinks(entry);
    CloseFrame(frame);
  }
  // Done before the extensions are read, so that damage in that last section cannot leave a cycle
  // in the entries kept.
  CutParentCycles();

  const Frame extensions = OpenFrame();
  for (CC5SpecObject& entry : block_.entries_) {
    if (entry.kind_ == SpecObjectKind::kData)
      ReadDataExtensions(entry);
    else
      ReadExtensions(entry);
    // Counted only after the object's extensions are complete. If the fourth object throws, the
    // count has grown by three, and MarkPartlyRead starts at the fourth.
    ++block_.wholeEntries_;
  }
  CloseFrame(extensions);
  return true;
}

void SpecReader::MarkPartlyRead(CC5SpecBlock& block) {
  for (std::size_t i = block.wholeEntries_; i < block.entries_.size(); ++i)
    block.entries_[i].isPartlyRead_ = true;
}

void SpecReader::SkipStrings(std::size_t count) {
  while (count-- > 0) in_.ReadString();
}

void SpecReader::SkipDoubles(std::size_t count) {
  while (count-- > 0) in_.ReadDouble();
}

SpecReader::Frame SpecReader::OpenFrame() {
  if (!Traits().hasFrames) return std::nullopt;
  const std::size_t start = in_.Position();
  in_.Advance(kFrameMarkSize);
  // The length is measured from the frame mark: a frame at 100 with length 50 ends at 150. The
  // unsigned cast turns a negative length into a huge one, which the next test refuses; the mark
  // and length stay consumed and CloseFrame then does nothing.
  const std::size_t end = start + static_cast<std::uint32_t>(in_.ReadInt32());
  if (end < in_.Position() || end > in_.Size()) return std::nullopt;
  return end;
}

// A record with fields that we do not know then costs those fields, not the rest of the stream.
void SpecReader::CloseFrame(Frame end) {
  if (!end || *end == in_.Position()) return;
  // Going back would let a hostile stream have the same bytes read over and over.
  constexpr int kMaxIrregularOverruns = 1000;
  // Skipping forward over unread fields is never refused. The counter includes those skips, and an
  // overrun fails once 1001 irregular records have come before it.
  if (*end < in_.Position() && block_.irregularRecords_ > kMaxIrregularOverruns)
    in_.Fail("records overrun their lengths");
  // Records where reading stopped, which is not the frame's end, so it must come before the Seek.
  if (block_.irregularRecords_++ == 0) block_.firstIrregularAt_ = in_.Position();
  in_.Seek(*end);
}

// The section lies elsewhere in the stream, at the stored position, so the reader jumps there and
// comes back. The strings are read only to fill the stream's table, which is why Read does this
// before any object.
void SpecReader::ReadStringTable() {
  in_.ClearStringTable();
  const auto section = static_cast<std::uint32_t>(in_.ReadInt32());
  const std::size_t resume = in_.Position();
  in_.Seek(section);
  OpenFrame();
  SkipStrings(in_.ReadCount());
  in_.Seek(resume);
}

void SpecReader::ReadTypeTable() {
  OpenFrame();
  if (in_.Accept(spec_tag::kNone)) return;
  if (Traits().hasIndexedTypes) {
    for (std::size_t count = in_.ReadCount(); count > 0; --count) {
      const int number = in_.ReadCompactInt();
      typeEntries_.push_back({number, in_.ReadBlob()});
      // What follows an entry's blob varies: a long blob and one more byte, or a single byte,
      // which is followed by a compact int if it is the empty-blob tag. A wrong step here would
      // misplace every later entry.
      if (in_.PeekByte() == spec_tag::kLongBlob) {
        in_.ReadBlob();
        in_.Advance(1);
      } else if (constexpr int kEmptyBlob = spec_tag::kLongBlob + 1; in_.ReadByte() == kEmptyBlob) {
        in_.SkipCompactInts(1);
      }
    }
  } else {
    in_.SkipCompactInts(1);
    // Two blobs per entry, so a count of 3 means 6 reads. Nothing is kept; only the indexed layout
    // fills typeEntries_.
    for (std::size_t count = 2 * in_.ReadCount(); count > 0; --count) in_.ReadBlob();
  }
  in_.Accept(spec_tag::kNone);
}

// Done once here, so that no walk up the tree needs a guard of its own.
void SpecReader::CutParentCycles() {
  // Maps each object to the start whose walk first reached it. A walk stops at any object already
  // in the map, so each object is entered once and the total work stays linear.
  std::unordered_map<const CC5SpecObject*, const CC5SpecObject*> reachedFrom;
  reachedFrom.reserve(block_.entries_.size());
  for (CC5SpecObject& start : block_.entries_) {
    const CC5SpecObject* node = &start;
    while (node != nullptr && reachedFrom.emplace(node, &start).second) node = node->parent_;
    // Meeting an object of the same walk means a cycle; one from an earlier walk was dealt with
    // then. With A under B, B under C and C under B, the walk from A meets B twice and cuts B's
    // parent, leaving A and C under B.
    if (node != nullptr && reachedFrom[node] == &start)
      const_cast<CC5SpecObject*>(node)->parent_ =
          nullptr;  // The block's own, and still being read.
  }
}

void SpecReader::ReadExtensions(CC5SpecObject& object) {
  // An extra object has a single compact int in place of an extension list, which must still be
  // consumed to reach the next entry.
  if (object.kind_ == SpecObjectKind::kExtra) return in_.SkipCompactInts(1);
  for (std::size_t count = in_.ReadCount(); count > 0; --count) {
    const std::optional<std::string_view> name = in_.ReadString();
    if (!name && Traits().hasFrames) in_.Fail("extension without a name");
    CC5SpecProperty& property = object.extensions_.emplace_back();
    property.name = name.value_or("");
    // Holds the extension code for now; ReadExtensionValue replaces it with the tag byte when the
    // value is a blob or a raw integer.
    property.lengthTag = in_.ReadCompactInt();
    ReadExtensionValue(property);
  }
}

void SpecReader::ReadExtensionValue(CC5SpecProperty& property) {
  const bool framed = Traits().hasFrames;
  // In framed streams these two names have an additional string before the value. It is read ahead
  // of the switch, so the kName case must not read another for them.
  const bool isName = framed && (property.name == "Identifier" || property.name == "OwnerName");
  if (isName) in_.ReadString();
  switch (property.lengthTag) {
    case extension_code::kNone:
      break;
    case extension_code::kDouble:
      in_.ReadDouble();
      break;
    case extension_code::kString:
      property.text = ReadText();
      break;
    case extension_code::kName:
      if (framed && !isName) property.text = ReadText();
      break;
    case extension_code::kPairs:
      // Each value is led by its own code, as an extension's value is.
      for (std::size_t count = in_.ReadCount(); count > 0; --count) {
        const int code = in_.ReadCompactInt();
        SkipCodedValue(code);
      }
      break;
    case extension_code::kBlob:
      // Peeked because ReadBlob consumes the tag, and HasColourLayout and HasLayerLayout need it
      // to tell the layouts apart.
      property.lengthTag = in_.PeekByte();
      property.data = in_.ReadBlob();
      break;
    case extension_code::kWord:
      if (in_.Accept(spec_tag::kRawInt)) {
        property.lengthTag = spec_tag::kRawInt;
        property.data = in_.ReadBytes(4);
      } else if (in_.PeekByte() < kIntCode.escape + kIntCode.smallLimit) {
        property.data = in_.ReadBytes(1);
      } else {
        in_.SkipCompactInts(1);
      }
      break;
    default:
      property.value = in_.ReadCompactInt();
  }
}

// Unlike an extension, a list item with code kNone has no case of its own: it takes the default
// and consumes one compact int.
void SpecReader::SkipCodedValue(int code) {
  switch (code) {
    case extension_code::kDouble:
      in_.ReadDouble();
      break;
    case extension_code::kString:
    case extension_code::kName:
      in_.ReadString();
      break;
    case extension_code::kBlob:
      in_.ReadBlob();
      break;
    default:
      in_.SkipCompactInts(1);
  }
}

void SpecReader::ReadDataExtensions(CC5SpecObject& object) {
  for (std::size_t count = in_.ReadCount(); count > 0; --count) {
    CC5SpecProperty& property = object.extensions_.emplace_back();
    property.name = ReadText();
    // The code itself is not stored, so lengthTag stays -1 unless a blob follows. Words and pairs
    // have no case here and are read as one compact int into `value`.
    switch (in_.ReadCompactInt()) {
      case extension_code::kNone:
        break;
      case extension_code::kDouble:
        in_.ReadDouble();
        break;
      case extension_code::kString:
        in_.ReadString();
        break;
      case extension_code::kBlob:
        // Its length's tag tells the layout of a "VPGlobal", as on any other object.
        property.lengthTag = in_.PeekByte();
        property.data = in_.ReadBlob();
        break;
      case extension_code::kName:
        if (Traits().hasFrames) in_.ReadString();
        break;
      default:
        property.value = in_.ReadCompactInt();
    }
  }
}

}  // namespace quilmora::v5
