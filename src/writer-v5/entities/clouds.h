// clouds.h: scanned points, alone or with triangles between them. Each is a feature with a cloud
// record of its own, which holds the points' record and that of their flags or triangles. Each
// CreateEntity returns the id of the cloud record, or a status.
#pragma once
#include <array>
#include <span>

#include "common/vec.h"
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {

// Flags are stored as they are given; what they mean is not known.
struct CloudOfPointsData {
  std::span<const Vec3> points;                   // Kept in single precision.
  std::span<const std::uint8_t> pointFlags = {};  // One for each point, or none for zeros.
  std::uint8_t cloudFlag = 0;
};

struct CloudMeshData {
  std::span<const Vec3> points;
  std::span<const std::array<int, 3>> triangles;  // Indices into `points`, from 0.
  // Three values that each triangle keeps beside its corners, or none for zeros.
  std::span<const std::array<int, 3>> attributes = {};
};

// status::kRefused for no points, a coordinate that single precision cannot hold, or flags,
// corners or attributes that do not fit the points and triangles.
struct CCloudOfPoints : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const CloudOfPointsData& cloud, std::string_view name);
};

struct CCloudMesh : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, const CloudMeshData& mesh, std::string_view name);
};

}  // namespace quilmora::writer
