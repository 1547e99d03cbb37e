// import_list.cpp: the import dialog's batch list: adding, dropping, editing, saving and loading
// the rows, and the representation list.
#include "addin-v5/dialogs/import_dialog.h"
#include "quilmora/drevanta.h"

#include <fstream>

#include "addin-v5/dialogs/batch_file_info.h"
#include "os/files.h"

namespace quilmora::addin_v5::dialogs {

using host::MessageIcon;

namespace {

// Cuts the name to 11 characters and then turns its last blank into an underscore; earlier blanks
// stay. With rest set, what follows that blank goes too: "Gear Box Top" is first cut to "Gear Box
// To", which gives "Gear Box_" with rest and "Gear Box_To" without. A name without a blank is only
// shortened.
std::string CutName(std::string name, bool rest) {
  if (name.size() > 11) name.resize(11);
  if (const std::size_t blank = name.rfind(' '); blank != std::string::npos) {
    if (rest)
      name = name.substr(0, blank) + "_";
    else
      name[blank] = '_';
  }
  return name;
}

// "1,2,...,count", or "1".
std::string ModelNumbers(int count) {
  std::string text = "1";
  // The length is tested before a number is appended, so a long list stops after a whole number
  // and may end slightly past 1000 characters. A count of 3 gives "1,2,3"; a count of 0 or 1
  // leaves the "1".
  for (int i = 2; i <= count && text.size() < 1000; ++i) text += "," + std::to_string(i);
  return text;
}

}  // namespace

// Only the input path decides whether a file is a duplicate; the output and the model numbers of
// the row play no part.
bool ImportDialog::InList(const os::Path& path) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [&](const BatchRow& row) { return row.input == path; });
}

// Proposes an output in a folder of its own under the work folder. Gear.CATPart gives Gear/Gear,
// or Gear1/Gear once a Gear folder exists. Only the folder name is shortened; the file keeps its
// full stem, without extension. Nothing is created here.
os::Path ImportDialog::NewRowOutput(const os::Path& input, bool dropped) const {
  const std::string name = CutName(input.stem().native(), dropped);
  os::Path folder = setup_.workFolder / name;
  for (int i = 1; os::Exists(folder); ++i) folder = setup_.workFolder / (name + std::to_string(i));
  return folder / input.stem();
}

// Rebuilds the list control from rows_, which holds the real data; row i of the control must stay
// rows_[i], because the commands use the selected indexes on rows_ directly. Call it after any
// change to rows_, once per command.
void ImportDialog::AfterListChange() {
  Control& list = Mutable(kFileList);
  list.rows.clear();
  for (const BatchRow& row : rows_) {
    if (v4Mode_)
      list.rows.push_back({row.input.native(), row.models, row.output.native()});
    else
      list.rows.push_back({row.input.native(), row.output.native()});
  }
  // Indexes that now point past the end would read outside rows_ in the next command. With five
  // rows cut to three, indexes 3 and 4 go and lower ones stay selected.
  std::erase_if(list.selected, [&](int index) { return index >= int(rows_.size()); });
  EnableAll({kRemove, kModify, kOutputDir, kSaveList, kClear}, !rows_.empty());
  SetText(kCount, std::to_string(rows_.size()));
}

void ImportDialog::TellV4Unreadable() {
  // Said once: every further file would only repeat it.
  if (v4RefusalTold_) return;
  v4RefusalTold_ = true;
  Tell("The CATIA V4 library could not be loaded, so no CATIA V4 file can be added.");
}

// Inserts one file without redrawing the list, so the caller runs AfterListChange when its whole
// set is done. A file already listed is ignored silently. The dropped flag changes how the folder
// name is cut and how a file of kind 0 is treated.
void ImportDialog::AddFile(const os::Path& path, std::size_t row, bool dropped) {
  if (InList(path)) return;
  BatchRow added{.input = path, .output = NewRowOutput(path, dropped), .models = ""};
  if (v4Mode_) {
    if (!setup_.v4Reader || !setup_.v4Reader->Available()) {
      TellV4Unreadable();
      return;
    }
    int kind = 0, count = 0;
    setup_.v4Reader->CheckFile(path, kind, count);
    // A file of kind 0 is refused with a message when it was picked through Add, but passes here
    // when dropped and is then left out silently below. A negative kind, or one above 5, is
    // refused either way.
    if (kind < (dropped ? 0 : 1) || kind > 5) {
      Tell("Following CATIA file(s) are invalid.\n" + path.native() + "\n");
      return;
    }
    if (kind == 0) return;
    if (kind == 3) {
      std::string name;
      const int status = setup_.v4Reader->SessionName(path, count, name);
      // A reader that cannot name sessions cannot take them.
      if (status == DREVANTA_UNAVAILABLE) return;
      // Only -3 turns the session away here; another status, such as -2 for partly missing models,
      // still lets it into the list. The name itself is not kept.
      if (status == -3) {
        Tell("All the models referred by " + path.native() + " are missing.");
        return;
      }
    }
    // Only kinds 2, 3 and 4 carry model numbers, at first all of them: a count of 4 gives
    // "1,2,3,4". V4BatchRecord later splits this text at the commas.
    added.models = kind == 2 || kind == 4 || kind == 3 ? ModelNumbers(count) : "";
  }
  // The position is clamped to the current size, so an index past the end appends instead of
  // forming an invalid iterator.
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(row, rows_.size())), added);
}

void ImportDialog::OnAdd() {
  if (!setup_.prompt) return;
  const char* filter =
      v4Mode_ ? "CATIA V4 Files (*.model; *.exp ;*.session)|*.model;*.exp;*.session|C2W Files "
                "(*.c2w)|*.c2w|All Files (*.*)|*.*|"
              : "CATIA V5 Files (*.CATPart;*.CATShape;*.CATProduct)|*.CATPart;*.CATShape;*."
                "CATProduct|C2W Files (*.c2w)|*.c2w|All Files (*.*)|*.*|";
  const std::vector<std::string> chosen =
      FileDialogMS(*setup_.prompt)
          .OpenFiles(v4Mode_ ? "Select CATIA V4 File" : "Select CATIA V5 File", filter,
                     setup_.workFolder.native(), true);
  // Every file of one Add goes in at the same place.
  const std::size_t row = rows_.size();
  // Because the insert position stays fixed, choosing new files A, B and C leaves them as C, B, A.
  // Rows from a batch list are appended at the end instead.
  for (const std::string& name : chosen) {
    const os::Path path = name;
    if (path.extension() == ".c2w")
      LoadBatchList(path);
    else
      AddFile(path, row, false);
  }
  AfterListChange();
}

void ImportDialog::Drop(const std::vector<std::string>& paths) {
  if (!setup_.batch) return;
  for (const std::string& name : paths) {
    const os::Path path = name;
    std::error_code error;
    // Opening the file is the test for read permission. Folders are tested separately, since on
    // some platforms a stream can open a directory.
    std::ifstream probe(path);
    if (std::filesystem::is_directory(path, error) || !probe) {
      Tell("The dropped item may be a folder / not having read permission");
      continue;
    }
    // The size is read anew for each dropped file, so dropped files are appended in the order they
    // came, unlike those of one Add.
    if (path.extension() == ".c2w")
      LoadBatchList(path);
    else
      AddFile(path, rows_.size(), true);
  }
  AfterListChange();
}

// Appends the rows of a saved list and leaves the redraw to the caller. A missing file returns
// false silently, an unreadable one with a message; in both cases rows_ is unchanged.
bool ImportDialog::LoadBatchList(const os::Path& path) {
  if (!os::Exists(path)) return false;
  BatchList list;
  // The reader works on a copy that begins with the present rows. The size taken before reading
  // marks where the new ones start, so only those are copied back, and a failed read cannot leave
  // half a list in rows_.
  for (const BatchRow& row : rows_) list.rows.push_back(row);
  const std::size_t before = list.rows.size();
  if (const std::error_code error = ReadBatchList(path, v4Mode_, list)) {
    Tell("The batch list " + path.native() + " cannot be read: " + error.message());
    return false;
  }
  for (std::size_t i = before; i < list.rows.size(); ++i) rows_.push_back(list.rows[i]);
  if (list.skipped > 0)
    Tell("Input file(s) which does not exists are skipped.", MessageIcon::Information);
  if (v4Mode_ && rows_.empty())
    Tell("No valid CATIA V4 files are present in the file", MessageIcon::Information);
  return true;
}

void ImportDialog::OnRemove() {
  if (!EraseSelected(kFileList, rows_)) {
    Tell("Please select the file(s) from the list to remove", MessageIcon::Information);
    return;
  }
  AfterListChange();
}

void ImportDialog::DeleteKey(int id) {
  if (id == kFileList) OnRemove();
}

void ImportDialog::OnClear() {
  rows_.clear();
  Mutable(kFileList).selected.clear();
  AfterListChange();
}

void ImportDialog::OnModify() {
  const std::vector<int> selected = At(kFileList).selected;
  if (selected.empty()) {
    Tell(v4Mode_ ? "Please select the file(s) from list to modify."
                 : "Please select the file to modify the output path",
         MessageIcon::Information);
    return;
  }
  if (!setup_.prompt) return;
  if (v4Mode_) {
    if (!setup_.v4Reader || !setup_.showDialog) return;
    for (const int index : selected) {
      BatchRow& row = rows_[index];
      // Each selected row gets its own dialog. Cancelling one leaves that row as it was and moves
      // on to the next, so changes confirmed earlier are kept.
      BatchFileInfoDialog info(*setup_.prompt, *setup_.v4Reader, row.input, row.output, row.models);
      if (!setup_.showDialog(info)) continue;
      // The output changes only if the user picked one, while the model list is taken over
      // whenever the dialog was confirmed.
      if (info.OutputChosen()) row.output = info.OutputFile();
      row.models = info.ModelList();
    }
    AfterListChange();
    return;
  }
  for (const int index : selected) {
    BatchRow& row = rows_[index];
    const std::optional<std::string> chosen =
        FileDialogMS(*setup_.prompt)
            .SaveFile("Modify the output file",
                      "SOLIDWORKS Files (*.sldprt;*.sldasm)|*.sldprt;*.sldasm|",
                      setup_.workFolder.native(), row.output.filename().native());
    if (!chosen) continue;
    // The file goes into a new subfolder beside the chosen place: /out/Gear Box.sldprt becomes
    // /out/Gear_/Gear Box.
    const os::Path path = *chosen;
    // The run adds the extension itself: keeping the chosen one would double it.
    row.output = path.parent_path() / CutName(path.stem().native(), true) / path.stem();
  }
  AfterListChange();
}

void ImportDialog::OnOutputDirectory() {
  const std::vector<int> selected = At(kFileList).selected;
  if (selected.empty()) {
    Tell("Please select the file(s) from list to set output directory.", MessageIcon::Information);
    return;
  }
  if (!setup_.prompt) return;
  // Asks again after a folder that cannot be written, until one works or the user cancels. No row
  // is touched before a folder has passed.
  for (;;) {
    const std::optional<std::string> chosen =
        setup_.prompt->ChooseFolder("Choose output file folder.");
    if (!chosen || chosen->empty()) return;
    const os::Path folder = *chosen;
    // CheckWritable gives a true value on failure. The name "_" merely stands for some file inside
    // the folder.
    if (os::CheckWritable(folder / "_")) {
      Tell("The Output Path " + folder.native() + "/ is write protected.",
           MessageIcon::Information);
      continue;
    }
    // Rows keep their file names and get a subfolder each named after them, so an output named
    // Gear sent to /out becomes /out/Gear/Gear.
    for (const int index : selected) {
      BatchRow& row = rows_[index];
      const os::Path name = row.output.filename();
      row.output = folder / CutName(name.stem().native(), true) / name;
    }
    break;
  }
  AfterListChange();
}

// The list is written with the same v4Mode_ flag that LoadBatchList passes when reading.
void ImportDialog::OnSaveList() {
  SaveBatchListAs(setup_.prompt, kImportCaption, rows_.empty(), ".c2w", setup_.workFolder,
                  [this](const os::Path& path) { return WriteBatchList(path, rows_, v4Mode_); });
}

// ---- Representations -----------------------------------------------------------------------

AddRepresentationDialog::AddRepresentationDialog(host::Prompt& prompt)
    : DialogModel("Add Representation"), prompt_(prompt) {
  Add({.id = kNameEdit, .kind = ControlKind::Edit, .span = 2});
  Add({.id = 1, .kind = ControlKind::Button, .text = "Add", .tip = "Add Representation", .row = 1});
  Add({.id = 2,
       .kind = ControlKind::Button,
       .text = "Close",
       .tip = "Close",
       .row = 1,
       .column = 1});
  SetBackground("add_rep_dialog.jpg");
  SetLooks(1, {"p_NewSaveas_1.jpg", "p_NewSaveas_3.jpg", "p_NewSaveas_2.jpg", "p_NewSaveas_1.jpg"},
           true);
  SetLooks(2, {"p_cross1.jpg", "p_cross2.jpg", "p_cross3.jpg", "p_cross1.jpg"});
  // An empty name leaves the dialog open after the message, so it ends with true only when a name
  // was given.
  On(1, [this] {
    if (Name().empty())
      prompt_.Tell("Representation name cannot be empty", "Quilmora", MessageIcon::Warning);
    else
      End(true);
  });
  On(2, [this] { End(false); });
}

void ImportDialog::OnAddRepresentation() {
  if (!setup_.prompt || !setup_.showDialog) return;
  AddRepresentationDialog adding(*setup_.prompt);
  if (!setup_.showDialog(adding) || adding.Name().empty()) return;
  Control& list = Mutable(kRepresentations);
  // The comparison is exact, so names that differ only in case count as two representations.
  if (std::find(list.items.begin(), list.items.end(), adding.Name()) != list.items.end()) {
    Tell("This Representation already exists");
    return;
  }
  list.items.push_back(adding.Name());
}

void ImportDialog::OnRemoveRepresentation() {
  Control& list = Mutable(kRepresentations);
  // Entry 0 is fixed and cannot be removed. That is why selecting it after a removal is valid: at
  // least that entry is still in the list.
  if (list.selected.empty()) {
    Tell("Select a representation to remove. ");
  } else if (list.selected[0] == 0) {
    Tell("This representation cannot be removed. ");
  } else {
    list.items.erase(list.items.begin() + list.selected[0]);
    list.selected = {0};
  }
}

}  // namespace quilmora::addin_v5::dialogs
