// make_plate.cpp: `make_plate HOLES FILE` writes a drilled plate, to see how cost grows with size.
#include <fmt/core.h>

#include "shapes.h"
#include "translation/kernel_session.h"

int main(int argc, char** argv) {
  using namespace quilmora::examples;
  if (argc != 3) {
    fmt::print(stderr, "usage: make_plate HOLES FILE.x_t\n");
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
  Save(Prism({{{0, 0}}, {{side, 0}}, {{side, side}}, {{0, side}}}, kThickness, holes), argv[2]);
}
