/* c_caller.c: the header is plain C, and a caller needs nothing else. */
#include <quilmora/nurbs.h>

double QuarterCircleLengthFromC(double radius) {
  const NurbsPoint centre = {1, 2, 3}, x = {1, 0, 0}, y = {0, 1, 0};
  NurbsWorkspace ws;
  NurbsCurve arc;
  double length = -1;
  N_inurbs(&ws);
  U_inicur(&arc);
  if (N_concir(centre, x, y, radius, 315, 45, 5, &arc, &ws) == 0) {
    N_gprcle(&arc, 0, 1, 0.01, 1, &length);
  }
  N_enurbs(&ws);
  return length;
}
