// turn_diagonals.h: the diagonal that two triangles share turned to join their far corners, as a
// triangulation is brought nearer a wanted shape. A template, since a plate's fill asks its
// callback millions of times.
#pragma once
#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "common/vec.h"

namespace quilmora::kernel {

// Side k of a triangle runs from its corner k to corner k + 1.
struct Diagonal {
  int triangle, side;
  int other, otherSide;  // The same side, the other way.
  int from, to;          // The side's ends, in the triangle's way.
  int left, right;       // The triangle's corner facing it, and the other's.
};

// Hears of no turn.
struct Unheard {
  void operator()(int, int) const {}
};

// Turns, pair after pair of neighbours, each diagonal that `wanted` asks for, where both triangles
// it then makes still turn anticlockwise in `plane`; the sides round each pair turned are judged
// again. At most `most` turns, since rounding could send them round in a circle; `turned` hears of
// each, the two triangles having kept their places. Given `fresh`, only the sides of the
// triangles it marks are judged at first: the others' were judged before and have not changed.
template <typename Wanted, typename Turned = Unheard>
void TurnDiagonals(std::vector<std::array<int, 3>>& triangles, std::span<const Vec2> plane,
                   std::size_t most, Wanted&& wanted, Turned&& turned = {},
                   const std::vector<bool>* fresh = nullptr) {
  const int count = static_cast<int>(triangles.size());
  // The triangle across each side, or -1 where none runs the other way along it.
  std::vector<std::array<int, 3>> across(count, {-1, -1, -1});
  int corners = 0;
  for (const auto& triangle : triangles)
    for (const int corner : triangle) corners = std::max(corners, corner + 1);
  {
    // The sides that leave each corner.
    std::vector<int> first(corners + 1, 0);
    for (const auto& triangle : triangles)
      for (const int corner : triangle) ++first[corner + 1];
    for (int v = 0; v < corners; ++v) first[v + 1] += first[v];
    std::vector<int> leaving(first[corners]);
    std::vector<int> filled(first.begin(), first.end() - 1);
    for (int t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k) leaving[filled[triangles[t][k]]++] = 3 * t + k;
    for (int t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k) {
        const int a = triangles[t][k], b = triangles[t][(k + 1) % 3];
        for (int i = first[b]; i < first[b + 1]; ++i)
          if (const int side = leaving[i]; triangles[side / 3][(side % 3 + 1) % 3] == a) {
            across[t][k] = side / 3;
            break;
          }
      }
  }
  const auto sideOf = [&](int t, int a, int b) {
    for (int k = 0; k < 3; ++k)
      if (triangles[t][k] == a && triangles[t][(k + 1) % 3] == b) return k;
    return -1;
  };
  const auto relink = [&](int t, int a, int b, int to) {  // t's side from a to b now faces `to`.
    if (t < 0) return;
    if (const int k = sideOf(t, a, b); k >= 0) across[t][k] = to;
  };
  std::vector<std::pair<int, int>> pending;
  for (int t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k)
      if (const int u = across[t][k]; u > t && (!fresh || (*fresh)[static_cast<std::size_t>(t)] ||
                                                (*fresh)[static_cast<std::size_t>(u)]))
        pending.emplace_back(t, k);
  std::size_t turns = 0;
  while (!pending.empty() && turns < most) {
    const auto [t, k] = pending.back();
    pending.pop_back();
    const int u = across[t][k];
    if (u < 0) continue;
    const int a = triangles[t][k], b = triangles[t][(k + 1) % 3], c = triangles[t][(k + 2) % 3];
    const int j = sideOf(u, b, a);
    if (j < 0) continue;
    const int d = triangles[u][(j + 2) % 3];
    if (c == d || !wanted(Diagonal{t, k, u, j, a, b, c, d})) continue;
    if (Cross(plane[d] - plane[a], plane[c] - plane[a]) <= 0 ||
        Cross(plane[b] - plane[d], plane[c] - plane[d]) <= 0)
      continue;
    const int beyondBC = across[t][(k + 1) % 3], beyondCA = across[t][(k + 2) % 3];
    const int beyondAD = across[u][(j + 1) % 3], beyondDB = across[u][(j + 2) % 3];
    triangles[t] = {a, d, c};
    triangles[u] = {d, b, c};
    across[t] = {beyondAD, u, beyondCA};
    across[u] = {beyondDB, beyondBC, t};
    relink(beyondAD, d, a, t);
    relink(beyondBC, c, b, u);
    turned(t, u);
    ++turns;
    pending.insert(pending.end(), {{t, 0}, {t, 2}, {u, 0}, {u, 1}});
  }
}

}  // namespace quilmora::kernel
