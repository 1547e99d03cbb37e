/* storage.h: the workspace, the error state, and the records of curves and surfaces. */
#pragma once
#include <quilmora/nurbs/types.h>

/* Opens a workspace; closing it frees every block and leaves it open and empty. */
QUILMORA_EXPORT void N_inurbs(NurbsWorkspace* ws);
QUILMORA_EXPORT void N_enurbs(NurbsWorkspace* ws);

/* Zeroed arrays of 16-bit integers (f), integers (i), doubles (r), points (p) and control points
   (c). A table is one block with row pointers. Null when memory runs out. */
QUILMORA_EXPORT short* S_getf1d(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT int* S_geti1d(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT double* S_getr1d(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPoint* S_getp1d(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsControlPoint* S_getc1d(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT int** S_geti2d(int r, int c, NurbsWorkspace* ws);
QUILMORA_EXPORT double** S_getr2d(int r, int c, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPoint** S_getp2d(int r, int c, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsControlPoint** S_getc2d(int r, int c, NurbsWorkspace* ws);
QUILMORA_EXPORT double*** S_getr3d(int a, int b, int c, NurbsWorkspace* ws);

/* Bare records, and arrays of pointers to them. */
QUILMORA_EXPORT NurbsCurve* S_getcus(NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsCurve** S_getcua(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsSurface* S_getsus(NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsNet* S_getnes(NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon* S_getpos(NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon* S_getkns(NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon** S_getkpa(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon* S_getcvl(NurbsWorkspace* ws);

/* Records with their arrays: polygon, knot vector, real vector, net, curve, surface. */
QUILMORA_EXPORT NurbsPolygon* S_getpol(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon* S_getknt(int m, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon* S_getcvs(int n, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsNet* S_getnet(int nu, int nv, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsCurve* S_getcur(int n, short p, int m, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsSurface* S_getsur(int nu, int nv, short pu, short pv, int mu, int mv,
                                       NurbsWorkspace* ws);

/* Curve records 0..n, undefined if `initialise` is 1. */
QUILMORA_EXPORT NurbsCurve** S_getcu1(int n, short initialise, NurbsWorkspace* ws);

/* Complete curves, knot vectors and surfaces, all of one size. */
QUILMORA_EXPORT NurbsCurve** S_getcu2(int n, short p, int m, int last, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsPolygon** S_getkn2(int m, int last, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsSurface*** S_getsu3(int nu, int nv, short pu, short pv, int mu, int mv, int r,
                                         int c, NurbsWorkspace* ws);

/* Resizes a table of doubles from r0, c0 to r1, c1, keeping the entries that both sizes have. */
QUILMORA_EXPORT NurbsStatus U_ralr2d(double*** table, int r0, int c0, int r1, int c1,
                                     NurbsWorkspace* ws);

/* Each frees one array, table or bare record; one that is not in the workspace is left alone. */
QUILMORA_EXPORT void U_kilr1d(double* array, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilp1d(NurbsPoint* array, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilc1d(NurbsControlPoint* array, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilr2d(double** rows, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilp2d(NurbsPoint** rows, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilc2d(NurbsControlPoint** rows, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilpol(NurbsPolygon* polygon, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilknt(NurbsPolygon* knots, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilcvl(NurbsPolygon* values, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilnet(NurbsNet* net, NurbsWorkspace* ws);

/* Each frees all that a record points to, and leaves the record's fields as they are. */
QUILMORA_EXPORT void U_kilcur(const NurbsCurve* curve, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilcfn(const NurbsCurve* function, NurbsWorkspace* ws);
QUILMORA_EXPORT void U_kilsur(const NurbsSurface* surface, NurbsWorkspace* ws);

/* The last error: one per library, never cleared by a success. The name is not copied.
   Codes: 3 degree, 4 knots, 5 weight, 6 parameter, 7 index, 9 result too small, 11 singular,
   12 no convergence, 13 unknown option, 14 unusable data, 15 memory, 16 outside the band,
   17 zero vector, 20 derivative order. */
QUILMORA_EXPORT void E_seterr(int code, const char* name);
QUILMORA_EXPORT void E_clrerr(void);
QUILMORA_EXPORT void E_geterr(int* code, const char** name);

/* Each check records its failure under `name`. First: t is within the knots, or strictly so. */
QUILMORA_EXPORT NurbsStatus E_parval(const NurbsPolygon* knots, double t, const char* name);
QUILMORA_EXPORT NurbsStatus E_endpar(const NurbsPolygon* knots, double t, const char* name);

/* The knots are clamped, and no inner one is repeated more than p times. */
QUILMORA_EXPORT NurbsStatus E_kntdef(const NurbsPolygon* knots, short p, const char* name);

/* All weights lie in [0.001, 100]. */
QUILMORA_EXPORT NurbsStatus E_curwei(const NurbsCurve* curve, const char* name);
QUILMORA_EXPORT NurbsStatus E_surwei(const NurbsSurface* surface, const char* name);

/* The record's present highest indices are at least these. */
QUILMORA_EXPORT NurbsStatus E_cursto(const NurbsCurve* curve, int n, int m, const char* name);
QUILMORA_EXPORT NurbsStatus E_cfnsto(const NurbsCurve* curve, int n, int m, const char* name);
QUILMORA_EXPORT NurbsStatus E_sursto(const NurbsSurface* surface, int nu, int nv, int mu, int mv,
                                     const char* name);
QUILMORA_EXPORT NurbsStatus E_rmasto(const NurbsMatrix* matrix, int r, int c, const char* name);

/* 1 if a + b (operation 1), a - b (2), a * b (3) or a / b (4) would overflow or underflow. */
QUILMORA_EXPORT short M_chkfop(double a, double b, short operation);

/* Breaking down. n and m are the highest indices of points and knots, p the degree; cfn names
   the forms for curve functions. */
QUILMORA_EXPORT void U_polbre(const NurbsPolygon* polygon, int* n, NurbsControlPoint** points);
QUILMORA_EXPORT void U_kntbre(const NurbsPolygon* knots, int* m, double** values);
QUILMORA_EXPORT void U_curpol(const NurbsCurve* curve, int* n, NurbsControlPoint** points);
QUILMORA_EXPORT void U_curknt(const NurbsCurve* curve, int* m, double** knots);
QUILMORA_EXPORT void U_curind(const NurbsCurve* curve, int* n, int* m);
QUILMORA_EXPORT void U_cfnind(const NurbsCurve* curve, int* n, int* m);
QUILMORA_EXPORT void U_curdeg(const NurbsCurve* curve, short* p);
QUILMORA_EXPORT void U_cfndeg(const NurbsCurve* curve, short* p);
QUILMORA_EXPORT void U_curknp(const NurbsCurve* curve, NurbsPolygon** knots);
QUILMORA_EXPORT void U_cfnknp(const NurbsCurve* curve, NurbsPolygon** knots);
QUILMORA_EXPORT void U_curppk(const NurbsCurve* curve, NurbsPolygon** polygon, short* p,
                              NurbsPolygon** knots);
QUILMORA_EXPORT void U_cfncpk(const NurbsCurve* curve, NurbsPolygon** polygon, short* p,
                              NurbsPolygon** knots);
QUILMORA_EXPORT void U_curpwu(const NurbsCurve* curve, NurbsControlPoint** points, double** knots);
QUILMORA_EXPORT void U_cfnfuu(const NurbsCurve* function, double** values, double** knots);
QUILMORA_EXPORT void U_curpku(const NurbsCurve* curve, NurbsControlPoint** points,
                              NurbsPolygon** record, double** knots);
QUILMORA_EXPORT void U_curbre(const NurbsCurve* curve, int* n, NurbsControlPoint** points, short* p,
                              int* m, double** knots);
QUILMORA_EXPORT void U_cfnbre(const NurbsCurve* function, int* n, double** values, short* p, int* m,
                              double** knots);
QUILMORA_EXPORT void U_curpar(const NurbsCurve* curve, double* first, double* last);
QUILMORA_EXPORT void U_surnet(const NurbsSurface* surface, int* nu, int* nv,
                              NurbsControlPoint*** rows);
QUILMORA_EXPORT void U_surknt(const NurbsSurface* surface, int* mu, int* mv, double** u,
                              double** v);
QUILMORA_EXPORT void U_surind(const NurbsSurface* surface, int* nu, int* nv, int* mu, int* mv);
QUILMORA_EXPORT void U_surdeg(const NurbsSurface* surface, short* pu, short* pv);
QUILMORA_EXPORT void U_surknp(const NurbsSurface* surface, NurbsPolygon** u, NurbsPolygon** v);
QUILMORA_EXPORT void U_surnpk(const NurbsSurface* surface, NurbsNet** net, short* pu, short* pv,
                              NurbsPolygon** u, NurbsPolygon** v);
QUILMORA_EXPORT void U_surpwu(const NurbsSurface* surface, NurbsControlPoint*** rows, double** u,
                              double** v);
QUILMORA_EXPORT void U_surpku(const NurbsSurface* surface, NurbsControlPoint*** rows,
                              NurbsPolygon** recordU, NurbsPolygon** recordV, double** u,
                              double** v);
QUILMORA_EXPORT void U_surbre(const NurbsSurface* surface, int* nu, int* nv,
                              NurbsControlPoint*** rows, short* pu, short* pv, int* mu, int* mv,
                              double** u, double** v);
QUILMORA_EXPORT void U_surpar(const NurbsSurface* surface, double* uFirst, double* uLast,
                              double* vFirst, double* vLast);

/* Marking a record undefined. */
QUILMORA_EXPORT void U_inicur(NurbsCurve* curve);
QUILMORA_EXPORT void U_inicfn(NurbsCurve* curve);
QUILMORA_EXPORT void U_inisur(NurbsSurface* surface);
QUILMORA_EXPORT void U_inigcp(NurbsClosestPointCache* cache);

/* Filling a record from its parts. */
QUILMORA_EXPORT void U_makpl1(NurbsPolygon* polygon, NurbsControlPoint* points, int n);
QUILMORA_EXPORT void U_makknt(NurbsPolygon* list, double* values, int n);
QUILMORA_EXPORT void U_makcvl(NurbsPolygon* list, double* values, int n);
QUILMORA_EXPORT void U_maknt1(NurbsNet* net, NurbsControlPoint** rows, int nu, int nv);
QUILMORA_EXPORT void U_makcu1(NurbsCurve* curve, NurbsPolygon* polygon, short p,
                              NurbsPolygon* knots);
QUILMORA_EXPORT void U_makcf1(NurbsCurve* curve, NurbsPolygon* polygon, short p,
                              NurbsPolygon* knots);
QUILMORA_EXPORT void U_maksu1(NurbsSurface* surface, NurbsNet* net, short pu, short pv,
                              NurbsPolygon* u, NurbsPolygon* v);

/* A curve around the caller's arrays. */
QUILMORA_EXPORT NurbsStatus U_makcu2(NurbsCurve* curve, NurbsControlPoint* points, int n, short p,
                                     double* knots, int m, NurbsWorkspace* ws);

/* One polynomial piece of degree n, whose only knots are t0 and t1. */
QUILMORA_EXPORT NurbsStatus U_makcpl(NurbsCurve* curve, NurbsControlPoint* points, int n, double t0,
                                     double t1, NurbsWorkspace* ws);

/* Setting only the arrays, or only the counts and degrees. */
QUILMORA_EXPORT void U_curspu(NurbsCurve* curve, NurbsControlPoint* points, double* knots);
QUILMORA_EXPORT void U_surspu(NurbsSurface* surface, NurbsControlPoint** rows, double* u,
                              double* v);
QUILMORA_EXPORT void U_defknt(NurbsPolygon* knots, int m);
QUILMORA_EXPORT void U_defcur(NurbsCurve* curve, int n, short p, int m);
QUILMORA_EXPORT void U_defcfn(NurbsCurve* curve, int n, short p, int m);
QUILMORA_EXPORT void U_defsur(NurbsSurface* surface, int nu, int nv, short pu, short pv, int mu,
                              int mv);

/* Giving a record new storage. */
QUILMORA_EXPORT NurbsStatus U_getcur(NurbsCurve* curve, int n, short p, int m, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_getcfn(NurbsCurve* function, int n, short p, int m,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_getsur(NurbsSurface* surface, int nu, int nv, short pu, short pv,
                                     int mu, int mv, NurbsWorkspace* ws);

/* Preparing a result: an undefined record gets storage, a defined one must be large enough. */
QUILMORA_EXPORT NurbsStatus U_curchk(NurbsCurve* curve, int n, short p, int m, const char* name,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_cfnchk(NurbsCurve* function, int n, short p, int m, const char* name,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_surchk(NurbsSurface* surface, int nu, int nv, short pu, short pv,
                                     int mu, int mv, const char* name, NurbsWorkspace* ws);

/* Copying into a result record. */
QUILMORA_EXPORT NurbsStatus U_curcop(const NurbsCurve* from, NurbsCurve* to, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_surcop(const NurbsSurface* from, NurbsSurface* to,
                                     NurbsWorkspace* ws);

/* Moving the arrays into blocks of exactly their present size. */
QUILMORA_EXPORT NurbsStatus U_curcmp(NurbsCurve* curve, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus U_surcmp(NurbsSurface* surface, NurbsWorkspace* ws);

/* Predicates give 1 or 0. Undefined: */
QUILMORA_EXPORT short U_iscurn(const NurbsCurve* curve);
QUILMORA_EXPORT short U_iscfnn(const NurbsCurve* curve);
QUILMORA_EXPORT short U_issurn(const NurbsSurface* surface);

/* Rational, and three-dimensional; only the first control point is asked. */
QUILMORA_EXPORT short U_iscurr(const NurbsCurve* curve);
QUILMORA_EXPORT short U_issurr(const NurbsSurface* surface);
QUILMORA_EXPORT short U_iscur3(const NurbsCurve* curve);

/* Closed: the first and last control points coincide. */
QUILMORA_EXPORT short U_iscurc(const NurbsCurve* curve);
QUILMORA_EXPORT short U_issurc(const NurbsSurface* surface, short direction);

/* Collapsed to a point. */
QUILMORA_EXPORT short U_iscup4(const NurbsCurve* curve);
QUILMORA_EXPORT short U_issurp(const NurbsSurface* surface);

/* Lying in z = 0. */
QUILMORA_EXPORT short U_iscuz0(const NurbsCurve* curve);

/* Equal control points; equal weights throughout. */
QUILMORA_EXPORT short U_arecpe(NurbsControlPoint a, NurbsControlPoint b);
QUILMORA_EXPORT short U_arecwe(const NurbsCurve* curve);
QUILMORA_EXPORT short U_areswe(const NurbsSurface* surface);

/* The extremes of the stored weights, and of the control points' distances from the origin. */
QUILMORA_EXPORT void N_curmwp(const NurbsCurve* curve, double* wMin, double* wMax, double* dMin,
                              double* dMax);
QUILMORA_EXPORT void N_surmwp(const NurbsSurface* surface, double* wMin, double* wMax, double* dMin,
                              double* dMax);

/* The control point farthest from the origin. */
QUILMORA_EXPORT void N_curmpv(const NurbsCurve* curve, NurbsPoint* point, double* distance);

/* The Euclidean control points first..last as a polyline. */
QUILMORA_EXPORT NurbsStatus U_mapcpl(const NurbsCurve* curve, int first, int last,
                                     NurbsPolyline* polyline, NurbsWorkspace* ws);

/* To three dimensions and to two; to rational (nrr) and to non-rational (euc). */
QUILMORA_EXPORT void U_cur2t3(NurbsCurve* curve);
QUILMORA_EXPORT void U_cur3t2(NurbsCurve* curve);
QUILMORA_EXPORT void U_curnrr(NurbsCurve* curve);
QUILMORA_EXPORT void U_surnrr(NurbsSurface* surface);
QUILMORA_EXPORT void U_cureuc(NurbsCurve* curve);
QUILMORA_EXPORT void U_sureuc(NurbsSurface* surface);

/* Drops equal weights and, if `flatten` is 1, a z that is 0 throughout. */
QUILMORA_EXPORT void U_currpr(NurbsCurve* curve, short flatten);
QUILMORA_EXPORT void U_surrpr(NurbsSurface* surface);

/* Makes curves 0..last rational if any is, and three-dimensional if any is. */
QUILMORA_EXPORT void U_makcco(NurbsCurve** curves, int last);

/* Exchanges u and v. */
QUILMORA_EXPORT NurbsStatus U_swapuv(NurbsSurface* surface, NurbsWorkspace* ws);

/* Translation; a curve becomes three-dimensional first. */
QUILMORA_EXPORT void N_curtrl(NurbsCurve* curve, double dx, double dy, double dz);
QUILMORA_EXPORT void N_surtrl(NurbsSurface* surface, double dx, double dy, double dz);

/* Multiplies all four stored coordinates. */
QUILMORA_EXPORT void N_sympk4(double factor, NurbsCurve* curve);

/* Maps clamped knots linearly onto another interval. */
QUILMORA_EXPORT void N_kntsca(NurbsPolygon* knots, short p, NurbsInterval range);
QUILMORA_EXPORT void U_curkts(NurbsCurve* curve, double first, double last);
QUILMORA_EXPORT void N_curkts(NurbsCurve* curve, double first, double last);
QUILMORA_EXPORT void U_surkts(NurbsSurface* surface, NurbsRectangle range, short directions);
QUILMORA_EXPORT void N_surkts(NurbsSurface* surface, double uFirst, double uLast, double vFirst,
                              double vLast);
