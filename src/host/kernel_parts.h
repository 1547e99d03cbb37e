// kernel_parts.h: the host's use of the kernel: receiving and transmitting parts, and the
// names and colours that transmit files carry.
#pragma once
#include <quilmora/kernel.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "host/values.h"

namespace quilmora::host {

struct ReceivedFile {
  std::vector<PK_BODY_t> bodies;  // Each placed where its instance put it.
  bool wasAssembly = false;
  bool markedAsOnePart = false;
};

// The bodies of a transmit file of either format. An assembly gives copies of its bodies, each
// moved by its instance; the assembly itself is deleted. Empty with `error` on failure.
std::optional<ReceivedFile> ReceiveTransmit(ByteView bytes, std::string& error);

// Writes the bodies as one transmit file; several go under one assembly. Empty on success.
std::string TransmitBodies(const std::vector<PK_BODY_t>& bodies, const std::filesystem::path& path,
                           bool binary);
// A part of no bodies, as an empty assembly marked as one part, which reads back as such.
std::string TransmitEmptyPart(const std::filesystem::path& path, bool binary);
// An assembly of placed bodies as one transmit file; each transform is of the usual form, metres.
std::string TransmitPlacedBodies(const std::vector<std::pair<PK_BODY_t, Matrix4>>& placed,
                                 const std::filesystem::path& path, bool binary);

// The texts of the transmit file of one body, for embedding in a document.
std::optional<std::string> TransmitText(PK_BODY_t body, std::string& error);

std::string EntityName(PK_ENTITY_t entity);
void SetEntityName(PK_ENTITY_t entity, std::string_view name);
std::optional<MaterialValues> EntityColour(PK_ENTITY_t entity);
void SetEntityColour(PK_ENTITY_t entity, const std::optional<MaterialValues>& colour);

// The host's material values for a colour from a file.
MaterialValues MaterialOf(double red, double green, double blue);

void DeleteBodies(const std::vector<PK_BODY_t>& bodies);

}  // namespace quilmora::host
