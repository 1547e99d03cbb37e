// v4_export.h: exports host documents to CATIA V4 model and export files through Fennick.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/application.h"
#include "os/files.h"
#include "os/library.h"

namespace quilmora::addin_v4 {

inline constexpr std::string_view kCaption = "Quilmora - SOLIDWORKS To CATIA module";

// The option strings read into values.
struct V4ExportOptions {
  int fileKind = 0;
  int encoding = 0;
  bool makeSolids = false;
  bool transferSketches = false;
  std::string title;
  double modelSize = 10000;
  bool solids = true, sheets = true, wireframe = true, points = true;
  bool colours = true;
  std::string comment;
  std::filesystem::path output;  // Single only.
  std::filesystem::path log;
};

// Empty, with `error` set, when the strings are not what the add-in hands over.
std::optional<V4ExportOptions> ReadOptions(const char* const* options, bool batch,
                                           std::string& error);
// The output with the file kind's extension, unless it ends in one.
std::filesystem::path WithV4Extension(const std::filesystem::path& output, int fileKind);

// One export run: its log, its private folder and the translator, loaded when first needed.
class V4Export {
 public:
  V4Export(host::SldWorks& sw, V4ExportOptions options);
  ~V4Export();

  // The document to `output`; a TVX_Result. Each outcome is told and logged.
  int Export(host::ModelDoc& document, const std::filesystem::path& output);
  // Writes the log; false when it cannot be written.
  bool WriteLog();
  void Row(std::string text) { log_ += text + "\n"; }

 private:
  host::SldWorks& sw_;
  V4ExportOptions options_;
  os::TemporaryFolder folder_;
  os::Library fennick_;
  std::string log_;
  bool toldProperties_ = false;
};

// The schema folder that the kernel is to use, as the host set it.
void SetSchemaFolder(const char* folder);

// Who hears each document's losses besides the log; null for nobody.
void SetLossListener(void (*listener)(const char* input, const char* text));

}  // namespace quilmora::addin_v4
