/* topology.h: walking a body, and measuring it. */
#pragma once

#include <quilmora/kernel/types.h>

typedef int PK_BODY_type_t;
enum {
  PK_BODY_type_solid = 5601,
  PK_BODY_type_sheet = 5602,
  PK_BODY_type_minimum = 5603, /* One vertex. */
  PK_BODY_type_wire = 5604,
  PK_BODY_type_general = 5605,
  PK_BODY_type_acorn = 5606 /* Several lone vertices. */
};

QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_type(PK_BODY_t body, PK_BODY_type_t* type);
/* The infinite void comes first. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_regions(PK_BODY_t body, int* n_regions,
                                                    PK_REGION_t** regions);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_shells(PK_BODY_t body, int* n_shells,
                                                   PK_SHELL_t** shells);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_faces(PK_BODY_t body, int* n_faces, PK_FACE_t** faces);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_loops(PK_BODY_t body, int* n_loops, PK_LOOP_t** loops);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_ask_vertices(PK_BODY_t body, int* n_vertices,
                                                     PK_VERTEX_t** vertices);

QUILMORA_EXPORT PK_ERROR_code_t PK_REGION_ask_body(PK_REGION_t region, PK_BODY_t* body);
QUILMORA_EXPORT PK_ERROR_code_t PK_REGION_is_solid(PK_REGION_t region, bool* is_solid);

QUILMORA_EXPORT PK_ERROR_code_t PK_SHELL_ask_region(PK_SHELL_t shell, PK_REGION_t* region);
/* An orientation is true when the face's normal points into the shell's region. A face with the
 * shell on both sides is listed twice. `orientations` may be null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SHELL_ask_oriented_faces(PK_SHELL_t shell, int* n_faces,
                                                            PK_FACE_t** faces, bool** orientations);

QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_ask_body(PK_FACE_t face, PK_BODY_t* body);
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_ask_loops(PK_FACE_t face, int* n_loops, PK_LOOP_t** loops);
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_ask_edges(PK_FACE_t face, int* n_edges, PK_EDGE_t** edges);
/* `sense` is true when the face's normal is the surface's. It may be null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_ask_oriented_surf(PK_FACE_t face, PK_SURF_t* surf,
                                                          bool* sense);

typedef int PK_LOOP_type_t;
enum {
  PK_LOOP_type_vertex = 5410, /* A lone vertex, such as a cone's apex. */
  PK_LOOP_type_wire = 5411,   /* Encloses nothing: it runs along each edge both ways. */
  PK_LOOP_type_outer = 5412,
  PK_LOOP_type_inner = 5413,
  PK_LOOP_type_winding = 5414, /* Goes round a periodic surface. */
  PK_LOOP_type_unclear = 5418  /* Never answered. */
};

QUILMORA_EXPORT PK_ERROR_code_t PK_LOOP_ask_type(PK_LOOP_t loop, PK_LOOP_type_t* type);
QUILMORA_EXPORT PK_ERROR_code_t PK_LOOP_ask_face(PK_LOOP_t loop, PK_FACE_t* face);
/* In order, with the face on the left as seen against its normal. */
QUILMORA_EXPORT PK_ERROR_code_t PK_LOOP_ask_fins(PK_LOOP_t loop, int* n_fins, PK_FIN_t** fins);
QUILMORA_EXPORT PK_ERROR_code_t PK_LOOP_ask_edges(PK_LOOP_t loop, int* n_edges, PK_EDGE_t** edges);

/* The stretch of a curve that an edge or fin follows. */
typedef struct PK_CURVE_use_t {
  PK_CURVE_t curve;
  PK_CLASS_t curve_class;
  PK_INTERVAL_t interval;
  PK_VECTOR_t ends[2]; /* At the low and the high end of the interval. */
  bool sense;          /* True when the edge or fin runs from low to high. */
} PK_CURVE_use_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_FIN_ask_edge(PK_FIN_t fin, PK_EDGE_t* edge);
QUILMORA_EXPORT PK_ERROR_code_t PK_FIN_ask_loop(PK_FIN_t fin, PK_LOOP_t* loop);
/* True when the fin runs with its edge. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FIN_is_positive(PK_FIN_t fin, bool* is_positive);
/* The fin's own SP-curve if its edge is tolerant, otherwise the edge's curve. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FIN_ask_geometry(PK_FIN_t fin, PK_CURVE_use_t* use);

typedef int PK_EDGE_type_t;
enum { PK_EDGE_type_open = 3650, PK_EDGE_type_closed = 3651, PK_EDGE_type_ring = 3652 };

QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_type(PK_EDGE_t edge, PK_EDGE_type_t* type);
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_body(PK_EDGE_t edge, PK_BODY_t* body);
/* The fins in faces: none for a wire edge, one on the boundary of a sheet. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_fins(PK_EDGE_t edge, int* n_fins, PK_FIN_t** fins);
/* Start and end; both null for a ring edge. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_vertices(PK_EDGE_t edge, PK_VERTEX_t vertices[2]);
/* A tolerant edge without a curve of its own answers with that of its first fin. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_curve(PK_EDGE_t edge, PK_CURVE_t* curve);
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_geometry(PK_EDGE_t edge, PK_CURVE_use_t* use);
/* 0 for an exact edge. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_ask_precision(PK_EDGE_t edge, double* tolerance);

QUILMORA_EXPORT PK_ERROR_code_t PK_VERTEX_ask_point(PK_VERTEX_t vertex, PK_POINT_t* point);

/* The tight box of a body, face or edge, or of everything below an assembly. */
QUILMORA_EXPORT PK_ERROR_code_t PK_TOPOL_find_box(PK_TOPOL_t topol, PK_BOX_t* box);
/* The tight box of the faces alone of a body or assembly; PK_ERROR_mass_eq_0 if it has none. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_find_face_box(PK_PART_t part, PK_BOX_t* box);

/* Sums over bodies and faces. `amount` is the volume of a solid, the area of a sheet or face and
 * the length of a wire; `periphery` is the area of a solid and the boundary length of a sheet or
 * face. Either may be null. An accuracy of 1 gives about 1e-7 relative, 0.9 about 1e-3. A total
 * amount of nothing answers PK_ERROR_mass_eq_0. */
QUILMORA_EXPORT PK_ERROR_code_t PK_TOPOL_eval_mass_props(int n_topols, const PK_TOPOL_t topols[],
                                                         double accuracy, double* amount,
                                                         double* periphery);
