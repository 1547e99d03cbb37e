// probe_release.h: which releases the probe tells a file's release from, and how.
#pragma once
#include "model-v5/documents/probe.h"

namespace quilmora::v5 {

// The first release whose files the probe names; older ones are refused without one.
inline constexpr int kFirstProbedRelease = 6;
// The "Describe" stream of a .cgr file in a container names releases up to this one.
inline constexpr int kLastCgrRelease = 19;

// Up to V5R11 a .cgr file is a bare stream, without a container; V5R10 is the first we read.
constexpr bool IsFlatCgrRelease(int release) {
  return release >= kFirstProbedRelease && release <= 11;
}
constexpr bool IsReadableFlatCgrRelease(int release) { return release >= 10; }
constexpr bool IsContainerCgrRelease(int release) {
  return release >= 12 && release <= kLastCgrRelease;
}
constexpr bool IsLaterCgrRelease(int release) { return release > kLastCgrRelease; }

// The level of a geometry stream is the index of its version tag: V2R0 to V2R4 first, then from
// CXR4 on the release number plus 2.
constexpr int ReleaseOfGeometryLevel(int level) { return level <= 5 ? level - 1 : level - 2; }

// kUnknownRelease and kLaterRelease name no release.
constexpr bool NamesRelease(int release) { return release >= 0; }
constexpr bool PrecedesProbedReleases(int release) { return release < kFirstProbedRelease; }
constexpr bool IsProbedRelease(int release) {
  return release >= kFirstProbedRelease && release <= kLastRelease;
}
// A release that can be shown as "Version 5 Release N": the oldest geometry streams give 0.
constexpr bool IsShownRelease(int release) { return release > 0; }
// Later than every release that we know.
constexpr bool IsAfterLastRelease(int release) { return release > kLastRelease; }
// The header of a product or a drawing names no release after the last, which it names instead;
// the one that saved it is then told by the summary.
constexpr bool MayHideLaterRelease(int release) {
  return release >= kLastRelease || release == kLaterRelease;
}
// From V5R8 on the summary's least reading release can raise the one that the header names.
constexpr bool HasMinimalRelease(int release) { return release >= 8; }

}  // namespace quilmora::v5
