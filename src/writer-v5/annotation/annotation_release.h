// annotation_release.h: how the tolerancing objects of a part's 3D annotations differ by release,
// as the real files of each release hold them. V5R10 has layouts of its own, V5R12 names its
// objects for people, and streams with blocks (from V5R17) keep generic lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "writer-v5/document/release.h"
#include "writer-v5/geometry/geometry_stream.h"

namespace quilmora::writer {

struct AnnotationRelease {
  int index;     // The release index.
  bool generic;  // The stream has blocks, whose values open with generic lists.

  explicit constexpr AnnotationRelease(const DocumentRelease& release)
      : index(release.Index()), generic(release.HasBlocks()) {}

  // A value's form in streams without blocks, or in those with them.
  constexpr std::string_view Of(std::string_view old, std::string_view current) const {
    return generic ? current : old;
  }
  // The same, where V5R10 has a form of its own.
  constexpr std::string_view Of(std::string_view first, std::string_view old,
                                std::string_view current) const {
    return IsFirst() ? first : Of(old, current);
  }

  // Of every object.
  // Each object closes with a block naming the release that wrote it, and the set lists all its
  // objects in a block of their own; V5R10 has neither.
  constexpr bool HasReleaseBlocks() const { return !IsFirst(); }
  // The number in the release block: `late` objects state V5R17's own number at V5R17, the
  // others that of V5R14; at V5R18 flag notes and tolerances state another than the rest.
  constexpr int WriterNumber(bool late, bool flagOrTolerance) const {
    constexpr int kNumbers[] = {0, 51100, 51200, 51300, 51401, 51500, 51600};
    if (index <= 6) return kNumbers[index];
    if (index == 7) return late ? 51704 : 51401;
    if (index == 8) return flagOrTolerance ? 51801 : 51803;
    return 51900;
  }
  // V5R12 names the set, views and most annotations for people, not by their class's identity.
  constexpr bool HasDisplayNames() const { return index == 2; }
  // Views, datums, texts and dimensions keep their data in its upgraded layout.
  constexpr bool HasUpgradedData() const { return index >= 8; }

  // Of the views.
  constexpr std::string_view ViewValue() const {
    return index <= 1 ? "8181" : index <= 6 ? "81" : "8181818181810081";
  }
  // A view's blocks of its own references and of its transform.
  constexpr bool HasViewTransforms() const { return index >= 2; }
  // Twelve values at V5R12: the identity and no offset.
  constexpr std::string_view ViewTransform() const {
    return index == 2 ? "8DE7E8E8E8E7E8E8E8E7E8E8E8D50082828181" : Of("8181", "8181818181810481");
  }
  constexpr bool HasViewReleaseBlock() const { return index >= 3; }

  // Of the annotations.
  // A flag note keeps its text in a block of its own, and a text its visualisation.
  constexpr bool HasTextBlocks() const { return !IsFirst(); }
  // The number of a dimension's style: V5R10's, and a step for each later release.
  constexpr int StyleNumber() const {
    constexpr int kFirstNumber = 51000, kStep = 100;
    return kFirstNumber + kStep * index;
  }

  // Of the geometry under an annotation.
  // A geometric component keeps the identities of its geometry's cells.
  constexpr bool HasGeometryIds() const { return index >= 3; }
  // A user surface keeps the plane of the annotation's view.
  constexpr bool HasLocalAxis() const { return index >= 4; }
  // The form of a user surface's integers in streams with blocks: the older one, then more.
  static constexpr std::string_view kMoreIntegers = "818181810281";

  // Of the captures.
  // A capture's 3D view, its hidden text and what it shows of the bodies. Only these releases give
  // a capture a named view's plane, or a view where it has no place.
  constexpr bool HasCaptureTexts() const { return index >= 6; }
  // A capture lists itself first among what it shows.
  constexpr bool ListsItself() const { return index == 6 || generic; }
  // How a capture's view closes in streams without blocks.
  constexpr std::string_view CaptureViewEnd() const { return index < 6 ? "8181" : "81"; }

  // Of the annotation storage.
  // The naming of the annotations' own geometry: a version, 00 01, then zero bytes.
  struct NamingTail {
    std::uint8_t version;
    std::size_t zeros;
  };
  constexpr NamingTail EmptyNaming() const {
    if (index <= 9) return {0x0A, 22};
    if (index == 10) return {0x0C, 22};
    if (index <= 12) return {0x0D, 26};
    return {static_cast<std::uint8_t>(index == 13 ? 0x0E : 0x0F), 30};
  }
  // What the annotations' geometry stream, holding none, states in its info block, as real files of
  // V5R11 and V5R19 state it: the next object's number in two bytes, and the build and model
  // settings of the program. The builds of V5R11 and V5R14 (and so of the releases after each) are
  // those of real parts' geometry. V5R17's stream is a byte longer than the others' form: its
  // number takes three bytes.
  constexpr StandInInfo GeometryStandIn(int ownBuild) const {
    const bool early = index <= 8;
    return {.nextObject = index <= 1   ? 136
                          : index == 7 ? 408
                                       : 152,
            .build = index == 0   ? 0
                     : index <= 3 ? 521
                     : early      ? 919
                                  : ownBuild,
            .version = early ? 18 : 21,
            .modelSize = early ? 1e5 : 1e6,
            .modelLimit = early ? 1e6 : 1e7};
  }
  // The drafting objects' container has one project flag through V5R16, then two.
  constexpr bool HasLaterDraftingFlags() const { return index >= 7; }

 private:
  constexpr bool IsFirst() const { return index == 0; }
};

}  // namespace quilmora::writer
