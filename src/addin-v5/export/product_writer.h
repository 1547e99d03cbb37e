// product_writer.h: writes the .CATProduct documents of an exported assembly, one per level,
// referencing the .CATPart files that the V5 writer has already made.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "addin-v5/export/document_properties.h"
#include "common/transform.h"
#include "os/paths.h"

namespace quilmora::addin_v5::exporting {

inline constexpr std::string_view kProductExtension = ".CATProduct";
inline constexpr std::string_view kPartExtension = ".CATPart";

struct ComponentEntry {
  // A part: the full path of its .CATPart. A sub-assembly: its product's file name.
  std::string name;
  std::optional<std::array<int, 3>> colour;  // 0 to 255.
  Transform placement;                       // Relative to its level, in millimetres.
  std::string parent;                        // The name of its level.
  std::string instanceName;                  // Empty for the writer's own, as Pin.1.

  bool IsSubAssembly() const { return name.ends_with(kProductExtension); }
};

// One level of the assembly.
struct ProductEntry {
  std::string name;  // The base name of its .CATProduct.
  bool subAssembly = false;
  std::vector<ComponentEntry> components;
  std::shared_ptr<DocumentProperties> properties;  // Null when none were collected.

  int SubAssemblyCount() const;
};

// The V5 placement matrix: the three axes and the origin, each followed by one unused value.
std::array<double, 16> PlacementMatrix(const Transform& placement);

// A part document of no bodies, as a component whose bodies were all left out when it came in,
// so that its place in the product stays. False when it could not be written.
bool WriteEmptyPart(const os::Path& path, int releaseIndex);

// While it lives, the documents of one product's export are saved under private names, and a
// product reads its components from there: Commit puts them all in place, the components first,
// so that a run stopped or killed midway leaves no part of a product under a final name. What is
// not committed is removed.
class DraftedProduct {
 public:
  DraftedProduct();
  DraftedProduct(const DraftedProduct&) = delete;
  DraftedProduct& operator=(const DraftedProduct&) = delete;
  ~DraftedProduct();

  // Says which document could not be put in place.
  [[nodiscard]] std::error_code Commit(os::Path& failed);
  void Discard();
};

class CCreateCatProduct {
 public:
  CCreateCatProduct(os::Path outputFolder, int releaseIndex)
      : outputFolder_(std::move(outputFolder)), releaseIndex_(releaseIndex) {}

  void SetTable(std::vector<ProductEntry> table) { table_ = std::move(table); }

  // Writes the top levels, each after the sub-assemblies that it holds, every product once.
  // Returns what went wrong; a level that could not be written is named there.
  std::vector<std::string> WriteAll();
  // Whether a product could not be made or saved, as on a full disk.
  bool SaveFailed() const { return saveFailed_; }

 private:
  void WriteSubProducts(const ProductEntry& entry);
  void WriteProduct(const ProductEntry& entry);
  const ProductEntry* FindLevel(std::string_view name) const;

  os::Path outputFolder_;
  int releaseIndex_ = 0;
  std::vector<ProductEntry> table_;
  std::set<std::string> written_;
  std::vector<std::string> problems_;
  bool saveFailed_ = false;
};

}  // namespace quilmora::addin_v5::exporting
