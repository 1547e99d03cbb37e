// utilities.cpp: the shell's small routines.
#include "addin-v5/shell/utilities.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "common/text.h"

namespace quilmora::addin_v5 {

namespace {
// Turns the host's revision strings, callback arguments and paths into checked values, and bounds
// the row count of a batch list by the size of its file. Input that does not fit yields a marker
// or a fallback, such as -1, kind -1 or zero rows, so callers must test the results. The functions
// share no state, so the order of calls does not matter.
constexpr int kFirstRevision = 22;
constexpr int kLastRevision = 25;
constexpr int kYearOfFirstRevision = 2014;
}  // namespace

std::string SanitizeFileName(std::string_view path, bool replaceBlanks) {
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  std::string result(path.substr(0, nameStart));
  // One '_' per character, not per byte of its UTF-8 form.
  for (const char16_t unit : ToUtf16(path.substr(nameStart))) {
    // A surrogate pair gives one '_': its first unit, 0xD800 to 0xDBFF, adds it, and the second is
    // skipped.
    if (unit >= 0x80 || (replaceBlanks && unit == u' ')) {
      // The second unit of a surrogate pair is the same character.
      if (unit >= 0xDC00 && unit <= 0xDFFF) continue;
      result += '_';
    } else {
      result += static_cast<char>(unit);
    }
  }
  return result;
}

int MajorRevision(std::string_view revision) {
  const std::string_view digits = revision.substr(0, revision.find('.'));
  int major = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), major);
  // All the text before the dot must be a number: "25.1" gives 25, while "25x.1" and an empty
  // string give -1.
  return error == std::errc() && end == digits.data() + digits.size() ? major : -1;
}

int SolidWorksYearFromRevision(std::string_view revision) {
  const int major = MajorRevision(revision);
  if (major < kFirstRevision || major > kLastRevision) return -1;
  // 24 gives 2014 + 24 - 22 = 2016.
  return kYearOfFirstRevision + major - kFirstRevision;
}

std::string WithoutCallbackSuffix(std::string_view fileName) {
  // The blank's position alone is tested, not the letter after it; text of two characters or fewer
  // stays whole.
  if (fileName.size() > 2 && fileName[fileName.size() - 2] == ' ') {
    fileName.remove_suffix(2);
  }
  return std::string(fileName);
}

V4Target CutAtV4Extension(std::string_view path) {
  const std::string lower = ToLower(path);
  // ".model" is tried over the whole path first, so "a.exp.model" is cut to "a.exp" with kind 0.
  // The offset comes from the lowered copy, so ToLower must keep byte positions.
  for (const auto& [extension, kind] : {std::pair{".model", 0}, {".exp", 1}})
    if (const std::size_t at = lower.find(extension); at != lower.npos)
      return {std::string(path.substr(0, at)), kind};
  return {std::string(path)};
}

bool HasExtension(std::string_view path, std::string_view extension) {
  const std::size_t separator = path.find_last_of("/\\");
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  // Strictly longer, so a file named just ".model" does not count as having that extension.
  return name.size() > extension.size() && EndsWithIgnoringCase(name, extension);
}

int BatchListRowCount(const os::IniFile& list, const std::filesystem::path& path, bool& cut) {
  const std::string text = list.Get("File Count", "Count", "0");
  int count = 0;
  // A count too large to read is read as cut short, not as no rows at all.
  if (std::from_chars(text.data(), text.data() + text.size(), count).ec ==
      std::errc::result_out_of_range)
    count = text.starts_with('-') ? 0 : std::numeric_limits<int>::max();
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  constexpr std::uintmax_t kShortestRow = std::string_view("File1=x\n").size();
  const auto room = static_cast<int>(
      std::min<std::uintmax_t>(error ? 0 : size / kShortestRow, std::numeric_limits<int>::max()));
  // The shortest row is 8 bytes: a file of 80 bytes has room for 10, so a count of 12 is cut to
  // 10. A size that cannot be read leaves room for none.
  cut = count > room;
  return std::clamp(count, 0, room);
}

std::filesystem::path OutputFolderOf(const std::filesystem::path& output) {
  // Made absolute first, since the parent path of a bare name would be empty.
  std::error_code ignored;
  return std::filesystem::absolute(output, ignored).lexically_normal().parent_path();
}

std::string OutputFolderRefusal(const std::filesystem::path& folder) {
  return "Check the write permissions of Outputfile directory: " + folder.native();
}

std::string BatchFileLine(std::size_t index, std::size_t count,
                          const std::filesystem::path& input) {
  return fmt::format("Processing batch File {} of {}: {}", index + 1, count,
                     input.filename().string());
}

std::string EmptyBatchListText(const std::filesystem::path& path) {
  // A plain list of paths, one a line, is the usual mistake.
  return fmt::format(
      "The batch list {} names no documents. A batch list is a settings file: a [File Count] "
      "section with Count=N, an [Input File List] section with File1=PATH to FileN=PATH, and an "
      "[Output File List] section with File1=NAME and so on (empty for the input's name). A plain "
      "list of paths is not read; give the documents on the command line instead.",
      path.string());
}

}  // namespace quilmora::addin_v5
