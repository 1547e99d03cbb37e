// make_examples.cpp: writes the examples' transmit files into the current folder.
#include <cstdio>

#include "shapes.h"
#include "translation/kernel_session.h"

using namespace quilmora;
using namespace quilmora::examples;

namespace {

constexpr Rgb kSteelBlue{70, 130, 180}, kOrange{255, 140, 0}, kBrass{181, 166, 66};

// An L with a filleted inner corner, a rounded foot and three holes.
PK_BODY_t Bracket() {
  const PK_BODY_t body =
      Prism({{{0, 0}}, {{80, 0}, 5}, {{80, 20}, 5}, {{20, 20}, 8}, {{20, 60}}, {{0, 60}}}, 8,
            {{{10, 10}, 4}, {{68, 10}, 4}, {{10, 48}, 3}});
  return Named(Coloured(ColourFaces(body, PK_CLASS_cyl, kOrange), kSteelBlue), "Bracket");
}

// A plate with the same pin in each of its two holes.
PK_ASSEMBLY_t Fixture() {
  const PK_BODY_t plate = Prism({{{0, 0}, 4}, {{60, 0}, 4}, {{60, 30}, 4}, {{0, 30}, 4}}, 6,
                                {{{15, 15}, 4}, {{45, 15}, 4}});
  const PK_BODY_t pin = Named(Coloured(Cylinder(4, 25), kBrass), "Pin");
  return Named(Assembly({{Named(Coloured(plate, kSteelBlue), "Plate")},
                         {pin, {.origin = {15, 15, 0}}},
                         {pin, {.origin = {45, 15, 0}}}}),
               "Fixture");
}

}  // namespace

int main() try {
  translation::KernelSession session;
  if (!session.StartKernelSession()) throw std::runtime_error("the kernel did not start");
  Save(Bracket(), "bracket.x_t");
  Save(Fixture(), "fixture.x_t");
} catch (const std::exception& error) {
  std::fprintf(stderr, "make_examples: %s\n", error.what());
  return 1;
}
