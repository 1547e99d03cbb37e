// export_server.h: the export server, through which every export to CATIA V5 reaches the writer
// library. The runs of the add-in drive it, and so may an automation client.
#pragma once
#include <array>
#include <optional>

#include "addin-v5/export/export_state.h"
#include "host/addin.h"
#include "host/documents.h"
#include "host/result.h"
#include "os/files.h"

namespace quilmora::addin_v5::exporting {

using host::HResult;

inline constexpr const char* kExportServerClassId = "{4EC42D94-BCAF-4DA7-8B40-8D1C72559D2D}";

class CSWToCatserver final : public host::AutomationServer {
 public:
  // The last one made is the one whose events the writer's callbacks fire.
  CSWToCatserver();
  ~CSWToCatserver();
  void Release() override { delete this; }
  CSWToCatserver(const CSWToCatserver&) = delete;
  CSWToCatserver& operator=(const CSWToCatserver&) = delete;

  host::EventSource<ExportEvents>& Events() { return events_; }

  // Translates with what was set; `result` is the writer's code. Outside a batch the log's
  // header is written first. The writer is freed at the end.
  HResult SetLPQTranslate(long& result);
  HResult SetLPQFunctionPtrs();
  // Loads the writer from `folder`; result 0, or -1 and S_FALSE.
  HResult LoadOstrelloDll(const os::Path& folder, long& result);
  // A path too long for the writer's record is refused, and an empty one set in its place, so
  // the writer cannot take a shorter name that means another file.
  HResult SetLPQInputOptions(const os::Path& path);
  HResult SetLPQOutputOptions(const os::Path& path, int releaseIndex);
  HResult SetLPQTransOptions(std::string_view options);
  HResult SetLogFilePath(const os::Path& path);
  // Saves a document as this server's transmit file; `created` -1 when it could not be.
  HResult ConvertSldToPs(host::SldWorks& sw, const os::Path& document, host::DocumentType type,
                         long& created);
  HResult FreeOstrelloDll();
  HResult ActxCreateLogFooter(const os::Path& output);
  HResult CheckYoltaneActiveXTranslationError(long error, const os::Path& output);
  HResult ValidateSwFile(host::SldWorks& sw, const os::Path& input, host::DocumentType type,
                         long& result);
  // An assembly as a .CATProduct with a .CATPart for each part; `options` are the solids,
  // sheets and wireframe switches.
  HResult SldASMToCATProduct(host::SldWorks& sw, const os::Path& logPath, const os::Path& output,
                             const std::array<long, 3>& options, long& error);
  HResult Customize_RVQLogHeader();
  // The sketch points of the active document, to the writer.
  HResult SetWireFrameData(long& count);

  // The transmit file that ConvertSldToPs writes: in a folder of this server's own, so that no
  // other file is taken for it.
  os::Path TransmitPath();
  const ExportSwitches& Switches() const { return switches_; }
  int ReleaseIndex() const { return output_.releaseIndex; }

 private:
  void WriteLogOptions();

  host::EventSource<ExportEvents> events_;
  os::Path logPath_;
  os::Path productOutput_;
  std::time_t logStart_ = 0;
  ExportSwitches switches_;
  WriterOutputOptions output_{};
  WriterInputOptions input_{};
  std::optional<os::TemporaryFolder> transmitFolder_;
};

// The date of the log's header: "Dec 15, 2026 14:37:05".
std::string LogDateText(std::time_t time);

// The servers alive now; none keeps the add-in's library loaded once this is 0.
int LiveExportServers();

}  // namespace quilmora::addin_v5::exporting
