// naming_streams.cpp: scope records, node records and the frame around them.
#include "writer-v5/geometry/naming_streams.h"

#include <limits>

namespace quilmora::writer {
namespace {

enum RecordKind : std::uint16_t { kScope = 2, kNode = 3, kAttribute = 5 };

constexpr std::uint16_t kIdSize = 4;

// The contents come in a writer of their own because their size goes ahead of them. That size
// leaves out the ten bytes of the header.
void WriteRecord(ByteWriter& out, RecordKind kind, int id, const ByteWriter& contents) {
  out.U16(kind);
  out.I32(id);
  out.U32(static_cast<std::uint32_t>(contents.Size()));
  out.Raw(contents.View());
}

// A list that holds one id.
void WriteReference(ByteWriter& out, int id) {
  out.U16(1);
  out.U16(kIdSize);
  out.I32(id);
}

// The settings that end the stream: each has a kind and the value "0". Their ids are listed last.
void WriteAttributes(ByteWriter& out, int count, int firstId) {
  // `at` throws std::out_of_range for a count above two, so a profile with more settings needs
  // their kinds added here.
  constexpr std::array kKinds{14, 21};
  out.U32(0);
  out.I32(count);
  for (int i = 0; i < count; ++i) {
    ByteWriter attribute;
    WriteReference(attribute, kKinds.at(i));
    attribute.U32(1);
    attribute.U16(1);
    attribute.Text("0");
    WriteRecord(out, kAttribute, firstId + i, attribute);
  }
  out.U16(static_cast<std::uint16_t>(count));
  for (int i = 0; i < count; ++i) out.I32(firstId + i);
}

}  // namespace

// Follows the width of the count that AddScope writes: 65535 in two bytes, the largest signed
// 32-bit value in four. A scope must be within it before it is added.
std::size_t NamingStreams::MaxNodes() const {
  return profile_->wideNodeCounts ? std::numeric_limits<std::int32_t>::max()
                                  : std::numeric_limits<std::uint16_t>::max();
}

void NamingStreams::AddScope(const BrepNamingScope& scope) {
  // The scope takes its id ahead of its nodes because each node record opens with it. In an empty
  // stream a scope with three nodes gets 1, its nodes 2 to 4, and the next scope 5.
  const int scopeId = ++lastId_;
  const bool mark = scope.isMarked && profile_->marksNames;
  ByteWriter out;
  out.U8(0);
  out.Raw(scope.scopeClass);
  out.U16(kIdSize);
  out.I32(scope.feature);
  out.U8(mark);
  out.Unsigned(scope.nodes.size(), profile_->wideNodeCounts ? 4 : 2);
  for (const BrepNamingNode& node : scope.nodes) {
    AddNode(scopeId, node, mark);
    // AddNode has just moved lastId_ on to this node's id, so it must run first.
    out.I32(lastId_);
  }
  out.U16(0);  // No attributes.
  WriteReference(out, scope.body);
  out.Fill(profile_->scopePadding);
  WriteRecord(scopes_, kScope, scopeId, out);
  ++scopeCount_;
}

void NamingStreams::AddNode(int scopeId, const BrepNamingNode& node, bool mark) {
  ByteWriter name;
  if (node.number != 0) {
    const std::string digits = std::to_string(node.number);
    name.U32(static_cast<std::uint32_t>(digits.size()));
    name.Text(digits);
  }
  ByteWriter out;
  out.I32(scopeId);
  out.U16(0);  // No children,
  out.U8(0);   // and the plain kind.
  // This size includes the four bytes of the digit count, and is 0 for a node without a number.
  out.U16(static_cast<std::uint16_t>(name.Size()));
  out.Raw(name.View());
  out.U16(0);  // No codes.
  out.Unsigned(mark, profile_->wideNodeMarks ? 2 : 1);
  out.U16(0);  // No attributes.
  WriteReference(out, node.cell);
  if (profile_->nodesHaveTail) out.U8(0);
  WriteRecord(nodes_, kNode, ++lastId_, out);
  ++nodeCount_;
}

Bytes NamingStreams::Serialize() const {
  constexpr std::uint8_t kLittleEndian = 1;
  ByteWriter out;
  out.Raw({profile_->namingVersion, 0, kLittleEndian});
  out.U32(0);
  out.I32(scopeCount_);
  out.Raw(scopes_.View());
  out.I32(nodeCount_);
  out.Raw(nodes_.View());
  // The attributes take the ids after the last one without advancing lastId_, so a second call
  // gives the same bytes.
  WriteAttributes(out, profile_->namingAttributes, lastId_ + 1);
  out.Fill(profile_->namingPadding);
  return out.Release();
}

}  // namespace quilmora::writer
