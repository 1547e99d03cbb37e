/* geometry.h: making, asking and evaluating points, curves and surfaces.
 *
 * Geometry never changes once made. With A the axis, X the reference direction, Y = A x X and
 * e(u) = X cos u + Y sin u, the parameterisations are given beside each form. A direction that is
 * not unit answers PK_ERROR_not_a_unit_vector, and a frame out of square
 * PK_ERROR_not_perpendicular.
 */
#pragma once

#include <quilmora/kernel/types.h>

/* These two need no session. */
QUILMORA_EXPORT PK_ERROR_code_t PK_VECTOR_normalise(PK_VECTOR_t vector, PK_VECTOR_t* unit);
/* The unit vector perpendicular to `axis` that is nearest to `vector`. */
QUILMORA_EXPORT PK_ERROR_code_t PK_VECTOR_perpendicular(PK_VECTOR_t axis, PK_VECTOR_t vector,
                                                        PK_VECTOR_t* perpendicular);

QUILMORA_EXPORT PK_ERROR_code_t PK_POINT_create(PK_VECTOR_t position, PK_POINT_t* point);
QUILMORA_EXPORT PK_ERROR_code_t PK_POINT_ask(PK_POINT_t point, PK_VECTOR_t* position);
/* Null for a point that belongs to no vertex. */
QUILMORA_EXPORT PK_ERROR_code_t PK_POINT_ask_part(PK_POINT_t point, PK_PART_t* part);
QUILMORA_EXPORT PK_ERROR_code_t PK_POINT_make_minimum_body(PK_POINT_t point, PK_BODY_t* body);

/* Curves */

typedef struct PK_LINE_sf_t { /* location + t axis */
  PK_AXIS1_sf_t basis_set;
} PK_LINE_sf_t;

typedef struct PK_CIRCLE_sf_t { /* location + radius e(t) */
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_CIRCLE_sf_t;

typedef struct PK_ELLIPSE_sf_t { /* location + major X cos t + minor Y sin t */
  PK_AXIS2_sf_t basis_set;
  double major_radius, minor_radius;
} PK_ELLIPSE_sf_t;

/* One parameter of a spline: distinct increasing knots whose multiplicities sum to n_vertices +
 * degree + 1. A periodic spline is given unwrapped, or clamped with its ends together. */
typedef struct PK_KNOTS_sf_t {
  int degree;
  int n_vertices;
  int n_knots;
  double* knots;
  int* multiplicities;
  bool is_periodic;
  bool is_closed; /* Answered by the ask calls; found from the vertices by the create calls. */
} PK_KNOTS_sf_t;

/* A vertex is 2 or 3 coordinates; a rational one is those times its weight, then the weight. The
 * ask call allocates all three arrays. */
typedef struct PK_BCURVE_sf_t {
  PK_KNOTS_sf_t t;
  int vertex_dim; /* Counts the weight. */
  bool is_rational;
  double* vertices;
} PK_BCURVE_sf_t;

typedef struct PK_SPCURVE_sf_t {
  PK_SURF_t surf;
  PK_CURVE_t curve; /* A two-dimensional B-curve. */
} PK_SPCURVE_sf_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_LINE_create(const PK_LINE_sf_t* form, PK_CURVE_t* line);
QUILMORA_EXPORT PK_ERROR_code_t PK_LINE_ask(PK_CURVE_t line, PK_LINE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_CIRCLE_create(const PK_CIRCLE_sf_t* form, PK_CURVE_t* circle);
QUILMORA_EXPORT PK_ERROR_code_t PK_CIRCLE_ask(PK_CURVE_t circle, PK_CIRCLE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_ELLIPSE_create(const PK_ELLIPSE_sf_t* form, PK_CURVE_t* ellipse);
QUILMORA_EXPORT PK_ERROR_code_t PK_ELLIPSE_ask(PK_CURVE_t ellipse, PK_ELLIPSE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_create(const PK_BCURVE_sf_t* form, PK_CURVE_t* bcurve);
QUILMORA_EXPORT PK_ERROR_code_t PK_BCURVE_ask(PK_CURVE_t bcurve, PK_BCURVE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_SPCURVE_ask(PK_CURVE_t spcurve, PK_SPCURVE_sf_t* form);

/* A line's interval is -1e4 to 1e4, which spans any model. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_ask_interval(PK_CURVE_t curve, PK_INTERVAL_t* interval);
/* `derivative` may be null. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_eval(PK_CURVE_t curve, double t, PK_VECTOR_t* position,
                                              PK_VECTOR_t* derivative);
/* The parameter of the curve's nearest point. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_parameterise_vector(PK_CURVE_t curve, PK_VECTOR_t position,
                                                             double* t);
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_find_length(PK_CURVE_t curve, PK_INTERVAL_t interval,
                                                     double* length);
/* Parameter t becomes -t on a line, circle or ellipse, and low + high - t on any other curve. */
QUILMORA_EXPORT PK_ERROR_code_t PK_CURVE_make_curve_reversed(PK_CURVE_t curve,
                                                             PK_CURVE_t* reversed);

/* Surfaces */

typedef struct PK_PLANE_sf_t { /* location + u X + v Y */
  PK_AXIS2_sf_t basis_set;
} PK_PLANE_sf_t;

typedef struct PK_CYL_sf_t { /* location + radius e(u) + v A */
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_CYL_sf_t;

typedef struct PK_CONE_sf_t { /* location + (radius + v tan semi_angle) e(u) + v A */
  PK_AXIS2_sf_t basis_set;
  double radius;
  double semi_angle; /* Between 0 and pi / 2. */
} PK_CONE_sf_t;

typedef struct PK_SPHERE_sf_t { /* location + radius (e(u) cos v + A sin v) */
  PK_AXIS2_sf_t basis_set;
  double radius;
} PK_SPHERE_sf_t;

/* location + (major + minor cos v) e(u) + minor A sin v. A major radius up to the minor one gives
 * the outer part, an apple; a negative one gives the inner part, a lemon. */
typedef struct PK_TORUS_sf_t {
  PK_AXIS2_sf_t basis_set;
  double major_radius, minor_radius;
} PK_TORUS_sf_t;

/* Vertices as for a B-curve, in three dimensions, v varying fastest. The ask call allocates all
 * five arrays. */
typedef struct PK_BSURF_sf_t {
  PK_KNOTS_sf_t u, v;
  int vertex_dim;
  bool is_rational;
  double* vertices;
} PK_BSURF_sf_t;

typedef struct PK_SWEPT_sf_t { /* curve(u) + v direction; the direction is normalised */
  PK_CURVE_t curve;
  PK_VECTOR_t direction;
} PK_SWEPT_sf_t;

typedef struct PK_SPUN_sf_t { /* curve(u) turned by v about the axis */
  PK_CURVE_t curve;
  PK_AXIS1_sf_t axis;
} PK_SPUN_sf_t;

typedef struct PK_OFFSET_sf_t { /* surf(u, v) + distance normal(u, v) */
  PK_SURF_t surf;
  double distance;
} PK_OFFSET_sf_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_PLANE_create(const PK_PLANE_sf_t* form, PK_SURF_t* plane);
QUILMORA_EXPORT PK_ERROR_code_t PK_PLANE_ask(PK_SURF_t plane, PK_PLANE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_CYL_create(const PK_CYL_sf_t* form, PK_SURF_t* cyl);
QUILMORA_EXPORT PK_ERROR_code_t PK_CYL_ask(PK_SURF_t cyl, PK_CYL_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_CONE_create(const PK_CONE_sf_t* form, PK_SURF_t* cone);
QUILMORA_EXPORT PK_ERROR_code_t PK_CONE_ask(PK_SURF_t cone, PK_CONE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_SPHERE_create(const PK_SPHERE_sf_t* form, PK_SURF_t* sphere);
QUILMORA_EXPORT PK_ERROR_code_t PK_SPHERE_ask(PK_SURF_t sphere, PK_SPHERE_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_TORUS_create(const PK_TORUS_sf_t* form, PK_SURF_t* torus);
QUILMORA_EXPORT PK_ERROR_code_t PK_TORUS_ask(PK_SURF_t torus, PK_TORUS_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_create(const PK_BSURF_sf_t* form, PK_SURF_t* bsurf);
QUILMORA_EXPORT PK_ERROR_code_t PK_BSURF_ask(PK_SURF_t bsurf, PK_BSURF_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_SWEPT_create(const PK_SWEPT_sf_t* form, PK_SURF_t* swept);
QUILMORA_EXPORT PK_ERROR_code_t PK_SPUN_ask(PK_SURF_t spun, PK_SPUN_sf_t* form);
QUILMORA_EXPORT PK_ERROR_code_t PK_OFFSET_create(const PK_OFFSET_sf_t* form, PK_SURF_t* offset);

enum { PK_PARAM_periodic_no = 18020, PK_PARAM_periodic_yes = 18021 };

typedef struct PK_PARAM_sf_t {
  PK_INTERVAL_t range; /* An unbounded end is -1e4 or 1e4. */
  int periodic;        /* Yes if the surface closes, smoothly or not. */
} PK_PARAM_sf_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_ask_params(PK_SURF_t surf, PK_PARAM_sf_t params[2]);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_ask_uvbox(PK_SURF_t surf, PK_UVBOX_t* box);
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_eval(PK_SURF_t surf, PK_UV_t uv, PK_VECTOR_t* position);
/* Answers PK_ERROR_not_on_geometry beyond the session's precision. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SURF_parameterise_vector(PK_SURF_t surf, PK_VECTOR_t position,
                                                            PK_UV_t* uv);

/* Any geometry */

/* Makes moved geometry, exactly; the given geometry stays. Lengths among the parameters scale with
 * the transform, and a reflection negates the angle about a surface's axis. */
QUILMORA_EXPORT PK_ERROR_code_t PK_GEOM_transform(PK_GEOM_t geom, PK_TRANSF_t transf,
                                                  PK_GEOM_t* moved);
QUILMORA_EXPORT PK_ERROR_code_t PK_GEOM_transform_2(PK_GEOM_t geom, PK_TRANSF_t transf,
                                                    PK_GEOM_t* moved);
QUILMORA_EXPORT PK_ERROR_code_t PK_GEOM_delete_single(PK_GEOM_t geom);
