// feature_stream.cpp: the two layouts of a feature stream: flat through V5R16, then in blocks.
#include "writer-v5/document/feature_stream.h"

#include <fmt/core.h>

#include "writer-v5/document/feature_writer.h"

namespace quilmora::writer {
namespace {

// Writes a list of features in three passes, objects, links and properties, with one FeatureWriter
// that collects the names and classes met on the way. The objects must come first, because they
// give the classes the numbers that the links use. A flat stream spells out names and classes
// where they first occur and can be written straight through. A stream of blocks keeps them in
// tables, so its features go to a buffer first and the tables are written around it.
constexpr int kLittleEndian = 1;
constexpr std::uint8_t kEndOfObjects = 0xDE;

std::string BuildStamp(const DocumentRelease& release) {
  const std::string build = fmt::format("V5R{}SP0HF0", release.number);
  return release.HasDatedBuildStamp() ? fmt::format("{} built on {}", build, release.buildDate)
                                      : build;
}

// The code behind the build stamp: the short writers' differs from the others'.
std::uint8_t StampCode(StreamForm form) { return form == StreamForm::kShort ? 0x05 : 0x04; }

void WriteOpening(ByteWriter& out, std::string_view magic, const DocumentRelease& release) {
  out.Text(magic);
  WriteCompactInt(out, release.streamLevel);
  WriteCompactInt(out, kLittleEndian);
}

void WriteFeatures(ByteWriter& out, const FeatureList& features, FeatureWriter& writer) {
  WriteCompactInt(out, static_cast<int>(features.All().size()));
  writer.Section(out, Block::kObjects, [&](ByteWriter& objects) {
    FeatureId id = 0;
    // Ids are counted along with the loop and match those that FeatureList::Add gave out, as both
    // start from 1 in list order.
    for (const Feature& feature : features.All()) writer.WriteObject(objects, feature, ++id);
    objects.U8(kEndOfObjects);
  });
  writer.Section(out, Block::kAllLinks, [&](ByteWriter& links) {
    for (const Feature& feature : features.All()) writer.WriteLinks(links, feature);
  });
  writer.Section(out, Block::kProperties, [&](ByteWriter& properties) {
    for (const Feature& feature : features.All()) writer.WriteProperties(properties, feature);
  });
}

Bytes WriteFlatStream(const FeatureList& features, const DocumentRelease& release,
                      FeatureWriter& writer) {
  ByteWriter out;
  WriteOpening(out, release.HasBuildStamp() ? "OSMB" : "SPEC", release);
  if (release.HasBuildStamp()) {
    // Going through the writer gives these two texts the first two numbers of the stream's table.
    // The block layout uses WriteNewName for its opening texts, which leaves the table untouched.
    writer.WriteName(out, "NOTHING-CNEXTINFOS");
    writer.WriteName(out, BuildStamp(release));
  }
  if (release.HasTypeTableMark()) out.U8(kNothing);  // An empty type table.
  WriteFeatures(out, features, writer);
  if (release.HasClosingCount()) WriteCompactInt(out, 0);
  out.U8(kNothing);
  return out.Release();
}

Bytes WriteBlockStream(const FeatureList& features, const DocumentRelease& release,
                       FeatureWriter& writer, StreamForm form) {
  // The features come first, since they decide what the tables around them hold.
  ByteWriter body;
  WriteFeatures(body, features, writer);
  body.U8(kNothing);
  ByteWriter types;
  // Has to wait for the body, since a class enters the table when the first object of it is
  // written.
  writer.WriteTypeTable(types);

  ByteWriter out;
  WriteOpening(out, "OSMX", release);
  WriteNewName(out, "NOTHING-CNEXTINFOS-UpdateVersion-StreamBlock-SafeEarlyBlock-StrongEarly");
  WriteNewName(out, BuildStamp(release));
  if (release.HasHeaderBlob()) WriteBlob(out, Bytes{StampCode(form)});
  if (release.HasLayoutSetting()) out.Text("LS=0");
  // Counts from the start of the stream and includes the offset's own four bytes: with 100 bytes
  // before it, 20 of types and 500 of body, the names begin at 624. Anything added between here
  // and WriteNames must be counted too.
  const std::size_t namesOffset = out.Size() + sizeof(std::uint32_t) + types.Size() + body.Size();
  out.U32(static_cast<std::uint32_t>(namesOffset));
  out.Raw(types.View());
  out.Raw(body.View());
  writer.WriteNames(out);
  return out.Release();
}

}  // namespace

Bytes WriteFeatureStream(const FeatureList& features, const DocumentRelease& target,
                         const DocumentLinks& links, NameTable& names, NameTable* types,
                         StreamForm form) {
  // The form can change which release's layout applies, so everything below asks this release and
  // not the target.
  const DocumentRelease& release = StreamRelease(target, form);
  FeatureWriter writer(release, links, names, types, form);
  return release.HasBlocks() ? WriteBlockStream(features, release, writer, form)
                             : WriteFlatStream(features, release, writer);
}

Bytes WriteFeatureStream(const FeatureList& features, const DocumentRelease& release,
                         const DocumentLinks& links, StreamForm form) {
  NameTable names{52, true, NameTable::OnSave::kEmpty};
  return WriteFeatureStream(features, release, links, names, nullptr, form);
}

}  // namespace quilmora::writer
