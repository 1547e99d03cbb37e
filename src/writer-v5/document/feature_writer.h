// feature_writer.h: the three records of one feature, in the forms of one release.
#pragma once
#include <map>

#include "writer-v5/document/document_links.h"
#include "writer-v5/document/encoding.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/name_dictionaries.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// From V5R17 each section of a stream is a block: 0x7C, one of these, and the whole length.
enum class Block : std::uint8_t {
  kNames = 0x02,
  kNoTypes = 0x03,
  kObjects = 0x04,
  kObject = 0x05,
  kHeader = 0x06,
  kAttributes = 0x07,
  kAllLinks = 0x08,
  kLinks = 0x09,
  kReferences = 0x0A,
  kProperties = 0x0B,
  kTypes = 0x0C,
};

void WriteBlock(ByteWriter& out, Block block, ByteView content);

// A stream holds every feature's object record, then all links, then all properties. The writer
// numbers names and classes as it meets them, so the calls must come in that order too.
class FeatureWriter {
 public:
  // `names` is the document's table for this stream, still empty: it numbers the stream's texts.
  // `types`, when given, is the document's still empty table of the container's classes, which
  // then numbers them by name; otherwise the stream numbers them itself.
  FeatureWriter(const DocumentRelease& release, const DocumentLinks& links, NameTable& names,
                NameTable* types = nullptr, StreamForm form = StreamForm::kFull)
      : release_(release), links_(links), names_(names), classes_(types), form_(form) {}

  void WriteObject(ByteWriter& out, const Feature& feature, FeatureId id);
  void WriteLinks(ByteWriter& out, const Feature& feature);
  void WriteProperties(ByteWriter& out, const Feature& feature);

  // Before V5R17 a name is spelled out where it first occurs; later all go into WriteNames,
  // `again` lists a known one there once more.
  void WriteName(ByteWriter& out, std::string_view text, bool again = false);
  void WriteNames(ByteWriter& out) const;
  void WriteTypeTable(ByteWriter& out) const;

  // Runs `write`, inside a block where the release has them.
  template <class Write>
  void Section(ByteWriter& out, Block block, Write&& write) {
    if (!release_.HasBlocks()) return write(out);
    ByteWriter content;
    write(content);
    WriteBlock(out, block, content.View());
  }

 private:
  void WriteHeader(ByteWriter& out, const Feature& feature, FeatureId id);
  void WriteType(ByteWriter& out, const FeatureClass& type);
  void WriteTypeBlob(ByteWriter& out, const FeatureClass& type) const;
  int TypeNumber(const FeatureClass& type) const;
  int RegisterClass(std::string_view name);
  void WriteDeclaration(ByteWriter& out, const Attribute& attribute);
  void WriteValue(ByteWriter& out, const Attribute& attribute);
  void WriteLiteral(ByteWriter& out, const Literal& literal);
  void WriteLocation(ByteWriter& out, const BrepLocation& location, FeatureId id);
  void WriteDataObject(ByteWriter& out, const Feature& feature, FeatureId id);
  void WriteDataLinks(ByteWriter& out, const DataObject& object);
  void WriteDataReference(ByteWriter& out, const DataReference& reference);

  void WriteManagerLinks(ByteWriter& out);
  void WriteLinkHead(ByteWriter& out, const Feature& feature) const;
  void WriteReferences(ByteWriter& out, const Feature& feature);
  void WriteLocationLinks(ByteWriter& out, const BrepLocation& location, FeatureId owner);
  void WriteListHead(ByteWriter& out, std::size_t count) const;
  void WriteItemVersion(ByteWriter& out, int version) const;

  const DocumentRelease& release_;
  const DocumentLinks& links_;
  NameTable& names_;
  NameTable* classes_;
  StreamForm form_;
  // The texts in the order they were first written, as a reader numbers them.
  std::vector<std::string> texts_;
  std::vector<FeatureClass> types_;
  std::map<std::pair<const Catalog*, std::uint32_t>, int> typeNumbers_;
};

}  // namespace quilmora::writer
