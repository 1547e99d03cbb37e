// topology_records.h: the decoded values of topology, axis-system and point-cloud records.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/transform.h"

namespace quilmora::v5 {

// Senses are +1 or -1.

struct BodyRecord {
  int value = 0;
  std::vector<std::array<float, 6>> boxes;
};

struct WireRecord {
  std::vector<int> senses;  // Of each edge's curve along the wire: the product of its pair.
  // The second value of the first pair alone, which references to the wire read as its sense.
  std::optional<int> word;
};

struct FaceRecord {
  int sense = 1;
};

struct ShellRecord {
  std::vector<int> senses;  // Of each face against its surface.
};

struct LoopRecord {
  struct Use {
    int flag;  // The edge along the loop, seen with the face's sense.
    int sign;  // The curve along the loop, before the loop's own sense.
  };
  int sense = 1;
  std::vector<Use> uses;
};

struct AxisSystemRecord {
  Transform frame;
};

struct CloudBodyRecord {
  std::array<double, 7> values{};
};

struct C5Cloud401Value {
  std::uint8_t lead = 0;
  std::vector<int> values;
  std::vector<std::uint8_t> flags;
  std::array<double, 6> bounds{};
};

struct C5CloudMeshValue {
  std::array<std::uint8_t, 5> header{};
  std::vector<int> values;
  std::vector<std::uint8_t> flags;
  std::vector<std::array<int, 3>> firstTriples, secondTriples;
};

struct C5CloudPointsValue {
  std::vector<int> values;  // One for each point.
  int extra = 0;
  std::vector<Vec3> points;
  std::array<double, 6> bounds{};
};

}  // namespace quilmora::v5
