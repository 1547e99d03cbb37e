// summary.cpp: a document's summary properties, preview image and identifier.
#include <fmt/core.h>

#include <cstdlib>

#include "common/byte_cursor.h"
#include "model-v5/documents/probe.h"

namespace quilmora::v5 {
namespace {

namespace property_kind {
constexpr int kShort = 2;
constexpr int kInt = 3;
constexpr int kFlag = 4;
constexpr int kText = 14;
}  // namespace property_kind

// The text between "<tag>" and "/<tag>".
std::string TaggedText(std::string_view text, std::string_view tag) {
  // With the tag Release, "<Release>19/<Release>" gives "19". A missing opening or closing tag
  // gives an empty string, which the caller treats as a value that is not there.
  const std::string open = fmt::format("<{}>", tag);
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start + open.size());
  const std::size_t end = text.find('/' + open);
  return std::string(end == std::string_view::npos ? "" : text.substr(0, end));
}

// A missing release or service pack keeps the default of -1, while text that is no number becomes
// 0 through atoi. The joined version is written only when all three parts are there.
void ReadLastSaveVersion(std::string_view text, C5SummaryInfo& summary) {
  const std::string version = TaggedText(text, "Version");
  const std::string release = TaggedText(text, "Release");
  const std::string servicePack = TaggedText(text, "ServicePack");
  summary.buildDate = TaggedText(text, "BuildDate");
  if (!release.empty()) summary.release = std::atoi(release.c_str());
  if (!servicePack.empty()) summary.servicePack = std::atoi(servicePack.c_str());
  if (!version.empty() && !release.empty() && !servicePack.empty())
    summary.version = fmt::format("{}.{}.{}", version, release, servicePack);
}

// The cursor must end just past the value, since the next property starts there; that is why
// values nobody wants are still read or skipped by their size.
void ReadProperty(ByteCursor& in, C5SummaryInfo& summary) {
  const std::string_view name = in.Text(in.U16());
  const int kind = in.I32();
  if (kind == property_kind::kShort || kind == property_kind::kFlag) {
    in.Skip(2);
  } else if (kind == property_kind::kInt) {
    const int value = in.I32();
    if (name == "OMBDocument_0001") summary.documentInt = value;
  } else if (kind == property_kind::kText) {
    const std::string_view text = in.Text(in.U32());
    if (name == "LastSaveVersion") ReadLastSaveVersion(text, summary);
    if (name == "MinimalVersionToRead") summary.minimalVersion = text;
  }
}

}  // namespace

C5SummaryInfo C5ReadSummary(const C5File& file) {
  C5SummaryInfo summary;
  const C5FileDirectoryRow* row = file.FindPropertySets();
  const Bytes stream = file.ReadStream(row != nullptr ? row : file.FindStream("CATPropertySets"));
  try {
    ByteCursor in(stream);
    // The first byte gives the byte order, so it must be read before any number of several bytes.
    in.SetOrder(in.U8() == 0 ? ByteOrder::kBig : ByteOrder::kLittle);
    in.Skip(2);
    for (std::size_t sets = in.Count(2); sets > 0; --sets) {
      const std::string_view name = in.Text(in.U16());
      // No property count is read for this set: the name of the next set is taken right after this
      // one.
      if (name == "CATPreview") continue;
      for (std::size_t count = in.Count(2); count > 0; --count) ReadProperty(in, summary);
      if (name == "CATSummaryInformation") break;
    }
  } catch (const FormatError&) {
    // The summary only describes the document, which can be read without it.
  }
  return summary;
}

Bytes C5ReadPreview(const C5File& file) {
  constexpr std::size_t kHeaderSize = 4;
  for (const C5FileDirectoryRow& row : file.GetStreams()) {
    const std::string_view name = row.name;
    // The name may stand alone or behind one leading character. The test for an empty name comes
    // first because substr(1) throws on one.
    if (name != "CATPreview" && (name.empty() || name.substr(1) != "CATPreview")) continue;
    const Bytes stream = file.ReadStream(&row);
    // A stream with nothing after its header is passed over, and the search goes on with the next
    // row.
    if (stream.size() > kHeaderSize) return {stream.begin() + kHeaderSize, stream.end()};
  }
  return {};
}

std::optional<ContainerId> C5ReadDocumentData(const C5File& file) {
  // The product container is tried first, so it gives the identifier when both are there.
  for (const std::string_view name : {"CATProdCont", "CATPrtCont"})
    if (const C5ContainerEntry* container = file.FindContainer(name)) return container->id;
  return std::nullopt;
}

}  // namespace quilmora::v5
