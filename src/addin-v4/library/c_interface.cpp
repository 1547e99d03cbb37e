// c_interface.cpp: Drevanta's C interface. No exception leaves it.
#include <fmt/format.h>
#include <quilmora/drevanta.h>
#include <quilmora/fennick.h>
#include <quilmora/interop.h>

#include <algorithm>
#include <cstring>

#include "addin-v4/v4_export.h"
#include "common/scope_exit.h"
#include "common/text.h"
#include "host/runs.h"
#include "os/paths.h"

using namespace quilmora;
using addin_v4::V4Export;

namespace {

// The pointer crosses the C interface untyped and static_cast cannot check it, so it must be the
// address of a host::SldWorks. Null stays null, and the callers test for that.
host::SldWorks* AsHost(void* sw) { return static_cast<host::SldWorks*>(sw); }

// The transmit file of the V4 save-as, until it is removed.
std::optional<os::TemporaryFolder>& SaveAsFolder() {
  // One folder serves the whole process: SaveAsCB fills it and RePaFi empties it, and a second
  // SaveAsCB replaces the folder of the first.
  static std::optional<os::TemporaryFolder> folder;
  return folder;
}

}  // namespace

// Translates the active document and returns the code of V4Export::Export. Options that cannot be
// read are told to the user and come back as TVX_FAILED. A log that cannot be written is told too,
// but leaves the result as it was.
int tropt(void* sw, const char* const* options, int /*flatten*/) {
  try {
    host::SldWorks* host = AsHost(sw);
    if (host == nullptr) return TVX_NULL_ARGUMENT;
    std::string error;
    // False selects the layout for a single document, in which the output, the log and the comment
    // have entries of their own.
    const auto read = addin_v4::ReadOptions(options, false, error);
    if (!read) {
      host->SendMsgToUser(error, host::MessageIcon::Warning, host::MessageButtons::Ok);
      return TVX_FAILED;
    }
    host::ModelDoc* document = host->ActiveDoc();
    if (document == nullptr) {
      host->SendMsgToUser("Empty document or drawing document can't be converted",
                          host::MessageIcon::Warning, host::MessageButtons::Ok);
      return TVX_INPUT_NOT_SUPPORTED;
    }
    V4Export run(*host, *read);
    // An assembly always becomes one model: every instance is geometry of its own.
    const int code = run.Export(*document, read->output);
    if (!run.WriteLog())
      host->SendMsgToUser(fmt::format("The log {} cannot be written.", read->log.string()),
                          host::MessageIcon::Warning, host::MessageButtons::Ok);
    return code;
  } catch (...) {
    return TVX_EXCEPTION;
  }
}

// Translates `count` documents through one V4Export, so that they share the options, the log and
// the loaded translator. Returns how many were written. A document that is not recognised, opened
// or translated leaves its reason in the log, and the loop goes on with the next.
int BatchMenuItemSwToCatCB(void* sw, const char* const* options, const char* const* inputs,
                           const char* const* outputs, int count) {
  try {
    host::SldWorks* host = AsHost(sw);
    if (host == nullptr || inputs == nullptr || outputs == nullptr || count < 0)
      return TVX_NULL_ARGUMENT;
    std::string error;
    const auto read = addin_v4::ReadOptions(options, true, error);
    if (!read) {
      host->SendMsgToUser(error, host::MessageIcon::Warning, host::MessageButtons::Ok);
      return TVX_FAILED;
    }
    V4Export run(*host, *read);
    // The host's progress, where it shows one, stops the batch between documents and hears
    // each one end.
    host::Progress* progress = host->GetUserProgressBar();
    if (progress) progress->Start(addin_v4::kCaption, count);
    // `begun` outlives the loop to tell a cancelled batch from a full one: with 5 inputs and a
    // cancel seen after the second, it stays at 2 and the log names 3 as not started.
    int written = 0, begun = 0;
    for (; begun < count && !(progress && progress->Cancelled()); ++begun) {
      const int i = begun;
      const std::filesystem::path input = inputs[i] ? inputs[i] : "";
      if (progress)
        progress->Step(fmt::format("Processing batch File {} of {}: {}", i + 1, count,
                                   input.filename().string()),
                       i, count);
      const int before = written;
      // Runs on each way out of the iteration, `continue` included, so that the host hears one end
      // for each document begun. `written` exceeds `before` just when Export returned TVX_OK.
      const ScopeExit done([&] {
        if (progress) progress->DocumentDone(written > before);
      });
      const std::optional<host::DocumentType> type = os::DocumentTypeOf<host::DocumentType>(input);
      if (!type) {
        run.Row(fmt::format("Input file : {}\nInput file is not a Valid SOLIDWORKS File\n",
                            input.string()));
        continue;
      }
      // Asked before OpenDoc, since afterwards the document would be among the host's in either
      // case. A document that was never saved has no path and cannot match.
      bool wasOpen = false;
      for (const host::ModelDoc* open : host->GetDocuments())
        if (!open->GetPathName().empty() && os::IsSameFile(open->GetPathName(), input))
          wasOpen = true;
      int errors = 0, warnings = 0;
      const auto document = host->OpenDoc(input, *type, static_cast<int>(host::OpenOptions::Silent),
                                          "", errors, warnings);
      if (!document) {
        run.Row(fmt::format("Input file : {}\nError in reading input SOLIDWORKS file\n",
                            input.string()));
        continue;
      }
      if (run.Export(*document, outputs[i] ? outputs[i] : "") == TVX_OK) ++written;
      // Only what this run opened is closed.
      if (!wasOpen) host->CloseDoc(document->GetPathName());
    }
    if (progress) progress->Finish();
    run.Row(fmt::format("Files taken: {}, translated: {}", count, written));
    if (begun < count) run.Row(fmt::format("Files not started (cancelled): {}", count - begun));
    run.WriteLog();
    return written;
  } catch (...) {
    return TVX_EXCEPTION;
  }
}

// Holds for later runs as well. Null ends the reports, as Export tests the pointer before each
// call.
void SetDrevantaLossFn(DrevantaLossFn loss) { addin_v4::SetLossListener(loss); }

void SetSWSchema(const char* folder) {
  try {
    // Copying the folder's name can throw, and with no result to return the exception ends here.
    addin_v4::SetSchemaFolder(folder);
  } catch (...) {
  }
}

// Saves the active part or assembly as a transmit copy in the temporary folder, and gives back a
// model name and the kind, 1 for an assembly and 0 for a part. `target` serves only for the name;
// nothing is written there. Returns 0, or -1 if there is no copy.
int SaveAsCB(const char* target, void* sw, char* name, int nameSize, int* kind) {
  try {
    host::SldWorks* host = AsHost(sw);
    host::ModelDoc* document = host ? host->ActiveDoc() : nullptr;
    if (document == nullptr || (document->GetType() != host::DocumentType::Part &&
                                document->GetType() != host::DocumentType::Assembly)) {
      if (host)
        host->SendMsgToUser("Empty document or drawing document can't be converted",
                            host::MessageIcon::Warning, host::MessageButtons::Ok);
      return -1;
    }
    SaveAsFolder().emplace();
    const host::SaveResult saved = document->SaveAs(
        *SaveAsFolder() / "model.x_t", host::SaveOptions::Silent | host::SaveOptions::Copy);
    if (!saved.saved) {
      // After a failed save no folder is left behind, so the caller need not follow with RePaFi.
      SaveAsFolder().reset();
      return -1;
    }
    std::string stem = std::filesystem::path(target ? target : "").filename().string();
    // Six is the length of ".model": "wing.model" gives "wing", while "wing.exp" keeps its
    // extension.
    if (EndsWithIgnoringCase(stem, ".model")) stem.resize(stem.size() - 6);
    if (name && nameSize > 0) {
      // One byte is kept for the terminating zero: with a nameSize of 5, at most four bytes of the
      // name are copied.
      const std::string_view fitted = Utf8Prefix(stem, static_cast<std::size_t>(nameSize - 1));
      std::memcpy(name, fitted.data(), fitted.size());
      name[fitted.size()] = '\0';
    }
    if (kind) *kind = document->GetType() == host::DocumentType::Assembly ? 1 : 0;
    return 0;
  } catch (...) {
    return -1;
  }
}

// Has no effect when no folder is held, so it may follow a failed SaveAsCB or be called twice.
void RePaFi() { SaveAsFolder().reset(); }

namespace {

// The V4 files are read with Fennick's reading code; only their translation needs the outside
// reader.
const os::Library& Fennick() {
  // Loaded at the first use and kept until the process ends. A load that failed is not tried
  // again, and the lookups of the callers then have to come back null.
  static const os::Library fennick(os::LibraryPath("Fennick", os::InstallationFolder()));
  return fennick;
}

bool IsSession(const char* path) { return ToLower(path).find(".session") != std::string::npos; }

}  // namespace

// Judges the path alone and opens nothing: 0 means that it is not a session, not that the file
// exists or can be read.
int LoadCatiaFile(const char* path, void* sw, int /*featureMode*/) {
  try {
    host::SldWorks* host = AsHost(sw);
    if (host == nullptr || path == nullptr) return DREVANTA_UNAVAILABLE;
    // A session names models in files of its own, which only the outside reader resolves.
    if (IsSession(path)) {
      host->SendMsgToUser(
          fmt::format("{} cannot be imported: reading CATIA V4 session files needs a reader "
                      "that is not part of Quilmora. Import its model files one by one.",
                      path),
          host::MessageIcon::Warning, host::MessageButtons::Ok);
      return DREVANTA_UNAVAILABLE;
    }
    return 0;
  } catch (...) {
    return DREVANTA_UNAVAILABLE;
  }
}

// Tries the file as an export file first, then as a model file. *kind becomes 2 or 1, or 0 with
// the code of the second check returned if it is neither. Otherwise the number of models is
// returned and stored in *count.
int ckfile(const char* path, int* kind, int* count) {
  try {
    auto* checkExport = QUILMORA_FIND(Fennick(), V4_CheckExportFile);
    auto* checkModel = QUILMORA_FIND(Fennick(), V4_CheckModelFile);
    auto* titles = QUILMORA_FIND(Fennick(), WRZ_GetModelTitles);
    if (!path || !kind || !count || !checkExport || !checkModel || !titles || IsSession(path))
      return DREVANTA_UNAVAILABLE;
    int found = 0;
    int code = checkExport(path);
    if (code == 0) {
      *kind = 2;
      // Without a buffer the title reader serves as a counter. If it fails, its negative code is
      // returned while *count becomes 0.
      found = titles(path, nullptr, 0);
    } else if ((code = checkModel(path)) == 0) {
      *kind = 1;
      found = 1;
    } else {
      *kind = 0;
      *count = 0;
      return code;
    }
    *count = std::max(found, 0);
    return found;
  } catch (...) {
    return DREVANTA_UNAVAILABLE;
  }
}

// *count is the room in `titles` on entry and the number of titles on return: room for 10 and 3
// models give 3, room for 2 and 5 models give 2. If the reader fails, its negative code is
// returned and *count is unchanged.
int gtmotitle(const char* path, int* count, char (*titles)[DREVANTA_TITLE_SIZE]) {
  try {
    auto* read = QUILMORA_FIND(Fennick(), WRZ_GetModelTitles);
    if (!read || !path || !count) return DREVANTA_UNAVAILABLE;
    // The array is handed on as it is, so both interfaces must agree on the width of a row, or
    // each title after the first would start at the wrong place.
    static_assert(int(DREVANTA_TITLE_SIZE) == int(WRZ_TITLE_SIZE));
    const int found = read(path, titles, std::max(*count, 0));
    if (found < 0) return found;
    *count = std::min(*count, found);
    return 0;
  } catch (...) {
    return DREVANTA_UNAVAILABLE;
  }
}

// Hands the arrays to Fennick and returns its result unchanged. *possible is set before the
// checks, so it is -1 even when the reader is unavailable.
int gtlyif(const char* path, int model, int layers[DREVANTA_LAYER_COUNT],
           int elementTypes[DREVANTA_ELEMENT_TYPE_COUNT], int* possible) {
  try {
    auto* read = QUILMORA_FIND(Fennick(), WRZ_GetModelContent);
    // Whether a model's features can be mapped is the outside reader's to say.
    if (possible) *possible = -1;
    if (!read || !path) return DREVANTA_UNAVAILABLE;
    // Array parameters carry no length, so the compiler would not notice if the two interfaces
    // came to differ in size.
    static_assert(int(DREVANTA_LAYER_COUNT) == int(WRZ_LAYER_COUNT) &&
                  int(DREVANTA_ELEMENT_TYPE_COUNT) == int(WRZ_ELEMENT_TYPE_COUNT));
    return read(path, model, layers, elementTypes);
  } catch (...) {
    return DREVANTA_UNAVAILABLE;
  }
}
