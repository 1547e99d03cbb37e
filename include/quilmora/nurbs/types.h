/* types.h: the records of the exported NURBS routines. */
#pragma once
#include <float.h>
#include <quilmora/export.h>

/* 0 done, 1 failed; E_geterr tells why. */
typedef short NurbsStatus;

/* Markers in a control point: as w, that it is not rational; as z, that it is two-dimensional. */
#define NURBS_NO_WEIGHT (-DBL_MAX)
#define NURBS_NO_Z DBL_MAX

/* Directions. */
enum { NURBS_U = 1, NURBS_V = 2, NURBS_UV = 3 };
/* Ends. */
enum { NURBS_START = 1, NURBS_END = 2, NURBS_BOTH_ENDS = 3 };
/* Sides of a surface. */
enum { NURBS_U_MIN = 1, NURBS_U_MAX = 2, NURBS_V_MIN = 3, NURBS_V_MAX = 4 };
/* Span rules: a parameter on a knot belongs to the span that starts there, or that ends there. */
enum { NURBS_SPAN_AFTER = 1, NURBS_SPAN_BEFORE = 2 };
/* Point kinds: what an untyped array holds. */
enum { NURBS_POINTS = 1, NURBS_CONTROL_POINTS = 2 };
/* Parameter kinds. */
enum { NURBS_UNIFORM = 1, NURBS_CHORD_LENGTH = 2, NURBS_CENTRIPETAL = 3, NURBS_INHERITED = 4 };
/* Matrix kinds. */
enum { NURBS_FULL = 0, NURBS_LOWER = 1, NURBS_UPPER = 2, NURBS_BANDED = 3 };
/* Curve types. */
enum { NURBS_LINE = 1, NURBS_ARC = 2, NURBS_OTHER_CURVE = 11 };

typedef struct NurbsPoint {
  double x, y, z;
} NurbsPoint;

/* A rational point holds (wx, wy, wz, w). */
typedef struct NurbsControlPoint {
  double x, y, z, w;
} NurbsControlPoint;

/* An array with its highest index. */
typedef struct NurbsPolygon {
  int n;
  union {
    NurbsControlPoint* points; /* A control polygon. */
    double* values;            /* Knots, or the values of a curve function. */
    NurbsPoint* vertices;      /* A polyline. */
  };
} NurbsPolygon;

typedef NurbsPolygon NurbsPolyline;

/* Undefined while the degree is -1. With values in its polygon it is a curve function. */
typedef struct NurbsCurve {
  NurbsPolygon* polygon;
  short degree;
  NurbsPolygon* knots;
} NurbsCurve;

/* rows[i][j], with i along u. */
typedef struct NurbsNet {
  int nu, nv;
  NurbsControlPoint** rows;
} NurbsNet;

typedef struct NurbsSurface {
  NurbsNet* net;
  short degreeU, degreeV;
  NurbsPolygon *knotsU, *knotsV;
} NurbsSurface;

/* A banded matrix keeps entry (i, j) at rows[i][j - i + width / 2]. */
typedef struct NurbsMatrix {
  int r, c;
  double** rows;
  int kind, width;
} NurbsMatrix;

typedef struct NurbsInterval {
  double start, end;
} NurbsInterval;

typedef struct NurbsRectangle {
  double uStart, uEnd, vStart, vEnd;
} NurbsRectangle;

typedef struct NurbsBox {
  double xMin, xMax, yMin, yMax, zMin, zMax;
} NurbsBox;

/* With `bounded` 1, the segment from point to point + direction. */
typedef struct NurbsLine {
  NurbsPoint point, direction;
  short bounded;
} NurbsLine;

typedef struct NurbsPlane {
  NurbsPoint point, normal;
} NurbsPlane;

/* Accepted by N_gprgcp, whose search needs nothing kept between calls. */
typedef struct NurbsClosestPointCache {
  int spanCount, samplesPerSpan;
  NurbsPoint* boxCorners;
  double* spanStarts;
  NurbsPoint *centroids, *samples;
  short* evaluated;
} NurbsClosestPointCache;

typedef struct NurbsAllocNode {
  void* block;
  struct NurbsAllocNode* next;
} NurbsAllocNode;

/* Owns every block allocated in it, one list per kind of block. */
typedef struct NurbsWorkspace {
  NurbsAllocNode* lists[37];
} NurbsWorkspace;
