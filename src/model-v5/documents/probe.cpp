// probe.cpp: tells the type and the release of a V5 file from its contents.
#include "model-v5/documents/probe.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

#include "common/byte_cursor.h"
#include "common/text.h"
#include "model-v5/documents/probe_release.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/spec/spec_reader.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5 {
namespace {

using enum DocumentType;

// Enough for the version tag of a geometry stream and the build stamp of a specification stream.
constexpr std::size_t kHeaderSize = 512;

// Keeps the type with the error, so a caller can tell a missing, unreadable or refused file apart
// without parsing the text.
C5ProbeResult Failure(DocumentType type, std::string error, int release = kUnknownRelease) {
  return {.type = type, .release = release, .error = std::move(error)};
}

// savedBy is the release that goes into the message, such as " (V5R9)" for 9; 0 or less leaves it
// out. For a later release the result carries savedBy if that is past the last supported one, else
// just the kLaterRelease mark.
C5ProbeResult Refusal(int release, int savedBy) {
  const std::string which = savedBy > 0 ? fmt::format(" (V5R{})", savedBy) : "";
  if (release == kLaterRelease)
    return Failure(kRefused,
                   fmt::format("it was saved by a later release of CATIA{}; releases up to V5R{} "
                               "are supported",
                               which, kLastRelease),
                   IsAfterLastRelease(savedBy) ? savedBy : release);
  return Failure(kRefused, fmt::format("its release of CATIA{} is not supported", which), release);
}

// 51600 stands for V5R16.
int ReleaseOfVersion(std::uint32_t version) { return static_cast<int>(version / 100 % 100); }

// Any mark other than 0 or 1 gives nothing, so the caller can keep the order it already has.
std::optional<ByteOrder> OrderOfMark(std::uint8_t mark) {
  if (mark > 1) return std::nullopt;
  return mark == 0 ? ByteOrder::kBig : ByteOrder::kLittle;
}

// Up to V5R11 a .cgr file is a bare stream, without a container.
std::optional<C5ProbeResult> ProbeCgrHeader(ByteView file) {
  // An empty result means that this is not a bare .cgr stream and probing goes on. A header whose
  // release is not one of the flat ones counts as that too, while a flat release that cannot be
  // read is refused.
  const std::optional<C5FlatCgrHeader> header = C5FileReadFlatCgrHeader(file);
  if (!header) return std::nullopt;
  const int release = ReleaseOfVersion(header->version);
  if (!IsFlatCgrRelease(release)) return std::nullopt;
  if (!IsReadableFlatCgrRelease(release)) return Refusal(release, release);
  return C5ProbeResult{.type = kCgr, .release = release, .byteOrder = header->order};
}

// Searches the "Describe" streams for the first that names a known release. If none does, the file
// is still reported as a .cgr, with its release left at the default, unless a stream named a later
// one.
C5ProbeResult ProbeSceneGraph(const C5File& file) {
  C5ProbeResult result{.type = kCgr};
  for (const C5FileDirectoryRow& row : file.GetStreams()) {
    if (row.name != "Describe" || (row.size != 9 && row.size != 24)) continue;
    const Bytes stream = file.ReadStream(&row);
    if (stream.empty()) continue;
    // The first byte gives the byte order, which must be known before the version words after it
    // are read.
    result.byteOrder = OrderOfMark(stream[0]).value_or(result.byteOrder);
    ByteCursor in(ByteView(stream).subspan(1), result.byteOrder);
    const std::uint32_t first = in.U32();
    // The version is in the first word or, when that is 0, in the second. The mark and both words
    // take 1 + 4 + 4 = 9 bytes, the smaller of the accepted sizes.
    const int release = ReleaseOfVersion(first != 0 ? first : in.U32());
    // Only noted for now: a following stream with a known release replaces it and ends the search.
    if (IsLaterCgrRelease(release)) result.release = kLaterRelease;
    if (!IsContainerCgrRelease(release)) continue;
    result.release = release;
    break;
  }
  if (result.release != kLaterRelease) return result;
  return Failure(kRefused,
                 fmt::format("it is a .cgr file of a later release than V5R{}", kLastCgrRelease),
                 kLaterRelease);
}

// The first property record names the document's own extension.
bool IsShape(const C5File& file) try {
  constexpr std::size_t kFirstRecordAt = 210;
  constexpr std::size_t kLengthAt = kFirstRecordAt + 7;
  constexpr std::size_t kPrefixSize = 4096;
  // The document properties can be long, so only a prefix is read; the record wanted lies near its
  // start.
  const Bytes stream = RemoveMarkers(
      file.ReadStream(file.FindStream("CATDocumentProperty"), kPrefixSize), kFirstRecordAt);
  ByteCursor in(stream);
  if (in.Peek() == 'T' || in.Peek() == 'U') in.SetOrder(ByteOrder::kBig);
  if (in.Peek(kFirstRecordAt + 1) != 3) return false;

  in.Seek(kLengthAt);
  // Reads through a copy of the cursor, so the position stays put until the form of the length is
  // known.
  const bool shortLength = in.Order() == ByteOrder::kLittle && ByteCursor(in).U16() == 0;
  if (shortLength ? in.U16() == 0 : in.I32() == -1) {
    if (in.Peek() != kIdentifierTag) return false;
    // The byte found by the peek sets how far to move: 30 moves 25 bytes on.
    in.Seek(in.Position() + in.Peek(22) - 5);
  }
  // Skips the gap, then a text stored as a length byte followed by that many characters.
  const auto skipText = [&in](std::size_t gap) {
    in.Skip(gap);
    in.Skip(in.U8());
  };
  // Four texts come before the extension, each after its own gap; the fifth is the one compared.
  for (const std::size_t gap : {0, 4, 4, 3}) skipText(gap);
  return in.Text(in.U8()) == "CATShape";
} catch (const FormatError&) {
  // A stream that ends early or does not parse makes the document a part, since ContentOf offers
  // only the two.
  return false;
}

struct Content {
  DocumentType type;
  std::string_view container;  // The one whose header names the release.
};

// The part container is looked for first, so a file that also holds one of the others is still a
// part or shape.
Content ContentOf(const C5File& file) {
  if (file.FindContainer("CATPrtCont")) return {IsShape(file) ? kShape : kPart, "CGMGeom"};
  for (const Content content : {Content{kProduct, "CATProdCont"}, Content{kDrawing, "CATDrwCont"},
                                Content{kMaterial, "CATMaterialCont"}})
    if (file.FindContainer(content.container)) return content;
  return {kUnreadable, ""};
}

int ReleaseOfGeometry(const C5File& file, ByteView header) {
  constexpr std::size_t kLaterProjectSize = 286;
  const int level = C5GeomReadStreamLevel(header);
  const C5FileDirectoryRow* project = file.FindStream("Project");
  // Level 0 names no release, so the size of the "Project" stream decides: from 286 bytes on it is
  // a later release, below that or without the stream it is unknown.
  if (level == 0)
    return project != nullptr && project->size >= kLaterProjectSize ? kLaterRelease
                                                                    : kUnknownRelease;
  return ReleaseOfGeometryLevel(level);
}

int ReleaseOfSpecification(ByteView header) try {
  CC5SpecStream stream(header, SpecContainer::kProductDocument);
  ReadSpecHeader(stream);
  // At such levels the sub-level is itself the release number.
  if (SpecLevelNamesNoRelease(stream.GetLevel()))
    return IsAfterLastRelease(stream.GetSubLevel()) ? kLaterRelease : stream.GetSubLevel();
  // No row is 0.
  if (const int release = SpecReleaseOfLevel(stream.GetLevel())) return release;
  return kUnknownRelease;
} catch (const FormatError&) {
  return kUnknownRelease;
}

// "CATIAV5R19".
int MinimalRelease(std::string_view text) {
  // Counted from 0, the digits of "CATIAV5R19" start at 8, which gives 19. A shorter text, or a
  // release past the last supported one, gives 0, which cannot raise the result of std::max.
  constexpr std::size_t kNumberAt = 8;
  int release = 0;
  if (text.size() > kNumberAt)
    std::from_chars(text.data() + kNumberAt, text.data() + text.size(), release);
  return IsAfterLastRelease(release) ? 0 : release;
}

C5ProbeResult ProbeDocument(const C5File& file) {
  const auto [type, container] = ContentOf(file);
  if (type == kUnreadable)
    return Failure(kRefused, "it holds no part, product, drawing or material");
  const Bytes header = file.ReadContainer(file.FindContainer(container), kHeaderSize);
  const C5SummaryInfo summary = C5ReadSummary(file);
  // Geometry and specification streams store their level differently, so the container that
  // ContentOf chose also picks the reader.
  int release =
      container == "CGMGeom" ? ReleaseOfGeometry(file, header) : ReleaseOfSpecification(header);
  // An unknown header in a document that a supported release saved is damage, not novelty.
  if (!NamesRelease(release) && IsProbedRelease(summary.release))
    return Failure(kUnreadable, fmt::format("its \"{}\" container is damaged", container));
  if (PrecedesProbedReleases(release)) return Refusal(release, summary.release);
  // Some specification headers do not reveal a later release, so there the summary's release is
  // used to refuse the file.
  if (container != "CGMGeom" && MayHideLaterRelease(release) && IsAfterLastRelease(summary.release))
    return Refusal(kLaterRelease, summary.release);
  // The minimal release can only raise the value: 18 from the header and 19 from the summary give
  // 19.
  if (HasMinimalRelease(release))
    release = std::max(release, MinimalRelease(summary.minimalVersion));
  return {.type = type, .release = release, .servicePack = summary.servicePack};
}

}  // namespace

C5ProbeResult C5ProbeV5File(std::string_view path, C5File& file) {
  const std::optional<os::Path> found = os::FindExisting(path);
  const int status = file.Open(found.value_or(os::Path(path)));
  const ByteView bytes = file.GetBytes();
  // No bytes is a failure only if the file was not found or has a size on disk. When file_size
  // fails it returns the largest value, not 0, so that counts as missing too.
  std::error_code error;
  if (bytes.empty() && (!found || std::filesystem::file_size(*found, error) != 0))
    return Failure(kMissing, file.GetError());
  // The bytes are checked before the status of Open, because a bare .cgr stream has no container
  // and must be recognised even when opening it as one fails.
  if (const std::optional<C5ProbeResult> cgr = ProbeCgrHeader(bytes)) return *cgr;
  if (AsText(bytes).starts_with(kOldFileMagic)) return Refusal(kUnknownRelease, 0);
  if (status < 0) return Failure(kUnreadable, file.GetError());
  if (status == file_status::kSceneGraph) return ProbeSceneGraph(file);

  C5ProbeResult result = ProbeDocument(file);
  result.extensionMatches = C5FileTypeFromExtension(path) == result.type;
  return result;
}

// Drops the opened file on return; use the other overload to go on reading from it.
C5ProbeResult C5ProbeV5File(std::string_view path) {
  C5File file;
  return C5ProbeV5File(path, file);
}

// Compares the end of the path without regard to case. kUnreadable here means only that the
// extension is not in the table.
DocumentType C5FileTypeFromExtension(std::string_view path) {
  constexpr std::pair<std::string_view, DocumentType> kExtensions[] = {
      {".CATPart", kPart},       {".CATProduct", kProduct}, {".model", kCgr},
      {".CATDrawing", kDrawing}, {".CATShape", kShape},     {".CATMaterial", kMaterial}};
  for (const auto& [extension, type] : kExtensions)
    if (EndsWithIgnoringCase(path, extension)) return type;
  return kUnreadable;
}

}  // namespace quilmora::v5
