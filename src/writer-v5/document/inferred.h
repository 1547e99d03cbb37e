// inferred.h: constants that were worked out from documents that CATIA saved, and that no copy of
// CATIA has confirmed. If it refuses a file of ours, look here and in docs/writer-documents.md.
#pragma once
#include <string>
#include <vector>

#include "writer-v5/document/feature_classes.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer::inferred {

// Project flags name the upgrades that a document or a container has been through.
std::vector<std::string> DocumentFlags(DocumentKind kind, const DocumentRelease& release);
std::vector<std::string> ProductContainerFlags();
std::vector<std::string> PartContainerFlags(const DocumentRelease& release);
std::vector<std::string> ShownBodiesFlags(const DocumentRelease& release);
std::vector<std::string> MaterialContainerFlags();
std::vector<std::string> CameraContainerFlags();
// What a material or camera container's storage says it holds.
inline constexpr std::string_view kMaterialDataType = "MaterialDataCont";
inline constexpr std::string_view kCameraDataType = "Camera";
// Flags are stored with each character XORed with the one before it.
Bytes Scramble(std::string_view text);

// The classes of the product structure. Their stamps are not checked by our reader; where no file
// showed one, the time in the identifier stands in, as it does for most other classes.
// clang-format off
inline constexpr FeatureClass
  kProduct   {"ASMPRODUCT", &catalog::kProductModel, 2,  0x4523DF34, {0x09DC6411, 0x0118, 0x35DC4AA7, 0x00004}, 0x4523DF34},
  kConnector {"CONNECTOR",  &catalog::kProductModel, 14, 0x3E2FFDCB, {0x09DC6411, 0x0118, 0x35DC4AC1, 0x00010}, 0x3E2FFDCB},
  kPublishing{"PUBLISHING", &catalog::kProductModel, 19, 0x36C2A7CC, {0xC7194B40, 0x015A, 0x36C2A7CC, 0x00005}, 0x36C2A7CC},
  kRepBag    {"PRDBAGREP",  &catalog::kProductModel, 22, 0x37721378, {0x80A2BF3D, 0x5941, 0x37721378, 0xC5B7E}, 0x37721378},
  kRep       {"PRDREP",     &catalog::kProductModel, 23, 0x4399AD8E, {0x80A2BF3D, 0x5941, 0x37721378, 0xC99C3}, 0x4399AD8E},
  kBomManager{"BOMManager", &catalog::kProductModel, 24, 0x37CA4E73, {0x809BF531, 0x5371, 0x37CA4E73, 0xC696A}, 0x37CA4E73};
// clang-format on

}  // namespace quilmora::writer::inferred
