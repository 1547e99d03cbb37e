// frustrum.cpp: the kernel's open files, their names and their text header.
#include "translation/frustrum.h"

#include <fmt/core.h>
#include <quilmora/interop.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::translation {
namespace {

using namespace frustrum_status;

struct FrustrumFile {
  enum Mode { kRead, kWrite, kScratch };

  int guise = 0;
  int format = 0;
  Mode mode = kRead;
  // A file being read is mapped, so that only what the kernel reads of it is read.
  std::shared_ptr<const os::MappedFile> mapped;
  Bytes data;  // Of a file being written, what is not yet in its draft; all of a scratch file.
  std::size_t position = 0;
  std::unique_ptr<os::DraftFile> draft;  // Of a file being written.

  // A file is written in large pieces, so that it is never held whole; `more` follows the data
  // held. A draft that missed a piece is discarded, so that nothing after it is written or kept.
  int Flush(ByteView more = {}) {
    const bool written = !draft->Write(data) && !draft->Write(more);
    data.clear();
    if (!written) draft->Discard();
    return written ? kOk : kWriteFailed;
  }

  std::string_view Rest() const {
    return (mapped ? AsText(mapped->GetBytes()) : AsText(data)).substr(position);
  }
};

struct FrustrumState {
  int startCount = 0;
  std::array<std::optional<FrustrumFile>, kMaxOpenFiles> files;  // A stream id is its slot + 1.
} state;

struct GuiseTraits {
  int guise;
  const char* name;
  const char* extension;
  const char* shortExtension;
};

constexpr GuiseTraits kGuises[] = {
    {guise::kRollback, "rollback", "", ""},
    {guise::kSnapshot, "snapshot", ".snp", ".N"},
    {guise::kJournal, "journal", ".jnl", ".J"},
    {guise::kTransmit, "transmit", ".xmt", ".X"},
    {guise::kOldTransmit, "unknown", ".xmt", ".xmt"},
    {guise::kSchema, "schema", ".SCH", ".SCH"},
    {guise::kPartition, "transmit_partition", ".xmp", ".P"},
    {guise::kDeltas, "transmit_deltas", ".xmd", ".D"},
};

GuiseTraits TraitsOf(int guise) {
  const auto* row = std::ranges::find(kGuises, guise, &GuiseTraits::guise);
  return row != std::end(kGuises) ? *row : GuiseTraits{guise, "unknown", "", ""};
}

struct FormatTraits {
  const char* name;
  const char* suffix;
  const char* shortSuffix;
};

FormatTraits FormatOf(int format) {
  if (format == file_format::kBinary) return {"binary", "_bin", "_B"};
  if (format == file_format::kText) return {"text", "_txt", "_T"};
  return {"unknown", "", ""};
}

constexpr std::string_view kFirstLine =
    "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************";
constexpr std::string_view kSecondLine =
    R"(**PARASOLID !"#$%&'()*+,-./:;<=>?@[\]^_`{|}~0123456789**************************)";
constexpr std::string_view kEndOfHeader = "**END_OF_HEADER";

// A name must not be able to end its field, or the header.
std::string Escaped(std::string_view value) {
  return ReplaceAll(ReplaceAll(ReplaceAll(value, "^", "^^"), ";", "^;"), "**", "*^_*");
}

// The lines that do not name the file are the same in every file, which readers of these files
// look for. The key and the file are the file's name without its folders: a model written through
// a private draft or folder, or anywhere else, gives the same file.
std::string Header(int guise, int format, std::string_view name, std::string_view part2) {
  const std::string file = Escaped(os::Path(name).filename().native());
  std::string header = fmt::format(
      "{0}\n{1}\n**PART1;\nMC=unknown;\nMC_MODEL=unknown;\nMC_ID=unknown;\nOS=unknown;\n"
      "OS_RELEASE=unknown;\nFRU=zod_parasolid_customer_support;\nAPPL=parasolid_acceptance_tests;\n"
      "SITE=unknown;\nUSER=unknown;\nFORMAT={2};\nGUISE={3};\nKEY={4};\nFILE={4};\nDATE=unknown;\n"
      "**PART2;\n",
      kFirstLine, kSecondLine, FormatOf(format).name, TraitsOf(guise).name, file);
  // What follows the last semicolon is not an item.
  header += ReplaceAll(part2.substr(0, part2.rfind(';') + 1), ";", ";\n");
  return header + fmt::format("**PART3;\n{:*<80}\n", kEndOfHeader);
}

// A file without the header is read from its first byte.
int SkipHeader(FrustrumFile& file) {
  const std::string_view text = file.Rest();
  if (!text.starts_with(kFirstLine)) return kOk;
  const std::size_t lastLine = text.find("\n" + std::string(kEndOfHeader));
  const std::size_t end = lastLine == text.npos ? text.npos : text.find('\n', lastLine + 1);
  if (end == text.npos) return kEndOfFile;
  file.position = end + 1;
  return kOk;
}

bool IsGoodName(std::string_view name) {
  const auto isControl = [](unsigned char c) { return c < ' ' || c == 0x7F; };
  return !name.empty() && name.size() <= TVX_PATH_SIZE && name.front() != ' ' &&
         std::ranges::none_of(name, isControl);
}

std::optional<os::Path> FindForReading(int guise, int format, const std::string& key) {
  if (guise == guise::kSchema) {
    const char* folder = std::getenv("P_SCHEMA");
    return os::FindExisting((folder ? folder + ("/" + key) : key) + ".SCH_TXT");
  }
  const GuiseTraits traits = TraitsOf(guise);
  const FormatTraits suffixes = FormatOf(guise == guise::kOldTransmit ? 0 : format);
  // A key that already has an extension is most likely the whole name.
  std::error_code error;
  if (os::Path(key).has_extension() && std::filesystem::is_regular_file(key, error)) return key;
  for (const std::string& name : {key + traits.extension + suffixes.suffix,
                                  key + traits.shortExtension + suffixes.shortSuffix})
    if (std::optional<os::Path> found = os::FindExisting(name)) return found;
  return os::FindExisting(key);
}

// Runs a callback's body, which returns its status. No exception may reach the kernel.
template <class Body>
void Serve(int* status, Body body) noexcept {
  try {
    *status = state.startCount > 0 ? body() : kRefused;
  } catch (const std::bad_alloc&) {
    *status = kOutOfMemory;
  } catch (...) {
    *status = kRefused;
  }
}

// `fill` completes the file and returns a status.
template <class Fill>
void Open(FrustrumFile file, int* stream, int* status, Fill fill) {
  *stream = -1;
  Serve(status, [&] {
    const auto slot = std::ranges::find_if(state.files, [](const auto& used) { return !used; });
    if (slot == state.files.end()) return kOpenFailed;
    if (const int result = fill(file); result != kOk) return result;
    *slot = std::move(file);
    *stream = static_cast<int>(slot - state.files.begin()) + 1;
    return kOk;
  });
}

FrustrumFile* FileOf(int stream) {
  if (stream < 1 || stream > kMaxOpenFiles || !state.files[stream - 1]) return nullptr;
  return &*state.files[stream - 1];
}

FrustrumFile* FileOf(int guise, int stream) {
  FrustrumFile* file = FileOf(stream);
  return file && file->guise == guise ? file : nullptr;
}

std::string_view TextOf(const char* text, const int* length) {
  return text && *length > 0 ? std::string_view(text, *length) : std::string_view();
}

}  // namespace

void FRU_start(int* status) {
  ++state.startCount;
  *status = kOk;
}

void FRU_abort(int* status) { *status = kOk; }

void FRU_stop(int* status) {
  Serve(status, [] {
    if (--state.startCount == 0) state.files = {};
    return kOk;
  });
}

void FRU_malloc(const int* size, char** memory, int* status) {
  *memory = nullptr;
  Serve(status, [&] {
    if (*size >= 0) *memory = static_cast<char*>(std::malloc(std::max(*size, 1)));
    return *memory ? kOk : kOutOfMemory;
  });
}

void FRU_free(const int*, char** memory, int* status) {
  Serve(status, [&] {
    std::free(*memory);
    return kOk;
  });
}

void FRU_segment_output(const int*, const int*, const int*, const int*, const double*, const int*,
                        const int*, int* status) {
  *status = kOk;
}

void FRU_pixel_output(const int*, const double*, const int*, const int*, int* status) {
  *status = kOk;
}

void FRU_open_for_read(const int* guise, const int* format, const char* name, const int* nameLength,
                       const int* skipHeader, int* stream, int* status) {
  Open({*guise, *format, FrustrumFile::kRead}, stream, status, [&](FrustrumFile& file) {
    const std::string key(TextOf(name, nameLength));
    if (!IsGoodName(key)) return kBadName;
    const std::optional<os::Path> path = FindForReading(*guise, *format, key);
    auto mapped = std::make_shared<os::MappedFile>();
    if (!path || mapped->Open(*path)) return kNotFound;
    file.mapped = std::move(mapped);
    return *skipHeader == kSkipHeader ? SkipHeader(file) : kOk;
  });
}

void FRU_open_for_write(const int* guise, const int* format, const char* name,
                        const int* nameLength, const char* part2, const int* part2Length,
                        int* stream, int* status) {
  Open({*guise, *format, FrustrumFile::kWrite}, stream, status, [&](FrustrumFile& file) {
    const std::string_view key = TextOf(name, nameLength);
    if (!IsGoodName(key)) return kBadName;
    file.draft = std::make_unique<os::DraftFile>();
    if (file.draft->Open(os::Path(key))) return kCannotCreate;
    const std::string header = Header(*guise, *format, key, TextOf(part2, part2Length));
    file.data.assign(header.begin(), header.end());
    return kOk;
  });
}

void FRU_close_file(const int*, const int* stream, const int* action, int* status) {
  Serve(status, [&] {
    if (!FileOf(*stream)) return kCloseFailed;
    FrustrumFile file = *std::exchange(state.files[*stream - 1], std::nullopt);
    if (file.mode != FrustrumFile::kWrite || *action == kCloseAndDiscard) return kOk;
    return file.Flush() == kOk && !file.draft->Keep() ? kOk : kCloseFailed;
  });
}

void FRU_read(const int* guise, const int* stream, const int* capacity, char* buffer, int* count,
              int* status) {
  *count = 0;
  Serve(status, [&] {
    FrustrumFile* file = FileOf(*guise, *stream);
    if (!file || file->mode == FrustrumFile::kWrite || *capacity < 0) return kRefused;
    if (file->Rest().empty()) return kEndOfFile;
    std::string_view text = file->Rest().substr(0, *capacity);
    if (const std::size_t end = text.find('\n');
        file->format == file_format::kText && end != text.npos)
      text = text.substr(0, end + 1);
    file->position += text.size();
    *count = static_cast<int>(text.copy(buffer, text.size()));
    return kOk;
  });
}

void FRU_write(const int* guise, const int* stream, const int* count, const char* buffer,
               int* status) {
  Serve(status, [&] {
    FrustrumFile* file = FileOf(*guise, *stream);
    if (!file || file->mode == FrustrumFile::kRead) return kRefused;
    if (*count < 0) return kWriteFailed;
    if (file->mode == FrustrumFile::kWrite) {
      constexpr std::size_t kFlushSize = 1 << 20;
      // A block this large goes out as it is: copying it into the buffer, which grows as it
      // fills, took longer than writing it.
      constexpr int kWriteThrough = 1 << 16;
      // As bytes, so that the insertion is one copy and not a conversion of each character.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
      if (*count >= kWriteThrough) return file->Flush({bytes, static_cast<std::size_t>(*count)});
      file->data.insert(file->data.end(), bytes, bytes + *count);
      return file->data.size() >= kFlushSize ? file->Flush() : kOk;
    }
    file->data.resize(std::max(file->data.size(), file->position + *count));
    std::copy_n(buffer, *count, file->data.data() + file->position);
    file->position += *count;
    return kOk;
  });
}

void FRU_open_rollback(const int* guise, const int*, const int* maxSize, int* granted, int* stream,
                       int* status) {
  Open({*guise, file_format::kBinary, FrustrumFile::kScratch}, stream, status, [&](FrustrumFile&) {
    *granted = *maxSize;
    return *guise == guise::kRollback ? kOk : kRefused;
  });
}

void FRU_seek(const int* guise, const int* stream, const int* position, int* status) {
  Serve(status, [&] {
    FrustrumFile* file = FileOf(*guise, *stream);
    if (!file || *guise != guise::kRollback || *position < 0) return kRefused;
    file->position = *position;
    file->data.resize(std::max(file->data.size(), file->position));
    return kOk;
  });
}

void FRU_tell(const int* guise, const int* stream, int* position, int* status) {
  Serve(status, [&] {
    const FrustrumFile* file = FileOf(*guise, *stream);
    if (!file || *guise != guise::kRollback) return kRefused;
    *position = static_cast<int>(file->position);
    return kOk;
  });
}

}  // namespace quilmora::translation
