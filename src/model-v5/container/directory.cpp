// directory.cpp: reads the header and the directory, whose numbers are all big-endian.
#include "model-v5/container/directory.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/byte_cursor.h"
#include "common/text.h"

namespace quilmora::v5 {
namespace {

constexpr std::size_t kSmallestFile = 100;
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kWord = 4;

std::optional<std::size_t> FindMagic(ByteView file) {
  for (const std::size_t base : {0, 4})
    if (file.size() >= base && AsText(file.subspan(base)).starts_with(kFileMagic)) return base;
  return std::nullopt;
}

// Where the header says that the directory lies.
C5FileExtent ReadHeader(ByteView head, std::size_t base, std::size_t fileSize) {
  ByteCursor in(head, ByteOrder::kBig);
  in.Seek(base + kMagicSize);
  const std::size_t position = base + in.U32();
  const std::size_t length = in.U32();
  if (position == 0 || length == 0 || position + length > fileSize)
    in.Fail("the directory lies outside the file");
  return {position, length};
}

// Leaves the cursor at the first entry, and returns how many entries the head declares.
std::size_t ReadDirectoryHead(ByteCursor& in) {
  if (!EqualsIgnoringCase(in.Text(kDirectoryMark.size()), kDirectoryMark))
    in.Fail("no directory mark");
  // Four fixed words, the number of entries, the next entry's number, two sizes and a blank.
  constexpr std::size_t kWordsBeforeCount = 4 * 2, kAfterCount = 2 + 8 + 29;
  in.Skip(kWordsBeforeCount);
  const std::size_t entries = in.U16();
  in.Skip(kAfterCount);
  in.Skip(std::size_t{in.U32()} + 8);
  return entries;
}

std::vector<C5FileExtent> ReadExtents(ByteCursor& in, std::size_t size, std::size_t base) {
  std::vector<C5FileExtent> extents;
  bool lastFirst = false;
  std::size_t covered = 0;
  do {
    in.Skip(kWord);
    const C5FileExtent extent{.offset = base + in.U32(), .length = in.U32()};
    in.Skip(kWord);
    // An empty extent adds nothing; a run of them ends where the directory's bytes do.
    const bool reversed = in.U32() != 0;
    if (extents.empty()) lastFirst = reversed;
    extents.push_back(extent);
    covered += extent.length;
  } while (covered < size);
  if (lastFirst) std::ranges::reverse(extents);
  return extents;
}

C5FileDirectoryRow ReadRow(ByteCursor& in, std::size_t base, std::size_t fileSize) {
  // Both halves of an entry carry time stamps and counters that no reader needs.
  constexpr std::size_t kTagSize = 8;
  constexpr std::size_t kStampsSize = kWord + 24 + 9 * kWord;
  // An entry longer than this has an extent, even if its stream is empty.
  constexpr std::int32_t kSizeWithoutExtents = 86;

  C5FileDirectoryRow row;
  in.Skip(kTagSize + kStampsSize);
  row.name = C5Utf16ToNarrow(in.Raw(in.U32() & ~1u));
  const std::int32_t nameWord = in.I32();
  in.Skip(kWord + 2 + kWord);
  const std::int32_t size = in.I32();
  in.Skip(kStampsSize);

  row.size = static_cast<std::size_t>(std::max(size, 0));
  if (row.size > fileSize) in.Fail("a stream is larger than the file");
  if (size > 0 || (size == 0 && nameWord > kSizeWithoutExtents))
    row.extents = ReadExtents(in, row.size, base);
  in.Skip(2 * kWord);
  return row;
}

}  // namespace

bool C5FileHasMagic(ByteView file) { return FindMagic(file).has_value(); }

bool C5FileHasIdentityMagic(ByteView file) {
  constexpr std::string_view kOlderMagic{"V5_CFV1\0", kMagicSize};
  return C5FileHasMagic(file) || AsText(file).starts_with(kOlderMagic);
}

std::optional<C5FlatCgrHeader> C5FileReadFlatCgrHeader(ByteView file) {
  constexpr std::size_t kOrderAt = 7, kVersionAt = 101;
  if (file.size() < kVersionAt + sizeof(std::uint32_t) || C5FileHasMagic(file)) return std::nullopt;
  if (file[kOrderAt] > 1) return std::nullopt;
  const ByteOrder order = file[kOrderAt] == 0 ? ByteOrder::kBig : ByteOrder::kLittle;
  const std::uint32_t version = ByteCursor(file.subspan(kVersionAt), order).U32();
  // The first two digits are 10 or 11, whatever the release.
  if (version / 100000 != 10 && version / 100000 != 11) return std::nullopt;
  return C5FlatCgrHeader{order, version};
}

namespace {

// `read` gives the bytes of an extent, or a view of them that lasts until the directory is read.
template <class Read>
int ReadDirectory(ByteView head, std::size_t fileSize, const Read& read,
                  C5FileDirectory& directory) {
  directory = {.base = FindMagic(head).value_or(0)};
  if (fileSize < kSmallestFile) return file_status::kTooShort;
  try {
    const auto bytes = read(ReadHeader(head, directory.base, fileSize));
    ByteCursor in(bytes, ByteOrder::kBig);
    // Rows are bounded by the extent that the header gives and by the count that the head gives:
    // what a file holds past either is not its directory.
    const std::size_t entries = ReadDirectoryHead(in);
    while (!in.StartsWith(kDirectoryEnd)) {
      if (directory.rows.size() == entries) in.Fail("the directory holds more rows than it names");
      directory.rows.push_back(ReadRow(in, directory.base, fileSize));
    }
  } catch (const FormatError&) {
    directory.rows.clear();
    return file_status::kUnreadable;
  }
  const bool tessellated =
      std::ranges::any_of(directory.rows, [](const auto& row) { return row.name == "SceneGraph"; });
  return tessellated ? file_status::kSceneGraph : file_status::kOk;
}

}  // namespace

int C5FileReadDirectory(ByteView file, C5FileDirectory& directory) {
  // A view, not a copy: of a mapped file only the pages read are brought in.
  return ReadDirectory(
      file, file.size(),
      [file](C5FileExtent extent) { return file.subspan(extent.offset, extent.length); },
      directory);
}

int C5FileReadDirectory(ByteView head, std::size_t fileSize,
                        const std::function<Bytes(C5FileExtent)>& read,
                        C5FileDirectory& directory) {
  return ReadDirectory(head, fileSize, read, directory);
}

C5StreamFill C5FileReadStream(ByteView file, const C5FileDirectoryRow& row, Bytes& stream,
                              std::size_t limit) {
  const auto copy = [file](C5FileExtent extent, std::uint8_t* into) {
    // memcpy: a ranges copy of these spans went byte by byte, and a stream is most of a file.
    if (extent.length > 0)
      std::memcpy(into, file.subspan(extent.offset, extent.length).data(), extent.length);
    return true;
  };
  return C5FileReadStream(file.size(), copy, row, stream, limit);
}

std::optional<C5FileExtent> C5FileStreamRun(std::size_t fileSize, const C5FileDirectoryRow& row) {
  // An empty stream still names where it starts, which must lie in the file to be viewed.
  if (row.extents.empty() || row.extents.front().offset > fileSize) return std::nullopt;
  const std::size_t start = row.extents.front().offset;
  std::size_t position = 0;
  for (const auto [offset, length] : row.extents) {
    if (position >= row.size) break;
    if (offset != start + position || position + length > row.size || offset > fileSize ||
        length > fileSize - offset)
      return std::nullopt;
    position += length;
  }
  if (position < row.size) return std::nullopt;
  return C5FileExtent{start, row.size};
}

bool C5FileStreamOverruns(const C5FileDirectoryRow& row) {
  std::size_t covered = 0;
  for (const C5FileExtent& extent : row.extents) covered += extent.length;
  return covered > row.size;
}

C5StreamFill C5FileReadStream(std::size_t fileSize, const C5FileExtentReader& read,
                              const C5FileDirectoryRow& row, Bytes& stream, std::size_t limit) {
  stream.assign(std::min(row.size, limit), 0);
  C5StreamFill fill = C5StreamFill::kWhole;
  std::size_t position = 0;
  for (const auto [offset, length] : row.extents) {
    if (position >= stream.size()) break;
    if (position + length > row.size) {
      fill = C5StreamFill::kOverrun;
    } else if (offset > fileSize || length > fileSize - offset ||
               !read({offset, std::min(length, stream.size() - position)},
                     stream.data() + position)) {
      return C5StreamFill::kOutsideFile;
    }
    position += length;
  }
  return fill;
}

std::string C5Utf16ToNarrow(ByteView units) {
  std::string text;
  for (ByteCursor in(units, ByteOrder::kBig); in.Remaining() >= 2;) {
    const std::uint16_t unit = in.U16();
    if (unit == 0) break;
    text.push_back(static_cast<char>(unit));
  }
  return text;
}

}  // namespace quilmora::v5
