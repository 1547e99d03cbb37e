// run.h: one translation, and the steps that a single part shares with a product's parts.
#pragma once
#include "reader-v5/exporters/translator.h"
#include "reader-v5/report/assembly_nodes.h"
#include "reader-v5/report/event_log.h"
#include "reader-v5/run/open_step.h"

namespace quilmora::reader {

// What a translation leaves for the host's callbacks.
struct RunReports {
  WireframeList wireframe;
  AssemblyNodes nodes;
};

// Translates the open document. TVX_OK or the reason for the failure.
int RunTranslation(Host& host, InputDocument& document, RunReports& reports);

// Lives while the kernel is at work.
struct Run {
  Host& host;
  EventLog& events;
  RunReports& reports;
  WorkPartition partition;

  // Where a part stands, for the host's data callbacks and selection tree.
  struct Place {
    bool isComponent = false;
    Transform placement;  // In metres.
    SelectionLevel* selection = nullptr;
  };
  struct PartResult {
    Bodies bodies;  // In the output partition.
    SummaryCounters counters;
  };
  PartResult TranslatePart(OpenedPart& part, const std::string& path, const Place& place);
  // Hands the part's properties and parameters to the host's callbacks.
  void ReportKnowledge(v5::CC5PartInside& part, const std::string& path,
                       const std::string& name) const;

  // These three work in the output partition, and return the null tag on failure.
  PK_ASSEMBLY_t CreateAssembly() const;
  PK_INSTANCE_t CreateInstance(PK_ASSEMBLY_t assembly, PK_PART_t part,
                               const Transform& placement = {}) const;
  PK_ASSEMBLY_t AssembleBodies(const Bodies& bodies) const;

  // Writes the host's output file. TVX_OK, or TVX_OUTPUT_NOT_WRITTEN after logging why.
  int TransmitResult(const std::vector<PK_PART_t>& parts) const;
  // Writes a part's own binary file for a host that assembles, and deletes the bodies.
  std::optional<os::Path> TransmitPartFile(const Bodies& bodies, const std::string& partName) const;

  os::Path GetOutputFolder() const;
};

// A file's name without its folder and extension.
std::string PartNameOf(std::string_view path);

}  // namespace quilmora::reader
