// naming_stream.h: writes a small B-rep naming stream, as V5R14 writes it.
#pragma once
#include <string>
#include <vector>

#include "common/byte_writer.h"

namespace quilmora::test {

// One node of the graph. It names its scope by key and its children by node id, never by position.
struct NodeRecord {
  int id, scopeKey, kind;
  std::vector<int> children;
  int cell;
  std::string values = {};  // What the feature calls the cell, one value a byte.
};

// The key is what a node's scopeKey refers to. The node list is written as it stands, so it can
// hold an id for which there is no node record.
struct ScopeRecord {
  int key, feature, body;
  std::vector<int> nodes;
};

// Version 10, as V5R14 writes it. The graph gives the last node a colour.
inline Bytes NamingStream(ByteOrder order, const std::vector<ScopeRecord>& scopes,
                          const std::vector<NodeRecord>& nodes) {
  const auto ids = [](ByteWriter& out, const std::vector<int>& list) {
    out.U16(static_cast<std::uint16_t>(list.size()));
    for (const int id : list) out.I32(id);
  };
  // The id is little-endian even in a big-endian stream, as a scope's feature id is below; the two
  // numbers before it follow the writer's order.
  const auto cell = [](ByteWriter& out, int id) {
    out.U16(1), out.U16(3), out.Unsigned(static_cast<unsigned>(id), 4, ByteOrder::kLittle);
  };
  // The length stands before the body, so each body is built first in a writer of its own, which
  // needs the stream's byte order.
  const auto record = [](ByteWriter& out, int id, const ByteWriter& body) {
    out.U16(0), out.I32(id), out.U32(static_cast<std::uint32_t>(body.Size())), out.Raw(body.View());
  };
  ByteWriter out(order);
  // The third byte tells the byte order: 1 for little-endian, 0 for big-endian.
  out.Raw({10, 0, order == ByteOrder::kLittle, 0, 0, 0, 0});
  out.U32(static_cast<std::uint32_t>(scopes.size()));
  for (const ScopeRecord& scope : scopes) {
    out.U16(0), out.I32(scope.key), out.Fill(15);
    out.Unsigned(static_cast<unsigned>(scope.feature), 4, ByteOrder::kLittle);
    out.U8(0), ids(out, scope.nodes), ids(out, {}), cell(out, scope.body);
  }
  out.U32(static_cast<std::uint32_t>(nodes.size()));
  for (const NodeRecord& node : nodes) {
    ByteWriter body(order);
    body.I32(node.scopeKey), ids(body, node.children),
        body.U8(static_cast<std::uint8_t>(node.kind));
    body.U16(static_cast<std::uint16_t>(node.values.size()));
    body.Text(node.values), body.Fill(3), ids(body, {node.id}), cell(body, node.cell), body.Fill(3);
    record(out, node.id, body);
  }
  // The colour goes to nodes.back(), so the list of nodes must not be empty.
  ByteWriter colour(order);
  colour.U16(1), colour.U16(4), colour.Raw({6, 0, 0, 0}), colour.I32(0), colour.U16(18);
  colour.U16(0), colour.I32(11), colour.I32(22), colour.I32(33), colour.I32(0);
  out.U32(0), out.U32(1), record(out, nodes.back().id, colour), out.U16(0);
  return out.Release();
}

}  // namespace quilmora::test
