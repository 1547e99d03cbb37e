// rgb.h: a colour as documents store it.
#pragma once

namespace quilmora {

// Each component runs from 0 to 255.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;

  bool operator==(const Rgb&) const = default;
};

}  // namespace quilmora
