/* modelling.h: building splines, sheets, wires and solids, checking them and tidying them.
 *
 * The road from foreign faces to a solid: put each boundary curve on its surface
 * (PK_CURVE_embed_in_surf_2, PK_BCURVE_embed_in_surf or PK_CURVE_make_spcurves_2), make one sheet
 * per face (PK_SURF_make_sheet_trimmed), join the sheets (PK_BODY_sew_bodies) and tidy the result.
 */
#pragma once

#include <quilmora/kernel/geometry.h>
#include <quilmora/kernel/topology.h>
#include <quilmora/kernel/types.h>

/* B-curves and B-surfaces */

typedef int PK_PIECEWISE_rep_t;
enum {
  PK_PIECEWISE_rep_polynomial = 18501, /* Coefficients of rising powers, each piece over 0 to 1. */
  PK_PIECEWISE_rep_hermite = 18502     /* Bicubic patches only: see PK_BSURF_piecewise_sf_t. */
};

/* n_segments times degree + 1 vectors of `dim` (2 or 3) numbers. */
typedef struct PK_BCURVE_piecewise_sf_t {
  int degree;
  int n_segments;
  int dim;
  PK_PIECEWISE_rep_t rep;
  const double* coeffs;
  /* n_segments + 1 increasing parameters; if null, the segments divide 0 to 1 equally. */
  const double* breakpoints;
} PK_BCURVE_piecewise_sf_t;

/* Patches lie with the u index varying fastest, and so do the vectors (x, y, z) within a polynomial
 * patch. A Hermite patch is 4 positions, 4 u derivatives, 4 v derivatives and 4 twists, each group
 * over the corners (0, 0), (1, 0), (0, 1) and (1, 1). */
typedef struct PK_BSURF_piecewise_sf_t {
  int u_degree, v_degree;
  int n_u_patches, n_v_patches;
  PK_PIECEWISE_rep_t rep;
  double* coeffs;
  /* One more than the patches; if null, the patches divide 0 to 1 equally. Never answered. */
  const double *u_breakpoints, *v_breakpoints;
} PK_BSURF_piecewise_sf_t;

/* The C2 cubic through the positions at the given increasing parameters. */
typedef struct PK_BCURVE_splinewise_sf_t {
  int n_positions;
  const PK_VECTOR_t* positions;
  const double* parameters;
  PK_VECTOR_t start_derivative, end_derivative;
} PK_BCURVE_splinewise_sf_t;

/* Pieces that part by more than 1e-4 of the whole's size answer PK_ERROR_curves_dont_meet. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_create_piecewise(const PK_BCURVE_piecewise_sf_t* form,
                                                           PK_CURVE_t* bcurve);
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_create_piecewise(const PK_BSURF_piecewise_sf_t* form,
                                                          PK_SURF_t* bsurf);
/* Polynomial patches of a B-surface that is not rational. Allocates `coeffs`. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_ask_piecewise(PK_SURF_t bsurf,
                                                       PK_BSURF_piecewise_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_create_splinewise(const PK_BCURVE_splinewise_sf_t* form,
                                                            PK_CURVE_t* bcurve);

/* Maps the curve's parameters linearly onto `interval`. The tag stays. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_reparameterise(PK_CURVE_t bcurve, PK_INTERVAL_t interval);

/* Joins B-curves end to start. PK_ERROR_curves_dont_meet beyond the session's precision. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_combine(int n_bcurves, const PK_CURVE_t bcurves[],
                                                  PK_CURVE_t* combined);

/* A clamped B-curve over `interval`. A line becomes degree 1 with two vertices, a circle or ellipse
 * a rational quadratic and a B-curve its own piece, all exactly; the rest, and whatever the flags
 * force, is fitted by a cubic. An interval given from high to low is put in order. `is_exact` may
 * be null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_bcurve(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                     bool force_cubic, bool force_non_rational,
                                                     double tolerance, PK_CURVE_t* bcurve,
                                                     bool* is_exact);
/* The same, with nothing forced. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_bcurve_2(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                       double tolerance, PK_CURVE_t* bcurve);

/* A B-surface over `box` that keeps the parameter values: a B-surface's own piece, exactly, or else
 * a fitted bicubic. `is_exact` may be null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_make_bsurf_2(PK_SURF_t surf, PK_UVBOX_t box,
                                                     double tolerance, PK_SURF_t* bsurf,
                                                     bool* is_exact);
/* Always fits, so that the result is smooth; PK_ERROR_failed if a crease is too sharp for that. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_create_fitted(PK_SURF_t surf, PK_UVBOX_t box,
                                                       double tolerance, PK_SURF_t* bsurf);
/* Counts the knots along which the surface has a crease. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_find_g1_discontinuity(PK_SURF_t bsurf, int* n_in_u,
                                                               int* n_in_v);

/* Always a spun surface, with `curve` as its profile. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_spin_2(PK_CURVE_t curve, PK_AXIS1_sf_t axis,
                                                PK_SURF_t* spun);

/* Where two curves meet within the session's precision: the parameters on the first, in order. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_intersect_curve(PK_CURVE_t first,
                                                         PK_INTERVAL_t first_interval,
                                                         PK_CURVE_t second,
                                                         PK_INTERVAL_t second_interval,
                                                         int* n_points, double** parameters);

/* SP-curves */

/* Reads a B-curve's x and y as the surface's u and v. It may leave a bounded surface by a tenth of
 * the range, for trimming extends the surface; further out gives PK_ERROR_not_on_geometry. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_embed_in_surf_2(PK_CURVE_t bcurve, PK_SURF_t surf,
                                                         PK_CURVE_t* spcurve);

/* As PK_CURVE_embed_in_surf_2 of the B-curve that PK_BCURVE_create would make of `form`, without
 * that B-curve: the same SP-curve, for a caller that would only delete the B-curve again. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_embed_in_surf(const PK_BCURVE_sf_t* form, PK_SURF_t surf,
                                                        PK_CURVE_t* spcurve);

/* Projects a stretch of curve onto the surface and fits SP-curves, in order and running as the
 * curve does: one, unless it passes through a pole or over the seam of a closed surface that is not
 * periodic. PK_ERROR_not_on_geometry if the curve is further than `tolerance` from the surface. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_spcurves_2(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                         PK_SURF_t surf, double tolerance,
                                                         int* n_spcurves, PK_CURVE_t** spcurves);

/* Sheets and wires */

/* The curves of one loop share an id, and the first curve's loop is the outer one. Neither their
 * direction nor their order matters. Curves that are not SP-curves of the surface are projected. */
typedef struct PK_SURF_trim_data_t {
  int n_curves;
  const PK_CURVE_t* curves;
  const PK_INTERVAL_t* intervals;
  const int* loop_ids;
} PK_SURF_trim_data_t;

typedef int PK_SURF_trim_state_t;
enum {
  PK_SURF_trim_state_open_loop = 13804, /* With PK_ERROR_failed: a gap is wider than allowed. */
  PK_SURF_trim_state_ok = 16401,
  PK_SURF_trim_state_no_area = 16402 /* No error and no body: the loops enclose nothing. */
};

/* A sheet of one face whose normal is the surface's. `tolerance` is the widest gap within a loop.
 * Seams and curves of no length leave no edge; every other curve's tag is what
 * PK_EDGE_ask_geometry answers for its edge, until the edge is joined to another. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_make_sheet_trimmed(PK_SURF_t surf,
                                                           const PK_SURF_trim_data_t* data,
                                                           double tolerance, PK_BODY_t* body,
                                                           PK_SURF_trim_state_t* state);
/* As PK_SURF_make_sheet_trimmed. `is_sound` is true where the sheet was planned by
 * PK_SURF_plan_sheets_embedded and the plan shows that PK_BODY_check finds no fault in it; false
 * tells nothing. Such a sheet is then turned over, as by PK_BODY_reverse_orientation, if
 * `turn_if_sound` asks it. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_make_sheet_trimmed_2(
    PK_SURF_t surf, const PK_SURF_trim_data_t* data, double tolerance, bool turn_if_sound,
    PK_BODY_t* body, PK_SURF_trim_state_t* state, bool* is_sound);
/* Works out on several threads the SP-curves that PK_BCURVE_embed_in_surf would make of each
 * sheet's forms on its surface, and what PK_SURF_make_sheet_trimmed would of those curves, and
 * keeps them until the next call of this. PK_BCURVE_embed_planned then gives each curve its tag,
 * or the error that it met; a call of PK_SURF_make_sheet_trimmed with the same surface, those
 * curves, intervals and loops and the same tolerance takes the sheet's plan, and makes the same
 * sheet or fails the same way. Only the curves are made where they are not all of the sheet's, or
 * one could not be made. What is never asked for costs only the time spent. */
typedef struct PK_SURF_trim_forms_t {
  int n_curves;
  const PK_BCURVE_sf_t* forms;
  const PK_INTERVAL_t* intervals;
  const int* loop_ids;
  bool is_whole; /* Whether these are all the sheet's curves. */
} PK_SURF_trim_forms_t;
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_plan_sheets_embedded(int n_sheets, const PK_SURF_t surfs[],
                                                             const PK_SURF_trim_forms_t trims[],
                                                             const double tolerances[]);
/* The SP-curve of the form `curve` of sheet `sheet` in the last such plan, on `surf`, which must be
 * that sheet's surface; or the error that PK_BCURVE_embed_in_surf gives for that form. Once. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_embed_planned(int sheet, int curve, PK_SURF_t surf,
                                                        PK_CURVE_t* spcurve);
/* As PK_BCURVE_embed_planned for the curves `first` onwards of `sheet`, up to `n` of them, in one
 * call: it stops before the first curve that met an error, which PK_BCURVE_embed_planned gives.
 * `n_given` says how many tags were put in `spcurves`. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_embed_planned_run(int sheet, int first, int n,
                                                            PK_SURF_t surf, PK_CURVE_t spcurves[],
                                                            int* n_given);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_make_sheet_body(PK_SURF_t surf, PK_UVBOX_t box,
                                                        PK_BODY_t* body);
/* Turns every face of a sheet over. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_reverse_orientation(PK_BODY_t body);

/* One edge, or one for each smooth stretch. An interval from high to low is put in order. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_wire_body(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                        PK_BODY_t* body);
/* One chain, from curves in any order and direction, or PK_ERROR_curves_dont_meet. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_wire_body_2(int n_curves, const PK_CURVE_t curves[],
                                                          const PK_INTERVAL_t intervals[],
                                                          double tolerance, PK_BODY_t* body);

/* Checks */

typedef int PK_check_state_t;
enum {
  PK_check_state_corrupt = 13802,    /* The topology does not hang together. */
  PK_check_state_apart = 13803,      /* Further from its neighbour than the tolerances allow. */
  PK_check_state_self_int = 13805,   /* Never answered: self-intersections are not looked for. */
  PK_check_state_degenerate = 13806, /* A surface without a normal, or a curve without length. */
  PK_check_state_inside_out = 13807, /* A face's loops, or a solid's shell, run the wrong way. */
  PK_check_state_bad_geom = 13808,   /* Not finite, or outside the modelling space. */
  PK_check_state_not_g1 = 13809      /* Only while the session checks continuity. */
};

typedef struct PK_check_fault_t {
  PK_check_state_t state;
  PK_ENTITY_t entity;
} PK_check_fault_t;

/* Finding faults is not an error. */
QUILMORA_EXPORT PK_ERROR_code_t PK_GEOM_check(PK_GEOM_t geom, int max_faults, int* n_faults,
                                              PK_check_fault_t** faults);
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_check(PK_BODY_t body, int max_faults, int* n_faults,
                                              PK_check_fault_t** faults);
/* The corrupt faults of PK_BODY_check alone; geometry and volumes are not sampled. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_check_links(PK_BODY_t body, int max_faults, int* n_faults,
                                                    PK_check_fault_t** faults);

/* Sewing and knitting */

typedef int PK_BODY_sewing_type_t;
enum {
  PK_BODY_sewing_any = 18071,   /* A closed result becomes a solid. */
  PK_BODY_sewing_sheet = 18072, /* Every result stays a sheet. */
  PK_BODY_sewing_solid = 18073  /* As `any`, and an open result is a problem. */
};

typedef struct PK_BODY_sew_bodies_o_t {
  PK_BODY_sewing_type_t type;
  /* The widths to try, narrowest first. Without any, powers of ten lead up to the gap width. */
  int n_widths;
  const double* widths;
} PK_BODY_sew_bodies_o_t;

typedef int PK_BODY_problem_t;
enum {
  PK_BODY_problem_open = 18060,         /* A solid was asked for, but the body has a boundary. */
  PK_BODY_problem_non_manifold = 18061, /* More than two faces met; they were sewn in pairs. */
  PK_BODY_problem_one_sided = 18062     /* Edges were left apart to keep the body orientable. */
};

typedef struct PK_BODY_problem_group_t {
  PK_BODY_problem_t problem;
  PK_BODY_t body;
} PK_BODY_problem_group_t;

/* The caller frees the three arrays. */
typedef struct PK_BODY_sew_bodies_r_t {
  int n_sewn;
  PK_BODY_t* sewn;
  int n_unsewn; /* Sheets that met nothing, and are unchanged. */
  PK_BODY_t* unsewn;
  int n_problems;
  PK_BODY_problem_group_t* problems;
} PK_BODY_sew_bodies_r_t;

/* Joins sheets along boundaries that lie together, and turns faces so that they agree. Each
 * connected result takes the tag of its first sheet; faces keep their tags and attributes. A lone
 * sheet counts as sewn. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_sew_bodies(int n_bodies, const PK_BODY_t bodies[],
                                                   double gap_width,
                                                   const PK_BODY_sew_bodies_o_t* options,
                                                   PK_BODY_sew_bodies_r_t* results);

/* The edges that bound only one face. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_find_laminar_edges(PK_BODY_t body, int* n_edges,
                                                           PK_EDGE_t** edges);

/* Joins edges[i] with matches[i] however far apart they are; edges[i] remains. Bodies that come
 * together take the tag of the first among them in the pattern. */
typedef struct PK_BODY_knit_pattern_t {
  int n_edges;
  const PK_EDGE_t* edges;
  const PK_EDGE_t* matches;
} PK_BODY_knit_pattern_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_apply_knit_pattern(const PK_BODY_knit_pattern_t* pattern,
                                                           PK_BODY_sewing_type_t type);

/* Cavities and lumps */

/* Between solid and sheet; only a closed sheet can become a solid. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_set_type(PK_BODY_t body, PK_BODY_type_t type);

typedef int PK_boolean_function_t;
enum { PK_boolean_intersect = 15901, PK_boolean_subtract = 15902, PK_boolean_unite = 15903 };

/* Gives the solid target what it and the solid tools make together, and deletes the tools; the
 * target keeps its tag, and faces keep the attributes of the faces whose surfaces they lie on.
 * Only solids are taken. A tool that a subtraction does
 * not meet, or a result with nothing left, answers PK_ERROR_failed. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_boolean_2(PK_BODY_t target, int n_tools,
                                                  const PK_BODY_t tools[],
                                                  PK_boolean_function_t function);

/* Moves everything of `body` into a void region of another body, and deletes `body`. The region
 * keeps its tag. Solids stay a solid and sheets a sheet; a mixture is general. */
QUILMORA_EXPORT PK_ERROR_code_t PK_REGION_combine_bodies(PK_REGION_t region, PK_BODY_t body);
/* Fills the space inside a closed sheet. The infinite void cannot be filled: PK_ERROR_bad_value. */
QUILMORA_EXPORT PK_ERROR_code_t PK_REGION_make_solid(PK_REGION_t region);

/* Tidying, in the order that gains most */

/* Gives a face the plane, cylinder, cone, sphere or torus that its surface amounts to. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_simplify_geom(PK_BODY_t body);
/* Makes the edge exact if it is a line or circle on all its faces; otherwise it stays tolerant,
 * which is not an error. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_reset_precision(PK_EDGE_t edge);
/* Lets neighbouring faces on equal surfaces use one of them. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_share_geom(PK_BODY_t body);
/* Joins faces of a body that share a surface and have equal attributes, and the edges between
 * them that continue one line or circle. */
QUILMORA_EXPORT PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_BODY_t body);

/* Repairs. docs/kernel.md says which are built; the others answer PK_ERROR_not_implemented. */

/* Measures the tolerances of the edges and their vertices afresh. */
QUILMORA_EXPORT PK_ERROR_code_t PK_EDGE_repair(int n_edges, const PK_EDGE_t edges[]);
/* Takes out of the face's loops edges no longer than their tolerance, and spikes and slits that are
 * narrower than their edges' tolerance; the face keeps its last loop. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_repair(PK_FACE_t face);
/* Leaves a hole; the sheet's last face cannot be deleted. */
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_delete_from_sheet_body(PK_FACE_t face);
QUILMORA_EXPORT PK_ERROR_code_t PK_FACE_delete_from_sheet(int n_faces, const PK_FACE_t faces[]);

/* Counts the separate places where a bounded offset or B-surface folds back through itself, as an
 * offset does further from its base than the base's radius of curvature. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_find_self_int(PK_SURF_t surf, int* n_found);
/* An offset that folds becomes a B-surface of the same parameters that stops short of the folds,
 * and follows the offset elsewhere within `tolerance`; a surface that does not fold is given back
 * as it is. Other surfaces that fold answer PK_ERROR_not_implemented. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_fix_self_int(PK_SURF_t surf, double tolerance,
                                                     PK_SURF_t* fixed);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_find_degens(PK_SURF_t surf, int* n_found);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_fix_degens(PK_SURF_t surf, double tolerance,
                                                   PK_SURF_t* fixed);
/* Counts the places where a B-curve or SP-curve meets itself, over all of it; an SP-curve is
 * looked at in (u, v). */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_find_self_int(PK_CURVE_t curve, int* n_found);
/* Cuts out the loops that the curve makes where it comes within `tolerance` of itself, and gives
 * the pieces left, in order, each a curve of its own that ends where the next starts; a curve that
 * does not meet itself is its own one piece. Free `pieces` with PK_MEMORY_free. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_fix_self_int(PK_CURVE_t curve, double tolerance,
                                                      int* n_pieces, PK_CURVE_t** pieces);

/* Projects each curve onto the body along the faces' normals and cuts it into the faces it lies
 * over, splitting them; `edges` are the new edges, to free with PK_MEMORY_free. The faces are made
 * anew, with the attributes of those they came from; the body keeps its tag. PK_ERROR_failed if no
 * curve lies over the body. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_imprint_curves_normal(PK_BODY_t body, int n_curves,
                                                              const PK_CURVE_t curves[],
                                                              const PK_INTERVAL_t intervals[],
                                                              double tolerance, int* n_edges,
                                                              PK_EDGE_t** edges);
/* Cuts a sheet along edges, and keeps or drops the pieces that hold the faces: a piece is the faces
 * that meet across edges other than these. PK_ERROR_failed if no face would be left. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_trim(PK_BODY_t body, int n_edges, const PK_EDGE_t edges[],
                                             int n_faces, const PK_FACE_t faces[], bool keep);
