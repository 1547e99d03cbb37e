// handles.h: every entity handle of the write API.
//
// A body is made from the bottom up:
//   1. surfaces, and p-curves on them;
//   2. an edge curve for each edge, followed at once by its start and its end point (CQNRPOEC);
//   3. loops and faces, each face followed at once by its colour and transparency;
//   4. shells, which find the vertices and edges themselves;
//   5. a sheet body of shells, or a volume of shells, a lump of it, and a solid body of lumps.
#pragma once
#include "writer-v5/api/body_handles.h"
#include "writer-v5/api/cloud_handles.h"
#include "writer-v5/api/edge_handles.h"
#include "writer-v5/api/face_handles.h"
#include "writer-v5/api/surface_handles.h"
#include "writer-v5/api/visual_data.h"
#include "writer-v5/api/wire_handles.h"
