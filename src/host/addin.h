// addin.h: what an add-in library offers the host. The host finds these functions by name in a
// library that it loads by absolute path, and drives the add-in object through SwAddin.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/result.h"

namespace quilmora::host {

class SldWorks;
class TranslationRuns;

// The object that the host creates and connects when the add-in is switched on.
class SwAddin {
 public:
  // `isConnected` may be cleared to refuse the connection.
  virtual HResult ConnectToSW(SldWorks* thisSW, std::int32_t cookie, bool* isConnected) = 0;
  virtual HResult DisconnectFromSW(bool* isDisconnected) = 0;
  // The runs that the command line drives; null when the library has none.
  virtual TranslationRuns* GetTranslationRuns() = 0;
  // Destroys the object inside the library that made it.
  virtual void Release() = 0;

 protected:
  ~SwAddin() = default;
};

// A server object that an outside client makes through the library, by its class identifier.
class AutomationServer {
 public:
  // Destroys the object inside the library that made it.
  virtual void Release() = 0;
  // The object as the interface of that identifier, which it owns; null for one it lacks.
  virtual void* QueryInterface(std::string_view /*interfaceId*/) { return nullptr; }

 protected:
  ~AutomationServer() = default;
};

struct ReleaseServer {
  void operator()(AutomationServer* server) const {
    if (server) server->Release();
  }
};
using ServerPointer = std::unique_ptr<AutomationServer, ReleaseServer>;

// What a library hands out for one of its classes: the maker of its objects, one for each class
// and the same on every call, living as long as the library. It makes only its own kind.
class ClassFactory {
 public:
  // A new object that the caller releases, or null for a class of the other kind.
  virtual SwAddin* CreateAddin() { return nullptr; }
  virtual AutomationServer* CreateServer() { return nullptr; }

 protected:
  ~ClassFactory() = default;
};

// What registering writes and the host reads: one file per add-in in the manifest folder.
struct AddinManifest {
  std::string classId;  // "{...}"
  std::string title;
  std::string description;
  std::filesystem::path library;  // Absolute.
  bool loadAtStartup = false;
};

inline constexpr const char* kManifestExtension = ".addin";

}  // namespace quilmora::host

// The functions an add-in library exports, by these names.
extern "C" {
// Writes the library's manifest into `manifestFolder` (the user's when null). 0, or an error.
using AddinRegisterFunction = int(const char* manifestFolder);
using AddinUnregisterFunction = int(const char* manifestFolder);
// 0 when no object of the library is alive, 1 otherwise.
using AddinCanUnloadFunction = int();
// The quilmora::host::ClassFactory of the class, or null for a class that the library lacks.
using AddinGetClassObjectFunction = void*(const char* classId);
}

namespace quilmora::host {
inline constexpr const char* kRegisterFunction = "DllRegisterServer";
inline constexpr const char* kUnregisterFunction = "DllUnregisterServer";
inline constexpr const char* kCanUnloadFunction = "DllCanUnloadNow";
inline constexpr const char* kGetClassObjectFunction = "DllGetClassObject";
}  // namespace quilmora::host
