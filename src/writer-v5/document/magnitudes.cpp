// magnitudes.cpp: the parameter kinds of the write API, as classes of the catalogue of literals.
#include "writer-v5/document/magnitudes.h"

#include <iterator>

#include "model-v5/spec/type_table.h"

namespace quilmora::writer {
namespace {

// The index of each kind's class. The type table has its name and its identifier.
constexpr int kWithClass[] = {
    4,   3,   44,  5,   72,  56,  60,  65,  79,  89,  83,  92,  98,  101, 107, 112, 116, 120, 124,
    128, 132, 137, 146, 153, 158, 162, 166, 170, 183, 185, 186, 189, 192, 199, 202, 205, 208, 210,
    212, 247, 251, 253, 255, 258, 260, 263, 265, 267, 269, 271, 273, 275, 278, 281, 283, 285, 289,
    293, 295, 297, 299, 300, 302, 305, 306, 309, 334, 338, 343, 348, 353, 358, 363, 368, 373, 378,
    383, 389, 393, 398, 401, 406, 411, 416, 417, 422, 427, 432, 440, 442, 447, 452, 457, 460, 465,
    467, 468, 473, 478, 483, 488, 493, 498, 499, 504, 508, 509, 513, 517, 521, 525, 526, 529, 533,
    534, 535, 539, 540, 541, 546, 549, 553, 556, 559, 562, 565, 566, 567, 569, 571, 574, 576, 581,
    585, 595, 598, 601, 602, 606, 614, 616, 618, 620, 622, 624, 626, 628, 630, 632, 634, 636, 638,
    640, 648, 650, 652, 654, 656, 658, 660, 662, 664, 674, 678, 680, 682, 684, 686, 688, 690, 692,
    694, 696, 697, 699, 700, 702, 704, 706, 708, 710, 712, 714, 716, 718, 817, 819, 833, 841, 844,
    847, 850, 853, 863, 872, 886, 888, 890, 892, 895, 898, 899, 901, 902, 907, 910, 912, 913, 915,
    919, 928, 929, 930, 931, 932, 933, 934};

// The kinds that follow share one class.
constexpr int kSharedClass = 8;
// Entry i belongs to kind std::size(kWithClass) + i, so the order counts, and a class added to the
// list above moves every kind here up by one.
constexpr std::string_view kWithoutClass[] = {
    "ELECTRICAL_CONDUCTIVITY",
    "MAGNETIC_PERMEABILITY",
    "CURRENT_DENSITY",
    "JOULE_HEATING",
    "ELECTRICFIELDSTRENGTH",
    "LINEARCURRENTDENSITY",
    "MAGNETICFIELDSTRENGTH",
    "MAGNETICFLUXDENSITY",
    "MAGNETICFLUX",
    "MAGNETICVECTORPOTENTIAL",
    "MAGNETIZATION",
    "LOUNDNESSLEVEL",
    "SURFACE_POWER_DENSITY",
    "POWER_DENSITY",
    "DISPLACEMENT_OVER_VOLTAGE",
    "VELOCITY_OVER_VOLTAGE",
    "ACCELERATION_OVER_VOLTAGE",
    "VOLTAGE_OVER_DISPLACEMENT",
    "VOLTAGE_OVER_VELOCITY",
    "VOLTAGE_OVER_ACCELERATION",
    "PRESSURE_OVER_VOLTAGE",
    "VOLTAGE_OVER_PRESSURE",
    "RATE",
    "STRAIN_RATE",
    "SPECIFIC_HEAT_PER_UNIT_VOLUME",
    "POWERbis",
    "MOLARCONCENTRATION",
    "THERMALTRANSMITTANCE",
    "TEMPERATURE_OVER_PRESSURE",
    "SPECIFICVOLUME_OVER_TEMPERATURE",
};

}  // namespace

// Kinds number straight through both lists. Kind 0 takes class index 4 from the first; the first
// kind past that list is named ELECTRICAL_CONDUCTIVITY and takes class index 8.
std::optional<Magnitude> ParameterMagnitudes(int kind) {
  const auto position = static_cast<std::size_t>(kind);
  // The sign is tested on the original number, as the conversion turns a negative kind into a huge
  // position.
  if (kind < 0 || position >= std::size(kWithClass) + std::size(kWithoutClass)) return std::nullopt;
  const bool hasClass = position < std::size(kWithClass);
  const int index = hasClass ? kWithClass[position] : kSharedClass;
  // The result is dereferenced at once, so each index in kWithClass, and kSharedClass too, must
  // have a row in the type table, and that row an identifier.
  const v5::TypeRow& type = *v5::FindType({v5::catalog::kLiterals, index});
  // For a kind with a class of its own both names come from the same row, which is what
  // HasOwnClass compares. For the others only the outer name tells them apart, so it must differ
  // from the shared class's name.
  return Magnitude{hasClass ? type.Name() : kWithoutClass[position - std::size(kWithClass)],
                   {.name = type.Name(),
                    .catalog = &catalog::kLiterals,
                    .index = static_cast<std::uint32_t>(index),
                    .id = Guid::FromBytes(type.identifier.value())}};
}

}  // namespace quilmora::writer
