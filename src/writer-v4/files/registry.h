// registry.h: the V4 files open for reading, in slots numbered from 1. A reader of models opens
// export files and the models in them here, moves between them, and closes them; each slot keeps
// the platform of its file, which selecting it restores.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "writer-v4/files/reading.h"

namespace quilmora::v4 {

// What a file's header block says of the machine that wrote it.
struct Platform {
  int kind = 1;  // 1 for an "ASCI" file, 2 for a "DATA" one.
  int mark = 1;  // 2 for "DATA"; for "ASCI", as the format byte says.
};

// Where a reader of a model's elements stands in it; closing or resetting clears it.
struct ReaderState {
  std::array<std::array<double, 4>, 4> transform{
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  std::array<std::size_t, 5> positions{};
  bool operator==(const ReaderState&) const = default;
};

class V4OpenFiles {
 public:
  // The count of model entries; opening a path that is open already (in any letter case) makes its
  // slot current and counts again.
  [[nodiscard]] Code OpenExportFile(const os::Path& path, int& count);
  // Of the current export file, its models' titles in file order, tables left out.
  [[nodiscard]] Code GetExportModelTitles(std::vector<std::string>& titles) const;
  // The `model`th model entry of the current export file, from 1, read into a slot of its own that
  // becomes current.
  [[nodiscard]] Code OpenExportModel(int model);
  [[nodiscard]] Code OpenModelFile(const os::Path& path);

  // Closes the current model if it came from the current export file.
  [[nodiscard]] Code CloseExportModel();
  // Closes the current export file and every model opened from it.
  [[nodiscard]] Code CloseExportFile();
  // Closes the current model, wherever it came from.
  [[nodiscard]] Code CloseReaderModel();
  Code ResetModelState();

  // Saves where the reader stands into the current slot and restores the chosen one's.
  [[nodiscard]] Code Select(int slot);

  int CurrentSlot() const { return current_; }
  const Platform& CurrentPlatform() const { return platform_; }
  ReaderState& State() { return state_; }
  int OpenModelCount() const;
  // The records of the current model: its three sections, from the start card of the first.
  const Bytes* CurrentModel() const;

 private:
  enum class Kind { kModel = 1, kExport = 2 };
  struct Slot {
    Kind kind = Kind::kModel;
    bool open = true;
    os::Path path;
    Bytes bytes;         // A model's records, or the whole export file.
    int fromExport = 0;  // The export slot that a model came from.
    Platform platform;
    ReaderState state;
    // An export file's directory, and for each of its models the slot that holds it, or -1.
    ExportDirectory directory;
    std::vector<int> models;
  };

  Slot* Find(int slot);
  Slot* CurrentExport();
  int Add(Slot slot);
  void CloseModel(int slot);

  std::vector<Slot> slots_;
  int current_ = 0, currentExport_ = 0;
  Platform platform_;
  ReaderState state_;
};

}  // namespace quilmora::v4
