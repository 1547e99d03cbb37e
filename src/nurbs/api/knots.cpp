// knots.cpp: knot vectors and basis functions.
#include "nurbs/api/bridge.h"
#include "nurbs/basis_function.h"
#include "nurbs/iges.h"
#include "nurbs/knot_merge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// The range check comes before the search, so FindSpan sees only parameters that E_parval
// accepted. A failure carries the name N_KNTFSP even when N_kntadb made the call.
int SpanOf(const NurbsPolygon* knots, short p, double x, short spanRule) {
  Check(E_parval(knots, x, "N_KNTFSP"));
  return ToView(knots, p).FindSpan(x, ToSide(spanRule));
}

// The length of out decides how much is computed: N_kntbas passes room for the value alone,
// N_kntbad room for the value and k derivatives.
NurbsStatus OneFunction(const char* name, const NurbsPolygon* knots, int i, short p, double x,
                        short spanRule, std::span<double> out) {
  return Guarded(name, [&] {
    Check(E_parval(knots, x, name));
    BasisFunction(ToView(knots, p), i, x, out, ToSide(spanRule, name));
  });
}

// Fills each list with what its knots lack of the union of both.
void WriteMissing(std::array<std::vector<double>, 2> knots, double tolerance, NurbsPolygon* listA,
                  NurbsPolygon* listB) {
  // From 0 0.3 1 and 0 0.7 1 the union is 0 0.3 0.7 1, so listA receives 0.7 and listB receives
  // 0.3.
  const std::vector<double> common = MergeKnots(knots, tolerance);
  Write(MissingKnots(knots[0], common), listA);
  Write(MissingKnots(knots[1], common), listB);
}

}  // namespace

NurbsStatus N_kntfsp(const NurbsPolygon* knots, short p, double x, short spanRule, int* span) {
  return Guarded("N_KNTFSP", [&] { *span = SpanOf(knots, p, x, spanRule); });
}

// The multiplicity comes from a binary search with exact equality, so the knots must be in
// ascending order and a parameter that merely lies close to a knot gives 0. It is written before x
// is checked and is therefore set even when the call fails.
NurbsStatus N_kntfsm(const NurbsPolygon* knots, short p, double x, short spanRule, int* span,
                     int* multiplicity) {
  *multiplicity = static_cast<int>(std::ranges::equal_range(Values(knots), x).size());
  return N_kntfsp(knots, p, x, spanRule, span);
}

void N_kntnsp(const NurbsPolygon* knots, short p, int* count) {
  *count = 0;
  // Counts the spans of nonzero length between the end groups. For p = 2 and the knots 0 0 0 1 1 2
  // 2 2, i runs from 2 to 4 and the steps 0 to 1 and 1 to 2 count, which makes 2. A negative p is
  // taken as 0, so the whole vector is scanned.
  for (int i = std::max<int>(p, 0); i < knots->n - std::max<int>(p, 0); ++i)
    *count += knots->values[i] != knots->values[i + 1];
}

// The knots 0 0 0 1 2 2 2 give the values 0 1 2, the multiplicities 3 1 3 and last = 2, the
// highest index. Both arrays are taken from ws.
NurbsStatus N_kntdkm(const NurbsPolygon* knots, double** values, int** multiplicities, int* last,
                     NurbsWorkspace* ws) {
  return Guarded("N_KNTDKM", [&] {
    const std::vector<KnotRun> runs = KnotRuns(Values(knots));
    *last = static_cast<int>(runs.size()) - 1;
    // The assignment inside the argument hands the new array to the caller and to transform at
    // once.
    std::ranges::transform(runs, *values = Need(S_getr1d(*last, ws)), &KnotRun::value);
    std::ranges::transform(runs, *multiplicities = Need(S_geti1d(*last, ws)),
                           &KnotRun::multiplicity);
  });
}

NurbsStatus N_kntalb(const NurbsPolygon* knots, short p, double x, short spanRule, double* values,
                     int* span) {
  return Guarded("N_KNTALB", [&] {
    Check(E_parval(knots, x, "N_KNTALB"));
    const KnotView view = ToView(knots, p);
    // At either end of the domain the side is fixed and spanRule is not even looked at. Between
    // the ends spanRule decides, which matters when x falls on a knot.
    const bool atEnd = x == view.Domain().low || x == view.Domain().high;
    *span = view.FindSpan(x, atEnd ? Side::kAfter : ToSide(spanRule));
    BasisRow row;
    view.Basis(*span, x, row);
    // The row is a fixed local buffer of which p + 1 entries are copied, so values needs room for
    // that many.
    std::copy_n(row.begin(), p + 1, values);
  });
}

NurbsStatus N_kntadb(const NurbsPolygon* knots, short p, double x, short spanRule, int k,
                     double** rows, int* span) {
  return Guarded("N_KNTADB", [&] {
    *span = SpanOf(knots, p, x, spanRule);
    // The table's size tells BasisDerivatives how many orders to form, so it must be k + 1
    // beforehand. With k = 2 and p = 3 the caller receives three rows of four numbers, the values
    // themselves in row 0.
    std::vector<BasisRow> table(UpTo(rows, k).size());
    ToView(knots, p).BasisDerivatives(*span, x, table);
    for (int order = 0; order <= k; ++order) std::copy_n(table[order].begin(), p + 1, rows[order]);
  });
}

NurbsStatus N_kntabu(const NurbsPolygon* knots, short p, const double* xs, int last, short spanRule,
                     double** rows, int* spans) {
  // Must precede the range test, which reads xs[last].
  if (last < 0) return Fail(ErrorCode::kIndex, "N_KNTABU");
  // Looks at the two end parameters only, which covers them all if xs ascends. A stray one in
  // between is still refused by N_kntalb inside the loop, after the rows before it have been
  // filled.
  if (xs[0] < Values(knots).front() || xs[last] > Values(knots).back())
    return Fail(ErrorCode::kData, "N_KNTABU");
  for (int i = 0; i <= last; ++i) {
    if (N_kntalb(knots, p, xs[i], spanRule, rows[i], &spans[i]) != 0) return 1;
  }
  return 0;
}

NurbsStatus N_kntbas(const NurbsPolygon* knots, int i, short p, double x, short spanRule,
                     double* value) {
  return OneFunction("N_KNTBAS", knots, i, p, x, spanRule, {value, 1});
}

NurbsStatus N_kntbad(const NurbsPolygon* knots, int i, short p, double x, short spanRule, int k,
                     double* values) {
  return OneFunction("N_KNTBAD", knots, i, p, x, spanRule, UpTo(values, k));
}

// The unnamed number is accepted and ignored, here and in N_kntmma.
NurbsStatus N_kntmax(const NurbsPolygon* knots, int i, short p, double, double* maximum,
                     double* parameter) {
  return Guarded("N_KNTMAX", [&] {
    const BasisExtremes extremes = FindBasisExtremes(ToView(knots, p), i);
    *maximum = extremes.peak;
    *parameter = extremes.peakParameter;
  });
}

NurbsStatus N_kntmma(const NurbsPolygon* knots, int i, short p, double, double* minima,
                     double* maxima, double* parameter) {
  return Guarded("N_KNTMMA", [&] {
    const BasisExtremes extremes = FindBasisExtremes(ToView(knots, p), i);
    // A function of degree p lives on at most p + 1 spans, so minima and maxima each need p + 1
    // places.
    for (int k = 0; k <= p; ++k) {
      minima[k] = extremes.spans[k].low;
      maxima[k] = extremes.spans[k].high;
    }
    *parameter = extremes.peakParameter;
  });
}

NurbsStatus N_kntref(const NurbsPolygon* knots, short p, const NurbsPolygon* extra,
                     NurbsPolygon* result) {
  return Guarded("N_KNTREF", [&] {
    const KnotVector given = ToKnots(knots, p);
    for (const double knot : Values(extra)) {
      // Both comparisons are strict, so a knot equal to an end of the domain is refused. All extra
      // knots are tested before anything is written; one bad knot leaves result as it was.
      Require(knot > given.Domain().low && knot < given.Domain().high, ErrorCode::kKnots,
              "knot is not inside the domain");
    }
    Write(given.With(Values(extra)).Values(), result);
  });
}

NurbsStatus N_kntmer(NurbsPolygon** vectors, int last, NurbsPolygon*** missing,
                     NurbsWorkspace* ws) {
  return Guarded("N_KNTMER", [&] {
    // The merge works on copies, and each copy is then written back to its own record. Caller and
    // missing lists thus refer to the same values, those the copies hold after the merge.
    std::vector<std::vector<double>> lists;
    for (const NurbsPolygon* knots : UpTo(vectors, last))
      lists.emplace_back(Values(knots).begin(), Values(knots).end());
    const std::vector<double> common = MergeKnots(lists, kKnotMergeTolerance);
    *missing = Need(S_getkn2(static_cast<int>(common.size()), last, ws));
    for (int i = 0; i <= last; ++i) {
      Write(lists[i], vectors[i]);
      Write(MissingKnots(lists[i], common), (*missing)[i]);
    }
  });
}

NurbsStatus N_asckim(const NurbsPolygon* a, const NurbsPolygon* b, short p, NurbsPolygon* listA,
                     int* lastA, NurbsPolygon* listB, int* lastB) {
  return Guarded("N_ASCKIM", [&] {
    const KnotVector first = ToKnots(a, p), second = ToKnots(b, p);
    const Interval range = first.Domain();
    // The ranges need to agree only as far as IsSameInterval asks. Mapping the second vector onto
    // the first one's range then removes what difference is left, so that the ends are not taken
    // for missing knots.
    Require(IsSameInterval(range, second.Domain()), ErrorCode::kData, "the ranges differ");
    // The tolerance grows with the range: for knots from 0 to 10 it is ten times that for knots
    // from 0 to 1.
    WriteMissing({first.Values(), second.MappedTo(range).Values()},
                 kParameterTolerance * range.Length(), listA, listB);
    *lastA = listA->n;
    *lastB = listB->n;
  });
}

void N_symkvm(NurbsPolygon* a, NurbsPolygon* b, short p, short q, NurbsPolygon* listA,
              NurbsPolygon* listB) {
  // The status of Guarded is not passed on, so both lists are marked empty first; a failure before
  // they are written leaves them that way.
  listA->n = listB->n = -1;
  Guarded("N_SYMKVM", [&] {
    // Changes the callers' knot vectors a and b, not copies, so that their breaks can be compared
    // on one range. The degrees may differ here, unlike in N_asckim.
    ShareRange(a, p, b, q);
    WriteMissing({ToKnots(a, p).Breaks(), ToKnots(b, q).Breaks()}, kParameterTolerance, listA,
                 listB);
  });
}

NurbsStatus N_igsvkb(const double* knots, int m, short p, const double* range) {
  return Guarded("N_IGSVKB", [&] { CheckRange({p, UpTo(knots, m), {range[0], range[1]}}); });
}
