// handle_support.h: what the handles' own sources share.
#pragma once
#include "writer-v5/api/entity_journal.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"
#include "writer-v5/support/trace.h"

namespace quilmora::writer {

// A caller's name as the document takes it: without control characters, and empty for none.
class CleanName {
 public:
  explicit CleanName(EntityName name)
      : given_(name), text_(SanitizeEntityName(name.value_or(""))) {}

  const std::string& Text() const { return text_; }
  // A document that refuses the entity journals the name as it was given.
  EntityName ForJournal(bool refused = false) const {
    if (refused) return given_;
    return text_.empty() ? EntityName() : text_;
  }

 private:
  EntityName given_;
  std::string text_;
};

// Hands the arguments to the writer of an entity that has no feature. They must outlive the result.
template <class Entity, class... Arguments>
auto Writer(const Arguments&... arguments) {
  return [&](CCatV5Part& part) { return Entity::CreateEntity(part.Entities(), arguments...); };
}

inline void TraceKnots(const CallTrace& trace, std::string_view degreeLabel,
                       std::string_view countLabel, const KnotVector& knots) {
  trace.Argument(degreeLabel, knots.degree).Argument(countLabel, knots.knots.size());
  for (std::size_t i = 0; i < std::min(knots.knots.size(), knots.multiplicities.size()); ++i)
    trace.Columns(knots.knots[i], knots.multiplicities[i]);
}

template <class Spline>
void TracePoles(const CallTrace& trace, const Spline& spline) {
  trace.Argument("Rational", !spline.weights.empty());
  trace.Argument("NumberOfCtrlPoints", spline.poles.size());
  for (std::size_t i = 0; i < spline.poles.size(); ++i)
    i < spline.weights.size() ? trace.Row(spline.poles[i], spline.weights[i])
                              : trace.Row(spline.poles[i]);
}

inline void TraceIds(const CallTrace& trace, std::string_view countLabel,
                     std::span<const int> ids) {
  trace.Argument(countLabel, ids.size());
  for (const int id : ids) trace.Row(id);
}

}  // namespace quilmora::writer
