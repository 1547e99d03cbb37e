// naming_traits.h: everything that differs between versions of the B-rep naming stream, and
// between the releases that write it.
#pragma once

namespace quilmora::v5 {

struct NamingTraits {
  bool hasExtraIds;  // A second id list on each scope and node.
  bool padsExtraIds;
  bool hasGraph;  // After the nodes.
  bool hasWideNodeCount;
  bool hasScopeTrailer;
};

// `version` is the stream's first byte; `release` as in V5R19.
constexpr NamingTraits NamingTraitsFor(int version, int release) {
  return {.hasExtraIds = version >= 10,
          .padsExtraIds = version == 15,
          .hasGraph = version == 10,
          .hasWideNodeCount = release >= 20,
          .hasScopeTrailer = release >= 21};
}

}  // namespace quilmora::v5
