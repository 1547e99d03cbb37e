// fake_v4_reader.cpp: a V4 reader for tests. A file whose name has "good" becomes one point.
#include <cstring>
#include <string>

#include "reader-v5/run/v4_reader.h"
#include "translation/kernel_calls.h"

using namespace quilmora::reader;
using quilmora::translation::Ask;

namespace {

// The setters fill these and TESSALYEntry reads them, so they must be called first. The callback
// may stay null, and then nothing is reported.
std::string input, output;
V4AssemblyExportFn reportAssembly = nullptr;

}  // namespace

QUILMORA_EXPORT int KVB_CheckFile(const char* path, int* kind) {
  *kind = std::strstr(path, "session") ? 3 : kV4ModelFile;
  return 1;
}

QUILMORA_EXPORT void SetInputOptions(V4ReaderInputOptions options) { input = options.path; }
QUILMORA_EXPORT void SetOutputOptions(const V4ReaderOutputOptions* options) {
  output = options->names[0];
}
QUILMORA_EXPORT void SetAssemblyExportFnPtr(V4AssemblyExportFn callback) {
  reportAssembly = callback;
}

QUILMORA_EXPORT int TESSALYEntry() {
  // The search covers the whole path, so a folder with "good" in its name matches too.
  if (input.find("good") == input.npos) return -1;
  if (reportAssembly && input.find("reported") != input.npos) {
    // Each list is a begin and end pointer around one local pointer, valid only until this
    // function returns.
    V4AssemblyExportPart part{"reported.x_b"}, *parts = &part;
    V4AssemblyExportNode node{.partCount = 1, .parts = {&parts, &parts + 1}}, *nodes = &node;
    const V4PointerList<V4AssemblyExportNode> list{&nodes, &nodes + 1};
    reportAssembly(&list);
  }
  const PK_BODY_t body = Ask(PK_POINT_make_minimum_body, Ask(PK_POINT_create, PK_VECTOR_t{}));
  const PK_PART_transmit_o_t options{PK_transmit_format_binary};
  // Kernel errors are positive, so success gives 0 and a failure its negated code.
  return -PK_PART_transmit(1, &body, output.c_str(), &options);
}
