// release.h: what a document's container and feature streams look like in each target release.
#pragma once
#include <quilmora/ostrello.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "model-v5/documents/probe.h"

namespace quilmora::writer {

struct DocumentRelease {
  int number;       // 19 for V5R19.
  int streamLevel;  // Of the feature streams.
  std::uint32_t formatCode;
  int projectFlags;  // How many releases from V5R10 on have left their flag in a part.
  int highestMagnitude;
  std::string_view buildDate;
  std::uint32_t partSaveTime;
  std::uint32_t productSaveTime;

  constexpr int Index() const { return WRITER_RELEASE_INDEX(number); }

  constexpr bool HasHybridBodies() const { return number >= 14; }
  constexpr bool HasBuildStamp() const { return streamLevel >= 24; }
  // Framed blocks, one table of names, and a stamp behind each item of a reference list.
  constexpr bool HasBlocks() const { return streamLevel >= 27; }
  constexpr bool HasLinkCodes() const { return streamLevel >= 29; }
  constexpr bool HasClassNames() const { return streamLevel >= 31; }
  constexpr bool HasCompactStorageProperties() const { return number >= 20; }
  constexpr bool HasTypeTable() const { return streamLevel >= 35; }
  constexpr bool HasTypeIdentifiers() const { return number >= 23; }
  // A small size takes two bytes.
  constexpr bool HasTwoByteSmallCounts() const { return number >= 21; }

  // Of the feature stream.
  constexpr bool HasTypeTableMark() const { return streamLevel >= 19; }  // Also a flag byte.
  constexpr bool HasClosingCount() const { return streamLevel <= 19; }
  constexpr bool HasDatedBuildStamp() const { return streamLevel < 38; }
  constexpr bool HasHeaderBlob() const { return streamLevel >= 30; }
  constexpr bool HasLayoutSetting() const { return streamLevel >= 37; }
  // Of the three properties that flat streams give every feature.
  constexpr bool HasTimedCreationDate() const { return number == 11 || number == 12; }
  constexpr bool HasTypedAuthorProperties() const { return number != 10 && number != 13; }
  // A cloud names the icon and the algorithm of its import: a mesh from V5R12, a cloud of points
  // only from V5R12 to V5R16.
  constexpr bool HasCloudImportAttributes(bool isMesh) const {
    return number >= 12 && (isMesh || number <= 16);
  }
  // A product's scene may change several components, and needs one of them as its target.
  constexpr bool HasSceneTargets() const { return number >= 13; }
  // Solids and volumes of V5R10 keep the art's property, not the shape's.
  constexpr bool HasShapeProperties() const { return number >= 11; }

  // Of the containers and the summary.
  constexpr bool HasFourthBodyList() const { return number == 10; }
  constexpr bool HasOtherNamingPlatform() const { return number >= 24; }
  constexpr bool HasFirstStreamed(bool isPart) const { return number >= (isPart ? 20 : 21); }
  constexpr int SummarySetCount() const { return number >= 19 ? 3 : 2; }
  // The kinds of analysis that a material may carry, beyond isotropic.
  constexpr bool HasOrthotropic2DAnalysis() const { return number >= 11; }
  constexpr bool HasEveryAnalysis() const { return number >= 14; }
  // V5R16 can read what V5R17 writes.
  constexpr int MinimalReadingRelease() const { return number == 17 ? 16 : number; }
};

// By release index.
inline constexpr auto kDocumentReleases = std::to_array<DocumentRelease>({
    {10, 17, 0x0E, 1, 137, "10-17-2002.11.00", 0, 0},
    {11, 18, 0x0F, 2, 138, "10-17-2002.11.00", 0, 0},
    {12, 19, 0x10, 3, 162, "10-17-2002.11.00", 0, 0},
    {13, 20, 0x11, 4, 184, "10-17-2002.11.00", 0, 0},
    {14, 21, 0x12, 5, 187, "10-17-2002.11.00", 0, 0},
    {15, 24, 0x13, 6, 208, "03-25-2005.22.00", 0, 0},
    {16, 25, 0x13, 6, 209, "09-23-2005.19.30", 0, 0},
    {17, 28, 0x13, 6, 209, "07-06-2006.20.00", 0x4850AD85, 0x4850AD85},
    {18, 30, 0x14, 7, 210, "06-20-2007.21.12", 0x47AFD156, 0x47AFD156},
    {19, 31, 0x14, 7, 216, "06-11-2008.20.00", 0x49928FF2, 0x4986B74B},
    {20, 32, 0x16, 9, 228, "10-29-2009.20.00", 0x4BD11E61, 0x4BF113B3},
    {21, 35, 0x16, 9, 239, "04-14-2011.20.00", 0x4E0D6D43, 0x4E52398D},
    {22, 36, 0x17, 10, 242, "10-19-2011.20.00", 0x4FAC9CCE, 0x4FB3778E},
    {23, 36, 0x18, 11, 242, "10-18-2012.20.00", 0x518A184C, 0x516B94AC},
    {24, 36, 0x19, 12, 244, "01-15-2014.20.00", 0x53218FE8, 0x53218FD8},
    {25, 37, 0x1A, 13, 246, "01-14-2015.21.30", 0x550A4DEC, 0x55095EE3},
    {26, 38, 0x1B, 14, 246, "10-09-2015.18.00", 0x56BB0378, 0x56BAB60F},
});

// The releases from V5R10 on that left a flag in the parts they saved, in order: a release's
// `projectFlags` are the first of them.
inline constexpr auto kFlaggedReleases =
    std::to_array({10, 11, 12, 13, 14, 15, 18, 19, 20, 22, 23, 24, 25, 26});
static_assert(std::ssize(kFlaggedReleases) == kDocumentReleases.back().projectFlags);

static_assert(kDocumentReleases.front().number == WRITER_FIRST_RELEASE &&
              kDocumentReleases.back().number == WRITER_LAST_RELEASE);
static_assert(WRITER_LAST_RELEASE == v5::kLastRelease, "what is written can be read");

constexpr bool IsReleaseIndex(int index) {
  return index >= 0 && index < static_cast<int>(kDocumentReleases.size());
}

// Throws for an index that names no release.
constexpr const DocumentRelease& DocumentReleaseOf(int index) {
  return kDocumentReleases.at(static_cast<std::size_t>(index));
}

// A part's container lists the flags of the releases up to V5R20 only, and before V5R17 just that
// of V5R10.
constexpr int ContainerProjectFlags(const DocumentRelease& release) {
  constexpr int kLastListed = DocumentReleaseOf(WRITER_RELEASE_INDEX(20)).projectFlags;
  return release.HasBlocks() ? std::min(release.projectFlags, kLastListed) : 1;
}

// Which writer's forms a feature stream takes. A part's catalogue manager, material, annotation
// and drafting-standard streams know no release after V5R20 and are written in its form for every
// later one; the selection sets likewise, with the full writers' code behind the stamp.
enum class StreamForm { kFull, kShort, kSelectionSet };

// The release whose form a stream of `form` takes when its document targets `release`.
constexpr const DocumentRelease& StreamRelease(const DocumentRelease& release, StreamForm form) {
  constexpr int kLastShortRelease = 20;
  if (form == StreamForm::kFull || release.number <= kLastShortRelease) return release;
  return DocumentReleaseOf(WRITER_RELEASE_INDEX(kLastShortRelease));
}

enum class DocumentKind { kPart = 0, kProduct = 1, kCgr = -1, kSession = -2 };

}  // namespace quilmora::writer
