// turn_diagonals.h: the diagonal that two triangles share turned to join their far corners, as a
// triangulation is brought nearer a wanted shape.
#pragma once
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "common/vec.h"

namespace quilmora::kernel {

// Side k of a triangle runs from its corner k to corner k + 1.
struct Diagonal {
  int triangle, side;
  int other, otherSide;  // The same side, the other way.
};

// Turns, pair after pair of neighbours, each diagonal that `wanted` asks for, where both triangles
// it then makes still turn anticlockwise in `plane`; the sides round each pair turned are judged
// again. At most `most` turns, since rounding could send them round in a circle; `turned` hears of
// each, the two triangles having kept their places. Given `fresh`, only the sides of the triangles
// it marks are judged at first: the others' were judged before and have not changed.
void TurnDiagonals(std::vector<std::array<int, 3>>& triangles, std::span<const Vec2> plane,
                   std::size_t most, const std::function<bool(const Diagonal&)>& wanted,
                   const std::function<void(int, int)>& turned = {},
                   const std::vector<bool>* fresh = nullptr);

}  // namespace quilmora::kernel
