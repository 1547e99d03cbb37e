// material_catalog.cpp: the features of one material set, in the order that links them.
#include "writer-v5/material/material_catalog.h"

#include <cmath>

#include "writer-v5/document/feature_stream.h"
#include "writer-v5/material/material_release.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

using enum ValueType;

// clang-format off
inline constexpr Catalog
  kMaterialCatalog{"Material.feat",           {0x690B9E16, 0x1C23, 0x35DD3905, 0x4C6F9}},
  kDraftCatalog   {"DraftCatalog.feat",       {0x5F9B5476, 0x00DE, 0x35EFA7BF, 0x00001}},
  kAnalysisCatalog{"AnalysisMaterial.feat",   {0x80926F31, 0x263D, 0x38A3DB44, 0xA0813}},
  kExtensionCatalog{"MaterialExt.feat",       {0x80A92355, 0x1388, 0x388C53D8, 0x72D45}},
  kSpecsCatalog   {"ObjectSpecsModeler.feat", {0xAC9606A2, 0x01F5, 0x3769F5C9, 0x00001}};

// Classes by their index in the catalogue and, from V5R23, by the identifiers that real files of
// those releases show. The analysis kinds other than the isotropic one show none.
inline constexpr FeatureClass
  kMaterial          {"MaterialFeature",             &kMaterialCatalog,   5,     0x3AD6A6C2, {0x72227A98, 0x0EAC, 0x46DBD814, 0x0073A}, 0x46DBD814},
  kPositioned        {"PositionedMaterial",          &kMaterialCatalog,   6,     0x3AD6A6C2, {0x72227A98, 0x0EAC, 0x46DBD814, 0x0073B}, 0x46DBD814},
  kRendering         {"PlasticMaterial",             &kMaterialCatalog,   9,     0x3E842125, {0x72227A98, 0x0EAC, 0x46DBD814, 0x0073E}, 0x51497D24},
  kDrafting          {"DrwFeatureMaterial",          &kDraftCatalog,      120,   0x3741210B, {0xC70FC9DC, 0x0151, 0x3741210B, 0x0002D}, 0x540D63E8},
  kPattern           {"Pattern",                     &kDraftCatalog,      76,    0x35EFA7D3},
  // What real files of V5R23 on hold in place of the pattern, whose identifier none shows.
  kHatchingPattern   {"HatchingPattern",             &kDraftCatalog,      73,    0,          {0x5F9B5476, 0x00DE, 0x35EFA7D3, 0x0004F}, 0x540D63E8},
  kExtension         {"PositionedMaterialExtension", &kExtensionCatalog,  2,     0,          {0x80A92355, 0x1388, 0x388C53D9, 0x1CD21}, 0x388C53D8},
  kExtensionManager  {"CATSpecXMan",                 &kSpecsCatalog,      2,     0,          {0x80B8DBB2, 0x1272, 0x395B8053, 0xCCA38}, 0x395B8053},
  kPressureValue     {"PRESSURE",                    &catalog::kLiterals, 120,   0x403E2654, {0x11EAD4E4, 0x0F70, 0x452BC6F7, 0x00044}},
  kPlainValue        {"Real",                        &catalog::kLiterals, 3,     0x365EA96E, {0x11EAD4E4, 0x0F70, 0x452BC6F7, 0x00021}},
  kDensityValue      {"DENSITY",                     &catalog::kLiterals, 83,    0x403E2654, {0x11EAD4E4, 0x0F70, 0x452BC6F7, 0x0003C}},
  kExpansionValue    {"INVERSE_TEMPRTRE",            &catalog::kLiterals, 0x341, 0,          {0x11EAD4E4, 0x0F70, 0x452BC6F7, 0x0011C}};

// Indexed by the numeric value of AnalysisKind, so the rows must keep the order of that
// enumeration. CheckMaterial takes a row without an identifier as a kind that cannot be written
// from V5R23 on.
constexpr FeatureClass kAnalysisClasses[] = {
  {"SAMIsotropicMaterial",     &kAnalysisCatalog, 0x07, 0,          {0x80926F31, 0x07BD, 0x390FE2F6, 0xABE8E}, 0x53A7FE5C},
  {"SAMOrthotropicMaterial",   &kAnalysisCatalog, 0x08, 0x405ECF23},
  {"SAMFiberMaterial",         &kAnalysisCatalog, 0x1E, 0x405ECF23},
  {"SAMHoneyCombMaterial",     &kAnalysisCatalog, 0x2D, 0x406D7885},
  {"SAMOrthotropic3DMaterial", &kAnalysisCatalog, 0x43, 0x40727E4D},
  {"SAMAnisotropicMaterial",   &kAnalysisCatalog, 0x34, 0x405ECF23},
};
// clang-format on

constexpr std::uint32_t kCreated = 0x49472310;
constexpr std::uint32_t kMarkedSlot = 0x390FE2F6;  // The stamp of the slots that take a class.

// The families of analysis values: each stores its number with a unit, or as a plain real, and
// fills one slot of its material's class, chosen by a selector.
enum class Family { kYoung, kShear, kStress, kPoisson, kStrain, kThermal, kAxisThermal, kDensity };

// SetWriter::Value looks a slot up by its selector within one family and stores the object number
// in the origin of the value.
struct Slot {
  int selector;
  std::uint32_t object;
  bool marked = false;
  // The last word of the identifier that names the slot from V5R23; 0 where no file shows one.
  std::uint32_t identifier = 0;
};

// The first three words of a slot's identifier, and the stamp that goes with it.
constexpr Guid kSlotIdentifier{0x80926F31, 0x07BD, 0x390FE2F6, 0};
constexpr std::uint32_t kSlotIdentifierStamp = 0x53A7FE5C;

// clang-format off
constexpr Slot kYoungSlots[]   = {{0, 0x02, true, 0x9B063}, {1, 0x09}, {2, 0x0A}, {3, 0x46}};
// Selector 8 is the plain shear modulus of an isotropic material, which the orthotropic list also
// uses for the yield strength. The selectors 0 to 7 stand for the index pairs: 0 for 11, 1 for 12,
// 3 for 1Z, 6 for 2Z and so on.
constexpr Slot kShearSlots[]   = {{0, 0x35}, {1, 0x0C}, {2, 0x4B}, {3, 0x0D}, {4, 0x38}, {5, 0x4C},
                                  {6, 0x0E}, {7, 0x3A}, {8, 0x06, true, 0xA99F6}};
// The sign tells the limits apart: tensile ones use zero and up, compressive ones -1 to -3, and
// shear ones -4 to -7.
constexpr Slot kStressSlots[]  = {{-7, 0x41}, {-6, 0x2B}, {-5, 0x2C}, {-4, 0x2B}, {-3, 0x40},
                                  {-2, 0x13}, {-1, 0x11}, {0, 0x3F}, {1, 0x10}, {2, 0x12}};
// Selector 0 is the single ratio of an isotropic material; 1, 2 and 3 are the pairs 12, 13 and 23.
constexpr Slot kPoissonSlots[] = {{0, 0x03, true, 0x9F535}, {1, 0x0B}, {2, 0x48}, {3, 0x49}};
// The signs work as for stress, with positive for tensile and negative for compressive, but there
// is no slot for 0.
constexpr Slot kStrainSlots[]  = {{-2, 0x1D}, {-1, 0x1B}, {1, 0x1A}, {2, 0x1C}};
// Selectors 1 and 2 serve orthotropic materials of the releases that have no axis values yet. No
// identifiers are needed here, because Value writes this family without a slot once slots are
// named by identifiers.
constexpr Slot kThermalSlots[] = {{0, 0x05, true}, {1, 0x14, true}, {2, 0x15, true}};
// Selector 0 is the one expansion value of a honeycomb and leads to the same object as selector 1.
constexpr Slot kAxisSlots[]    = {{0, 0x17}, {1, 0x17}, {2, 0x18}, {3, 0x3E}};
constexpr Slot kDensitySlots[] = {{0, 0x04, true, 0xA2C40}};
// clang-format on

std::span<const Slot> SlotsOf(Family family) {
  switch (family) {
    case Family::kYoung:
      return kYoungSlots;
    case Family::kShear:
      return kShearSlots;
    case Family::kStress:
      return kStressSlots;
    case Family::kPoisson:
      return kPoissonSlots;
    case Family::kStrain:
      return kStrainSlots;
    case Family::kThermal:
      return kThermalSlots;
    case Family::kAxisThermal:
      return kAxisSlots;
    case Family::kDensity:
      return kDensitySlots;
  }
  // Reached only by a value outside the enumeration. Value then finds no match and keeps an empty
  // slot.
  return {};
}

// One number of an analysis material as a feature. The order of a list is the order in the stream,
// while the index picks the number from the caller's values, and the two may differ: the isotropic
// list writes the expansion, values[4], before the shear modulus, values[3]. Each selector must
// exist among the slots of its family, since a missing one is not reported.
struct AnalysisValue {
  Family family;
  std::string_view name;
  int selector;
  std::size_t value;  // Into AnalysisMaterial::values.
};

using enum Family;
// clang-format off
constexpr AnalysisValue kIsotropic[] = {
  {kYoung, "SAMYoungModulus", 0, 0}, {kPoisson, "SAMPoissonRatio", 0, 1}, {kDensity, "SAMDensity", 0, 2},
  {kThermal, "SAMThermalExpansion", 0, 4}, {kShear, "SAMShearModulus", 8, 3}};
// Reads the 14 numbers 0 to 13 of the caller's values.
constexpr AnalysisValue kFiber[] = {
  {kYoung, "SAMYoungModulus_11", 1, 0}, {kYoung, "SAMYoungModulus_22", 2, 1},
  {kPoisson, "SAMPoissonRatio_12", 1, 2}, {kShear, "SAMShearModulus_12", 1, 3},
  {kShear, "SAMShearModulus_2Z", 6, 4}, {kDensity, "SAMDensity", 0, 5},
  {kAxisThermal, "SAMThermalExpansion_X", 1, 6}, {kAxisThermal, "SAMThermalExpansion_Y", 2, 7},
  {kStress, "SAMTensileStressLimit_X", 1, 8}, {kStress, "SAMCompressiveStressLimit_X", -1, 9},
  {kStress, "SAMTensileStressLimit_Y", 2, 10}, {kStress, "SAMCompressiveStressLimit_Y", -2, 11},
  {kStress, "SAMShearStressLimit_12", -4, 12}, {kStress, "SAMShearStressLimit_23", -5, 13}};
// Shear and stress values reuse selectors of the other kinds, so 6 means 2Z here as it does for
// fibers.
constexpr AnalysisValue kHoneyComb[] = {
  {kYoung, "SAMYoungModulus_33", 3, 0}, {kShear, "SAMShearModulus_1Z", 3, 1},
  {kShear, "SAMShearModulus_2Z", 6, 2}, {kDensity, "SAMDensity", 0, 3},
  {kStress, "SAMShearStressLimit_13", -6, 4}, {kStress, "SAMShearStressLimit_23", -5, 5},
  {kAxisThermal, "SAMThermalExpansion_33", 0, 6}};
// Reads 20 numbers. Its shear moduli take the selectors 1, 2 and 5, for 12, 13 and 23, where the
// flat kinds use the 1Z and 2Z slots.
constexpr AnalysisValue kOrthotropic3D[] = {
  {kYoung, "SAMYoungModulus_11", 1, 0}, {kYoung, "SAMYoungModulus_22", 2, 1},
  {kYoung, "SAMYoungModulus_33", 3, 2}, {kPoisson, "SAMPoissonRatio_12", 1, 3},
  {kPoisson, "SAMPoissonRatio_13", 2, 4}, {kPoisson, "SAMPoissonRatio_23", 3, 5},
  {kShear, "SAMShearModulus_12", 1, 6}, {kShear, "SAMShearModulus_13", 2, 7},
  {kShear, "SAMShearModulus_23", 5, 8}, {kDensity, "SAMDensity", 0, 9},
  {kAxisThermal, "SAMThermalExpansion_X", 1, 10}, {kAxisThermal, "SAMThermalExpansion_Y", 2, 11},
  {kAxisThermal, "SAMThermalExpansion_Z", 3, 12}, {kStress, "SAMTensileStressLimit_X", 1, 13},
  {kStress, "SAMCompressiveStressLimit_X", -1, 14}, {kStress, "SAMTensileStressLimit_Y", 2, 15},
  {kStress, "SAMCompressiveStressLimit_Y", -2, 16}, {kStress, "SAMShearStressLimit_12", -4, 17},
  {kStress, "SAMShearStressLimit_13", -6, 18}, {kStress, "SAMShearStressLimit_23", -5, 19}};
// Starts with a shear modulus and has no Young's modulus, which matters for the literal form that
// Value chooses for the first of them.
constexpr AnalysisValue kAnisotropic[] = {
  {kShear, "SAMShearModulus_11", 0, 0}, {kShear, "SAMShearModulus_12", 1, 1},
  {kShear, "SAMShearModulus_1Z", 3, 2}, {kShear, "SAMShearModulus_22", 4, 3},
  {kShear, "SAMShearModulus_2Z", 6, 4}, {kShear, "SAMShearModulus_33", 7, 5},
  {kDensity, "SAMDensity", 0, 6}, {kAxisThermal, "SAMThermalExpansion_X", 1, 7},
  {kAxisThermal, "SAMThermalExpansion_Y", 2, 8}, {kAxisThermal, "SAMThermalExpansion_Z", 3, 9},
  {kStress, "SAMTensileStressLimit", 0, 10}, {kStress, "SAMCompressiveStressLimit", -3, 11},
  {kStress, "SAMShearStressLimit", -7, 12}};
// clang-format on

// The orthotropic values change with the release: V5R11 alone writes the yield strength (as a
// shear modulus), and the strain limits come with V5R14.
std::vector<AnalysisValue> OrthotropicValues(const MaterialRelease& release) {
  // An empty list is a valid result: the analysis feature is still written, with no sons.
  if (!release.HasOrthotropicValues()) return {};
  std::vector<AnalysisValue> values = {{kYoung, "SAMYoungModulus_11", 1, 0},
                                       {kYoung, "SAMYoungModulus_22", 2, 1},
                                       {kPoisson, "SAMPoissonRatio_12", 1, 2},
                                       {kShear, "SAMShearModulus_12", 1, 3},
                                       {kShear, "SAMShearModulus_1Z", 3, 4},
                                       {kShear, "SAMShearModulus_2Z", 6, 5},
                                       {kDensity, "SAMDensity", 0, 6},
                                       {kStress, "SAMTensileStressLimit_X", 1, 7},
                                       {kStress, "SAMCompressiveStressLimit_X", -1, 8},
                                       {kStress, "SAMTensileStressLimit_Y", 2, 9},
                                       {kStress, "SAMCompressiveStressLimit_Y", -2, 10}};
  // The same two numbers change family with the release, and with it their slots, their literal
  // class and whether they carry a unit.
  const Family thermal = release.HasAxisValues() ? kAxisThermal : kThermal;
  values.push_back({thermal, "SAMThermalExpansion_X", 1, 11});
  values.push_back({thermal, "SAMThermalExpansion_Y", 2, 12});
  // The indexes are fixed positions in the caller's values, whatever the release writes. Without
  // axis values, 13 to 16 are skipped and the shear limit below is still number 18, so the caller
  // never has to reorder its numbers for a release.
  if (release.HasAxisValues()) {
    values.push_back({kStrain, "SAMTensileStrainLimit_X", 1, 13});
    values.push_back({kStrain, "SAMCompressiveStrainLimit_X", -1, 14});
    values.push_back({kStrain, "SAMTensileStrainLimit_Y", 2, 15});
    values.push_back({kStrain, "SAMCompressiveStrainLimit_Y", -2, 16});
  }
  if (release.HasYieldAsShear()) values.push_back({kShear, "SAMShearModulus", 8, 17});
  values.push_back({kStress, "SAMShearStressLimit_12", -4, 18});
  return values;
}

std::vector<AnalysisValue> AnalysisValues(AnalysisKind kind, const MaterialRelease& release) {
  // The fixed tables are copied into vectors because the orthotropic list is put together at run
  // time and all kinds share one return type.
  const auto list = [](std::span<const AnalysisValue> values) {
    return std::vector(values.begin(), values.end());
  };
  switch (kind) {
    case AnalysisKind::kIsotropic:
      return list(kIsotropic);
    case AnalysisKind::kOrthotropic2D:
      return OrthotropicValues(release);
    case AnalysisKind::kFiber:
      return list(kFiber);
    case AnalysisKind::kHoneyComb:
      return list(kHoneyComb);
    case AnalysisKind::kOrthotropic3D:
      return list(kOrthotropic3D);
    case AnalysisKind::kAnisotropic:
      return list(kAnisotropic);
  }
  return {};
}

// The header flags: bit 0 says that an instance number follows, and moves in V5R19.
HeaderFlags Flags(std::uint8_t old) {
  // The second form keeps bit 2 and moves bit 0 to bit 3; all other bits are dropped. An old value
  // of 5 becomes 0x0C, 1 becomes 0x08 and 0 stays 0.
  return {old, static_cast<std::uint8_t>((old & 0x04) | (old & 0x01 ? 0x08 : 0))};
}

// Takes the value before the options, the reverse of the order in Attribute, so that the options
// can be left out. Callers that want an empty string as the value pass std::string() themselves.
Attribute Declared(std::string_view name, int version, std::uint8_t flags, ValueType type,
                   Attribute::Value value = {}, std::uint8_t options = 0) {
  return {name, version, flags, type, options, std::move(value)};
}

// Every material enters these three names in the stream's table again, so a second material
// lists them twice.
Attribute ApplicativeNames() {
  Attribute names = Declared("ApplicativeNameList", 0, 0xF4, kString,
                             std::vector<std::string>{"Rendering", "Drafting", "Analysis"});
  names.relistsTexts = true;
  return names;
}

// Number, flags and value all depend on the release, so they arrive together from MaterialRelease.
Attribute VersionOf(const VersionAttribute& version) {
  return Declared("Version", version.version, version.flags, kInt, version.value,
                  version.inherited ? attribute_options::kInherited : std::uint8_t{0});
}

// Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. The divisor is a double to avoid an integer
// division.
std::vector<double> Rgb(const QNRColor& color) {
  return {color.red / 255.0, color.green / 255.0, color.blue / 255.0};
}

// Appends the features of one material, which refer to each other by distance. With the material
// at m, the rendering is m + 1, the drafting m + 2, the analysis m + 3, the pattern m + 4, and n
// values start at m + 5. The positioned material, its extension and the extension manager follow.
// For five isotropic values these last three are m + 10 to m + 12. Calling the methods in another
// order, or adding a feature in between, would make the links point at the wrong features.
class SetWriter {
 public:
  SetWriter(FeatureList& features, const DocumentRelease& release, const Guid& container)
      : features_(features),
        release_(release),
        container_(container),
        identifiers_(release.HasTypeIdentifiers()) {}

  FeatureId Material(const MaterialRecord& material);
  void Rendering(const MaterialRendering& rendering);
  void Drafting();
  // The sons are the number of Value calls that will follow the pattern; the list is filled in
  // before any of them exists.
  FeatureId Analysis(const AnalysisMaterial& analysis, std::size_t sons);
  void Pattern();
  void Value(FeatureId analysis, const AnalysisValue& value, double number);
  void Positioned(FeatureId material, int inheritance);
  void Extension();
  void ExtensionManager(const ContainerRef& target);

 private:
  // The id that the next Add will give. It does not move until then, so a method can use it to
  // link to itself and to its neighbours before it adds its feature.
  FeatureId Next() const { return features_.NextId(); }
  Feature Make(const FeatureClass& type, std::string name, std::uint8_t flags = 0,
               int instance = 0) const {
    // The short id is a fixed base plus the id of the feature, which keeps it distinct within the
    // list. Make must therefore run just before the Add of its own feature.
    return {.type = type,
            .name = std::move(name),
            .stamps = {1, kCreated, kCreated, ShortId{0x8F596720u + static_cast<unsigned>(Next())}},
            .flags = Flags(flags),
            .instance = instance};
  }
  // Looks through the whole list, including the materials added earlier. The catalogue has to be
  // compared as well as the index, because indexes repeat between catalogues: 120 is the pressure
  // literal, but also the drafting class, which every material has already added by the time its
  // values are written.
  bool Has(std::uint32_t index) const {
    for (const Feature& feature : features_.All())
      if (feature.type.catalog == &catalog::kLiterals && feature.type.index == index) return true;
    return false;
  }

  FeatureList& features_;
  MaterialRelease release_;
  Guid container_;    // The material container that holds the features.
  bool identifiers_;  // Classes and slots are named by identifiers.
};

FeatureId SetWriter::Material(const MaterialRecord& material) {
  const FeatureId id = Next();
  // The fallback is used for both the feature's name and its label, so the two cannot differ.
  const std::string label = material.name.empty() ? "New Material" : material.name;
  const VersionAttribute version = release_.MaterialVersion();
  // Our reader, like the files that CATIA saves, knows a material by the name of this feature.
  Feature feature = Make(kMaterial, label, 5, release_.MaterialInstance());
  // The three references point at features that do not exist yet, and they stand in the same order
  // as the names in ApplicativeNames: rendering, drafting, analysis.
  feature.attributes = {Declared("PixmapX", 0, 0xD4, kDouble, 70.0, attribute_options::kInherited),
                        Declared("PixmapW", 0x5118, 0xD4, kInt, 70),
                        Declared("PixmapY", 0xD353, 0xC4, kDouble, 70.0),
                        Declared("PixmapH", 0x5119, 0xD4, kInt, 70),
                        Declared("ApplicativeSpecList", 0x3D7C8356, 0xE4, kComponent,
                                 std::vector<FeatureRef>{{id + 1}, {id + 2}, {id + 3}}),
                        ApplicativeNames(),
                        Declared("Label", 0, 0xD4, kString, label),
                        Declared("Comment", 0, 0xD4, kString),
                        VersionOf(version)};
  return features_.Add(std::move(feature));
}

void SetWriter::Rendering(const MaterialRendering& rendering) {
  const std::vector<double> ones{1.0, 1.0, 1.0};
  Feature feature = Make(kRendering, "RenderingMaterial", release_.RenderingFlags(), 1);
  // The material was added just before this feature.
  feature.owner = Next() - 1;
  const auto real = [](std::string_view name, int version, double value,
                       std::uint8_t flags = 0xD4) {
    return Declared(name, version, flags, kDouble, value);
  };
  const auto reals = [](std::string_view name, int version, std::vector<double> values) {
    // Lists are declared with the flags 0xF4, single values with 0xD4 unless a caller says
    // otherwise.
    return Declared(name, version, 0xF4, kDouble, std::move(values));
  };
  const auto integer = [](std::string_view name, int version, int value,
                          std::uint8_t flags = 0xD4) {
    return Declared(name, version, flags, kInt, value);
  };
  const auto boolean = [](std::string_view name, int version) {
    return Declared(name, version, 0xD4, kBoolean, 0);
  };
  const auto text = [](std::string_view name, int version, std::uint8_t flags = 0xD4) {
    return Declared(name, version, flags, kString, std::string());
  };
  const auto texts = [](std::string_view name, int version) {
    // A list of texts is declared without a value, whereas a single text above holds an empty
    // string.
    return Declared(name, version, 0xF4, kString);
  };
  const auto image = [](std::string_view name, int version) {
    // No image is linked, so the attribute is only declared.
    return Declared(name, version, 0xD4, kExternal);
  };
  // The lights, the roughness, the reflectivity and the refraction come from the record, with the
  // roughness stored as the specular exponent. The remaining values are the same for every
  // material, apart from the few whose number or flags the release decides.
  feature.attributes = {
      real("Shininess", 0, rendering.specular.coefficient),
      real("ScaleU", 0x1C6B, 0.6065306597126334),
      real("TranslationU", 0, 0.0),
      real("ScaleV", 0x1C6C, 0.6065306597126334),
      real("Luminosity", 0, rendering.ambient.coefficient),
      text("Texture", 0x67DD),
      integer("RepeatU", 0, 1),
      real("Reflectivity", 0, rendering.reflectivity),
      real("Transparency", 0, rendering.transparency.coefficient),
      reals("Color", 0, ones),
      real("Contrast", 0, rendering.diffuse.coefficient),
      integer("RepeatV", 0, 1),
      real("TranslationV", 0, 0.0),
      real("Rotation", 0, 0.0),
      VersionOf(release_.RenderingVersion()),
      reals("AmbientColor", 0, Rgb(rendering.ambient.color)),
      reals("DiffuseColor", 0, Rgb(rendering.diffuse.color)),
      reals("SpecularColor", 0, Rgb(rendering.specular.color)),
      reals("TransparencyColor", 0, Rgb(rendering.transparency.color)),
      real("SpecularExponent", 0, rendering.roughness),
      real("Refraction", 0, rendering.refraction),
      integer("LinkedFilter", 0, 0),
      integer("LinkedScale", 0, 1),
      image("ReflectionImage", 0x68C8),
      integer("TransparentMode", 0, 0),
      reals("TransparentColor", 0, {0.7, 0.7, 0.7}),
      boolean("FlipU", 0),
      boolean("FlipV", 0),
      image("TextureImage", 0x5117),
      integer("ReflectionMode", 0, 0),
      real("NonLinearHeight", 0, 0.0),
      real("NonLinearLength", 0, 0.0),
      real("ScaleW", 0x6C, 1.0),
      real("TranslationW", 0x6F, 0.0),
      real("RotationU", 0x72, 0.0),
      real("RotationV", 0x75, 0.0),
      release_.HasFlaggedTextureType() ? integer("TextureType", 0x79, 0, 0xC4)
                                       : integer("TextureType", 0x78, 0),
      real("3DTextureAmplitude", 0x8C, 0.0),
      integer("3DTextureComplexity", 0x8D, 5),
      integer("3DTextureColorsNumber", 0x8E, 5),
      reals("3DTextureColors", 0xA2, {0.99, 0.95, 0.9, 1.0, 0.37, 0.11, 0.0, 1.0, 0.5, 0.0,
                                      0.0,  1.0,  0.7, 0.0, 0.0,  1.0,  0.2, 0.0, 0.0, 1.0}),
      reals("3DTextureColorsCoef", 0xA7, {0.0, 0.25, 0.5, 0.75, 1.0}),
      real("3DTextureFilterWidth", 0xA8, 4.0),
      real("3DTextureLacunarity", 0xA9, 2.5),
      real("3DTextureFilamentSize", 0xAA, 0.0),
      integer("3DTextureRayNumber", 0xAA, 1),
      real("3DTextureSharpness", 0xAB, 1.0),
      reals("3DTextureChessboardBlend", 0xAD, {0.5, 0.5}),
      reals("3DTextureChessboardJoint", 0xB0, ones),
      boolean("3DTextureUseTurbulence", 0x7D),
      boolean("3DTextureAlternateColor", 0x80),
      real("3DTextureBumpAmplitude", 0x83, 0.0),
      real("3DTextureGain", release_.GainVersion(), 1.0, release_.GainFlags()),
      reals("3DTextureChessboardTile", 0x8B, {5.0, 3.0, 3.0})};
  // These attributes have their place between the texture settings and the preview ones, so they
  // are inserted here and the last three are appended afterwards for all releases.
  if (release_.HasCarPaint()) {
    // The loop keeps the temporary vector alive until it ends, and the non-const reference lets
    // each attribute be moved out of it.
    for (Attribute& attribute : std::vector<Attribute>{
             real("CarPaintIntensity", 0x86, 0.7),
             reals("CarPaintParticleColor", 0x8B, {0.0, 0.17, 0.33}),
             real("CarPaintReflectivity", 0x8E, 0.25), real("CarPaintShininess", 0x91, 0.438),
             integer("CarPaintDensity", 0x94, 1), text("ShaderISLFile", 0x97),
             texts("ISLShaderStringName", 0x99), texts("ISLShaderStringValue", 0x9B),
             texts("ISLShaderFloatName", 0x9D),
             Declared("ISLShaderFloatValue", 0x9F, 0xF4, kDouble),
             texts("ISLShaderColorName", 0xA1),
             Declared("ISLShaderColorValue", 0xA3, 0xF4, kDouble)})
      feature.attributes.push_back(std::move(attribute));
  }
  feature.attributes.push_back(real("PreviewSize", 0, 200.0));
  feature.attributes.push_back(integer("PreviewType", 0, 3));
  feature.attributes.push_back(integer("AdaptativCoeff", 0, 1));
  features_.Add(std::move(feature));
}

void SetWriter::Drafting() {
  const FeatureId id = Next();
  Feature feature = Make(kDrafting, "DrwSpec", release_.DraftingFlags(), 1);
  // Two back is the material, with the rendering in between.
  feature.owner = id - 2;
  // The pattern comes two places later, after the analysis feature. SetWriter::Pattern sets the
  // link the other way, as owner.
  feature.attributes = {Declared("Comment", 0, 0xC0, kString, std::string()),
                        Declared("Pattern", 0x328A0, 0xC0, kComponent, FeatureRef{id + 2})};
  features_.Add(std::move(feature));
}

FeatureId SetWriter::Analysis(const AnalysisMaterial& analysis, std::size_t sons) {
  const FeatureId id = Next();
  const bool isotropic = analysis.kind == AnalysisKind::kIsotropic;
  // There is no range check here; CheckMaterial refuses a kind beyond the table.
  const FeatureClass& type = kAnalysisClasses[static_cast<std::size_t>(analysis.kind)];
  const std::uint8_t flags = isotropic ? release_.IsotropicFlags() : 1;
  // Only the isotropic kind has flags that vary with the release and the instance number 1. All
  // others have the flags 1 and the instance -1.
  Feature feature = Make(type, std::string(type.name), flags, isotropic ? 1 : -1);
  // Three back is the material, before the rendering and the drafting.
  feature.owner = id - 3;
  // The values follow the pattern; the list names exactly those written, even when the release
  // takes none.
  std::vector<FeatureRef> values;
  // The pattern lies at id + 1, so the first value is id + 2. For an analysis feature with id 5
  // and three sons, the list is 7, 8 and 9.
  for (std::size_t i = 0; i < sons; ++i) values.push_back({id + 2 + static_cast<int>(i)});
  Attribute::Value list = std::move(values);
  if (isotropic) {
    // The two lists swap their types and flags: the sons change from components to objects, and
    // the supports from objects to components. The sons are the same in both cases.
    const bool late = release_.HasLinkedSons();
    feature.attributes = {
        Declared("Comment", 0x114A, 0xC0, kString, std::string()),
        Declared("SonsList", 0, late ? 0xF4 : 0xE4, late ? kObject : kComponent, std::move(list)),
        Declared("SupportList", 0, late ? 0xE4 : 0xF4, late ? kComponent : kObject)};
  } else {
    // The other kinds have neither a comment nor a list of supports.
    feature.attributes = {Declared("SonsList", 0x3D7C8044, 0xF4, kComponent, std::move(list))};
  }
  return features_.Add(std::move(feature));
}

void SetWriter::Pattern() {
  // Releases that name classes by identifiers take the hatching class, because the plain pattern
  // has no identifier in the table.
  Feature feature = identifiers_ ? Make(kHatchingPattern, "HatchingPattern", 5, 1)
                                 : Make(kPattern, "Pattern", 5, 1);
  // Two back is the drafting feature, which already refers to this one; the analysis feature lies
  // between them.
  feature.owner = Next() - 2;
  features_.Add(std::move(feature));
}

void SetWriter::Value(FeatureId analysis, const AnalysisValue& value, double number) {
  const Family family = value.family;
  // From V5R23 the thermal expansion of an isotropic material has no slot of its own; it is
  // stored with its unit and its physical type, as real files of those releases hold it.
  const bool slotless = identifiers_ && family == kThermal;
  // Moduli and stress limits share the pressure class. Poisson ratios, strain limits and an
  // isotropic expansion before V5R23 are plain reals, while an expansion along an axis has its
  // unit in every release.
  const FeatureClass& type = family == kYoung || family == kShear || family == kStress
                                 ? kPressureValue
                             : family == kAxisThermal || slotless ? kExpansionValue
                             : family == kDensity                 ? kDensityValue
                                                                  : kPlainValue;
  // The name of the literal class doubles as the name of its unit. The addresses can be compared
  // because the type refers to the table entry itself and is not a copy.
  const std::optional<std::string_view> unit =
      &type == &kPlainValue ? std::nullopt : std::optional(type.name);
  // A shear modulus after the class is known, like every plain thermal expansion and density,
  // is stored as the second form of its kind.
  const bool plainThermal = family == kThermal && !slotless;
  // The question is whether a pressure literal came before this feature, so it must be asked
  // before the Add below. An anisotropic material that comes first in its catalogue stores
  // SAMShearModulus_11 in the first form and its other shear moduli in the second, if the release
  // makes the distinction. For an isotropic material the Young's modulus always comes first.
  const bool secondForm = plainThermal || family == kDensity ||
                          (family == kShear && release_.HasSecondFormShear() && Has(type.index));
  const std::uint8_t flags = plainThermal         ? release_.PlainThermalFlags()
                             : family == kDensity ? release_.DensityFlags()
                                                  : 0;
  // Starts out as zero, so a selector without a match would write object 0. Selectors are unique
  // within a family, so it does not matter that the loop runs on after a match.
  Slot slot{};
  for (const Slot& candidate : SlotsOf(family))
    if (candidate.selector == value.selector) slot = candidate;
  Feature feature = Make(type, std::string(value.name), flags);
  feature.owner = analysis;
  // Without identifiers every value names its slot by object number. With them, only a slot that
  // has an identifier is named, and the origin of any other value is left alone.
  if (!identifiers_) {
    // The leading 0 is the key of the link to the analysis catalogue, which is known only at
    // saving; MaterialCatalog::Write fills it in.
    feature.origin = ExternalRef{0, kAnalysisCatalog.id, static_cast<int>(slot.object),
                                 slot.marked ? kMarkedSlot : 0};
  } else if (slot.identifier != 0 && !slotless) {
    // Slots differ only in the last word of the identifier, so the shared first three are copied
    // and the serial is replaced. For the isotropic Young's modulus it becomes 0x9B063.
    Guid id = kSlotIdentifier;
    id.serial = slot.identifier;
    feature.origin = ExternalRef{0, kAnalysisCatalog.id, static_cast<int>(slot.object),
                                 kSlotIdentifierStamp, id};
  }
  if (slotless)
    feature.attributes = {Declared("PhysicalType", 0x6881, 0xC0, kString,
                                   std::string("COEFFICIENT_OF_THERMAL_EXPANSION"))};
  // A value with a unit is written as a dimension, one without as a plain double; 4 marks the
  // second form and 3 the first.
  feature.content = Literal{secondForm ? 4 : 3, unit ? kDimension : kDouble, 0, unit, number};
  features_.Add(std::move(feature));
}

void SetWriter::Positioned(FeatureId material, int inheritance) {
  const bool late = release_.HasLatePositioned();
  Feature feature = Make(kPositioned, "PositionedMaterial", release_.PositionedFlags());
  // The owner is the extension, which is added next and points back at this feature.
  feature.owner = Next() + 1;
  // Nine numbers of an identity matrix followed by a position. Every material gets the same
  // placement.
  const std::vector<double> placement{
      1, 0, 0, 0, 1, 0, 0, 0, 1, 9.547694655894311, 9.21660714400895, 25.0};
  // Later releases store a list whose only entry is the name of the attribute itself. Earlier ones
  // store no value and mark the attribute as inherited.
  Attribute names =
      late ? Declared("ApplicativeNameList", 0, 0xF4, kString,
                      std::vector<std::string>{"ApplicativeNameList"})
           : Declared("ApplicativeNameList", 0, 0xF4, kString, {}, attribute_options::kInherited);
  // Several numbers and flags depend on the same release switch, so they have to change together.
  // The link key of MaterialLink stays 0, since Write fills in the keys of origins and not those
  // of attributes.
  feature.attributes = {
      Declared("ApplicativeSpecList", late ? 0x3D7C8185 : 0x12B85, late ? 0xE4 : 0xF4, kComponent),
      std::move(names),
      // Real files name the material container that holds the material, and a reader may check.
      Declared("MaterialLink", 0x12B87, 0xD4, kExternal, ExternalRef{0, container_, material, 0}),
      Declared("Inheritance", 71, 0xD4, kInt, inheritance, attribute_options::kInherited),
      VersionOf(release_.PositionedVersion()),
      Declared("AsLink", 0x12B89, late ? 0xD4 : 0xC4, kInt, 0),
      Declared("FreeSpace01", 76, 0xD4, kInt, {}, attribute_options::kInherited),
      Declared("FreeSpace02", 78, 0xD4, kInt, {}, attribute_options::kInherited),
      Declared("Matrix", 0x12B95, late ? 0xF4 : 0xE4, kDouble, placement)};
  features_.Add(std::move(feature));
}

void SetWriter::Extension() {
  const FeatureId id = Next();
  Feature feature = Make(kExtension, "PositionedMaterialExtension", 5, 1);
  feature.isExtension = true;
  // The owner is the extension manager, added right after this feature, which lists it in turn.
  feature.owner = id + 1;
  // One back is the positioned material, so nothing may be added between the two.
  feature.attributes = {
      Declared("PositionedMaterialLink", 0x12B9C, 0xC0, kComponent, FeatureRef{id - 1})};
  features_.Add(std::move(feature));
}

void SetWriter::ExtensionManager(const ContainerRef& target) {
  const FeatureId id = Next();
  Feature feature = Make(kExtensionManager, "CATSpecXMan", 5, 1);
  // The manager belongs to an object in another container, so its owner is given as a container
  // reference and not as an id of this list.
  feature.ownerElsewhere = target;
  // Lists the one extension that was added just before it; each material brings a manager of its
  // own.
  feature.attributes = {
      Declared("ListOfExtensions", 0x328C5, 0xE0, kComponent, std::vector<FeatureRef>{{id - 1}})};
  features_.Add(std::move(feature));
}

// Both bounds are included. A NaN fails the comparisons and is replaced as well.
double Within(double value, double low, double high, double otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

QNRColor ColorOrWhite(const QNRColor& color) { return color.IsValid() ? color : kWhite; }

}  // namespace

// To be called before MaterialCatalog::Add, which does not repeat these checks. A material without
// analysis data passes, because CorrectedMaterial gives it an isotropic one.
int CheckMaterial(const MaterialRecord& material, const DocumentRelease& release) {
  if (!material.analysis) return status::kOk;
  const AnalysisMaterial& analysis = *material.analysis;
  const auto kind = static_cast<std::size_t>(analysis.kind);
  // Has to come first, as the next check uses the kind as an index. The unsigned cast also turns a
  // negative kind into one beyond the table.
  if (kind >= std::size(kAnalysisClasses)) return status::kRefused;
  // From V5R23 classes are named by identifiers, and no file shows those of the other kinds.
  if (release.HasTypeIdentifiers() && kAnalysisClasses[kind].id == Guid{})
    return status::kNotSupported;
  // A fresh material of the same kind shows how many numbers are expected. The lists above index
  // into these values, so a shorter one could not be written.
  if (analysis.values.size() != AnalysisMaterial(analysis.kind).values.size())
    return status::kRefused;
  return status::kOk;
}

// Works on a copy and replaces what is out of range with a neutral value, without reporting it.
MaterialRecord CorrectedMaterial(const MaterialRecord& material) {
  MaterialRecord corrected = material;
  corrected.name = SanitizeEntityName(material.name);
  // From here on the analysis is always present, so Add can dereference it without asking.
  if (!corrected.analysis) corrected.analysis.emplace(AnalysisKind::kIsotropic);
  MaterialRendering& look = corrected.rendering;
  // The fallback depends on the quantity: ambient and diffuse light return to full strength, while
  // specular light, roughness, transparency and reflectivity are switched off.
  look.ambient.coefficient = Within(look.ambient.coefficient, 0, 1, 1);
  look.diffuse.coefficient = Within(look.diffuse.coefficient, 0, 1, 1);
  look.specular.coefficient = Within(look.specular.coefficient, 0, 1, 0);
  look.roughness = Within(look.roughness, 0, 1, 0);
  look.transparency.coefficient = Within(look.transparency.coefficient, 0, 1, 0);
  look.reflectivity = Within(look.reflectivity, 0, 1, 0);
  // The range starts at 1, so a refraction of 0.5 becomes 1 and one of 3 is kept.
  look.refraction = Within(look.refraction, 1, 3, 1);
  for (MaterialRendering::Light* light :
       {&look.ambient, &look.diffuse, &look.specular, &look.transparency})
    light->color = ColorOrWhite(light->color);
  return corrected;
}

MaterialCatalog::MaterialCatalog(const DocumentRelease& release, const Guid& container)
    : release_(release), container_(container) {}

void MaterialCatalog::Add(const MaterialRecord& original, const ContainerRef& target) {
  // All steps below use the corrected copy; the original may lack the analysis.
  const MaterialRecord material = CorrectedMaterial(original);
  // Its links are known once the document is saved.
  if (IsEmpty()) features_.Add(MakeCatalogManager({1, kCreated, kCreated, ShortId{}}, 1, {}));
  // Writes straight into the list of this catalogue, behind the materials that are already there.
  // Ids therefore continue from one material to the next.
  SetWriter set(features_, release_, container_);
  const FeatureId id = set.Material(material);
  set.Rendering(material.rendering);
  set.Drafting();
  // Chosen before the analysis feature is added, because that feature needs their number for its
  // list of sons.
  const std::vector<AnalysisValue> values =
      AnalysisValues(material.analysis->kind, MaterialRelease(release_));
  const FeatureId analysis = set.Analysis(*material.analysis, values.size());
  set.Pattern();
  // The sons are listed by position, so exactly these values must follow the pattern, with nothing
  // in between.
  for (const AnalysisValue& value : values) {
    // at() throws std::out_of_range if the material has too few numbers, which CheckMaterial rules
    // out when it is called first.
    const double number = material.analysis->values.at(value.value);
    set.Value(analysis, value, number);
  }
  // The id returned at the start is needed again here, because the distance back to the material
  // depends on the number of values.
  set.Positioned(id, material.inheritanceMode);
  set.Extension();
  set.ExtensionManager(target);
}

Bytes MaterialCatalog::Write(DocumentLinks& links, NameTable& names, StreamForm form) const {
  // All six catalogues are required even if no feature uses one of them, and this has to happen
  // before AddedCatalogs and KeyOf are asked below.
  for (const Catalog* catalog : {&kMaterialCatalog, &kDraftCatalog, &kAnalysisCatalog,
                                 &kExtensionCatalog, &kSpecsCatalog, &catalog::kLiterals})
    links.Require(*catalog);
  // The links belong to one document, so they are set in a copy. The stored features stay as they
  // were, and the method can remain const.
  FeatureList features = features_;
  std::vector<FileRef> named;
  for (const int key : links.AddedCatalogs()) named.push_back({key});
  // Replaces the empty list that Add gave the catalogue manager when it created the first feature.
  features[kCatalogManagerId].ValueOf("catalogLinks") = std::move(named);
  // The slots of the analysis classes are found through the analysis catalogue's link.
  for (FeatureId id = 1; id < features.NextId(); ++id)
    if (auto* slot = std::get_if<ExternalRef>(&features[id].origin))
      slot->link = links.KeyOf(kAnalysisCatalog);
  return WriteFeatureStream(features, release_, links, names, nullptr, form);
}

}  // namespace quilmora::writer
