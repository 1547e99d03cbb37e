// plate.h: the drilled plate of the benchmarks, one description for make_plate and make_step_plate,
// so that the two programs build the same model.
#pragma once
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace quilmora::bench {

struct Plate {
  static constexpr double kPitch = 10, kRadius = 3, kThickness = 5;

  int holes = 0;
  int copies = 1;  // More than one: a square of plates, each a body of its own.
  const char* file = nullptr;

  int PerRow() const { return static_cast<int>(std::ceil(std::sqrt(holes))); }
  double Side() const { return kPitch * (PerRow() + 1); }
  double HoleX(int i) const { return kPitch * (i % PerRow() + 1); }
  double HoleY(int i) const { return kPitch * (i / PerRow() + 1); }
  // From one copy's corner to the next one's.
  double CopyPitch() const { return Side() + kPitch; }
};

// `program HOLES FILE [COPIES]`, or none after saying how to call it.
inline std::optional<Plate> ReadPlate(int argc, char** argv, const char* usage) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
  }
  return Plate{
      .holes = std::stoi(argv[1]), .copies = argc == 4 ? std::stoi(argv[3]) : 1, .file = argv[2]};
}

}  // namespace quilmora::bench
