// make_plate.cpp: `make_plate HOLES FILE [COPIES]` writes a drilled plate, to see how cost grows
// with size; with COPIES, an assembly of that many plates in a square, which an export to one
// .CATPart makes a part of as many bodies.
#include "plate.h"
#include "shapes.h"
#include "translation/kernel_session.h"

int main(int argc, char** argv) {
  using namespace quilmora::examples;
  const auto plate = quilmora::bench::ReadPlate(argc, argv, "make_plate HOLES FILE.x_t [COPIES]");
  if (!plate) return 2;
  std::vector<Hole> holes;
  for (int i = 0; i < plate->holes; ++i)
    holes.push_back({{plate->HoleX(i), plate->HoleY(i)}, plate->kRadius});

  const double side = plate->Side();
  quilmora::translation::KernelSession session;
  if (!session.StartKernelSession()) return 1;
  const PK_BODY_t body =
      Prism({{{0, 0}}, {{side, 0}}, {{side, side}}, {{0, side}}}, plate->kThickness, holes);
  Save(plate->copies > 1 ? Grid(body, plate->copies, plate->CopyPitch()) : body, plate->file);
}
