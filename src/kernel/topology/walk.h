// walk.h: finding one's way round a body or an assembly. Lists come in a repeatable order.
#pragma once
#include <functional>
#include <span>

#include "kernel/topology/entities.h"

namespace quilmora::kernel {

using FaceSpan = std::span<const Face* const>;

std::vector<const Shell*> ShellsOf(const Body* body);
std::vector<const Face*> FacesOf(const Body* body);
std::vector<const Loop*> LoopsOf(const Body* body);
std::vector<const Fin*> FinsOf(const Face* face);
std::vector<const Edge*> EdgesOf(FaceSpan faces);
std::vector<const Edge*> EdgesOf(const Body* body);
std::vector<const Vertex*> VerticesOf(const Body* body);
// The part itself, then its topology, or its instances.
std::vector<const Entity*> MembersOf(const Entity* part);

inline const Face* FaceOf(const Fin* fin) { return fin->loop->face; }
inline const Body* BodyOf(const Face* face) { return face->back->region->body; }
const Body* BodyOf(const Edge* edge);
// The next fin round the edge, or null if there is no other.
const Fin* Partner(const Fin* fin);
// The fin's neighbours in its loop, in constant time while the loop does not change.
const Fin* Next(const Fin* fin);
const Fin* Previous(const Fin* fin);

// Runs with the fin: its own path if it has one, otherwise its edge's.
Path PathOf(const Fin* fin);
// Runs with the edge: its own path if it has one, otherwise its first fin's.
Path PathOf(const Edge* edge);

// The groups of faces that hang together by edges.
std::vector<std::vector<const Face*>> ConnectedFaces(FaceSpan faces);

// Visits every use of a body at or below `part`, with its place in that part.
void ForEachPlacedBody(const Entity* part,
                       const std::function<void(const Body*, const Transform&)>& visit);

}  // namespace quilmora::kernel
