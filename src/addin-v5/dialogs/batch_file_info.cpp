// batch_file_info.cpp: the models and output of one V4 batch row.
#include "addin-v5/dialogs/batch_file_info.h"

namespace quilmora::addin_v5::dialogs {

namespace {

// Turns a list such as "1,3" into numbers and skips what std::stoi cannot read: "1,x,3" gives 1
// and 3, and an empty list gives none. The range is not tested here; the constructor compares each
// number with the titles it has.
std::vector<int> Numbers(const std::string& list) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start < list.size()) {
    // After the last number find gives npos, which min turns into the list's size, so that start
    // then passes the end and the loop stops.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    try {
      numbers.push_back(std::stoi(list.substr(start, comma - start)));
    } catch (const std::exception&) {
      // A damaged number selects nothing.
    }
    start = comma + 1;
  }
  return numbers;
}

}  // namespace

BatchFileInfoDialog::BatchFileInfoDialog(host::DialogPrompt& prompt, V4Reader& reader,
                                         os::Path input, os::Path output, std::string models)
    : DialogModel("Batch file option"),
      prompt_(prompt),
      outputFile_(std::move(output)),
      outputText_(outputFile_),
      modelList_(std::move(models)) {
  Add({.id = 398, .kind = ControlKind::Label, .text = "Input file"});
  Add({.id = kInput, .kind = ControlKind::Label, .text = input.native(), .column = 1});
  Add({.id = 397,
       .kind = ControlKind::Label,
       .text = "Model title(s) (Selected models will be processed)",
       .row = 1,
       .span = 2});
  Add({.id = kModels, .kind = ControlKind::List, .row = 2, .span = 2});
  Add({.id = 396, .kind = ControlKind::Label, .text = "Output file", .row = 3});
  Add({.id = kOutputs, .kind = ControlKind::Combo, .enabled = false, .row = 3, .column = 1});
  Add({.id = kSaveAs, .kind = ControlKind::Button, .text = "Save As..", .row = 3, .column = 2});
  Add({.id = kOk, .kind = ControlKind::Button, .text = "OK", .row = 4});
  Add({.id = kCancel, .kind = ControlKind::Button, .text = "Cancel", .row = 4, .column = 1});
  Add({.id = kClose,
       .kind = ControlKind::Button,
       .text = "Close",
       .tip = "Close",
       .row = 4,
       .column = 2});

  // A row that already has a model list starts as kind 2, one without as kind 1. The branches
  // below go by fileKind_ as it stands after CheckFile.
  fileKind_ = modelList_.empty() ? 1 : 2;
  int count = 0;
  reader.CheckFile(input, fileKind_, count);
  Control& list = Mutable(kModels);
  if (fileKind_ == 3) {
    // A session is shown by its name.
    std::string name;
    if (reader.SessionName(input, count, name) > 0 || !name.empty()) list.items = {name};
  } else if (fileKind_ >= 1 && fileKind_ <= 5) {
    list.items = reader.ModelTitles(input, fileKind_ == 2 || fileKind_ == 4 ? count : 1);
  }
  if ((fileKind_ == 2 || fileKind_ == 4) && count > 1)
    prompt_.Tell(
        "Catia file has multiple models.\nSelect Model(s) to translate using Model Selection Box.",
        kImportCaption, host::MessageIcon::Information);
  // A sole title is selected whatever the row's list says. With more titles the list decides, and
  // an empty list selects nothing.
  if (list.items.size() < 2) {
    if (!list.items.empty()) list.selected = {0};
  } else {
    // The list counts from 1, the selection from 0. With 4 titles "3,1,3,9" gives 2, 0, 2, as 9 is
    // out of range; sorting and unique then leave 0, 2. The sort must come first, since unique
    // drops only equal neighbours.
    for (const int number : Numbers(modelList_))
      if (number >= 1 && number <= int(list.items.size())) list.selected.push_back(number - 1);
    std::sort(list.selected.begin(), list.selected.end());
    list.selected.erase(std::unique(list.selected.begin(), list.selected.end()),
                        list.selected.end());
  }
  // Filling list.selected directly runs no handler, so the output names and the buttons are
  // brought in line with it here.
  OnSelection();

  On(kModels, [this] { OnSelection(); });
  On(kSaveAs, [this] { OnSaveAs(); });
  On(kOk, [this] { OnOk(); });
  On(kCancel, [this] { End(false); });
  On(kClose, [this] { End(false); });
}

void BatchFileInfoDialog::OnSelection() {
  const std::vector<int>& selected = At(kModels).selected;
  SetEnabled(kOutputs, !selected.empty());
  SetEnabled(kSaveAs, selected.size() == 1);
  // A chosen name counts for one model only. With none or several selected the flag falls, while
  // outputText_ stays the base of the names below.
  if (selected.size() != 1) outputChosen_ = false;
  Control& outputs = Mutable(kOutputs);
  outputs.items.clear();
  // For kind 2 each model gets the base with its number at the end: "out" with indexes 0 and 2
  // gives "out1" and "out3". The other kinds show the base unchanged.
  for (const int index : selected)
    outputs.items.push_back(outputText_.native() +
                            (fileKind_ == 2 ? std::to_string(index + 1) : ""));
  outputs.selected = outputs.items.empty() ? std::vector<int>{} : std::vector<int>{0};
}

void BatchFileInfoDialog::OnSaveAs() {
  // Every Save As of the process starts in the folder that was current at the first.
  static os::Path remembered;
  std::error_code ignored;
  if (remembered.empty()) remembered = std::filesystem::current_path(ignored);
  const std::optional<std::string> chosen = FileDialogMS(prompt_).SaveFile(
      "Save As", "SOLIDWORKS Files (*.sldprt; *.sldasm)|*.sldprt;*.sldasm|", remembered.native(),
      outputText_.filename().native());
  if (!chosen) return;
  const os::Path path = *chosen;
  // The file goes into a subfolder named by up to 11 bytes of its stem, cut at the last blank
  // among them: "Front plate left.sldprt" gives "Front plate", then "Front_", and so "Front_/Front
  // plate left.sldprt".
  std::string folder = path.stem().native().substr(0, 11);
  if (const std::size_t blank = folder.rfind(' '); blank != std::string::npos)
    folder = folder.substr(0, blank) + "_";
  outputText_ = path.parent_path() / folder / path.filename();
  Mutable(kOutputs).items = {outputText_.native()};
  Mutable(kOutputs).selected = {0};
  outputChosen_ = true;
}

void BatchFileInfoDialog::OnOk() {
  const std::vector<int>& selected = At(kModels).selected;
  if (fileKind_ >= 1 && fileKind_ <= 5 && fileKind_ != 3 && selected.empty()) {
    prompt_.Tell("Please select model title to translate.", kImportCaption,
                 host::MessageIcon::Information);
    return;
  }
  if (fileKind_ == 2 || fileKind_ == 4) {
    // Written in the form that the constructor reads, counted from 1: indexes 0 and 2 become
    // "1,3". Kinds other than 2 and 4 keep the list that was handed in.
    modelList_.clear();
    for (const int index : selected)
      modelList_ += (modelList_.empty() ? "" : ",") + std::to_string(index + 1);
    selectedCount_ = int(selected.size());
  }
  const Control& outputs = At(kOutputs);
  if (outputs.items.empty() || outputs.items[0].empty()) {
    prompt_.Tell("Please specify outfile file name.", kImportCaption,
                 host::MessageIcon::Information);
    return;
  }
  // The first name stands for the whole row, also when several models are selected.
  outputFile_ = outputs.items[0];
  End(true);
}

}  // namespace quilmora::addin_v5::dialogs
