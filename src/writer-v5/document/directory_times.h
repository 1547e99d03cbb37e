// directory_times.h: the times that the directory states for each entry. They are fixed, one set
// for a part and one for a product, whatever the day of the save: the documents of one template
// state the template's times.
#pragma once
#include <cstdint>

#include "writer-v5/document/container_file.h"

namespace quilmora::writer::directory_times {

// As the directory stores them: the low word, then the high word.
inline constexpr std::uint64_t kPartCreated = 0x070F368001C4AB99,
                               kPartDocument = 0x063DDCC001C4AB99, kPartFormat = 0x06457DE001C4AB99,
                               kPartStreams = 0x06488B2001C4AB99, kPartClosing = 0x070C294001C4AB99,
                               kPreview = 0x6A66376001C91EFE;

// A group of a storage and its streams: the storage states its own time and the group's before it,
// and its property sets the storage's own.
struct GroupTimes {
  EntryTimes storage, streams, property;
  constexpr EntryTimes PropertySets() const { return {storage[0], storage[0], storage[0]}; }
};

constexpr EntryTimes Same(std::uint64_t time) { return {time, time, time}; }

constexpr GroupTimes Group(std::uint64_t own, std::uint64_t before) {
  return {{own, before, before}, Same(own), Same(own)};
}

// The fixed containers of a part, in the order it writes them.
inline constexpr GroupTimes kPartContainers[] = {
    {{0x0651B2E001C4AB99, kPartStreams, kPartStreams},
     Same(0x06502C4001C4AB99),
     {0x0651B2E001C4AB99, 0x06502C4001C4AB99, 0x06502C4001C4AB99}},
    Group(0x0653398001C4AB99, 0x0651B2E001C4AB99),
    Group(0x0664297001C4AB99, 0x0653398001C4AB99),
    Group(0x0665B01001C4AB99, 0x0664297001C4AB99),
    Group(0x06F6CC8001C4AB99, 0x0665B01001C4AB99),
    Group(0x06F8532001C4AB99, 0x06F6CC8001C4AB99),
    Group(0x06F8532001C4AB99, 0x06F8532001C4AB99),
    Group(kPartClosing, 0x06F8532001C4AB99),
};
// The groups that a part holds only when it needs them.
inline constexpr GroupTimes kPartSelectionSets = Group(0xA79E6C1001CA3500, 0xA79E6C1001CA3500);
inline constexpr GroupTimes kPartMaterials = Group(0x226072E001C76BB4, 0x226072E001C76BB4);
inline constexpr GroupTimes kPartCameras = Group(0xB69A07F001C7E864, 0xB69A07F001C7E864);
inline constexpr GroupTimes kPartAnnotations = Group(0x4EF4897001C659FB, 0x4EE6319001C659FB);

// A product's own entries, and its material group.
inline constexpr std::uint64_t kProductCreated = 0x767457E001C4D5F0,
                               kProductDocument = 0x76714AA001C4D5F0;
inline constexpr GroupTimes kProductMaterials = {
    {0xA07974B001C7F5F7, 0xA07703B001C7F5F7, 0xA07703B001C7F5F7},
    Same(0xA07974B001C7F5F7),
    Same(0xA07974B001C7F5F7)};

// The entries that every document has.
struct DocumentTimes {
  EntryTimes root, document, format, tolerances, indexStreams;
  EntryTimes storageProperty, documentProperty, propertySets, rootProperty;
};

inline constexpr DocumentTimes kPartTimes = {
    .root = {kPartCreated, 0, 0},
    .document = {kPartCreated, kPartDocument, kPartDocument},
    .format = Same(kPartFormat),
    .tolerances = {kPartStreams, kPartFormat, kPartFormat},
    .indexStreams = Same(kPartStreams),
    .storageProperty = Same(kPartClosing),
    .documentProperty = {kPartCreated, kPartClosing, kPartClosing},
    .propertySets = Same(kPartCreated),
    .rootProperty = Same(kPartCreated),
};

inline constexpr DocumentTimes kProductTimes = {
    .root = {kProductCreated, 0, 0},
    .document = {kProductCreated, kProductDocument, kProductDocument},
    .format = Same(kProductCreated),
    .tolerances = Same(kProductCreated),
    .indexStreams = Same(kProductCreated),
    .storageProperty = Same(kProductCreated),
    .documentProperty = Same(kProductCreated),
    .propertySets = Same(kProductCreated),
    .rootProperty = Same(kProductCreated),
};

}  // namespace quilmora::writer::directory_times
