// tolerances.h: keeping the tolerances of edges and vertices true.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// Metres. Leaves other programs room for the error of their own iterations.
inline constexpr double kLeastTolerance = 1e-7;

// Gives a tolerant edge the distance between its fins, as far as that can be sampled.
void MeasureEdge(Store& store, const Edge* edge);
// The same for each edge in turn; the sampling, which changes nothing, is shared among threads.
void MeasureEdges(Store& store, std::span<const Edge* const> edges);

// Puts a vertex amid the ends of the fins that meet there, and gives it their spread as its
// tolerance; it becomes exact if they are exact and agree.
void SettleVertex(Store& store, const Fin* endingThere);
void SettleVertices(Store& store, FaceSpan faces);

// Gives each fin of an exact edge an SP-curve, and a ring edge a vertex.
void MakeTolerant(Store& store, const Edge* edge);

}  // namespace quilmora::kernel
