// header.cpp: the record in the order of its fields. The meaning of its constants is not known.
#include "writer-v4/store/header.h"

#include <fmt/core.h>

#include "os/clock.h"
#include "writer-v4/store/image.h"

namespace quilmora::v4 {
namespace {

// For a model of the standard size.
struct UnitDefaults {
  Tolerances tolerances;
  double resolution;
  Vec2 sheet;
};
constexpr UnitDefaults kMillimetres{{0.1, 0.01, 100000, {0.03, 20}}, 0.001, {1188, 840}};
constexpr UnitDefaults kInches{
    {0.003937007874, 0.000393700787, 3937.007874015748, {0.001181102362, 0.787401574803}},
    3.9370079e-05,
    {46.771653543307, 33.070866141732}};

UnitDefaults DefaultsFor(double unit, double size) {
  constexpr double kStandardSize = 10000;
  // A model of 10000 mm gives 1 and keeps the table's values. One of 1000 mm gives 10, so its gap
  // drops from 0.1 to 0.01 and its half edge from 100000 to 10000.
  const double shrink = kStandardSize / (size * unit);
  UnitDefaults defaults = unit == 1 ? kMillimetres : kInches;
  Tolerances& t = defaults.tolerances;
  // The pointers reach into the local copy, so the tables stay as they are. The sheet is not in
  // the list and keeps its dimensions whatever the model's size.
  for (double* value :
       {&t.gap, &t.memberGap, &t.halfEdge, &t.fineness.sag, &t.fineness.step, &defaults.resolution})
    *value /= shrink;
  return defaults;
}

void AddTolerances(Image& image, const V4ModelHeader& header, const Tolerances& t) {
  const UnitDefaults defaults = DefaultsFor(header.unit, header.size);
  const double d = defaults.resolution;
  image.Reals(t.gap, d, t.halfEdge, d * d, 1e-6, t.fineness.sag, t.fineness.step, t.memberGap);
  image.Reals(0.1, 0.004, d, 1e-12, 1, header.unit, header.size, defaults.sheet.x,
              defaults.sheet.y);
  // This brings the group to 232 bytes: 17 reals, 48 zeros, three integers and 36 zeros. Two
  // groups from byte 1104 end at 1568, the record's kSize, so a field added here must take its
  // room from a fill.
  image.Fill(48).Ints(5, 5, 9).Fill(36);
}

void AddCurrentElements(Image& image, const HeaderLinks& at) {
  image.Ints(at.draft, at.axisSystem, at.axisSystem, at.draftingPlane, 0, at.view, 0, 0, 0, at.set);
}

}  // namespace

// The tolerances are computed from the members `unit` and `size`, which must therefore stay
// declared before `tolerances`.
V4ModelHeader::V4ModelHeader(double modelUnit, double modelSize)
    : unit(modelUnit), size(modelSize), tolerances(DefaultsFor(unit, size).tolerances) {}

Bytes HeaderImage(const V4ModelHeader& header, const HeaderLinks& links) {
  const std::size_t dataEnd = links.dataWords + 1, indexEnd = links.indexWords + 1;
  Image image;
  image.Ints(header.kSize, 0, 0, 320000, 64000, 320000, 64000, header.kSize, 0, 0);
  image.Ints(dataEnd, indexEnd, 1, 1, dataEnd, indexEnd, 1, 1, 1, 191).Reals(1);
  image.FillTo(95).Raw({3}).FillTo(112).Raw({131, 17, 30, 0, 0, 17}).FillTo(132);
  // The 65 counters fill bytes 132 to 391 and the 32 second ones 392 to 519. FillTo subtracts
  // unsigned sizes, so its target must never lie before what is already written.
  for (const int counter : header.counters) image.Ints(counter);
  for (const int counter : header.secondCounters) image.Ints(counter);
  image.Raw({0x00, 0x01, 0x00, 0x07, 0x00, 0x53}).FillTo(584).Ints(1, 0);

  AddCurrentElements(image, links);
  image.FillTo(648)
      .Ints(links.master, 0, links.draft)
      .FillTo(696)
      .Ints(links.master, links.display);
  AddCurrentElements(image, links);

  image.FillTo(872).Ints(6, 0, 1, 0, 0).Shorts(header.hasColourTable ? 257 : 0, 0);
  image.Ints(0, header.details).FillTo(924).Ints(8193).Raw({3}).FillTo(940).Ints(2);
  image.FillTo(960).Reals(1, 0, 0, 0, 1).FillTo(1024).Raw(header.activeFilter).FillTo(1104);
  AddTolerances(image, header, header.tolerances);
  // The first group holds the tolerances in force, which a caller may have changed. This second
  // one is computed afresh and keeps the defaults for the unit and size.
  AddTolerances(image, header, DefaultsFor(header.unit, header.size).tolerances);
  return image.Release();
}

DateTimeText V4_DateTimeText(std::time_t time) {
  // `tm_year` counts from 1900 and `tm_yday` from 0, so 126 and 359 give "126.360".
  const std::tm local = os::LocalTime(time);
  // The header block has room for six characters: cutting the three-digit year's date there loses
  // the day's last digit from 2000 on, so it takes the year of the century, as real files do.
  return {fmt::format("{:03}.{:03}", local.tm_year, local.tm_yday + 1),
          os::FormatTime(time, "20%y.%j"), os::FormatTime(time, "%y.%j"),
          os::FormatTime(time, "%H.%M.%S")};
}

}  // namespace quilmora::v4
