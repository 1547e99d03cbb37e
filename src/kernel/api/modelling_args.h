// modelling_args.h: the arguments that the modelling calls share.
#pragma once
#include <quilmora/kernel/modelling.h>

#include "kernel/api/guard.h"

namespace quilmora::kernel {

// Runs with the curve, whichever way round the interval is given.
inline Path PathFromC(Session& session, Tag curve, PK_INTERVAL_t interval) {
  if (interval.low > interval.high) std::swap(interval.low, interval.high);
  return {session.GetCurve(curve), FromC(interval)};
}

// Nothing can be held to less than the resolution.
inline double ToleranceFromC(double tolerance) {
  Require(tolerance > 0 && std::isfinite(tolerance), PK_ERROR_bad_value,
          "a tolerance is not positive");
  return std::max(tolerance, kResolution);
}

inline void GiveFaults(std::vector<PK_check_fault_t> faults, int most, int* count,
                       PK_check_fault_t** array) {
  Require(most > 0, PK_ERROR_bad_value, "no fault may be reported");
  if (std::ssize(faults) > most) faults.resize(most);
  GiveArray(faults, count, array);
}

template <class T>
std::vector<const T*> EntitiesFromC(Session& session, int count, const Tag* tags) {
  std::vector<const T*> entities;
  for (const Tag tag : ArrayArg(count, tags)) entities.push_back(session.Get<T>(tag));
  return entities;
}

}  // namespace quilmora::kernel
