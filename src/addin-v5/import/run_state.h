// run_state.h: what the steps of one import share: the file being translated, the log, and what
// the reader reported about the file.
#pragma once
#include <quilmora/ambrisk.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin-v5/import/annotations.h"
#include "addin-v5/import/options.h"
#include "addin-v5/import/reference_import.h"
#include "addin-v5/log/translation_log.h"
#include "translation/new_names.h"

namespace quilmora::addin_v5 {

// A component as the reader listed it; `name` is its transmit file, or another node's name.
struct ComponentEntry {
  std::string name;
  std::string filePath;
  int red = -1, green = -1, blue = -1;
  std::string instanceName;  // Of the node that holds it.
  std::array<double, 16> transform{};
  std::string ownName;  // Its own, as Pin.1; empty when the reader gave none.

  bool HasColour() const { return red >= 0 && green >= 0 && blue >= 0; }
};

struct NodeEntry {
  std::string name;
  int flag = 0;  // 0 for the top product.
  std::vector<ComponentEntry> components;
};

enum class DocumentKind { kUnknown = 0, kPart = 1, kProduct = 2 };

struct RunState {
  using Clock = std::chrono::system_clock;

  bool batchMode = false;
  bool processGdt = false;
  bool processParameters = false;
  bool processRefEntities = false;
  bool traceEnabled = false;
  // Driven by an automation client, which takes the reader's status with its counts.
  bool automationFlow = false;
  std::string representationName = "Default";
  OptionCharacters options;
  // 0, or the negative code of the step that failed, for the file being translated.
  int fileError = 0;
  DocumentKind documentKind = DocumentKind::kUnknown;
  int batchTotal = 0;
  int batchSucceeded = 0;
  Clock::time_point batchStartTime{};
  Clock::time_point fileStartTime{};
  Clock::time_point translationStartTime{};
  bool logIsProduct = false;
  bool logIsBatch = false;
  // What becomes of a document that was in the output folder before the run.
  translation::ExistingFiles existingOutputs = translation::ExistingFiles::kBeside;
  // The names that the file's documents take, held while it is translated.
  std::optional<translation::NewNames> names;

  // The import's log, from its header to the end of the file or batch.
  // Every component that the reader opened: inputs too, which no log replaces; it
  // outlives the log.
  std::vector<os::Path> documentsRead;
  std::unique_ptr<CLogFile> currentLog;
  bool logWriteFailed = false;  // Some log of the run could not be written.
  bool fileSectionBegun = false;
  std::string logOutputPath;  // The output that the log's file item names.

  // What the reader said the file's result lacks, in its order.
  std::vector<std::string> losses;
  // The reader's last error text, which says why a failure without a text of its own failed.
  std::string readerFailure;
  // What the settings and filters left out of the file.
  std::vector<std::string> notes;

  // What the reader's assembly callback listed for the file.
  std::vector<NodeEntry> nodes;
  // What the reader's annotation callback reported for the file, one list per call.
  std::vector<AnnotationList> annotations;
  // What the reader reported of each part besides its bodies.
  std::vector<ReferenceSet> references;
  std::vector<PropertySet> properties;
  // The parameters of each part, when they are asked for.
  std::vector<ParameterSet> parameters;
  // Names that had '@' replaced, which the log mentions once.
  bool renamed = false;

  // Writes a bold row when there is a log.
  void LogRow(std::string_view text) const {
    if (currentLog) currentLog->WriteTableRow(text, CLogFile::Align::kLeft, true);
  }
};

// "Nov 18, 2016 14:03:05", in local time.
std::string FormatLogDate(RunState::Clock::time_point time);

}  // namespace quilmora::addin_v5
