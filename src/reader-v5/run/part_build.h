// part_build.h: a product's part translated ahead of its walk, in a kernel session of its own.
//
// The walk then moves its bodies into the one session that writes the product, and says what the
// translation said, where a serial walk would have translated it.
#pragma once
#include "reader-v5/run/run.h"

namespace quilmora::reader {

struct PartBuiltAhead {
  PartBuiltAhead() = default;
  PartBuiltAhead(const PartBuiltAhead&) = delete;
  PartBuiltAhead& operator=(const PartBuiltAhead&) = delete;
  ~PartBuiltAhead();

  PK_SESSION_own_t session = nullptr;  // Until it is absorbed.
  Run::PartResult result;              // Its bodies tagged in `session`.
  translation::MessageTape said;
};

// Whether a part's translation gives the walk nothing but its bodies, counters and messages, so
// that it may run ahead. A host that takes tags, meshes or reports as they come is served on the
// walk.
bool CanBuildAhead(const Host& host);

// What the translation of a part reads of the host, taken while nothing changes it, since the walk
// changes the host's messenger as it goes.
std::shared_ptr<const Host> HostForParts(const Host& host);

// Translates the part as the walk would, on the calling thread. Throws if it fails.
std::shared_ptr<PartBuiltAhead> BuildPartAhead(const Host& host, OpenedPart& part,
                                               const std::string& path);

// Moves the part's bodies into the output partition of the running session and says what its
// translation said. Empty if the walk must translate the part itself: cancelled, or refused.
std::optional<Run::PartResult> TakeBuiltPart(Run& run, PartBuiltAhead& built);

}  // namespace quilmora::reader
