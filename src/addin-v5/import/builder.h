// builder.h: turns the reader's transmit files and product structure into host documents.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addin-v5/import/messages.h"
#include "addin-v5/import/run_state.h"
#include "host/application.h"
#include "os/files.h"

namespace quilmora::addin_v5 {

class DocumentBuilder {
 public:
  // Transmit files are deleted only when they lie in `workFolder`, which only this run writes.
  DocumentBuilder(host::SldWorks& sw, RunState& state, const Messages& messages,
                  os::Path workFolder);

  // The part of a .CATPart: 0 when saved, -1 otherwise. `outputBase` has no extension.
  int ProcessCatPart(const os::Path& outputBase);
  // The assembly of a .CATProduct: 1 when it was saved, -1 otherwise.
  int ProcessCatProduct(const os::Path& outputBase);
  // Asked before and during a build: a run that was stopped keeps nothing of its document, since
  // what the reader gave may be cut short.
  void SetCancelled(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }
  // Closes the active document when it has the output's name, so it can be written.
  void CloseSameNamedDocument(const os::Path& outputBase);

  // Names, visibility and transparency from the tags of face and curve names.
  static void ApplyBodyTags(host::ModelDoc& document);

  // The documents this build saved, the top one last.
  const std::vector<os::Path>& Outputs() const { return outputs_; }

 private:
  struct Placement {
    os::Path path;
    host::ComponentTransform transform;
    std::optional<std::array<int, 3>> colour;
    std::string name;  // The component's own, or empty for the host's.
  };

  // What the reader reported of the part besides its bodies.
  void AddPartKnowledge(host::ModelDoc& document, const ReferenceSet* references,
                        const PropertySet* properties);
  // The part's parameters into its saved document, with their file beside it.
  void AddParameters(host::ModelDoc& document, const ParameterSet* parameters,
                     const os::Path& saved);
  void BuildAssemblyNode(host::ModelDoc& assembly, const NodeEntry& node, const os::Path& folder);
  std::optional<os::Path> BuildPartComponent(const ComponentEntry& component,
                                             const os::Path& folder);
  std::optional<os::Path> BuildSubAssembly(const NodeEntry& node, const os::Path& folder);
  void InsertComponents(host::ModelDoc& assembly, const std::vector<Placement>& placements);
  std::shared_ptr<host::ModelDoc> CreateAssemblyDocument();
  // Saves a document of the product as the draft of `path`, in a private folder beside it, and
  // gives where it lies: the product's documents go in place together once it is whole, so that
  // a run killed on the way leaves none of them under their names.
  std::optional<os::Path> SaveNew(host::ModelDoc& document, const os::Path& path);
  // Puts the drafts in place in the order in which they were saved, the top assembly last.
  bool CommitDrafts();
  void DiscardDrafts();
  // `path`, or the first of "stem-1.ext", "stem-2.ext"... that no other run holds; empty, and
  // said, when nothing can be made there or a file of an earlier run is not to be replaced. A
  // component's name also passes over those of the documents that were open when the build began,
  // which the host would place in its stead.
  std::optional<os::Path> ReserveName(const os::Path& path, bool component = false);
  // The annotations the reader reported for the part named `key`, or for the first part when
  // `key` is empty, put into `document` and counted in the log.
  void ImportPartAnnotations(host::ModelDoc& document, std::string_view key);
  // The sets of the product and its sub-products, into the top assembly.
  void ImportProductAnnotations(host::ModelDoc& document);
  void RemoveTransmitFiles();
  void RemoveEmptyFolder(const os::Path& outputBase) const;
  void FinishFileLog(const os::Path& output);
  void Fail(std::string_view text);
  // A component left out of the assembly: a loss of the file, reported with its name.
  void LeaveOut(std::string_view text);
  void EndFailedSection();
  // `name` as the rename map gives it, else with its at signs replaced.
  std::string Renamed(const std::string& name, std::string_view fallback);

  host::SldWorks& sw_;
  RunState& state_;
  const Messages& messages_;
  os::Path workFolder_;
  // Transmit file or sub-product, and the document made of it in this build.
  std::map<std::string, os::Path> documents_;
  // Sub-products being built, so that one that holds itself is not built forever.
  std::set<std::string> building_;
  std::vector<os::Path> outputs_;
  int failedComponents_ = 0;
  // The annotation lists that a part of the product took; the others belong to the products.
  std::set<const AnnotationList*> annotationsTaken_;
  // The drafts of the documents that this product's build saved, each with its own name; they go
  // if any save fails.
  std::vector<std::pair<os::Path, os::Path>> saved_;
  std::optional<os::TemporaryFolder> drafts_;
  bool saveFailed_ = false;
  os::Path existing_;                // A document of an earlier run that was not to be replaced.
  std::set<std::string> openNames_;  // Of the documents open before the build, in lower case.
  // The product's names that hold an at sign, made free of it against all of its names at once.
  std::map<std::string, std::string> renames_;
  std::function<bool()> cancelled_ = [] { return false; };
};

}  // namespace quilmora::addin_v5
