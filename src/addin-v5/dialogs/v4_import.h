// v4_import.h: what the import dialog asks of the CATIA V4 reader, and the argument words with
// which it hands a V4 file over.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "os/paths.h"

namespace quilmora::addin_v5::dialogs {

// Element types of a V4 model, by the reader's numbers.
using V4ElementTypes = std::array<bool, 36>;

struct V4RunOptions {
  bool dittosPresent = true;
  bool featurePossible = false;
  bool metadata = false;
  bool featureMode = false;
  bool batch = false;
  bool sew = false;
  bool validateSewn = false;
  bool wireframe = false;
  bool validateFeature = false;
  bool colours = false;
};

// The reader's answer when a feature-based translation failed and a geometric one may work.
inline constexpr int kV4FeatureFailed = -2001;

// One file of a V4 batch: the models to translate, counted from 1, each with its output.
struct V4BatchFile {
  os::Path input;
  std::vector<int> models;
  std::vector<os::Path> outputs;
};

// The outside V4 reader, reached through Drevanta. Negative results are its error codes.
class V4Reader {
 public:
  virtual ~V4Reader() = default;
  // False when no reader is installed: then nothing else may be asked.
  virtual bool Available() const = 0;
  // A batch takes the reader up when V4 input is chosen and lets it go when V5 is.
  virtual bool Load() { return Available(); }
  virtual void Release() {}
  // The file's kind (1 model, 2 and 4 several models, 3 session) and model count.
  virtual int CheckFile(const os::Path& path, int& kind, int& count) = 0;
  virtual std::vector<std::string> ModelTitles(const os::Path& path, int count) = 0;
  // The name of a session of `count` models: the number of its models found, -2 when some of
  // their files are missing beside it, -3 when all are, 0 or below when it is no session.
  virtual int SessionName(const os::Path& path, int count, std::string& name) = 0;
  // The host's kernel schema folder, which the reader puts back after its runs.
  virtual void SetHostSchema(const std::string& folder) = 0;
  // The layers (256 flags) and element types of one model, counted from 1.
  virtual int ModelContent(const os::Path& path, int model, std::array<bool, 256>& layers,
                           V4ElementTypes& types, bool& featurePossible) = 0;
  virtual int Translate(const std::vector<std::string>& arguments, const os::Path& log,
                        const V4RunOptions& options) = 0;
  // A batch: the same option words, without a file's own, for every file.
  virtual int TranslateBatch(const std::vector<std::string>& arguments, const os::Path& log,
                             const std::vector<V4BatchFile>& files,
                             const V4RunOptions& options) = 0;
};

// The entity groups chosen in the dialog.
struct V4Choice {
  bool all = false;
  bool surface = false, face = false, volume = false, skin = false, solid = false, skd = false;
  bool wireframe = false, ditto = false;
  bool explodeDittos = false, processHidden = false, tryFeatureMapping = false;
  bool preferPolynomial = false, transferSketches = false, groupSheets = false;
};

inline constexpr const char* kV4ProgramTitle = "Quilmora CATIA To SOLIDWORKS Translator V4.1";

// The option words of a batch, after the program's title; empty when no group is chosen.
std::vector<std::string> V4BatchOptionWords(const V4Choice& choice, bool wireOnlyModel);

// Where a batch output goes: its own folder, made when missing; when that folder exists, the
// first of folder1, folder2, ... that does not, made. The output, moved or not.
os::Path MakeUniqueOutputFolder(const os::Path& output);

// The option words of a run from "-k" on; empty when no group is chosen. `wireOnlyModel`: the
// model holds nothing but wireframe.
std::vector<std::string> V4OptionWords(const V4Choice& choice, bool multiModel, bool wireOnlyModel);

}  // namespace quilmora::addin_v5::dialogs
