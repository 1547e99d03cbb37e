// v4_reader.h: what passes between Ambrisk and Tessaly, the separate reader of CATIA V4 models.
#pragma once
#include <quilmora/ambrisk.h>

namespace quilmora::reader {

inline constexpr int kV4ModelFile = 1;  // The kind that KVB_CheckFile gives a .model file.

struct V4ReaderInputOptions {
  char path[TVX_PATH_SIZE];
  int reserved;
  int modelCount;
  const int* models;  // 1 for each model that is wanted.
};

struct V4ReaderOutputOptions {
  int mode;  // 1 writes files.
  int nameCount;
  const char* const* names;
  int binary;
  double transmitVersion;
  int reserved[2];
};

struct TessalyTranslationOptions {
  int layers[256];
  int points, lines, curves, surfaces, faces, volumes, skins, solids;
  int circles, ellipses, parabolas, hyperbolas;
  int planes, compositeCurves, otherSurfaces;
  int alwaysOne, allKinds;
  int reserved[7];
  int alsoAlwaysOne, visibility, reservedAfterVisibility;
  int combineRegions, sewSheets, sewSolids;
  char flags[5];  // The second asks for one file; the fourth is always set.
  int reservedAfterFlags, colours;
};

struct V4SummaryCounters {
  struct {
    int unused, found, translated, alsoUnused;
  } entries[21];
};

template <class Record>
struct V4PointerList {
  Record **first, **last, **storageEnd;

  Record** begin() const { return first; }
  Record** end() const { return last; }
};

struct V4AssemblyExportPart {
  char transmitName[ZQM_NAME_SIZE];
  char otherName[ZQM_NAME_SIZE];
  double transform[4][4];  // The translation is the last row.
};

struct V4AssemblyExportNode {
  char name[ZQM_NAME_SIZE];
  int keepsExtension;
  int partCount;
  V4PointerList<V4AssemblyExportPart> parts;
};

using V4SummaryFn = void (*)(int, int, const V4SummaryCounters*);
using V4AssemblyExportFn = void (*)(const V4PointerList<V4AssemblyExportNode>*);

}  // namespace quilmora::reader
