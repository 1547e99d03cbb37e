/* arithmetic.h: points, vectors, matrices and single Bezier pieces. */
#pragma once
#include <quilmora/nurbs/types.h>

/* Control points from stored values, from a point, and from a point with a weight. */
QUILMORA_EXPORT void A_initcp(double x, double y, double z, double w, NurbsControlPoint* out);
QUILMORA_EXPORT void A_getcpt(double x, double y, double z, double w, NurbsControlPoint* out);
QUILMORA_EXPORT void A_poicpt(double x, double y, double z, NurbsControlPoint* out);
QUILMORA_EXPORT void A_weight(double x, double y, double z, double w, NurbsControlPoint* out);

/* The Euclidean point, in several forms. */
QUILMORA_EXPORT void A_euclid(NurbsControlPoint a, NurbsPoint* out);
QUILMORA_EXPORT void A_euccpt(NurbsControlPoint a, NurbsControlPoint* out);
QUILMORA_EXPORT void A_exteco(NurbsControlPoint a, double* x, double* y, double* z);
QUILMORA_EXPORT void A_mapcpt(NurbsControlPoint a, NurbsPoint* out, double* w);

/* The stored values, not divided by the weight. */
QUILMORA_EXPORT void A_cptpoi(NurbsControlPoint a, NurbsPoint* out);
QUILMORA_EXPORT void A_extcpc(NurbsControlPoint a, double* x, double* y, double* z, double* w);
QUILMORA_EXPORT void A_extwei(NurbsControlPoint a, double* w);
QUILMORA_EXPORT void A_extzco(NurbsControlPoint a, double* z);
QUILMORA_EXPORT void A_setcpz(double z, NurbsControlPoint* a);
QUILMORA_EXPORT void A_setcpw(double w, NurbsControlPoint* a);

/* a + b; a - b; s a; s a + t b. Non-rational if a term is; two-dimensional if all are. */
QUILMORA_EXPORT void A_sumcpt(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint* out);
QUILMORA_EXPORT void A_difcpt(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint* out);
QUILMORA_EXPORT void A_scacpt(double s, NurbsControlPoint a, NurbsControlPoint* out);
QUILMORA_EXPORT void A_comcpt(double s, NurbsControlPoint a, double t, NurbsControlPoint b,
                              NurbsControlPoint* out);

/* sum + s a; c + s u + t v; four terms. Non-rational or two-dimensional if a term is. */
QUILMORA_EXPORT void A_updcpt(double s, NurbsControlPoint a, NurbsControlPoint* sum);
QUILMORA_EXPORT void A_circpt(NurbsControlPoint c, double s, NurbsControlPoint u, double t,
                              NurbsControlPoint v, NurbsControlPoint* out);
QUILMORA_EXPORT void A_bilcpt(double s0, NurbsControlPoint p0, double s1, NurbsControlPoint p1,
                              double s2, NurbsControlPoint p2, double s3, NurbsControlPoint p3,
                              NurbsControlPoint* out);

/* Over the stored values; the weights count unless both points are non-rational. */
QUILMORA_EXPORT void A_dotcpt(NurbsControlPoint a, NurbsControlPoint b, double* out);
QUILMORA_EXPORT void A_magcpt(NurbsControlPoint a, double* out);

/* Moves the Euclidean point and keeps the weight. */
QUILMORA_EXPORT void A_trlcpt(NurbsControlPoint a, double dx, double dy, double dz,
                              NurbsControlPoint* out);

/* On plain points: s p; sum + s p; c + s u + t v; the coordinates. */
QUILMORA_EXPORT void A_scapoi(double s, NurbsPoint p, NurbsPoint* out);
QUILMORA_EXPORT void A_updpoi(double s, NurbsPoint p, NurbsPoint* sum);
QUILMORA_EXPORT void A_cirpoi(NurbsPoint c, double s, NurbsPoint u, double t, NurbsPoint v,
                              NurbsPoint* out);
QUILMORA_EXPORT void A_extpoc(NurbsPoint p, double* x, double* y, double* z);

/* Vectors: a point; p + q; p - q; q - p; s p (twice); s p + t q; p + s d; -p in place. */
QUILMORA_EXPORT void G_veccop(double x, double y, double z, NurbsPoint* out);
QUILMORA_EXPORT void A_getpoi(double x, double y, double z, NurbsPoint* out);
QUILMORA_EXPORT void A_initpo(double x, double y, double z, NurbsPoint* out);
QUILMORA_EXPORT void G_vecsum(NurbsPoint p, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void A_sumpoi(NurbsPoint p, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void G_vecdif(NurbsPoint p, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void A_difpoi(NurbsPoint p, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void G_vecdir(NurbsPoint p, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void G_vecsca(NurbsPoint p, double s, NurbsPoint* out);
QUILMORA_EXPORT void G_vecscp(const NurbsPoint* p, double s, NurbsPoint* out);
QUILMORA_EXPORT void G_veccmb(double s, NurbsPoint p, double t, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void A_compoi(double s, NurbsPoint p, double t, NurbsPoint q, NurbsPoint* out);
QUILMORA_EXPORT void G_vecpfv(NurbsPoint p, double s, NurbsPoint d, NurbsPoint* out);
QUILMORA_EXPORT void G_vecrvp(NurbsPoint* p);

/* Dot product, cross product and length, each by value and by pointer. */
QUILMORA_EXPORT void G_vecdot(NurbsPoint u, NurbsPoint v, double* out);
QUILMORA_EXPORT void A_dotpoi(NurbsPoint u, NurbsPoint v, double* out);
QUILMORA_EXPORT void G_vecdop(const NurbsPoint* u, const NurbsPoint* v, double* out);
QUILMORA_EXPORT void G_veccro(NurbsPoint u, NurbsPoint v, NurbsPoint* out);
QUILMORA_EXPORT void G_veccrp(const NurbsPoint* u, const NurbsPoint* v, NurbsPoint* out);
QUILMORA_EXPORT void G_vecmag(NurbsPoint u, double* out);
QUILMORA_EXPORT void A_magpoi(NurbsPoint u, double* out);
QUILMORA_EXPORT void G_vecmap(const NurbsPoint* u, double* out);

/* The unit vector, and the angle in degrees; a zero vector fails. */
QUILMORA_EXPORT NurbsStatus G_vecnor(NurbsPoint u, NurbsPoint* unit, double* length);
QUILMORA_EXPORT NurbsStatus G_vecnip(NurbsPoint* u);
QUILMORA_EXPORT NurbsStatus G_vecang(NurbsPoint u, NurbsPoint v, double* degrees);

/* The distance of two points, and its square. */
QUILMORA_EXPORT void G_dispop(NurbsPoint p, NurbsPoint q, double* out);
QUILMORA_EXPORT void G_disqpp(NurbsPoint p, NurbsPoint q, double* out);

/* The distance of two control points: Euclidean, and over the stored values that both have. */
QUILMORA_EXPORT void G_discpp(NurbsControlPoint a, NurbsControlPoint b, double* out);
QUILMORA_EXPORT void G_discpo(NurbsControlPoint a, NurbsControlPoint b, double* out);

/* The length of a control polygon and of a polyline; the diagonal of a polyline's box. */
QUILMORA_EXPORT void G_discpl(const NurbsControlPoint* points, int n, double* out);
QUILMORA_EXPORT void G_dispol(const NurbsPoint* points, int n, double* out);
QUILMORA_EXPORT void G_po1ext(const NurbsPoint* points, int n, double* out);

/* From p to the segment between a and b. */
QUILMORA_EXPORT NurbsStatus G_dispab(NurbsPoint p, NurbsPoint a, NurbsPoint b, double* out);

/* Making (mak, def) and breaking down (bre) the small records. */
QUILMORA_EXPORT void G_makitv(NurbsInterval* interval, double start, double end);
QUILMORA_EXPORT void G_itvbre(const NurbsInterval* interval, double* start, double* end);
QUILMORA_EXPORT void G_makrct(NurbsRectangle* rectangle, double uStart, double uEnd, double vStart,
                              double vEnd);
QUILMORA_EXPORT void G_rctbre(const NurbsRectangle* rectangle, double* uStart, double* uEnd,
                              double* vStart, double* vEnd);
QUILMORA_EXPORT void G_boxdef(NurbsBox* box, double xMin, double xMax, double yMin, double yMax,
                              double zMin, double zMax);
QUILMORA_EXPORT void G_boxbre(const NurbsBox* box, double* xMin, double* xMax, double* yMin,
                              double* yMax, double* zMin, double* zMax);
QUILMORA_EXPORT void G_makppl(NurbsPolyline* polyline, int n, NurbsPoint* points);
QUILMORA_EXPORT void G_pplbre(const NurbsPolyline* polyline, int* n, NurbsPoint** points);
QUILMORA_EXPORT void G_makln1(NurbsLine* line, NurbsPoint from, NurbsPoint to, short bounded);
QUILMORA_EXPORT void G_makln2(NurbsLine* line, NurbsPoint point, NurbsPoint direction,
                              short bounded);
QUILMORA_EXPORT void G_linbre(const NurbsLine* line, NurbsPoint* point, NurbsPoint* direction,
                              short* bounded);
QUILMORA_EXPORT void G_lindir(const NurbsLine* line, NurbsPoint* direction);
QUILMORA_EXPORT void G_makpln(NurbsPlane* plane, NurbsPoint point, NurbsPoint normal);
QUILMORA_EXPORT void G_plnbre(const NurbsPlane* plane, NurbsPoint* point, NurbsPoint* normal);
QUILMORA_EXPORT void G_plnnor(const NurbsPlane* plane, NurbsPoint* normal);

/* The box of a polyline, and the diagonal of a box. */
QUILMORA_EXPORT void G_polbox(const NurbsPolyline* polyline, NurbsBox* box);
QUILMORA_EXPORT void G_boxdia(const NurbsBox* box, double* out);

/* Closest approach, intersection and feet. `found` is 0 for parallels and off a bounded line. */
QUILMORA_EXPORT NurbsStatus G_intlnl(NurbsLine a, NurbsLine b, NurbsPoint* point, double* ta,
                                     double* tb, short* found);
QUILMORA_EXPORT NurbsStatus G_intlnp(NurbsLine line, NurbsPlane plane, NurbsPoint* point, double* t,
                                     short* found);
QUILMORA_EXPORT NurbsStatus G_prjppl(NurbsPlane plane, NurbsPoint point, NurbsPoint* foot);
QUILMORA_EXPORT NurbsStatus G_prjpln(NurbsLine line, NurbsPoint point, NurbsPoint* foot, double* t,
                                     short* found);

/* The mirror image, with the same weight. */
QUILMORA_EXPORT NurbsStatus G_reflcp(NurbsControlPoint point, NurbsPlane plane,
                                     NurbsControlPoint* out);

/* Collinear: b lies between a and c (test 3), or the stored x, y and z line up (test 4). */
QUILMORA_EXPORT short G_arecpl(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint c,
                               short test);

/* Records, as for curves: r and c are the highest row and column. */
QUILMORA_EXPORT void M_inirma(NurbsMatrix* matrix);
QUILMORA_EXPORT void M_makrma(NurbsMatrix* matrix, int r, int c, double** rows, int kind,
                              int width);
QUILMORA_EXPORT void M_rmadef(NurbsMatrix* matrix, int r, int c, int kind, int width);
QUILMORA_EXPORT void M_rmaind(const NurbsMatrix* matrix, int* r, int* c);
QUILMORA_EXPORT void M_rmarmp(const NurbsMatrix* matrix, double*** rows);
QUILMORA_EXPORT void M_rmabre(const NurbsMatrix* matrix, int* r, int* c, double*** rows, int* kind,
                              int* width);
QUILMORA_EXPORT short M_isrman(const NurbsMatrix* matrix);
QUILMORA_EXPORT NurbsStatus M_getrma(NurbsMatrix* matrix, int r, int c, int kind, int width,
                                     NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus M_rmachk(NurbsMatrix* matrix, int r, int c, int kind, int width,
                                     const char* name, NurbsWorkspace* ws);
QUILMORA_EXPORT void M_inswap(int* a, int* b);
QUILMORA_EXPORT void M_reswap(double* a, double* b);

/* LU decomposition in place without pivoting, and the solution for points of a point kind. */
QUILMORA_EXPORT NurbsStatus M_ludcmp(NurbsMatrix* matrix);
QUILMORA_EXPORT NurbsStatus M_forbac(const NurbsMatrix* lu, const void* sides, short pointKind,
                                     NurbsControlPoint* solution, NurbsWorkspace* ws);

/* The same with partial pivoting, and the solution in place for one vector. */
QUILMORA_EXPORT NurbsStatus M_ludpiv(NurbsMatrix* matrix, int* exchanges);
QUILMORA_EXPORT NurbsStatus M_rafbpv(const NurbsMatrix* lu, const int* exchanges, double* side);

/* Least squares, for more rows than columns. */
QUILMORA_EXPORT NurbsStatus M_lsslsy(const NurbsMatrix* a, const double* b, double* x);

/* The product a b; the transpose, which may replace a; a matrix times control points. */
QUILMORA_EXPORT NurbsStatus M_rmamul(const NurbsMatrix* a, const NurbsMatrix* b,
                                     NurbsMatrix* product, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus M_rmatrp(const NurbsMatrix* a, NurbsMatrix* transpose,
                                     NurbsWorkspace* inputWs, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus M_rmacpt(const NurbsMatrix* matrix, const NurbsControlPoint* points,
                                     NurbsControlPoint* out);

/* A polynomial of degree n and its derivatives 0..k at x. */
QUILMORA_EXPORT void M_polder(const double* coefficients, int n, double x, int k, double* out);

/* A root by Newton's method from x, held within [low, high]. */
QUILMORA_EXPORT NurbsStatus M_polnew(const double* coefficients, int n, double x, double low,
                                     double high, double tolerance, double* root);

/* Rows 0..n of Pascal's triangle; entries too large for an int become INT_MAX. */
QUILMORA_EXPORT void M_pastri(int** rows, int n);

/* Bezier points to power coefficients, and back. */
QUILMORA_EXPORT NurbsStatus B_powmat(short n, NurbsMatrix* matrix, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus B_ipomat(short n, NurbsMatrix* matrix, NurbsWorkspace* ws);

/* Power coefficients over [a, b] to those over [c, d]. */
QUILMORA_EXPORT NurbsStatus B_iremat(short n, double a, double b, double c, double d,
                                     NurbsMatrix* matrix, NurbsWorkspace* ws);

/* From degree p to p + t, for elevation and for products. */
QUILMORA_EXPORT NurbsStatus B_cdemat(short p, short t, NurbsMatrix* matrix, NurbsWorkspace* ws);
QUILMORA_EXPORT NurbsStatus B_cprmat(short p, short t, NurbsMatrix* matrix, NurbsWorkspace* ws);

/* The next four take their matrix ready made, or undefined, in which case it stays so.
   The Bezier points of a polynomial over [a, b]; the matrix is that of B_ipomat. */
QUILMORA_EXPORT NurbsStatus B_cpobez(const NurbsControlPoint* coefficients, short n,
                                     const NurbsMatrix* toBezier, double a, double b,
                                     NurbsControlPoint* out, NurbsWorkspace* ws);

/* Points first..last of a piece raised by t degrees; the same for one line of a net. */
QUILMORA_EXPORT NurbsStatus B_cdegel(const NurbsControlPoint* points, short p, short t,
                                     const NurbsMatrix* matrix, int first, int last,
                                     NurbsControlPoint* out);
QUILMORA_EXPORT NurbsStatus B_sdegel(NurbsControlPoint* const* rows, short p, short t,
                                     const NurbsMatrix* matrix, short direction, int first,
                                     int last, int line, NurbsControlPoint* const* out);

/* Points first..last of a function of degree q times a piece of degree p; see B_cprmat(q, p). */
QUILMORA_EXPORT NurbsStatus B_cfncu4(const double* values, short q, const NurbsControlPoint* points,
                                     short p, const NurbsMatrix* matrix, int first, int last,
                                     NurbsControlPoint* out);

/* The two parts on either side of x in [0, 1]. */
QUILMORA_EXPORT NurbsStatus B_csplit(const NurbsControlPoint* points, short n, double x,
                                     NurbsControlPoint* left, NurbsControlPoint* right);

/* A piece continued beyond one end (mode 0) or mirrored in that end point (mode 1). The surface
   must be one piece in `direction`. The binomial table is not needed and may be null. */
QUILMORA_EXPORT NurbsStatus B_cextsd(const NurbsControlPoint* points, short n, short end,
                                     short mode, int** binomials, NurbsControlPoint* out);
QUILMORA_EXPORT NurbsStatus B_sextsd(const NurbsSurface* surface, short direction, short end,
                                     short mode, int** binomials, NurbsSurface* result,
                                     NurbsWorkspace* ws);

/* The length by subdivision. B_reclen adds twice the length to `sum` and leaves the error that
   it reached in `tolerance`. */
QUILMORA_EXPORT NurbsStatus B_arclen(const NurbsControlPoint* points, short n, double tolerance,
                                     double* length);
QUILMORA_EXPORT NurbsStatus B_reclen(const NurbsControlPoint* points, short n, double* tolerance,
                                     double* sum);

/* The middle point and weight of the conic with these ends and tangents through one more point. */
QUILMORA_EXPORT NurbsStatus B_makcon(NurbsPoint start, NurbsPoint startTangent, NurbsPoint end,
                                     NurbsPoint endTangent, NurbsPoint through, NurbsPoint* middle,
                                     double* weight);

/* Halves a conic of three points. */
QUILMORA_EXPORT void B_splcon(const NurbsPoint* conic, double weight, NurbsPoint* left,
                              double* leftWeight, NurbsPoint* right, double* rightWeight);
