/* nurbs.h: the NURBS routines that the three translator libraries export.

   The first letter of a name is its family: A control points, B Bezier pieces, E errors and checks,
   G simple geometry, M matrices, N algorithms, S storage, U records.

   - Every count is a highest index: n stands for n + 1 elements. p is a degree.
   - A result record is either undefined (U_inicur, U_inisur) and then gets storage in the
     workspace, or must be large enough.
   - A routine with an input and a result of one kind may be given one record for both. It then
     allocates in `inputWs` and frees the old storage from there; otherwise it uses `resultWs`.
   - Pointers are trusted, and the caller's arrays must be long enough.
   - Each library has one error state, so use it from one thread at a time. */
#pragma once
#include <quilmora/nurbs/algorithms.h>
#include <quilmora/nurbs/arithmetic.h>
#include <quilmora/nurbs/storage.h>
