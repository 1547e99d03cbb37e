// layers.h: a part's layers and layer filters, and the container that stores them.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace quilmora::writer {

class LayerTable {
 public:
  // Lists a layer above 1 once, under a name that no other has; renames layer 1. A name that is
  // empty or too long counts as none.
  void RegisterLayer(int number, std::string_view name);

  // Those of `layers` that a filter can use: the ones that have been registered.
  std::vector<int> Registered(std::span<const int> layers) const;
  // A filter that shows or hides the registered ones of `layers`. Returns a status.
  int CreateFilter(std::span<const int> layers, std::string_view name, int visibility);

  // The stream of "CATStdCont".
  Bytes Write() const;

 private:
  struct Layer {
    int number;
    std::string name;
  };
  struct Filter {
    std::string name;
    std::string expression;
  };

  bool HasLayerNamed(std::string_view name) const;
  bool IsRegistered(int number) const;

  std::vector<Layer> layers_{{0, ""}, {1, "Basic geometry"}};
  std::vector<Filter> filters_{{"None", ""}, {"All", "*"}, {"Current", "$"}};
};

}  // namespace quilmora::writer
