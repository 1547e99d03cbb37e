// export_steps.h: what the request, single, batch and V4 exports share: the run of V5 exports
// through the export server, and the checks and names that each kind of run asks for.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "addin-v5/export/batch_list.h"
#include "addin-v5/export/export_server.h"
#include "addin-v5/export/export_state.h"
#include "addin-v5/export/options.h"
#include "host/application.h"
#include "host/runs.h"
#include "os/files.h"

namespace quilmora::addin_v5::exporting {

// A folder that a file can be written into, as far as can be told without writing one.
bool CanWriteIn(const os::Path& folder);

std::optional<host::DocumentType> DocumentTypeOf(const os::Path& path);

// Whether one document goes to a product: its output's extension says so, or else the settings.
bool WritesProduct(const os::Path& output, bool isAssembly, bool flatten);
// The output of a single document: its extension a part's or a product's.
os::Path SingleOutputPath(os::Path output, bool isAssembly, bool flatten);
// Whether an output names its file, extension and all, rather than a name for the run to finish.
bool NamesFile(const os::Path& output);
// The file of a batch row's output, before a folder that exists is numbered.
os::Path BatchRowFile(const os::Path& output, bool isAssembly, bool flatten);

// The document at `path` opened for the run, closed again only if the run opened it.
class OpenedDocument {
 public:
  OpenedDocument(host::SldWorks& sw, const os::Path& path, host::DocumentType type) : sw_(sw) {
    for (host::ModelDoc* open : sw.GetDocuments())
      if (!open->GetPathName().empty() && os::IsSameFile(open->GetPathName(), path))
        wasOpen_ = true;
    int errors = 0, warnings = 0;
    document_ =
        sw.OpenDoc(path, type, static_cast<int>(host::OpenOptions::Silent), "", errors, warnings);
    if (document_) sw.ActivateDoc(document_->GetPathName());
  }
  ~OpenedDocument() {
    if (document_ && !wasOpen_) sw_.CloseDoc(document_->GetPathName());
  }
  OpenedDocument(const OpenedDocument&) = delete;
  OpenedDocument& operator=(const OpenedDocument&) = delete;

  host::ModelDoc* Get() const { return document_.get(); }

 private:
  host::SldWorks& sw_;
  std::shared_ptr<host::ModelDoc> document_;
  bool wasOpen_ = false;
};

// The server's status lines, on the run's progress, as the dialog shows them on its status bar.
class StatusLine final : public ExportEvents {
 public:
  void OnLPQErrorMessage(std::string_view text) override {
    if (GetExportState().progress) GetExportState().progress->Status(text);
  }
};

class ExportRun {
 public:
  ExportRun(host::SldWorks& sw, host::Prompt& prompt, const ExportSettings& settings)
      : sw_(sw), prompt_(prompt), settings_(settings) {
    cookie_ = server_.Events().Advise(&statusLine_);
  }
  ~ExportRun() { server_.Events().Unadvise(cookie_); }
  ExportRun(const ExportRun&) = delete;
  ExportRun& operator=(const ExportRun&) = delete;

  // One document to `output`, which may be turned into a part's or a product's name.
  host::RunReport Single(host::ModelDoc& document, os::Path output, const os::Path& logPath);
  // Each row's input to its output, under one log.
  host::RunReport Batch(const std::vector<BatchRow>& rows, const os::Path& logPath);

 private:
  bool StartChecks(const os::Path& output, const os::Path& logPath, bool single);
  void Tell(std::string_view text, host::MessageIcon icon = host::MessageIcon::Warning) {
    prompt_.Tell(text, kExportCaption, icon);
    if (!report_.error.empty()) return;
    report_.error = text;
    report_.errorShown = true;
  }
  // Exports the document; the code of its outcome.
  int ExportDocument(host::ModelDoc& document, const os::Path& output, bool product);
  int ExportPart(host::ModelDoc& document, const os::Path& output);
  int ExportAssembly(const os::Path& output);
  void FinishRun(int code, const os::Path& output);
  // Opens a batch row's input and exports it; a row that cannot be exported is logged. `several`:
  // the batch has more rows than this one.
  void ExportBatchRow(const BatchRow& row, bool several);
  // Where a batch row's output goes; its folder is not made yet.
  os::Path BatchOutputPath(const os::Path& output);

  host::SldWorks& sw_;
  host::Prompt& prompt_;
  ExportSettings settings_;
  CSWToCatserver server_;
  StatusLine statusLine_;
  std::uint32_t cookie_ = 0;
  host::RunReport report_;
  int wireCount_ = 0;
  // What the single document's file name became, to be said in its log.
  std::string nameNote_;
};

// The export to CATIA V4 through its own library, which writes the log; `rows` for a batch.
host::RunReport ExportToCatiaV4(host::SldWorks& sw, host::Prompt& prompt,
                                const ExportSettings& settings, const std::vector<BatchRow>& rows,
                                const os::Path& singleOutput, const os::Path& logPath, bool batch,
                                const std::string& title = "", const std::string& comment = "");

}  // namespace quilmora::addin_v5::exporting
