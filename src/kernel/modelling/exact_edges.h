// exact_edges.h: edges that are lines and circles become so. Users select and mate on exact edges.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "common/address_map.h"

#include "kernel/modelling/tolerances.h"
#include "kernel/topology/build.h"

namespace quilmora::kernel {

// The line or circle that the path follows to well within the resolution, running forward from the
// same start; empty if there is none.
Path AsLineOrCircle(const Path& path);

// What making an edge exact finds before it looks at its vertices: for each fin taken as the model,
// the line or circle that it follows, and whether the other fins lie on their faces along it. Forms
// found ahead end at the first model that fitted then; MakeExact finds any later ones it needs.
struct ExactForm {
  Path line;
  bool agrees = false;
  // The ends of the body's curves, found with the forms, for settling the edge's vertices.
  std::shared_ptr<const CurveEnds> ends;
};

// Forms found ahead, for many edges at once on several threads. Each holds while the edge's fins,
// their curves, senses and faces' surfaces stay as they were when it was found, which is checked
// when it is taken; the entities are only compared, never followed.
class ExactForms {
 public:
  // Finds the forms of those of the edges that are tolerant and not known.
  void Find(std::span<const Edge* const> edges);
  // The edge's forms, if they are known and still hold; they are known no longer.
  std::optional<std::vector<ExactForm>> Take(const Edge* edge);
  void Forget() {
    known_.clear();
    places_ = {};
    waiting_ = 0;
    ends_.reset();
  }

 private:
  struct Known {
    std::vector<const Fin*> fins;
    std::vector<Path> paths;  // Holding the curves keeps their addresses from another's use.
    std::vector<bool> positive;
    std::vector<SurfacePtr> surfaces;
    bool ring = false;
    std::vector<ExactForm> forms;
    // Of the fins' curves, and of the form that fitted, which MakeExact would lay along the edge.
    std::vector<CurveEnds::Ends> ends;
  };
  static Known Inputs(const Edge* edge);
  static bool StillHolds(const Known& known, const Edge* edge);
  bool IsKnown(const Edge* edge) const;

  // Thousands of edges are found at once and taken one by one: a table of places spares a node
  // and a move for each. A taken edge's place is left empty.
  std::vector<std::optional<Known>> known_;
  AddressMap<const Edge*, std::size_t> places_;
  std::size_t waiting_ = 0;          // Known and not yet taken.
  std::shared_ptr<CurveEnds> ends_;  // Kept until the last form is taken.
};

// Leaves the edge as it is unless it is a line or circle on all its faces. `forms`, if given, are
// the edge's own, as ExactForms found them.
void MakeExact(Store& store, const Edge* edge, const std::vector<ExactForm>* forms = nullptr);

}  // namespace quilmora::kernel
