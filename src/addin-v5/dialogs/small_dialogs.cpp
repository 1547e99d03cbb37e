// small_dialogs.cpp: the About box and the output notice.
#include "addin-v5/dialogs/small_dialogs.h"

#include <fmt/format.h>

namespace quilmora::addin_v5::dialogs {

// Builds three fixed dialogs and words the texts that go with them. The constructors do all the
// set-up: they add the controls and bind handlers, and each button's handler closes its dialog
// through End. The About link hands its page to OpenHelp, and DoneText turns a run's counts into a
// closing message. The About and output dialogs keep the prompt by reference in their handlers, so
// the prompt must outlive the dialog.
void OpenHelp(host::DialogPrompt& prompt, const os::Path& help) {
  // With an error code, exists does not throw: a path that cannot be examined counts as missing.
  std::error_code error;
  if (!std::filesystem::exists(help, error))
    prompt.Tell("Help File could not be found", "Quilmora", host::MessageIcon::Warning);
  // The file is there: what is missing is a program that shows it, and the user is told so.
  else if (!prompt.OpenExternal(help.native()))
    prompt.Tell(
        "The help file " + help.native() + " could not be opened: no program to show it was found.",
        "Quilmora", host::MessageIcon::Warning);
}

AboutDialog::AboutDialog(host::DialogPrompt& prompt, const os::Path& help)
    : DialogModel("About Quilmora") {
  Add({.id = kBuild,
       .kind = ControlKind::Label,
       .text = "\nCATIA to SOLIDWORKS Translator Build 20161118\nSOLIDWORKS to CATIA Translator "
               "Build 20161118\n",
       .span = 2});
  Add({.id = kAddress,
       .kind = ControlKind::Label,
       .text = "Quilmora Bi-directional SOLIDWORKS/CATIA Translator",
       .row = 1,
       .span = 2});
  Add({.id = kNotice,
       .kind = ControlKind::Label,
       .text = "Quilmora translates 3D CAD models between CATIA and SOLIDWORKS.",
       .row = 2,
       .span = 2});
  Add({.id = kLink,
       .kind = ControlKind::Link,
       .text = "Quilmora help",
       .row = 3,
       .span = 2,
       .target = help.native()});
  Add({.id = kOk, .kind = ControlKind::Button, .text = "OK", .row = 4});
  Add({.id = kClose,
       .kind = ControlKind::Button,
       .text = "Close",
       .tip = "Close",
       .row = 4,
       .column = 1});
  SetBackground("about.jpg");
  // Each button gets four pictures; the cross has three of its own and repeats its first as the
  // fourth.
  SetLooks(kOk, {"p_button1.jpg", "p_button2.jpg", "p_button3.jpg", "p_button4.jpg"});
  SetLooks(kClose, {"p_cross1.jpg", "p_cross2.jpg", "p_cross3.jpg", "p_cross1.jpg"});
  // Both buttons close the box, and only the result differs: true for OK, false for Close.
  On(kOk, [this] { End(true); });
  On(kClose, [this] { End(false); });
  // The target is read back from the control at the click, because `help` is a reference that may
  // be gone by then. An empty target does nothing.
  On(kLink, [this, &prompt] {
    if (const std::string target = LinkTarget(kLink); !target.empty()) OpenHelp(prompt, target);
  });
}

TemplateInfoDialog::TemplateInfoDialog() : DialogModel("Quilmora") {
  constexpr const char* kTexts[] = {
      "Quilmora requires default templates for Part and Assembly files defined.\nPlease follow "
      "the steps mentioned below to make sure the default template location is NOT empty.",
      "1. Execute SOLIDWORKS.\n2. Click Tools -> Options.\n3. Select Default Templates.\n4. Click "
      "...(Browse) for Parts: to select default template file for Part.\n5. Click ...(Browse) for "
      "Assemblies: to select default template file for Assembly.",
      "When you click ...(Browse), New SOLIDWORKS Document dialog will appear and point to the "
      "default templates installed by SOLIDWORKS. You need to select the appropriate template and "
      "click OK.",
      "If you have any difficulty in finding the default templates installed by SOLIDWORKS, one "
      "of the following approaches can be used: ",
      "1. You can find the location of default template files at Tools -> Options -> File "
      "Locations -> Document Templates. ",
      "2. You can create a new part/assembly and click Save As by selecting the file type as "
      "Template to create your own template files.",
      "Please see Quilmora help document for more information about template issue.",
      "You are getting this message since templates are not properly defined. Please make sure "
      "that the default template files are defined to ensure the Quilmora product to work fine.",
  };
  // Braced initialisers are evaluated from left to right, so the id and the text see the row
  // before `row++` raises it: the first text gets id 1000 in row 0, the eighth id 1007 in row 7.
  // The button below then lands in row 8, and a text added to the list moves it down by itself.
  int row = 0;
  for (const char* text : kTexts)
    Add({.id = kFirstText + row, .kind = ControlKind::Label, .text = text, .row = row++});
  Add({.id = kOk, .kind = ControlKind::Button, .text = "OK", .row = row});
  On(kOk, [this] { End(true); });
}

// Failures are not counted by the run but derived here. With 5 taken, 3 translated, 1 stopped and
// 2 not started, one failed, and the text reads "Process cancelled." and then "Translated: 3,
// failed: 1, stopped: 1, not started: 2."
std::string DoneText(const host::RunReport& report) {
  const int failed = report.taken - report.translated - report.stopped;
  const bool cancelled = report.notStarted > 0 || report.stopped > 0;
  // A run of one file or none that neither failed nor was cancelled needs no counts. A single file
  // that failed or was stopped still gets them.
  if (failed == 0 && !cancelled && report.taken <= 1) return "Process completed.";
  // A cancel outranks failures in the first sentence; the counts below still show both.
  const std::string how = cancelled    ? "Process cancelled."
                          : failed > 0 ? "Process completed with failures."
                                       : "Process completed.";
  // The document that a cancel cut short is said apart: it did not fail.
  const std::string stopped =
      report.stopped > 0 ? fmt::format(", stopped: {}", report.stopped) : std::string();
  return fmt::format("{}\nTranslated: {}, failed: {}{}, not started: {}.", how, report.translated,
                     failed, stopped, report.notStarted);
}

OutputInfoDialog::OutputInfoDialog(host::DialogPrompt& prompt, std::string caption,
                                   const std::string& output, os::Path log, std::string done)
    : DialogModel(std::move(caption)) {
  Add({.id = kDone, .kind = ControlKind::Label, .text = std::move(done), .span = 2});
  // Without an output the label stays, but blank.
  Add({.id = kOutput,
       .kind = ControlKind::Label,
       .text = output.empty() ? "" : "Output file : " + output,
       .row = 1,
       .span = 2});
  Add({.id = kViewLog, .kind = ControlKind::Button, .text = "View log file", .row = 2});
  Add({.id = kCancel, .kind = ControlKind::Button, .text = "Cancel", .row = 2, .column = 1});
  On(kCancel, [this] { End(false); });
  // The log path is captured by value, since the parameter ends with the constructor. The dialog
  // is closed before the log is opened, and its title is still read afterwards, so the model must
  // live until the handler returns. With an empty log path the button only closes. Both buttons
  // end with false, so the result does not tell them apart.
  On(kViewLog, [this, &prompt, log] {
    End(false);
    if (!log.empty() && !prompt.OpenExternal(log.native()))
      prompt.Tell(
          "The log file " + log.native() + " could not be opened: no program to show it was found.",
          Title(), host::MessageIcon::Warning);
  });
}

}  // namespace quilmora::addin_v5::dialogs
