// error.h: how the NURBS library refuses a call, and the limits that it shares.
#pragma once
#include <cmath>
#include <stdexcept>

namespace quilmora::nurbs {

// The values are those of the exported error state.
enum class ErrorCode {
  kDegree = 3,
  kKnots = 4,
  kWeight = 5,
  kParameter = 6,
  kIndex = 7,
  kStorage = 9,
  kSingular = 11,
  kNoConvergence = 12,
  kOption = 13,
  kData = 14,
  kMemory = 15,
  kOutsideBand = 16,
  kZeroVector = 17,
  kDerivativeOrder = 20,
};

struct Error : std::runtime_error {
  Error(ErrorCode errorCode, const char* problem, const char* exportedName = nullptr)
      : std::runtime_error(problem), code(errorCode), routine(exportedName) {}

  ErrorCode code;
  // Set by steps that are exported routines themselves; otherwise the entry point is blamed.
  const char* routine;
};

inline void Require(bool holds, ErrorCode code, const char* problem,
                    const char* routine = nullptr) {
  if (!holds) throw Error(code, problem, routine);
}

inline constexpr int kMaxDegree = 28;
inline constexpr int kMaxDerivative = 5;
inline constexpr int kIterationLimit = 50;
inline constexpr double kWeightMin = 0.001;
inline constexpr double kWeightMax = 100.0;
inline constexpr double kPointTolerance = 1e-7;  // Meant for millimetres.
inline constexpr double kWeightTolerance = 1e-3;
inline constexpr double kParameterTolerance = 1e-12;
inline constexpr double kDeterminantTolerance = 1e-12;
inline constexpr double kPivotTolerance = 1e-9;

inline bool IsUsableWeight(double weight) { return weight >= kWeightMin && weight <= kWeightMax; }

// True when a / b neither overflows nor underflows.
inline bool CanDivide(double a, double b) { return b != 0 && (a == 0 || std::isnormal(a / b)); }

}  // namespace quilmora::nurbs
