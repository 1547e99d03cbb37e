// exports.cpp: the functions by which the host registers, creates and unloads the add-in.
#include <quilmora/export.h>

#include <cstring>

#include "addin-v5/export/export_server.h"
#include "addin-v5/import/automation.h"
#include "addin-v5/shell/sorvel_app.h"
#include "host/host.h"
#include "os/library.h"
#include "os/paths.h"

namespace {

std::filesystem::path ManifestFolder(const char* folder) {
  return folder && *folder ? std::filesystem::path(folder)
                           : quilmora::host::DefaultManifestFolder();
}

}  // namespace

QUILMORA_EXPORT int DllRegisterServer(const char* manifestFolder) {
  using namespace quilmora;
  try {
    const host::AddinManifest manifest{
        .classId = addin_v5::kAddinClassId,
        .title = addin_v5::kAddinTitle,
        .description = addin_v5::kAddinDescription,
        .library = os::LibraryPath("Corvantis", os::ModuleFolder()),
        .loadAtStartup = false,
    };
    return host::WriteManifest(ManifestFolder(manifestFolder), manifest) ? -1 : 0;
  } catch (...) {
    return -1;
  }
}

QUILMORA_EXPORT int DllUnregisterServer(const char* manifestFolder) {
  try {
    return quilmora::host::RemoveManifest(ManifestFolder(manifestFolder),
                                          quilmora::addin_v5::kAddinClassId)
               ? -1
               : 0;
  } catch (...) {
    return -1;
  }
}

QUILMORA_EXPORT int DllCanUnloadNow() {
  using namespace quilmora::addin_v5;
  return LiveAddinObjects() + Cat5ToSWServer::Live() + exporting::CSWToCatserver::Live() > 0 ? 1
                                                                                             : 0;
}

namespace quilmora::addin_v5 {
namespace {

class AddinFactory final : public host::ClassFactory {
 public:
  host::SwAddin* CreateAddin() override { return new CSorvel_App(); }
};

template <class Server>
class ServerFactory final : public host::ClassFactory {
 public:
  host::AutomationServer* CreateServer() override { return new Server(); }
};

}  // namespace
}  // namespace quilmora::addin_v5

QUILMORA_EXPORT void* DllGetClassObject(const char* classId) {
  using namespace quilmora;
  using namespace quilmora::addin_v5;
  if (!classId) return nullptr;
  // Made on first use and kept while the library is loaded, so every call answers the same one.
  static AddinFactory addin;
  static ServerFactory<addin_v5::Cat5ToSWServer> importServer;
  static ServerFactory<addin_v5::exporting::CSWToCatserver> exportServer;
  const struct {
    const char* classId;
    host::ClassFactory* factory;
  } classes[] = {{addin_v5::kAddinClassId, &addin},
                 {addin_v5::kImportServerClassId, &importServer},
                 {addin_v5::exporting::kExportServerClassId, &exportServer}};
  for (const auto& known : classes)
    if (std::strcmp(classId, known.classId) == 0) return known.factory;
  return nullptr;
}
