// make_assembly.cpp: `make_assembly INSTANCES FILE` writes an assembly of one pin placed that
// many times, to see how cost grows with the instances of a product.
#include <fmt/core.h>

#include "shapes.h"
#include "translation/kernel_session.h"

int main(int argc, char** argv) {
  using namespace quilmora::examples;
  if (argc != 3) {
    fmt::print(stderr, "usage: make_assembly INSTANCES FILE.x_t\n");
    return 2;
  }
  quilmora::translation::KernelSession session;
  if (!session.StartKernelSession()) return 1;
  Save(Grid(Named(Cylinder(3, 20), "Pin"), std::stoi(argv[1]), 10), argv[2]);
}
