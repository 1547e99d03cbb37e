// directory.h: the outermost layer of a V5 file: a header, and a directory of named streams.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "common/bytes.h"

namespace quilmora::v5 {

namespace file_status {
inline constexpr int kOk = 0;
inline constexpr int kSceneGraph = 2;  // Sound, but a tessellated document without containers.
inline constexpr int kUnreadable = -1;
inline constexpr int kTooShort = -2;
}  // namespace file_status

inline constexpr std::string_view kFileMagic = "V5_CFV2";
inline constexpr std::string_view kOldFileMagic = "V5_CFV1";
inline constexpr std::string_view kDirectoryMark = "CATIA_V5 CB0001";
inline constexpr std::string_view kDirectoryEnd = "CB__END";

// A run of bytes of the file.
struct C5FileExtent {
  std::size_t offset = 0;  // From the start of the file.
  std::size_t length = 0;
};

struct C5FileDirectoryRow {
  std::string name;  // The low byte of each UTF-16 unit. Some begin with a control character.
  std::size_t size = 0;
  std::vector<C5FileExtent> extents;  // In the order of the stream.
};

struct C5FileDirectory {
  std::size_t base = 0;  // Where the magic lies: 0 or 4.
  std::vector<C5FileDirectoryRow> rows;
};

// Whether the file has the magic, and so claims to be a V5 container.
bool C5FileHasMagic(ByteView file);
// Also the older mark at byte 0, whose directory is laid out alike: enough to tell which
// containers a document holds, though it is not read.
bool C5FileHasIdentityMagic(ByteView file);

// Up to V5R11 a .cgr file is a bare stream without the magic: its header gives the byte order at
// offset 7 and a version such as 1101050 (V5R10) at offset 101. Empty for any other start.
struct C5FlatCgrHeader {
  ByteOrder order;
  std::uint32_t version;
};
std::optional<C5FlatCgrHeader> C5FileReadFlatCgrHeader(ByteView file);

// Returns a file_status. On failure the directory has no rows.
[[nodiscard]] int C5FileReadDirectory(ByteView file, C5FileDirectory& directory);

// As above, for a file read in parts: `head` is at least its first kFileHeadSize bytes, and
// `read` gives the bytes of an extent (fewer where the file ends).
inline constexpr std::size_t kFileHeadSize = 4 + 8 + 8;
[[nodiscard]] int C5FileReadDirectory(ByteView head, std::size_t fileSize,
                                      const std::function<Bytes(C5FileExtent)>& read,
                                      C5FileDirectory& directory);

// How far a stream's extents filled it. An extent that would end beyond the stream's size is not
// read, but the stream is handed out all the same: its other extents are sound.
enum class C5StreamFill { kWhole, kOverrun, kOutsideFile };
// Whether what was read may be used.
inline bool IsUsable(C5StreamFill fill) { return fill != C5StreamFill::kOutsideFile; }
// Whether the extents of a row add up to more than its size.
bool C5FileStreamOverruns(const C5FileDirectoryRow& row);

// Joins a stream's extents, stopping after `limit` bytes. The bytes of an extent that is not
// read stay zero.
[[nodiscard]] C5StreamFill C5FileReadStream(ByteView file, const C5FileDirectoryRow& row,
                                            Bytes& stream, std::size_t limit = SIZE_MAX);
// Where the whole stream lies in one run of the file, if its extents follow one another and
// lie within it.
std::optional<C5FileExtent> C5FileStreamRun(std::size_t fileSize, const C5FileDirectoryRow& row);
// Copies an extent of the file to `into`; false if the file ends within it.
using C5FileExtentReader = std::function<bool(C5FileExtent, std::uint8_t* into)>;
[[nodiscard]] C5StreamFill C5FileReadStream(std::size_t fileSize, const C5FileExtentReader& read,
                                            const C5FileDirectoryRow& row, Bytes& stream,
                                            std::size_t limit = SIZE_MAX);

// The low byte of each big-endian UTF-16 unit, up to the first zero unit.
std::string C5Utf16ToNarrow(ByteView units);

}  // namespace quilmora::v5
