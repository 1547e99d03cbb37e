// geometry_stream.h: the records of a part's geometry, and the stream "CGMGeom" made of them.
#pragma once
#include <array>
#include <optional>

#include "common/transform.h"
#include "writer-v5/geometry/record_writer.h"

namespace quilmora::writer {

class ByteSink;

// Marks a body as the three planes of an axis system.
struct AxisSystemAttribute {
  int body = 0;
  std::array<int, 7> cells{};  // The three faces, the three axes and the origin.
  Transform frame;
};

// What a stream without records of its own states in their place: the next object's number, and
// the saving program's build and its model's settings, in place of this writer's.
struct StandInInfo {
  int nextObject = 0;
  int build = 0;
  int version = 0;
  double modelSize = 0;
  double modelLimit = 0;
};

// What tells one saved stream from another.
struct StreamIdentity {
  std::uint32_t time = 0;  // Seconds since 1970.
  std::array<std::uint8_t, 16> identifier{};
  // Given, the stream lists no default planes as shown.
  std::optional<StandInInfo> standIn;
};

// Ids count from 1 and are never given twice.
class GeometryStream {
 public:
  explicit GeometryStream(const StreamProfile& profile) : profile_(&profile), records_(1) {}

  const StreamProfile& Profile() const { return *profile_; }

  int LastId() const { return lastId_; }
  // Takes `count` ids, whose records may be set later or never, and returns the first.
  int TakeIds(int count = 1);
  void Set(int id, GeometryRecord record) { records_.at(id) = std::move(record); }
  int Add(GeometryRecord record);
  void Remove(int id) { records_.at(id).reset(); }
  // The record must exist. Valid until the next id is taken.
  const GeometryRecord& Get(int id) const { return records_.at(id).value(); }

  void AddAxisSystem(const AxisSystemAttribute& axes) { axisSystems_.push_back(axes); }

  // Holds the bodies and clouds and whatever they refer to; records that none came to use are
  // left out.
  Bytes Serialize(const StreamIdentity& identity = {}) const;
  // The same into `out` as it is made, letting each record go once written: a large part's
  // records take hundreds of MB. Nothing can be added or asked for after it.
  void SerializeOnce(ByteSink& out, const StreamIdentity& identity = {});

 private:
  std::vector<bool> FindUsedRecords() const;
  // The records written go from `spent`, where it is given.
  void Write(const StreamIdentity& identity, std::vector<std::optional<GeometryRecord>>* spent,
             ByteSink& out) const;

  const StreamProfile* profile_;
  std::vector<std::optional<GeometryRecord>> records_;  // By id.
  int lastId_ = 0;
  std::vector<AxisSystemAttribute> axisSystems_;
};

}  // namespace quilmora::writer
