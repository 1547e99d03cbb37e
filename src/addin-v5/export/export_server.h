// export_server.h: the export server, through which every export to CATIA V5 reaches the writer
// library. The runs of the add-in drive it, and so may an automation client.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "addin-v5/export/export_state.h"
#include "addin-v5/shell/automation_server.h"
#include "host/documents.h"
#include "host/result.h"
#include "os/files.h"

namespace quilmora::addin_v5::exporting {

using host::HResult;

inline constexpr const char* kExportServerClassId = "{4EC42D94-BCAF-4DA7-8B40-8D1C72559D2D}";
inline constexpr const char* kExportServerInterfaceId = "{F8D3FE00-72E6-4790-A7E6-5EF0CB77797E}";

// The export server as a client in another module drives it: results come back through the
// out-parameters.
class ISWToCatserver : public IAdvisingServer<ExportEvents> {
 public:
  static constexpr std::string_view kInterfaceId = kExportServerInterfaceId;

  // Translates with what was set; `result` is the writer's code. Outside a batch the log's
  // header is written first. The writer is freed at the end.
  virtual HResult SetLPQTranslate(long& result) = 0;
  virtual HResult SetLPQFunctionPtrs() = 0;
  // Loads the writer from `folder`; result 0, or -1 and S_FALSE.
  virtual HResult LoadOstrelloDll(const os::Path& folder, long& result) = 0;
  // A path too long for the writer's record is refused, and an empty one set in its place, so
  // the writer cannot take a shorter name that means another file.
  virtual HResult SetLPQInputOptions(const os::Path& path) = 0;
  virtual HResult SetLPQOutputOptions(const os::Path& path, int releaseIndex) = 0;
  virtual HResult SetLPQTransOptions(std::string_view options) = 0;
  virtual HResult SetLogFilePath(const os::Path& path) = 0;
  // Saves a document as this server's transmit file; `created` -1 when it could not be.
  virtual HResult ConvertSldToPs(host::SldWorks& sw, const os::Path& document,
                                 host::DocumentType type, long& created) = 0;
  virtual HResult FreeOstrelloDll() = 0;
  virtual HResult ActxCreateLogFooter(const os::Path& output) = 0;
  virtual HResult CheckYoltaneActiveXTranslationError(long error, const os::Path& output) = 0;
  virtual HResult ValidateSwFile(host::SldWorks& sw, const os::Path& input, host::DocumentType type,
                                 long& result) = 0;
  // An assembly as a .CATProduct with a .CATPart for each part; `options` are the solids,
  // sheets and wireframe switches.
  virtual HResult SldASMToCATProduct(host::SldWorks& sw, const os::Path& logPath,
                                     const os::Path& output, const std::array<long, 3>& options,
                                     long& error) = 0;
  virtual HResult Customize_RVQLogHeader() = 0;
  // The sketch points of the active document, to the writer.
  virtual HResult SetWireFrameData(long& count) = 0;
  // Where ConvertSldToPs writes: a folder of this server's own, so the client asks for it.
  virtual HResult GetTransmitPath(os::Path& path) = 0;

 protected:
  ~ISWToCatserver() = default;
};

class CSWToCatserver final : public AdvisingServer<CSWToCatserver, ISWToCatserver> {
 public:
  // The last one made is the one whose events the writer's callbacks fire.
  CSWToCatserver();
  ~CSWToCatserver();

  HResult SetLPQTranslate(long& result) override;
  HResult SetLPQFunctionPtrs() override;
  HResult LoadOstrelloDll(const os::Path& folder, long& result) override;
  HResult SetLPQInputOptions(const os::Path& path) override;
  HResult SetLPQOutputOptions(const os::Path& path, int releaseIndex) override;
  HResult SetLPQTransOptions(std::string_view options) override;
  HResult SetLogFilePath(const os::Path& path) override;
  HResult ConvertSldToPs(host::SldWorks& sw, const os::Path& document, host::DocumentType type,
                         long& created) override;
  HResult FreeOstrelloDll() override;
  HResult ActxCreateLogFooter(const os::Path& output) override;
  HResult CheckYoltaneActiveXTranslationError(long error, const os::Path& output) override;
  HResult ValidateSwFile(host::SldWorks& sw, const os::Path& input, host::DocumentType type,
                         long& result) override;
  HResult SldASMToCATProduct(host::SldWorks& sw, const os::Path& logPath, const os::Path& output,
                             const std::array<long, 3>& options, long& error) override;
  HResult Customize_RVQLogHeader() override;
  HResult SetWireFrameData(long& count) override;
  HResult GetTransmitPath(os::Path& path) override {
    path = TransmitPath();
    return host::S_OK;
  }

  // The transmit file that ConvertSldToPs writes: in a folder of this server's own, so that no
  // other file is taken for it.
  os::Path TransmitPath();
  const ExportSwitches& Switches() const { return switches_; }
  int ReleaseIndex() const { return output_.releaseIndex; }

 private:
  void WriteLogOptions();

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

}  // namespace quilmora::addin_v5::exporting
