// assembly_walk.h: walks an assembly for its export as a product: each distinct part and
// configuration becomes one .CATPart, each level a ProductEntry for the product writer.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "addin-v5/export/options.h"
#include "addin-v5/export/product_writer.h"
#include "host/application.h"
#include "os/files.h"
#include "translation/new_names.h"

namespace quilmora::addin_v5::exporting {

// Translates one part through the writer library, without the server: the direct path of an
// assembly's components. Returns the writer's code.
int TranslateComponentDirect(std::string_view componentName, const os::Path& transmitPath,
                             const os::Path& outputPath, int releaseIndex,
                             const ExportSwitches& switches, const os::Path& installationFolder,
                             host::Component* component);

// The base name of a file without its folder and extension.
std::string FileBaseName(const os::Path& path);
// The name that the user gave the component, or empty for the host's own.
std::string OwnComponentName(const host::Component& component);
// What a user who looks for the document `name` is told of its file.
std::string ChangedNameNote(std::string_view name, const os::Path& file);
// Says that an input's name, which begins as the program's own names do, is written as `file`.
std::string OwnNameNote(std::string_view name, const os::Path& file);
// Every character of code 128 or more becomes one "_", as V5 names take only ASCII here.
std::string ReplaceNonAscii(std::string_view text);

class CReadSldAsm {
 public:
  CReadSldAsm(host::SldWorks& sw, os::Path installationFolder, os::Path outputFolder,
              std::string productName, const ExportSwitches& switches, int releaseIndex);

  // The number of top-level components; -1, the writer's code for a missing catalogue or
  // schema folder, or kExportStopped, on failure. The parts are drafts, of a DraftedProduct that
  // lives through the walk.
  int Run();
  // The file of an earlier run that Run returned kComponentExists for.
  const os::Path& Existing() const { return existing_; }
  std::vector<ProductEntry> TakeTable() { return std::move(table_); }
  // Components whose .CATPart could not be written.
  int FailedCount() const { return failed_; }
  // Whether a file could not be saved, as on a full disk: then no product may be written.
  bool WriteFailed() const { return writeFailed_; }
  // What the written parts lack of their documents: the display meshes that no V5 part holds.
  const std::vector<std::string>& Losses() const { return losses_; }
  // The components whose files took other names than their documents', each with its file.
  const std::vector<std::string>& Notes() const { return notes_; }

  // `path`, or with "_1", "_2"... before its extension: no file has it, and nothing of this run
  // has chosen it, so that two levels of one name stay two. The name is held, with nothing under
  // it until the product is whole.
  os::Path MakeUniquePath(const os::Path& path);

 private:
  // The result is the number of children, or a negative code.
  int WalkLevel(int depth, const std::vector<host::Component*>& children,
                const Transform& levelPlacement, const std::string& levelName,
                host::ModelDoc* levelDocument, const std::string& levelConfiguration);
  int TranslateComponent(const std::string& baseName, host::Component& component);
  void ReportMissingInput(int code, const os::Path& path);

  host::SldWorks& sw_;
  os::Path installationFolder_, outputFolder_;
  std::string productName_;
  ExportSwitches switches_;
  int releaseIndex_ = 0;
  os::TemporaryFolder transmitFolder_;  // The transmit files of this run, and nothing else.

  std::vector<ProductEntry> table_;
  std::set<os::Path> missingFiles_;
  std::map<std::pair<std::string, std::string>, std::string> translated_;
  translation::NewNames names_;
  // Where the writer library saves the parts, under their own names, until they go in place
  // with the product.
  std::optional<os::TemporaryFolder> drafts_;
  os::Path existing_;             // A component's file that was not to be replaced.
  std::vector<os::Path> within_;  // The assemblies that the walk is inside, the top one first.
  int failed_ = 0;
  std::vector<std::string> losses_;
  std::vector<std::string> notes_;
  bool writeFailed_ = false;
};

}  // namespace quilmora::addin_v5::exporting
