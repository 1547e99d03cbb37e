// stream_profile.cpp: the one place where the geometry writer compares releases.
#include "writer-v5/geometry/stream_profile.h"

namespace quilmora::writer {
namespace {

using namespace std::string_view_literals;

// Row i of kStamps stands for V5R(10 + i), so the last of its 17 rows, at index 16, is V5R26.
constexpr int kFirstRelease = 10;

struct Stamp {
  std::string_view tag;
  int build;
  std::uint16_t subVersion = 0;
  std::string_view signature{};
};

// Build numbers are known for V5R19 to R21, R23, R25 and R26. The others take the one before them.
constexpr int kEarlyBuild = 256;
// The position of a row is its release, so a row put in the middle would shift all later releases.
// The two signatures that hold a zero byte need the sv suffix: converted from a plain literal, the
// view would stop at the zero and keep one byte instead of two.
constexpr auto kStamps = std::to_array<Stamp>({
    {"V5R10-TYCX", 0},
    {"V5R11-TCX:XP", kEarlyBuild},
    {"  V5R12-HCN:052003", kEarlyBuild},
    {"  V5R13-HCN:112003", kEarlyBuild},
    {"  V5R14-HCN:012004", kEarlyBuild},
    {"  V5R15-HCN:102004", kEarlyBuild},
    {"  V5R16-???:??200?", kEarlyBuild},
    {"  V5R17-JMA:052006", kEarlyBuild},
    {"  V5R18-FDN:102006", kEarlyBuild, 0, "\x03\x00"sv},
    {"  V5R19-JMA:112007", 3055, 0, "\x03\x00"sv},
    {v5::kGeometryTags[22], 3563, 0x000B},
    {v5::kGeometryTags[23], 4074, 0x77B5},
    {v5::kGeometryTags[24], 4074, 0xB506, "\x75\x01"},
    {v5::kGeometryTags[25], 5270, 0xB508, "\x75\xC1\x07"},
    {v5::kGeometryTags[26], 5270, 0xB508, "\x75\xC1\x07"},
    {v5::kGeometryTags[27], 5802, 0xB508, "\x75\xC1\x07\x12\x92\xEB\x89\x9C\x1E\x61\x99"},
    {v5::kGeometryTags[28], 6909, 0xB508,
     "\x75\xC1\x0F\x29\xD9\x40\x23\xB3\xE9\x76\x8F\xB7\x02\x62\x15\xE0\xEC\x67\x67\xA9\xEF"},
});

// Combines the stamp with rules on the release number. V5R20, for example, gets naming version 12,
// scope padding 2 and one naming attribute, but neither the flag byte of a plane nor any naming
// padding. splineHasWideFlag is not set here and stays false, because only MemberProfile turns it
// on.
constexpr StreamProfile MakeProfile(const Stamp& stamp, int v5r) {
  const int level = v5::C5GeomLevelFromTag(stamp.tag);
  return {
      .stream = v5::StreamTraitsFor(level, stamp.subVersion),
      .values = v5::RecordTraitsFor(level, stamp.subVersion),
      .tag = stamp.tag,
      .subVersion = stamp.subVersion,
      .signature = stamp.signature,
      .build = stamp.build,
      .endsWithEmptyLists = 12 <= v5r && v5r <= 20,
      .planeHasFlagByte = v5r == 18 || v5r == 19 || v5r == 21 || v5r == 22,
      .edgeLineHasScale = v5r <= 17,
      .circleHasWindow = v5r >= 11,
      .memberCircleHasWindow = v5r >= 20,
      .memberSplineHasWideFlag = v5r >= 23,
      .pointHasBuild = v5r <= 16,
      .extendedRecords = v5r >= 20,
      .namingVersion = static_cast<std::uint8_t>(v5r >= 24   ? 15
                                                 : v5r >= 21 ? 13
                                                 : v5r == 20 ? 12
                                                             : 10),
      .marksNames = 12 <= v5r && v5r <= 23,
      .wideNodeCounts = v5r >= 20,
      .nodesHaveTail = v5r >= 17,
      .wideNodeMarks = v5r >= 24,
      .scopePadding = v5r >= 21   ? 6
                      : v5r == 20 ? 2
                                  : 0,
      .namingAttributes = v5r >= 24   ? 2
                          : v5r >= 20 ? 1
                                      : 0,
      .namingPadding = v5r >= 23   ? 8
                       : v5r >= 21 ? 4
                                   : 0,
  };
}

// Computed at compile time and kept for the whole run, so the references that StreamProfileFor
// returns stay valid.
constexpr auto kProfiles = [] {
  std::array<StreamProfile, kStamps.size()> profiles;
  for (std::size_t i = 0; i < kStamps.size(); ++i)
    profiles[i] = MakeProfile(kStamps[i], kFirstRelease + static_cast<int>(i));
  return profiles;
}();

}  // namespace

const StreamProfile& StreamProfileFor(int release) {
  // A negative release becomes a huge index in the cast, so at() throws for it too.
  return kProfiles.at(static_cast<std::size_t>(release));
}

StreamProfile MemberProfile(const StreamProfile& profile) {
  StreamProfile member = profile;
  // The two settings part between V5R11 and V5R19, where a circle has its window but a member
  // circle does not.
  member.circleHasWindow = profile.memberCircleHasWindow;
  member.splineHasWideFlag = profile.memberSplineHasWideFlag;
  return member;
}

}  // namespace quilmora::writer
