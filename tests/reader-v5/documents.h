// documents.h: small V5 documents, written for a test. Lengths are millimetres.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"
#include "common/transform.h"
#include "os/paths.h"

namespace quilmora::test {

// Writes a part that holds what `fill` makes through the write API.
os::Path WritePart(const os::Path& path, const std::function<void()>& fill);

// The bytes of the stream of the document's container of that name, where they lie in
// `document`, for a test to damage; empty, with a failure, unless they lie there in one piece.
std::span<std::uint8_t> StoredContainer(Bytes& document, std::string_view name);

// 40 x 30 x 10 with a hole of radius 5: blue, on layer 7.
void MakeDrilledPlate();
inline constexpr double kPlateVolume = 12000 - 250 * kPi;
// A hidden 10 mm cube with a 2 mm cube cut from its inside.
void MakeHiddenHollowCube();
// A cube, and beside it one whose cavity is the cube itself.
void MakeCubeBesideOneHollowedByItself();
// A line, a circle, a spline, a point and an axis system.
void MakeWireframe();
// A composite of two lines 2 km long, as far as V5 draws an infinite line.
void MakeFarComposite();
// An axis system whose x axis is twice as long as the others, then a sound one at 10, 20, 30.
void MakeStretchedAxisSystem();
// The drilled plate, and a hidden line beside it.
void MakePlateWithHiddenLine();
// A solid whose top face has a corner 3 mm away from where the walls have it.
void MakeTornBox();
// One solid of three lumps: a 10 mm cube that closes, and two torn boxes that do not.
void MakeCubeBesideTwoTornBoxes();
// The torn box's walls under a whole lid whose plane lies 900 mm too high, as a damaged coordinate
// puts it.
void MakeLiftedLid();
// The same with the lid's plane this far above its edges.
void MakeLidLiftedBy(double lift);
// The 40 x 30 bottom of the plate alone, as a sheet.
void MakeSheet();
// A sheet of one spline face `side` wide whose knots are lengths, as V5's are: flat but for its
// corners, which rise by `rise`, and with its first and last rows of poles along u drawn `pull`
// inwards.
void MakeSkinWithRaisedCorners(double side, double rise, double pull = 0);

struct Instance {
  os::Path file;
  Transform placement;
  bool shown = true;
  std::string name;  // The instance's; empty for the writer's own.
};
// Keeping the identity of the product already at `path` lets a product come to contain itself.
os::Path WriteProduct(const os::Path& path, const std::vector<Instance>& instances,
                      bool keepIdentity = false);
// The product's own properties: a part number, a revision and texts that a user added.
struct ProductProperties {
  std::string partNumber, revision;
  std::vector<std::pair<std::string, std::string>> added;
};
os::Path WriteProduct(const os::Path& path, const std::vector<Instance>& instances,
                      const ProductProperties& properties);

}  // namespace quilmora::test
