/* algorithms.h: knots, evaluation, measures, and the making and changing of shapes. */
#pragma once
#include <quilmora/nurbs/types.h>

/* The span that holds x, and how often x is a knot. */
QUILMORA_EXPORT NurbsStatus N_kntfsp(const NurbsPolygon* knots, short p, double x, short spanRule,
                                     int* span);
QUILMORA_EXPORT NurbsStatus N_kntfsm(const NurbsPolygon* knots, short p, double x, short spanRule,
                                     int* span, int* multiplicity);

/* The number of non-empty spans. */
QUILMORA_EXPORT void N_kntnsp(const NurbsPolygon* knots, short p, int* count);

/* The distinct knots 0..last and their multiplicities. */
QUILMORA_EXPORT NurbsStatus N_kntdkm(const NurbsPolygon* knots, double** values,
                                     int** multiplicities, int* last, NurbsWorkspace* ws);

/* The p + 1 basis values at x; with their derivatives 0..k; for sorted parameters 0..last. */
QUILMORA_EXPORT NurbsStatus N_kntalb(const NurbsPolygon* knots, short p, double x, short spanRule,
                                     double* values, int* span);
QUILMORA_EXPORT NurbsStatus N_kntadb(const NurbsPolygon* knots, short p, double x, short spanRule,
                                     int k, double** rows, int* span);
QUILMORA_EXPORT NurbsStatus N_kntabu(const NurbsPolygon* knots, short p, const double* xs, int last,
                                     short spanRule, double** rows, int* spans);

/* Basis function i at x; with its derivatives 0..k. */
QUILMORA_EXPORT NurbsStatus N_kntbas(const NurbsPolygon* knots, int i, short p, double x,
                                     short spanRule, double* value);
QUILMORA_EXPORT NurbsStatus N_kntbad(const NurbsPolygon* knots, int i, short p, double x,
                                     short spanRule, int k, double* values);

/* Its maximum; its extremes on each of its p + 1 spans. Both are found to rounding, whatever the
   tolerance. */
QUILMORA_EXPORT NurbsStatus N_kntmax(const NurbsPolygon* knots, int i, short p, double tolerance,
                                     double* maximum, double* parameter);
QUILMORA_EXPORT NurbsStatus N_kntmma(const NurbsPolygon* knots, int i, short p, double tolerance,
                                     double* minima, double* maxima, double* parameter);

/* The knots with those of `extra`, which lie strictly inside the domain. */
QUILMORA_EXPORT NurbsStatus N_kntref(const NurbsPolygon* knots, short p, const NurbsPolygon* extra,
                                     NurbsPolygon* result);

/* What each of vectors 0..last lacks of their union. Knots that almost coincide are made equal. */
QUILMORA_EXPORT NurbsStatus N_kntmer(NurbsPolygon** vectors, int last, NurbsPolygon*** missing,
                                     NurbsWorkspace* ws);

/* The same for two vectors of one degree and range, into the caller's lists. */
QUILMORA_EXPORT NurbsStatus N_asckim(const NurbsPolygon* a, const NurbsPolygon* b, short p,
                                     NurbsPolygon* listA, int* lastA, NurbsPolygon* listB,
                                     int* lastB);

/* The distinct knots that each lacks, after mapping the shorter range onto the other. The lists
   are empty after a failure. */
QUILMORA_EXPORT void N_symkvm(NurbsPolygon* a, NurbsPolygon* b, short p, short q,
                              NurbsPolygon* listA, NurbsPolygon* listB);

/* Checks that knots 0..m are sorted and hold range[0] < range[1] in their domain. */
QUILMORA_EXPORT NurbsStatus N_igsvkb(const double* knots, int m, short p, const double* range);

/* A curve's point, and its derivatives 0..k (at most 5). These two allocate nothing. */
QUILMORA_EXPORT NurbsStatus N_curevn(const NurbsCurve* curve, double x, short spanRule,
                                     NurbsPoint* point);
QUILMORA_EXPORT NurbsStatus N_curder(const NurbsCurve* curve, double x, short spanRule, int k,
                                     NurbsPoint* derivatives);

/* The same before the division by the weight, for any k. */
QUILMORA_EXPORT NurbsStatus N_curevr(const NurbsCurve* curve, double x, short spanRule,
                                     NurbsControlPoint* point);
QUILMORA_EXPORT NurbsStatus N_currdr(const NurbsCurve* curve, double x, short spanRule, int k,
                                     NurbsControlPoint* derivatives);

/* A surface's point, and table[k][l] of its derivatives up to du and dv (at most 5). With
   `triangle` 1 and du = dv only k + l <= du is filled. */
QUILMORA_EXPORT NurbsStatus N_surevn(const NurbsSurface* surface, double u, double v, short ruleU,
                                     short ruleV, NurbsPoint* point);
QUILMORA_EXPORT NurbsStatus N_surder(const NurbsSurface* surface, double u, double v, short ruleU,
                                     short ruleV, short triangle, int du, int dv,
                                     NurbsPoint** table);

/* table[k][l][i][j] of the same derivatives of the basis functions: plain, and rational. */
QUILMORA_EXPORT NurbsStatus N_kntabd(const NurbsSurface* surface, double u, double v, short ruleU,
                                     short ruleV, short triangle, int du, int dv, double**** table,
                                     int* spanU, int* spanV);
QUILMORA_EXPORT NurbsStatus N_kntasd(const NurbsSurface* surface, double u, double v, short ruleU,
                                     short ruleV, short triangle, int du, int dv, double**** table,
                                     int* spanU, int* spanV);

/* The points at every pair of sorted parameters. */
QUILMORA_EXPORT NurbsStatus N_surevg(const NurbsSurface* surface, const double* us,
                                     const double* vs, int nu, int nv, short ruleU, short ruleV,
                                     NurbsPoint** grid);

/* The curve type. A line gives its start in `a` and its chord in `b`; an arc gives its centre,
   its normal, its axes, its radius and its sweep in degrees. */
QUILMORA_EXPORT NurbsStatus N_curtyp(const NurbsCurve* curve, double tolerance, NurbsPoint* a,
                                     NurbsPoint* b, NurbsPoint* x, NurbsPoint* y, double* radius,
                                     double* degrees, short* type);

/* Curvature, point and unit tangent; in mode 1 also the centre of curvature and the binormal. */
QUILMORA_EXPORT NurbsStatus N_curcrv(const NurbsCurve* curve, double x, short spanRule,
                                     double* curvature, NurbsPoint* point, NurbsPoint* tangent,
                                     short mode, NurbsPoint* centre, NurbsPoint* binormal);

/* The Frenet frame. */
QUILMORA_EXPORT NurbsStatus N_curfre(const NurbsCurve* curve, double x, short spanRule,
                                     NurbsPoint* point, NurbsPoint* tangent, NurbsPoint* normal,
                                     NurbsPoint* binormal);

/* The box of the control polygon, and its diagonal. */
QUILMORA_EXPORT NurbsStatus N_curbox(const NurbsCurve* curve, NurbsBox* box);
QUILMORA_EXPORT NurbsStatus N_curext(const NurbsCurve* curve, double* extent);

/* The length from t0 to t1, to about twelve digits whatever the tolerance, which is absolute
   (kind 1) or relative (kind 2). */
QUILMORA_EXPORT NurbsStatus N_gprcle(const NurbsCurve* curve, double t0, double t1,
                                     double tolerance, short toleranceKind, double* length);

/* Points 0..n from a to b with equal chords; either output may be null. */
QUILMORA_EXPORT NurbsStatus N_curesp(const NurbsCurve* curve, double a, double b, int n,
                                     double relativeTolerance, NurbsPoint* points,
                                     double* parameters);

/* The largest second derivatives found by sampling. */
QUILMORA_EXPORT NurbsStatus N_curbsd(const NurbsCurve* curve, double* bound);
QUILMORA_EXPORT NurbsStatus N_surbsd(const NurbsSurface* surface, double* uu, double* uv,
                                     double* vv);

/* The product of the longest control polygons in u and in v, and the mean length of each kind. */
QUILMORA_EXPORT NurbsStatus N_gprsme(const NurbsSurface* surface, double* product, double* meanU,
                                     double* meanV);

/* Rows 0..last of (start, end) over which a shape moves no more than the tolerance. */
QUILMORA_EXPORT NurbsStatus N_curgds(const NurbsCurve* curve, double tolerance, double*** rows,
                                     int* last, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_surgdp(const NurbsSurface* surface, double tolerance,
                                     short directions, double*** rowsU, int* lastU, double*** rowsV,
                                     int* lastV, NurbsWorkspace* ws);

/* The nearest point from a start parameter. The outputs hold the best point met, also when the
   search fails. `distance` and `cosine` are the tolerances that end it. */
QUILMORA_EXPORT NurbsStatus N_gprpin(const NurbsCurve* curve, NurbsPoint point, double start,
                                     double distance, double cosine, double* parameter,
                                     NurbsPoint* nearest);
QUILMORA_EXPORT NurbsStatus N_gprsin(const NurbsSurface* surface, NurbsPoint point, double startU,
                                     double startV, double distance, double cosine, double* u,
                                     double* v, NurbsPoint* nearest);

/* The nearest point of the whole curve; found if within `radius`, or if that is negative. */
QUILMORA_EXPORT NurbsStatus N_gprgcp(const NurbsCurve* curve, NurbsPoint point, double radius,
                                     double distance, double cosine, NurbsClosestPointCache* cache,
                                     double* parameter, NurbsPoint* nearest, short* found,
                                     NurbsWorkspace* ws);

/* A curve of n + 1 control points that all lie at `point`. */
QUILMORA_EXPORT NurbsStatus N_curpoi(NurbsPoint point, int n, short p, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* The conic with these ends and tangents through one more point. */
QUILMORA_EXPORT NurbsStatus N_conarc(NurbsPoint start, NurbsPoint startTangent, NurbsPoint end,
                                     NurbsPoint endTangent, NurbsPoint through, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* A circular arc between two angles in degrees, of degree 2, 4 or 5. */
QUILMORA_EXPORT NurbsStatus N_concir(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius,
                                     double from, double to, short degree, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_conci2(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius,
                                     double from, double to, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_conci4(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius,
                                     double from, double to, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_conci5(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius,
                                     double from, double to, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* From the data of IGES entity 126; and its two steps, cutting to a range and closing jumps. */
QUILMORA_EXPORT NurbsStatus N_igs126(int n, short p, const double* knots, const double* weights,
                                     const NurbsPoint* points, const double* range,
                                     NurbsCurve* result, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_igsccp(NurbsCurve* curve, const double* range, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_igscsk(NurbsCurve* curve, NurbsWorkspace* ws);

/* Joins pieces 0..last, each made by U_makcpl from power coefficients, and removes needless knots.
 */
QUILMORA_EXPORT NurbsStatus N_gprcpn(NurbsCurve* const* pieces, int last, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* Gives the curve these end weights in place, keeping its shape. */
QUILMORA_EXPORT NurbsStatus N_gprsew(NurbsCurve* curve, double startWeight, double endWeight);

/* Inserts u `times` times; inserts a sorted list, into a curve and into a curve function. */
QUILMORA_EXPORT NurbsStatus N_toocki(const NurbsCurve* curve, double u, int times,
                                     NurbsCurve* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);
QUILMORA_EXPORT NurbsStatus N_toocrf(const NurbsCurve* curve, const NurbsPolygon* extra,
                                     NurbsCurve* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);
QUILMORA_EXPORT NurbsStatus N_toocfr(const NurbsCurve* function, const NurbsPolygon* extra,
                                     NurbsCurve* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* Only the control points after inserting extra[0..last]. */
QUILMORA_EXPORT NurbsStatus N_toocrp(const NurbsCurve* curve, const double* extra, int last,
                                     NurbsControlPoint* points);

/* Removes u up to `times` times within the tolerance; removes all knots that can go; the same,
   sparing `count` inner knots at the given ends. */
QUILMORA_EXPORT NurbsStatus N_toocrm(const NurbsCurve* curve, double u, int times, double tolerance,
                                     int* removed, NurbsCurve* result, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_toocra(const NurbsCurve* curve, double tolerance, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_toocrd(const NurbsCurve* curve, double tolerance, short ends,
                                     int count, NurbsCurve* result, NurbsWorkspace* ws);

/* The misfit of removing once the knot whose run ends at index r; its multiplicity is counted. */
QUILMORA_EXPORT NurbsStatus N_toocrb(const NurbsCurve* curve, int r, int multiplicity,
                                     double* bound);

/* Raises the degree by `amount`. */
QUILMORA_EXPORT NurbsStatus N_toocde(const NurbsCurve* curve, int amount, NurbsCurve* result,
                                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs);

/* The piece from a to b. */
QUILMORA_EXPORT NurbsStatus N_toocsg(const NurbsCurve* curve, double a, double b,
                                     NurbsCurve* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* The Bezier segments 0..last. */
QUILMORA_EXPORT NurbsStatus N_toocdc(const NurbsCurve* curve, NurbsCurve*** segments, int* last,
                                     NurbsWorkspace* ws);

/* Gives curves 0..last one form, degree and knot vector, in place. */
QUILMORA_EXPORT NurbsStatus N_toocco(NurbsCurve** curves, int last, NurbsWorkspace* ws);

/* Extends at the start (side 1) or the end by `length`, which in mode 2 is a fraction of the
   curve's own. Kinds: 2 straight, 3 mirrored, 4 the end polynomial continued. */
QUILMORA_EXPORT NurbsStatus N_curxcd(const NurbsCurve* curve, double length, short mode, short side,
                                     short kind, NurbsCurve* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* A curve function times a curve. The shorter of the two ranges is first mapped onto the other. */
QUILMORA_EXPORT NurbsStatus N_sympf4(NurbsCurve* function, NurbsCurve* curve, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* From the data of IGES entity 128; and its two steps, cutting to ranges and closing jumps. */
QUILMORA_EXPORT NurbsStatus N_igs128(int nu, int nv, short pu, short pv, const double* knotsU,
                                     const double* knotsV, double* const* weights,
                                     NurbsPoint* const* points, const double* rangeU,
                                     const double* rangeV, NurbsSurface* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_igsscp(NurbsSurface* surface, const double* rangeU,
                                     const double* rangeV, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_igsssk(NurbsSurface* surface, NurbsWorkspace* ws);

/* The surface ruled in `direction` between two curves, which are made compatible in place.
   N_igs118 rules in v. */
QUILMORA_EXPORT NurbsStatus N_cmsrls(NurbsCurve* from, NurbsCurve* to, short direction,
                                     NurbsSurface* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);
QUILMORA_EXPORT NurbsStatus N_igs118(NurbsCurve* from, NurbsCurve* to, NurbsSurface* result,
                                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs);

/* Skins sections 0..last, which run in v (type 1) or in u (type 2); see nurbs::Skin. `neighbours`
   and `rails` are pairs; they, their members, `parameters` and `knots` may be null. A neighbour
   whose `continuity` is 1 keeps its derivative. The inputs are left unchanged. */
QUILMORA_EXPORT NurbsStatus N_ascsbc(NurbsCurve* const* sections, int last,
                                     NurbsSurface* const* neighbours, short compatible,
                                     const short* continuity, const short* sides,
                                     NurbsCurve* const* rails, short degree, double tolerance,
                                     short type, const double* parameters,
                                     const NurbsPolygon* knots, NurbsSurface* result,
                                     NurbsWorkspace* inputWs, NurbsWorkspace* ws);

/* Brings a boundary from one side to another, by exchanging u and v and by continuing the surface
   beyond it. `direction` is the one that crosses the boundary as it lies at first. */
QUILMORA_EXPORT NurbsStatus N_ascadf(const NurbsSurface* surface, short direction, short side,
                                     short wantedSide, NurbsSurface* result, NurbsWorkspace* ws);

/* See nurbs::AlignCorner. */
QUILMORA_EXPORT NurbsStatus N_ascgws(NurbsControlPoint rail, NurbsControlPoint corner,
                                     NurbsControlPoint neighbour, double* weight, double* ratio);

/* The homogeneous derivative across a side, as a curve along it. */
QUILMORA_EXPORT NurbsStatus N_symcbn(const NurbsSurface* surface, short side, NurbsCurve* result,
                                     NurbsWorkspace* ws);

/* Inserts t `times` times. */
QUILMORA_EXPORT NurbsStatus N_tooski(const NurbsSurface* surface, double t, int times,
                                     short direction, NurbsSurface* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* Removes t up to `times` times within the tolerance; removes all knots that can go; the same,
   sparing those of two lists that may be null. */
QUILMORA_EXPORT NurbsStatus N_toosrm(const NurbsSurface* surface, double t, int times,
                                     double tolerance, short direction, int* removed,
                                     NurbsSurface* result, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_toosra(const NurbsSurface* surface, double tolerance,
                                     short directions, NurbsSurface* result, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_toosrk(const NurbsSurface* surface, const double* keepU, int lastU,
                                     const double* keepV, int lastV, double tolerance,
                                     short directions, NurbsSurface* result, NurbsWorkspace* ws);

/* Raises `deviation` (DBL_MAX while unset) to the misfit on lines first..last; see N_toocrb. */
QUILMORA_EXPORT NurbsStatus N_toosrb(const NurbsSurface* surface, int r, int multiplicity,
                                     int first, int last, short direction, double* deviation);

/* Raises a degree by `amount`. */
QUILMORA_EXPORT NurbsStatus N_toosde(const NurbsSurface* surface, int amount, short direction,
                                     NurbsSurface* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* The part over a rectangle. */
QUILMORA_EXPORT NurbsStatus N_toossg(const NurbsSurface* surface, double ua, double ub, double va,
                                     double vb, NurbsSurface* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* The curve that runs in `direction` where the other parameter is t. */
QUILMORA_EXPORT NurbsStatus N_tooscx(const NurbsSurface* surface, double t, short direction,
                                     NurbsCurve* result, NurbsWorkspace* ws);

/* The Bezier patches [0..lastU][0..lastV]. */
QUILMORA_EXPORT NurbsStatus N_toosdc(const NurbsSurface* surface, NurbsSurface**** patches,
                                     int* lastU, int* lastV, NurbsWorkspace* ws);

/* Cuts out degenerate strips. If there are none, `result` is not written. */
QUILMORA_EXPORT NurbsStatus N_toordp(const NurbsSurface* surface, double tolerance,
                                     short directions, int* countU, int* countV,
                                     NurbsSurface* result, NurbsWorkspace* inputWs,
                                     NurbsWorkspace* resultWs);

/* Extends in u (direction 1) or v, at the start (side 1) or the end, up to the parameter `target`.
   Kinds: 3 mirrored with equal curvature, 4 the end polynomial continued, 6 straight; any other
   is mirrored. */
QUILMORA_EXPORT NurbsStatus N_surxsr(const NurbsSurface* surface, double target, short direction,
                                     short side, short kind, NurbsSurface* result,
                                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs);

/* Parameters from 0 to 1: for points 0..n; for a grid in one direction; for a grid in both. */
QUILMORA_EXPORT NurbsStatus N_fitcpa(const void* points, int n, short pointKind,
                                     short parameterKind, double* parameters);
QUILMORA_EXPORT NurbsStatus N_fitspr(const void* const* grid, int nu, int nv, short pointKind,
                                     short parameterKind, short direction, double* parameters);
QUILMORA_EXPORT NurbsStatus N_fitspa(const void* const* grid, int nu, int nv, short pointKind,
                                     short parameterKind, double* us, double* vs);

/* Knots for interpolation at parameters 0..m: plain, with a derivative at one end, and at both.
   After a failure the knot vector is empty. */
QUILMORA_EXPORT void N_fitkni(const double* parameters, int m, short p, NurbsPolygon* knots);
QUILMORA_EXPORT NurbsStatus N_fitknt(const double* parameters, int m, short p, short end,
                                     NurbsPolygon* knots);
QUILMORA_EXPORT void N_fitknd(const double* parameters, int m, short p, NurbsPolygon* knots);

/* The decomposed banded matrix of an interpolation with derivatives at `ends` (0 for none). */
QUILMORA_EXPORT NurbsStatus N_fitrma(const NurbsPolygon* knots, short p, const double* parameters,
                                     int m, short ends, NurbsMatrix* matrix, NurbsWorkspace* ws);

/* The control points for data 0..m from that matrix, for the same three cases. Derivatives are of
   the same point kind as the data. */
QUILMORA_EXPORT NurbsStatus N_fitcim(const void* data, int m, short pointKind, short p,
                                     const NurbsMatrix* lu, NurbsControlPoint* out);
QUILMORA_EXPORT NurbsStatus N_fitctm(const void* data, int m, short pointKind, short p,
                                     const NurbsPolygon* knots, const void* derivative, short end,
                                     const NurbsMatrix* lu, NurbsControlPoint* out);
QUILMORA_EXPORT NurbsStatus N_fitcdm(const void* data, int m, short pointKind, short p,
                                     const NurbsPolygon* knots, const void* start, const void* end,
                                     const NurbsMatrix* lu, NurbsControlPoint* out);

/* The same without derivatives for line `index` of a grid, which runs in `direction`. */
QUILMORA_EXPORT NurbsStatus N_fitcfs(const void* const* grid, int nu, int nv, short pointKind,
                                     int index, short direction, const NurbsMatrix* lu,
                                     NurbsControlPoint* out);

/* The whole interpolation with given knots: a curve, a curve with end derivatives, a surface. */
QUILMORA_EXPORT NurbsStatus N_fitciu(const void* data, int m, short pointKind,
                                     const double* parameters, const NurbsPolygon* knots, short p,
                                     NurbsCurve* result, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_fitcdu(const void* data, int m, short pointKind,
                                     const double* parameters, const NurbsPolygon* knots, short p,
                                     const void* start, const void* end, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_fitsiu(const void* const* grid, int nu, int nv, short pointKind,
                                     const double* us, const double* vs, const NurbsPolygon* knotsU,
                                     const NurbsPolygon* knotsV, short pu, short pv,
                                     NurbsSurface* result, NurbsWorkspace* ws);

/* A cubic within the tolerance of points 0..n; see nurbs::FitCubics. With `estimate` 1 the
   tangents are not read. */
QUILMORA_EXPORT NurbsStatus N_fitcca(const NurbsPoint* points, int n, const NurbsPoint* tangents,
                                     short estimate, short smooth, int spanLimit, double tolerance,
                                     NurbsCurve* result, NurbsWorkspace* ws);

/* One of its segments, for points first..last; `count` is 3, or 0 when none follows them. The two
   search tolerances after `tolerance` are not needed. */
QUILMORA_EXPORT NurbsStatus N_fitlca(const NurbsPoint* points, int n, const NurbsPoint* tangents,
                                     int first, int last, const double* parameters,
                                     double tolerance, double distanceFactor, double cosine,
                                     NurbsControlPoint* out, int* count);

/* Non-rational shapes within the tolerance; see nurbs::Approximate. N_appgsa first makes its
   result undefined. */
QUILMORA_EXPORT NurbsStatus N_appgca(const NurbsCurve* curve, double tolerance, short p,
                                     short parameterKind, short keepEndTangents, NurbsCurve* result,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus N_appgsa(const NurbsSurface* surface, double tolerance, short pu,
                                     short pv, short parameterKind, NurbsSurface* result,
                                     NurbsWorkspace* ws);
