/* output.h: cutting faces and edges down to what other systems can hold, and handing them over as
 * trimmed surfaces. */
#pragma once

#include <quilmora/kernel/modelling.h>
#include <quilmora/kernel/types.h>

/* Tight. Where the face wraps round its surface, the box is the surface's range; otherwise it
 * starts within that range, so that a face across the seam straddles the high bound. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_find_uvbox(PK_FACE_t face, PK_UVBOX_t* box);
/* Null for a face that has none: a band, a cap, or a closed surface with holes. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_find_outer_loop(PK_FACE_t face, PK_LOOP_t* loop);
/* For each point: the vertex or edge that it lies on, else the face if it is inside, else null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_contains_vectors(PK_FACE_t face, int n_uvs,
                                                         const PK_UV_t uvs[], PK_TOPOL_t topols[]);
/* The faults of PK_BODY_check that lie in the edges of this face, with 1e-5 of slack. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_check(PK_FACE_t face, int max_faults, int* n_faults,
                                              PK_check_fault_t** faults);

typedef int PK_PARAM_direction_t;
enum { PK_PARAM_direction_u = 22070, PK_PARAM_direction_v = 22071 };

/* Cuts the face wherever the parameter has this value, in any period. One piece keeps the tag, and
 * the new faces copy its attributes. Success need not make a face: one cut only opens a band, and a
 * line that misses the face changes nothing. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_split_at_param(PK_FACE_t face, double param,
                                                       PK_PARAM_direction_t direction,
                                                       int* n_new_faces, PK_FACE_t** new_faces);

/* `t` is a parameter of the curve that PK_EDGE_ask_curve gives. The edge keeps the piece before the
 * vertex. There is no new edge if it was a ring, or if the vertex was there already. Either result
 * may be null. PK_ERROR_cant_split_edge if the edge is too small to hold another vertex. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_split_at_param(PK_EDGE_t edge, double t,
                                                       PK_VERTEX_t* vertex, PK_EDGE_t* new_edge);

typedef int PK_FACE_heal_t;
enum { PK_FACE_heal_cap = 18081, PK_FACE_heal_grow = 18083, PK_FACE_heal_shrink = 18084 };
/* Deletes the face and grows the one neighbour around it over the wound, which must be a loop of
 * that neighbour on the same surface. Capping, shrinking and growing onto another surface answer
 * PK_ERROR_not_implemented. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_delete(PK_FACE_t face, PK_FACE_heal_t heal);

typedef int PK_FACE_surf_form_t;
enum {
  PK_FACE_surf_form_bsurf = 13903, /* A B-surface over the face's box, with the same parameters. */
  PK_FACE_surf_form_own = 18370    /* The face's surface; of a B-surface, as much as is needed. */
};

/* An SP-curve on the output surface that runs with its fin. Its two-dimensional B-curve is clamped,
 * and its interval is all of it. A line in (u, v) has degree 1, and on a plane a conic is exact. */
typedef struct PK_FACE_trim_curve_t {
  PK_LOOP_t loop;
  PK_FIN_t fin;
  PK_CURVE_t spcurve;
  PK_INTERVAL_t interval;
} PK_FACE_trim_curve_t;

/* Finds ahead, on several threads, the region of its surface's parameters that each face covers,
 * which PK_FACE_find_uvbox, PK_FACE_find_outer_loop, PK_FACE_split_at_param and
 * PK_FACE_prepare_output then take while the face and its boundary are unchanged. Nothing else
 * may run meanwhile.
 */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_prepare_domains(int n_faces, const PK_FACE_t faces[]);

/* Does ahead, on several threads, the costly part of checking these faces (PK_FACE_check) and of
 * PK_FACE_output_surf_trimmed at this tolerance, in the form that suits each face's surface: its
 * own for a plane, cylinder, cone, sphere or torus, otherwise a spline. Those calls, made after it
 * one at a time, then take less time and answer what they would have without it. Faces that
 * cannot be checked or trimmed are left to those calls to report. Nothing else may run meanwhile.
 */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_prepare_output(int n_faces, const PK_FACE_t faces[],
                                                       double tolerance);

/* One curve for each fin, loop by loop with the outer one first, and in each loop's order. All lie
 * in the face's uv box, each starting where the last ended, except along a pole. `sense` is true
 * when the face's normal is the surface's. A face that wraps round its surface answers
 * PK_ERROR_cant_trim_surface: split it. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_output_surf_trimmed(PK_FACE_t face,
                                                            PK_FACE_surf_form_t form,
                                                            double tolerance, PK_SURF_t* surf,
                                                            bool* sense, int* n_curves,
                                                            PK_FACE_trim_curve_t** curves);

/* The same shape and parameters with clamped knots. The tag stays; topology keeps the old form. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_clamp_knots(PK_CURVE_t bcurve);
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_clamp_knots(PK_SURF_t bsurf);

/* Through the positions, over 0 to 1 by chord length; cubic if there are four or more. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_create_spline(int n_positions,
                                                        const PK_VECTOR_t positions[],
                                                        PK_CURVE_t* bcurve);
/* Points from one end of the interval to the other, no further apart than `max_chord`. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_output_vectors(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                        double max_chord, int* n_positions,
                                                        PK_VECTOR_t** positions);

/* The same surface with the same parameters, longer at each bounded side by this ratio of its
 * range. Only splines grow; the result may be the same geometry under a new tag. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_extend(PK_SURF_t surf, double ratio, PK_SURF_t* extended);

/* The older names of PK_CURVE_make_spcurves_2 and PK_SURF_make_bsurf_2. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_spcurves(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                       PK_SURF_t surf, double tolerance,
                                                       int* n_spcurves, PK_CURVE_t** spcurves);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_make_bsurf(PK_SURF_t surf, PK_UVBOX_t box, double tolerance,
                                                   PK_SURF_t* bsurf);

/* A body's display mesh. Each face has its own positions, and its triangles index them among all
 * positions; face i has positions face_positions[i] to face_positions[i + 1] - 1 and triangles
 * face_triangles[i] to face_triangles[i + 1] - 1. Edge i has points edge_points[i] to
 * edge_points[i + 1] - 1, from its start to its end. Every array is freed with PK_MEMORY_free. */
typedef struct PK_BODY_facets_t {
  int n_faces;
  PK_FACE_t* faces;
  int* face_positions;
  int* face_triangles;
  int n_positions;
  PK_VECTOR_t* positions;
  PK_VECTOR_t* normals; /* Of unit length, out of the face as it is oriented. */
  int n_triangles;
  int* triangles; /* Three positions each, anticlockwise seen against the normals. */
  int n_edges;
  PK_EDGE_t* edges;
  int* edge_points;
  int n_points;
  PK_VECTOR_t* points;
  int n_failed;
  PK_FACE_t* failed; /* Faces that could not be meshed, and so have no triangles. */
} PK_BODY_facets_t;

/* No triangle lies further than `chord` from its face, nor turns by more than `angle` radians from
 * its neighbours on a curved face. The kernel meshes bodies that only planes, cylinders, cones,
 * spheres and tori bound along lines and conics on its own, and Open CASCADE the others. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_make_facets(PK_BODY_t body, double chord, double angle,
                                                    PK_BODY_facets_t* facets);

/* Starts making ready, on threads of the mesher's, what the meshes of these bodies need at any
 * chord, for a caller that will mesh them with PK_BODY_make_facets and has other work first, as
 * scanning other bodies; the meshes then take it, or wait for it while it is made, and answer as
 * without this call. A body must not change until it is meshed. PK_ENTITY_delete, PK_PMARK_goto,
 * PK_PARTITION_delete and PK_SESSION_stop wait for what is being made and drop what no mesh took.
 * It loads the mesher, if PK_SESSION_load_mesher has not. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_prepare_facets(int n_bodies, const PK_BODY_t bodies[]);

/* Loads the mesher on a thread of its own, for a caller that will soon call PK_BODY_make_facets
 * and has other work first; that call then need not wait for the load. Stopping the session waits
 * for a load that is still going. A mesher that cannot be loaded is reported by PK_BODY_make_facets
 * as without this call. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_load_mesher(void);

/* PK_SESSION_load_mesher, for a caller that will mesh the bodies of these parts: nothing if the
 * kernel meshes every one of them on its own, as it does bodies that only planes, cylinders, cones,
 * spheres and tori bound along lines and conics. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_load_mesher(int n_parts, const PK_PART_t parts[]);

/* PK_BODY_make_facets, and the body's PK_TOPOL_eval_mass_props at `accuracy`, whose code goes to
 * `measure_error` and whose results are as that call's. The body is measured while Open CASCADE
 * meshes, once our geometry is converted for it and before the mesh is checked against the faces,
 * so the two calls take about the time of the longer. Evaluating geometry fills caches of its own:
 * each geometry is asked the same things in the same order whatever the timing, but that order
 * differs from the measure's after the facets. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_make_facets_measured(PK_BODY_t body, double chord,
                                                             double angle, double accuracy,
                                                             PK_BODY_facets_t* facets,
                                                             PK_ERROR_code_t* measure_error,
                                                             double* amount, double* periphery);

/* Puts the bodies into groups, numbered from 0 in the order of their first bodies, such that no
 * two groups share a geometry, nor any geometry that one is made of. Evaluating geometry fills
 * caches of its own, so only then may threads work on bodies of different groups at once, one
 * group to a thread and its bodies in turn, with PK_BODY_make_facets, PK_TOPOL_eval_mass_props,
 * PK_TOPOL_find_box and the calls that ask about their topology; nothing else may run meanwhile.
 * Each body's results are then those of the same calls made one after another. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_group_by_geometry(int n_bodies, const PK_BODY_t bodies[],
                                                          int groups[]);
