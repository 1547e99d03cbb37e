// product_exporter.h: a product as kernel assemblies, or as one file per part and a list of nodes.
//
// The second form is for a host that has set its assembly callback. In both, each file is
// translated once however often it is used, and a failing component never stops the walk.
#pragma once
#include <map>
#include <set>

#include "reader-v5/run/part_prefetch.h"
#include "reader-v5/run/run.h"

namespace quilmora::reader {

// A translated file or sub-product, ready to be placed.
struct Component {
  PK_PART_t part = PK_ENTITY_null;  // For the kernel.
  std::string name;                 // For the host: a file, or a node.
  std::string filePath;             // For the host: the document of a part.
  bool whiteMeansNoColour = false;

  bool operator==(const Component&) const = default;
};

class CExpPsProduct {
 public:
  explicit CExpPsProduct(Run& run) : run_(run) {}

  // The top assembly; the null tag if nothing was placed, or the host assembles.
  PK_ASSEMBLY_t Export(const v5::CC5ProdAsm& root, SelectionLevel* selection);

 private:
  struct Placed {
    Component component;
    Transform placement;  // In metres, in its level.
    std::optional<Rgb> colour;
    std::string instanceName;

    bool operator==(const Placed&) const = default;
  };
  using Level = std::vector<Placed>;

  struct BuiltLevel {
    Level level;
    Component component;
  };

  bool IsHostMode() const { return run_.host.assemblyCallback != nullptr; }

  Level WalkProduct(const v5::CC5ProdAsm& node, const Run::Place& place);
  void AddChild(const v5::CC5ProdAsm& child, const Run::Place& parent, Level& level);
  std::optional<Component> FinishLevel(const v5::CC5ProdAsm& node, Level level, bool isTop);
  PK_ASSEMBLY_t MakeAssembly(const Level& level, const std::string& name);
  std::string ListNode(const Level& level, const std::string& name, bool isTop);

  bool CheckLink(const v5::CC5ProdAsm& node);
  bool IsWalked(const v5::CC5ProdAsm& child) const;
  void CollectPartFiles(const v5::CC5ProdAsm& node, std::vector<std::string>& paths,
                        std::set<std::string>& seen) const;
  std::optional<Component> FileComponent(const std::string& path, const Run::Place& place);
  std::optional<Component> TranslateFile(const std::string& path, const Run::Place& place);
  std::optional<Component> ExportPartComponent(const std::string& path, const Run::Place& place);
  void Log(int id, std::string_view argument = {}) const;

  Run& run_;
  std::optional<PartPrefetch> prefetch_;
  // By path. Empty for a file that gave nothing, so that it is reported only once.
  std::map<std::string, std::optional<Component>> translatedFiles_;
  // By document. An outer product may move or hide what lies in one of its copies of a sub-product.
  std::map<std::string, std::vector<BuiltLevel>> builtLevels_;
  // The sub-products whose annotation sets the host has been given.
  std::set<std::string> annotatedProducts_;
};

}  // namespace quilmora::reader
