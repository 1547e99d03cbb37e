// shell_split.cpp: splits a shell into a major shell and isolated faces.
#include "writer-v5/entities/shell_split.h"

#include <fmt/core.h>

#include <unordered_set>

#include "common/scope_exit.h"
#include "writer-v5/entities/bodies.h"
#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/shell_assembly.h"
#include "writer-v5/entities/surfaces.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// Each round assembles the major shell anew, so after this many all faces are isolated.
constexpr int kMaxRounds = 8;

struct Pieces {
  int majorShell = 0;  // None if every face is isolated.
  std::vector<int> isolatedShells;
};

// Moves the faces that touch one of the edge curves from `major` to `isolated`.
void Isolate(const EntityStore& store, const std::vector<int>& edgeCurves,
             std::vector<OrientedId>& major, std::vector<OrientedId>& isolated) {
  const std::unordered_set<int> open(edgeCurves.begin(), edgeCurves.end());
  const auto staysInShell = [&](const OrientedId& face) {
    for (const int loop : store.Find<QNRGEOMFace>(face.id)->loops)
      for (const PendingLoop::Element& element : store.Find<PendingLoop>(loop)->elements)
        if (open.contains(element.edgeCurve)) return false;
    return true;
  };
  const auto leaving = std::ranges::stable_partition(major, staysInShell);
  isolated.insert(isolated.end(), leaving.begin(), leaving.end());
  major.erase(leaving.begin(), leaving.end());
}

// The copy lies on `surface` and has an edge curve of its own, over the same limits.
int CopyPCurve(EntityStore& store, const PendingLoop::Element& element, int surface) {
  GeometryRecord record = store.Geometry().Get(element.pcurve);
  record.links = {surface};
  PCurveEntity pcurve = *store.Find<PCurveEntity>(element.pcurve);
  pcurve.surface = surface;
  pcurve.edgeCurve = 0;
  const int id = store.RegisterForShell(store.Geometry().Add(std::move(record)), std::move(pcurve));

  const std::vector<PCurveRange>& sides = store.Find<CEdgeCurve>(element.edgeCurve)->sides;
  AddBorderCurve(store,
                 {id, std::ranges::find(sides, element.pcurve, &PCurveRange::pcurve)->limits});
  return id;
}

// A pending face that shares nothing with any other.
int CopyFace(EntityStore& store, const QNRGEOMFace& face) {
  GeometryStream& geometry = store.Geometry();
  const int surface =
      store.RegisterForShell(geometry.Add(geometry.Get(face.Surface(store))), SurfaceEntity());
  std::vector<int> loops;
  for (const int id : face.loops) {
    const PendingLoop& loop = *store.Find<PendingLoop>(id);
    std::vector<OrientedId> pcurves;
    for (const PendingLoop::Element& element : loop.elements)
      pcurves.push_back({CopyPCurve(store, element, surface), element.forward});
    loops.push_back(PendingLoop::CreateEntity(store, pcurves, loop.isOuter));
  }
  return QNRGEOMFace::CreateEntity(store, loops, face.orientation, face.style);
}

// Makes the shells of all pieces, starting from the `outcome` for all faces. Returns a status.
int Split(EntityStore& store, std::span<const OrientedId> faces, ShellOutcome outcome,
          Pieces& pieces) {
  std::vector<OrientedId> major(faces.begin(), faces.end()), isolated;
  for (int round = 0; outcome.result == status::kNotAVertex; ++round) {
    if (round == kMaxRounds) {
      isolated.insert(isolated.end(), major.begin(), major.end());
      major.clear();
    }
    Isolate(store, outcome.openEdgeCurves, major, isolated);
    outcome = major.empty() ? ShellOutcome() : AssembleShell(store, major, false);
  }
  if (outcome.result < 0) return outcome.result;
  pieces.majorShell = outcome.result;

  for (OrientedId& face : isolated) {
    face.id = CopyFace(store, *store.Find<QNRGEOMFace>(face.id));
    const int shell = AssembleShell(store, {&face, 1}, false).result;
    // One face cannot be split further, and the caller must not take it for written.
    if (shell < 0) return shell == status::kNotAVertex ? status::kRefused : shell;
    pieces.isolatedShells.push_back(shell);
  }
  FinishShell(store, isolated, true);
  return status::kOk;
}

int WritePieces(CCatV5Part& part, const Pieces& pieces, bool isSolid) {
  const std::string suffix =
      fmt::format("{}{}", isSolid ? "Solid" : "Sheet", part.Entities().splitNumber++);
  // Sheets may have made a geometrical set current.
  const ScopeExit restoreBody(
      [&part, body = part.Tree().CurrentBody()] { part.Tree().SetCurrentBody(body); });

  if (pieces.majorShell != 0) {
    const int body =
        CSheetBody::CreateEntity(part, {&pieces.majorShell, 1}, {}, "MajorShell_" + suffix);
    if (body < 0) return body;
  }
  int number = 0;
  for (const int shell : pieces.isolatedShells) {
    const std::string name = fmt::format("IsolatedFace_{}.{}", suffix, ++number);
    if (const int body = CSheetBody::CreateEntity(part, {&shell, 1}, {}, name); body < 0)
      return body;
  }
  return status::kNotAVertex;
}

}  // namespace

int CreateShellOrSheets(CCatV5Part& part, std::span<const OrientedId> faces, bool isSolid) {
  EntityStore& store = part.Entities();
  bool succeeded = false;
  const ScopeExit finish([&] { FinishShell(store, faces, succeeded); });

  const ShellOutcome outcome = AssembleShell(store, faces, isSolid);
  succeeded = outcome.result > 0;
  if (outcome.result != status::kNotAVertex) return outcome.result;

  Pieces pieces;
  const int result = Split(store, faces, outcome, pieces);
  succeeded = result == status::kOk;
  return succeeded ? WritePieces(part, pieces, isSolid) : result;
}

}  // namespace quilmora::writer
