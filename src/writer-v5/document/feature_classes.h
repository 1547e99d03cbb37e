// feature_classes.h: the catalogues, and the class of every feature that is written.
#pragma once
#include <string_view>

#include "writer-v5/document/guid.h"

namespace quilmora::writer {

// A file of the CAD system's installation that defines feature classes.
struct Catalog {
  // DocumentLinks compares this name exactly, case included, when it looks for a catalogue's
  // links.
  std::string_view file;
  // Written in the locator of the link by identity and in that of each class of the catalogue.
  Guid id;
};

namespace catalog {
// Both kinds of document start with a link to this name, but only a part has one by identity. A
// product needs Require before a class from here can be written.
inline constexpr Catalog kMechMod{"MechMod.feat", {0x09DC6411, 0x11E, 0x35DC47A1, 0x1}};
// A part starts with both links to this catalogue, a product with neither.
inline constexpr Catalog kHybridShape{"CATHybridShape.feat",
                                      {0x809BE825, 0x584B, 0x36FA40D8, 0x8119E}};
inline constexpr Catalog kLiterals{"Literals.feat", {0x8086F01C, 0x6EF1, 0x35DAEBC0, 0xB71B7}};
// The one catalogue that both kinds of document link by name and by identity from the start.
inline constexpr Catalog kProductModel{"ProductModel.feat", {0x09DC6411, 0x118, 0x35DC4AA7, 0x1}};
// No document starts with links to this catalogue or to kBrepAccess, so KeyOf throws for them
// until Require or Add has supplied the identity.
inline constexpr Catalog kAxisSystem{"AxisSystem.feat", {0x8301432B, 0x1B1, 0x39182132, 0x1}};
inline constexpr Catalog kBrepAccess{"BrepAccess.feat", {0x808998C7, 0x4E46, 0x364C0669, 0x98F57}};
// AddAnnotationCatalogs adds its links without looking for earlier ones. If Require has already
// been called for this catalogue, KeyOf goes on answering the earlier key.
inline constexpr Catalog kDraft{"DraftCatalog.feat", {0x5F9B5476, 0xDE, 0x35EFA7BF, 0x1}};
inline constexpr Catalog kWireframe2d{"WF2D.feat", {0x09DC6411, 0xEB, 0x35DC4800, 0x1}};
// Named by the annotations' catalogue manager alone, never by identity.
inline constexpr std::string_view kWireframe3dFile = "WF3D.feat";
inline constexpr Catalog kCamera{"CATCamCatalog.feat", {0xB341DCFB, 0x215, 0x3C614634, 0xE}};
inline constexpr Catalog kCloudEditor{"CloudEditor.feat", {0x47C377F7, 0x16B, 0x3C6922BB, 0x1}};
}  // namespace catalog

// A stream names a class by its index in the catalogue, or from V5R23 by its identifier.
// Either form carries a time stamp of its own.
struct FeatureClass {
  // Stored in the header of each object in releases with class names, and entered in the
  // container's table of classes where it has one. Two classes of one stream must not share a name
  // there, or the numbering check throws.
  std::string_view name;
  // Null marks the catalogue manager, which is written without a type locator. The address is also
  // part of the key by which a stream numbers its classes, so classes of one catalogue must point
  // at the same object; the inline constants guarantee this across source files.
  const Catalog* catalog = nullptr;
  // Must be unique within its catalogue, even for releases that store the identifier, because the
  // stream's class numbers are looked up by catalogue and index.
  std::uint32_t index = 0;
  // Goes with the index and is not written when the class is named by its identifier.
  std::uint32_t indexStamp = 0;
  Guid id = {};
  std::uint32_t idStamp = 0;
};

// clang-format off
namespace feature_class {
using namespace catalog;

// The first object of every stream, which no catalogue defines.
inline constexpr FeatureClass kCatalogManager{"CATCatalogManager"};

// The columns follow the fields of FeatureClass. kAxisSystem and kCamera name their catalogues
// with the namespace in front, since the class constants of the same names hide them here. Only
// kHybridBody and kParameterSet have an index stamp other than 0.
inline constexpr FeatureClass
  kPart          {"MechanicalPart",           &kMechMod,     4,   0,          {0x09DC6411, 0x011E, 0x35DC47A1, 0x00007}, 0x4832D2F9},
  kSolid         {"Solid",                    &kMechMod,     10,  0,          {0x09DC6411, 0x011E, 0x35DC47A1, 0x0000D}, 0x3BB988E7},
  kFaceReference {"FeatureRSUR",              &kMechMod,     19,  0,          {0x09DC6411, 0x011E, 0x35DC47A1, 0x00016}, 0x35DC47A1},
  kEdgeReference {"FeatureREDGE",             &kMechMod,     21,  0,          {0x09DC6411, 0x011E, 0x35DC47A1, 0x00018}, 0x35DC47A1},
  kBorderEdgeReference{"FeatureBORDERREDGE",  &kMechMod,     23,  0,          {0x09DC6411, 0x011E, 0x35DC47A1, 0x0001A}, 0x35DC47A1},
  kMechanicalTool{"MechanicalTool",           &kMechMod,     62,  0,          {0x09DC6411, 0x011E, 0x35DC47A9, 0x00041}, 0x4E70AA40},
  kDefaultValues {"DefaultValuesBag",         &kMechMod,     68,  0,          {0x09DC6411, 0x011E, 0x35DC47A9, 0x00047}, 0x35DC47A9},
  kPartProperties{"MechanicalPartProperties", &kMechMod,     69,  0,          {0x09DC6411, 0x011E, 0x35DC47A9, 0x00048}, 0x35DC47A9},
  kOpenBody      {"GSMTool",                  &kMechMod,     77,  0,          {0x8089999B, 0x6FEF, 0x371F4B22, 0x94C66}, 0x4E70AA40},
  kHybridBody    {"HybridBody",               &kMechMod,     106, 0x3D999548, {0x00000000, 0x01BB, 0x3D999548, 0x002C3}, 0x4E70AA40},
  kCurve         {"GSMMonoDim",               &kHybridShape, 4,   0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x11468}, 0x36FA40D9},
  kSheet         {"GSMBiDim",                 &kHybridShape, 5,   0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x1164C}, 0x36FA40D9},
  kInternal      {"GSMInternal",              &kHybridShape, 9,   0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x1203D}, 0x4207644F},
  kPoint         {"GSMPoint",                 &kHybridShape, 10,  0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x122E8}, 0x36FA40D9},
  kLine          {"GSMLine",                  &kHybridShape, 17,  0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x13DA8}, 0x40C6B34D},
  kCircle        {"GSMCircle",                &kHybridShape, 24,  0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x16036}, 0x40C6B34D},
  kPlane         {"GSMPlane",                 &kHybridShape, 40,  0,          {0x809BE825, 0x584B, 0x36FA40D9, 0x1DF59}, 0x36FA40D9},
  kVolume        {"Volume",                   &kHybridShape, 172, 0,          {0x00000000, 0x0920, 0x3F98D689, 0x003DC}, 0x3F98D689},
  kParameterSet  {"ParameterSet",             &kLiterals,    177, 0x375D3FE5, {0x11EAD4E4, 0x0F70, 0x452BC6F7, 0x00056}, 0},
  kAxisSystem    {"AxisSystem",      &catalog::kAxisSystem,  2,   0,          {0x8301432B, 0x01B1, 0x39182133, 0x0000B}, 0x4FAA12D1},
  kFaceName      {"BrpRsur",                  &kBrepAccess,  5,   0,          {0x808998C7, 0x4E46, 0x364C0669, 0xF08E7}, 0x364C0669},
  kEdgeName      {"BrpBRedge",                &kBrepAccess,  2,   0,          {0x808998C7, 0x4E46, 0x364C0669, 0xEFA40}, 0x3B7154B7},
  kEdgeByFaces   {"BrpIRedge",                &kBrepAccess,  4,   0,          {0x808998C7, 0x4E46, 0x364C0669, 0xF039B}, 0x364C0669},
  kMappingTable  {"DrwMappingTable",         &kDraft,       70,  0,          {0x5F9B5476, 0x00DE, 0x35EFA7D3, 0x0004C}, 0},
  kCamera        {"CATCameraFeat",       &catalog::kCamera,  2,   0,          {0xB341DCFB, 0x0215, 0x3C614634, 0x0001A}, 0x565415FD},
  kCloud         {"CLDGeom",                  &kCloudEditor, 2,   0,          {0x00000000, 0x0A98, 0x49A6B3A0, 0x00520}, 0x49A6B3A0};
}  // namespace feature_class
// clang-format on

}  // namespace quilmora::writer
