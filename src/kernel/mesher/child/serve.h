// serve.h: the program in which Open CASCADE's mesher runs apart, and how it is started: the
// mesher's library starts it beside itself with the socket on a known descriptor, and it serves
// meshes through the library until the socket closes.
#pragma once
#include <quilmora/export.h>

namespace quilmora::kernel {
inline constexpr const char* kMeshingChildProgram = "quilmora-mesher";
inline constexpr int kMeshingChildSocket = 3;
}  // namespace quilmora::kernel

// What the child returns with once the socket closes or breaks: 0 when the parent closed it.
QUILMORA_EXPORT int QuilmoraServeMeshes(int socket) noexcept;
