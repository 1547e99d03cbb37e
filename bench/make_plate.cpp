// make_plate.cpp: `make_plate HOLES FILE [COPIES]` writes a drilled plate, to see how cost grows
// with size; with COPIES, an assembly of that many plates in a square, which an export to one
// .CATPart makes a part of as many bodies.
#include <fmt/core.h>

#include "shapes.h"
#include "translation/kernel_session.h"

int main(int argc, char** argv) {
  using namespace quilmora::examples;
  if (argc != 3 && argc != 4) {
    fmt::print(stderr, "usage: make_plate HOLES FILE.x_t [COPIES]\n");
    return 2;
  }
  constexpr double kPitch = 10, kRadius = 3, kThickness = 5;
  const int count = std::stoi(argv[1]);
  const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
  std::vector<Hole> holes;
  for (int i = 0; i < count; ++i)
    holes.push_back({{kPitch * (i % perRow + 1), kPitch * (i / perRow + 1)}, kRadius});

  const double side = kPitch * (perRow + 1);
  quilmora::translation::KernelSession session;
  if (!session.StartKernelSession()) return 1;
  const PK_BODY_t plate =
      Prism({{{0, 0}}, {{side, 0}}, {{side, side}}, {{0, side}}}, kThickness, holes);
  const int copies = argc == 4 ? std::stoi(argv[3]) : 1;
  Save(copies > 1 ? Grid(plate, copies, side + kPitch) : plate, argv[2]);
}
