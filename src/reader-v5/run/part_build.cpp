// part_build.cpp: translating a part in a session of its own, and taking it into the run's.
#include "reader-v5/run/part_build.h"

#include <cstdio>
#include "common/text.h"
#include "os/files.h"

namespace quilmora::reader {
namespace {

// The host as the walk's translation of a part reads it, with its messages kept.
void CopyForPart(const Host& host, Host& copy) {
  copy.inputPath = host.inputPath;
  copy.settings = host.settings;
  copy.output = host.output;
  copy.representation = host.representation;
  copy.translateV4 = host.translateV4;
  copy.documentUse = host.documentUse;
  copy.catalogueFolder = host.catalogueFolder;
  copy.installationFolder = host.installationFolder;
  copy.messenger = host.messenger;
}

}  // namespace

PartBuiltAhead::~PartBuiltAhead() {
  if (session) PK_SESSION_discard(session);
}

std::shared_ptr<const Host> HostForParts(const Host& host) {
  auto copy = std::make_shared<Host>();
  CopyForPart(host, *copy);
  return copy;
}

bool CanBuildAhead(const Host& host) {
  const ReferenceCallbacks& references = host.referenceCallbacks;
  return host.IsFileOutput() && !host.selectionTree && !host.assemblyCallback &&
         !host.settings.tessellation && !host.wireframeCallback && !host.annotationCallback &&
         !host.propertyCallback && !host.parametersCallback && !references.points &&
         !references.axisLines && !references.axisSystems && !references.planes &&
         !host.messenger.tape;
}

std::shared_ptr<PartBuiltAhead> BuildPartAhead(const Host& host, OpenedPart& part,
                                               const std::string& path) {
  auto built = std::make_shared<PartBuiltAhead>();
  Host ahead;
  CopyForPart(host, ahead);
  ahead.messenger.tape = &built->said;
  // As the walk names the part in hand.
  ahead.messenger.subject = EnsureUtf8(os::StoredFileName(path));
  if (PK_SESSION_start_own() != PK_ERROR_no_errors) return nullptr;
  // By reference, since the return moves from `built` before this runs.
  const ScopeExit stop([&made = *built] { PK_SESSION_stop_own(&made.session); });
  EventLog events(nullptr);
  RunReports reports;
  Run run{ahead, events, reports};
  built->result = run.TranslatePart(part, path, {.isComponent = true});
  return built;
}

std::optional<Run::PartResult> TakeBuiltPart(Run& run, PartBuiltAhead& built) {
  if (run.host.isCancelled || !built.session) return std::nullopt;
  Bodies& bodies = built.result.bodies;
  // The messages name entities by their tags in the part's session, which the move changes.
  std::vector<PK_ENTITY_t> named(bodies.begin(), bodies.end());
  const std::vector<int> said = built.said.Entities();
  named.insert(named.end(), said.begin(), said.end());
  std::vector<PK_ENTITY_t> moved(named.size());
  if (PK_SESSION_absorb(std::exchange(built.session, nullptr), run.partition.Output(),
                        CountOf(named), named.data(), moved.data()) != PK_ERROR_no_errors)
    return std::nullopt;
  bodies.assign(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(bodies.size()));
  built.said.Rename(std::span(moved).subspan(bodies.size()));
  built.said.Play(run.host.messenger.callbacks);
  return std::move(built.result);
}

}  // namespace quilmora::reader
