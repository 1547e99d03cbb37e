// property_streams.cpp: storage properties are object streams; property sets are typed lists.
#include "writer-v5/document/property_streams.h"

#include <fmt/core.h>

#include "writer-v5/document/encoding.h"
#include "writer-v5/document/inferred.h"

namespace quilmora::writer {
namespace {

enum class StorageLevel : char { kFile = 1, kDocument = 2, kContainer = 3 };

struct StorageProperty {
  StorageLevel level;
  std::string_view type;
  std::string_view name;
  const Guid* id;
};

Bytes WriteStorageProperty(const StorageProperty& property, bool compact,
                           std::uint8_t platform = ObjectStream::kUsualPlatform) {
  constexpr std::uint32_t kOldVersion = 1, kCompactVersion = 12;
  ObjectStream out(platform);
  out.Begin(ObjectStream::Holding::kRoot, "CATStorageProperty");
  out.Int(compact ? kCompactVersion : kOldVersion);
  const char level = static_cast<char>(property.level);
  compact ? out.Text({&level, 1}) : out.Int(static_cast<std::uint32_t>(level));
  out.UnicodeString(property.type);
  out.UnicodeString(property.name);
  // The storages above a container have a second identifier, which stays null.
  if (property.level != StorageLevel::kContainer)
    compact ? out.Octets(Guid{}.ToBytes()) : out.NullPointer();
  if (property.id)
    compact ? out.Octets(property.id->ToBytes()) : out.OctetArray(property.id->ToBytes());
  return out.Finish(property.level == StorageLevel::kContainer ? ObjectStream::kContainerMark
                                                               : ObjectStream::kDocumentMark);
}

void WriteSetName(ByteWriter& out, std::string_view name) {
  out.U16(static_cast<std::uint16_t>(name.size()));
  out.Text(name);
}

class PropertySet {
 public:
  void AddShort(std::string_view name, std::size_t value) {
    Begin(name, kShort);
    out_.U16(static_cast<std::uint16_t>(value));
  }
  void AddInt(std::string_view name, std::uint32_t value) {
    Begin(name, kInt);
    out_.U32(value);
  }
  void AddText(std::string_view name, std::string_view text) {
    Begin(name, kText);
    WriteCountedText(out_, text);
  }
  // Announces `count` items, which the next calls give.
  void AddList(std::string_view name, std::size_t count) {
    Begin(name, kList);
    out_.U32(static_cast<std::uint32_t>(count));
  }
  void TextItem(std::string_view text) { Item(kText, text); }
  void BytesItem(ByteView bytes) { Item(kBytes, AsText(bytes)); }

  void WriteTo(ByteWriter& out, std::string_view name) const {
    WriteSetName(out, name);
    out.U32(count_);
    out.Raw(out_.View());
  }

 private:
  enum Type : std::uint32_t { kShort = 2, kInt = 3, kList = 12, kBytes = 13, kText = 14 };

  void Begin(std::string_view name, Type type) {
    ++count_;
    WriteSetName(out_, name);
    out_.U32(type);
  }
  void Item(Type type, std::string_view content) {
    out_.U32(type);
    WriteCountedText(out_, content);
  }

  ByteWriter out_;
  std::uint32_t count_ = 0;
};

ByteWriter BeginSets(std::uint32_t count) {
  ByteWriter out;
  out.Raw({1, 1, 0});
  out.U32(count);
  return out;
}

// The summaries of V5R10 to V5R16 all carry the date of the first.
std::string_view SummaryDate(const DocumentRelease& release) {
  return release.HasBlocks() ? release.buildDate : kDocumentReleases.front().buildDate;
}

std::string VersionText(const DocumentRelease& release) {
  return fmt::format(
      "<Version>5/<Version><Release>{}/<Release><ServicePack>0/<ServicePack>"
      "<BuildDate>{}/<BuildDate>{}",
      release.number, SummaryDate(release), release.HasBlocks() ? "<HotFix>0/<HotFix>" : "");
}

PropertySet SummaryInformation(bool isPart, const DocumentRelease& release) {
  const std::string minimal = fmt::format("CATIAV5R{}", release.MinimalReadingRelease());
  PropertySet set;
  if (!release.HasBlocks()) {
    set.AddText("CATPDMPersistence", "File");
    set.AddText("CATBuildLevel", SummaryDate(release));
    set.AddText("MinimalVersionToRead", minimal);
    set.AddText("LastSaveVersion", VersionText(release));
    return set;
  }
  const DocumentRelease& newestOrigin = DocumentReleaseOf(14);
  const bool originLast = release.number > newestOrigin.number;
  if (release.HasFirstStreamed(isPart) && !originLast)
    set.AddText("FirstStreamed", VersionText(release));
  set.AddText("LastSaveVersion", VersionText(release));
  set.AddText("MinimalVersionToRead", minimal);
  set.AddText("CATBuildLevel", release.buildDate);
  set.AddText("CATPDMPersistence", "File");
  set.AddInt("OMBDoc_0002", 0);
  set.AddInt("OMBDocument_0001", isPart ? release.partSaveTime : release.productSaveTime);
  if (originLast) set.AddText("FirstStreamed", VersionText(newestOrigin));
  return set;
}

}  // namespace

Bytes WriteContainerProperty(std::string_view container, std::string_view type, const Guid& id,
                             bool compact, std::uint8_t platform) {
  return WriteStorageProperty({StorageLevel::kContainer, container, type, &id}, compact, platform);
}

Bytes WriteDocumentProperty(DocumentKind kind, const Guid& id, const DocumentRelease& release) {
  const bool isPart = kind == DocumentKind::kPart;
  const std::string_view type = isPart ? "CATPart" : "CATProduct";
  return WriteStorageProperty({StorageLevel::kDocument, type, type, &id},
                              isPart && release.HasBlocks());
}

Bytes WriteFileProperty(std::string_view fileName, const DocumentRelease& release) {
  const std::string_view name = release.HasCompactStorageProperties() ? "" : fileName;
  return WriteStorageProperty({StorageLevel::kFile, "CATIA", name, nullptr}, release.HasBlocks());
}

Bytes WriteProjectFlags(const std::vector<std::string>& flags) {
  PropertySet set;
  set.AddList("ProjectFlags", flags.size());
  for (const std::string& flag : flags) set.BytesItem(inferred::Scramble(flag));
  ByteWriter out = BeginSets(1);
  set.WriteTo(out, "CATProjectFlags");
  return out.Release();
}

Bytes WriteSummary(DocumentKind kind, const DocumentRelease& release,
                   const std::vector<std::string_view>& containers) {
  ByteWriter out = BeginSets(release.SummarySetCount());
  SummaryInformation(kind == DocumentKind::kPart, release).WriteTo(out, "CATSummaryInformation");
  WriteSetName(out, "CATPreview");  // Its content is a stream of its own.
  if (release.HasCompactStorageProperties()) {
    PropertySet updates;
    updates.AddList("CATContainersForLinksNotUpdated", containers.size());
    for (const std::string_view container : containers) updates.TextItem(container);
    updates.AddShort("NbCATContainersForLinksNotUpdated", containers.size());
    updates.AddShort("NbCATContainersForLinksUpdatedWithErrors", 0);
    updates.WriteTo(out, "CATContainerLinksUpdateInformation");
  }
  return out.Release();
}

}  // namespace quilmora::writer
