// host_window.cpp: the main window, built from what the add-ins registered.
#include "ui/host_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <map>

#include "ui/views.h"

namespace quilmora::ui {

namespace {

// Shows the host's state in one window and passes the user's actions back to it. State holds the
// widgets, listens to the application's events while it lives, runs the file dialogs and puts each
// outcome in the status bar. Opening, saving, closing and add-in commands end in
// HostWindow::Refresh, which rebuilds the add-in menus and the three lists from what the host then
// reports. RunHostWindow creates the application, the views and the window in the order their
// lifetimes need.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), int(text.size())); }

std::string WithoutAccessKeys(std::string_view text) {
  std::string plain;
  for (const char c : text)
    if (c != '&') plain += c;
  return plain;
}

// The entry's own text comes first and its outermost menu last: "Mesh@Export@Tools" gives "Mesh",
// "Export", "Tools". Even an empty path gives one empty part, so callers may read parts[0]
// unchecked.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = path.find('@', start)) != std::string::npos; start = at + 1)
    parts.push_back(path.substr(start, at - start));
  parts.push_back(path.substr(start));
  return parts;
}

// "Description (*.a;*.b)" and "a;b" as a Qt filter.
QString Filter(const host::FileType& type) {
  QString description = Q(type.description);
  // The pattern list in the description is cut off, as the patterns are made from the extensions:
  // "Mesh (*.stl)" with "stl;obj" gives "Mesh (*.stl *.obj)". A parenthesis at the very start is
  // kept, or no description would be left.
  if (const qsizetype open = description.indexOf('('); open > 0)
    description = description.left(open).trimmed();
  QStringList patterns;
  for (const QString& extension : Q(type.extensions).split(';', Qt::SkipEmptyParts))
    patterns << "*." + extension;
  return QStringLiteral("%1 (%2)").arg(description, patterns.join(' '));
}

const char* KindName(host::DocumentType type) {
  switch (type) {
    case host::DocumentType::Part:
      return "part";
    case host::DocumentType::Assembly:
      return "assembly";
    case host::DocumentType::Drawing:
      return "drawing";
    case host::DocumentType::None:
      break;
  }
  return "document";
}

}  // namespace

// The application is given a pointer to this object, so it subscribes once its members exist and
// unsubscribes in the destructor's body, before they go. The list pointers own nothing: Qt deletes
// those widgets with the window.
struct HostWindow::State final : host::ApplicationEvents {
  State(WindowHost& owner, QtDialogViews& views)
      : owner(owner), application(owner.Application()), views(views) {
    cookie = application.Events().Advise(this);
  }
  ~State() override { application.Events().Unadvise(cookie); }
  // What an add-in says while it works shows at once.
  void OnStatusBarText(std::string_view text) override {
    window.statusBar()->showMessage(
        QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed());
    // The event loop does not turn while an add-in works on this thread, so pending repaints are
    // let through here.
    QApplication::processEvents();
  }
  std::uint32_t cookie = 0;
  WindowHost& owner;
  host::SldWorks& application;
  QtDialogViews& views;
  QMainWindow window;
  QListWidget* documents = nullptr;
  QListWidget* openTypes = nullptr;
  QListWidget* saveTypes = nullptr;
  std::vector<QMenu*> addinMenus;

  void Report(host::HResult result) {
    window.statusBar()->showMessage(host::Succeeded(result)
                                        ? QStringLiteral("Done")
                                        : QStringLiteral("Not done (code %1)").arg(result, 0, 16));
  }

  // With `only` set, each type that shares its callback is offered, not just that one; null offers
  // them all.
  void OpenForeign(const host::FileType* only) {
    QStringList filters;
    for (const host::FileType& type : application.GetFileOpenTypes())
      if (!only || type.callback == only->callback) filters << Filter(type);
    const QString path =
        QFileDialog::getOpenFileName(&window, QStringLiteral("Open"), {}, filters.join(";;"));
    if (path.isEmpty()) return;
    Report(owner.OpenThroughFileType(path.toStdString()));
  }

  // Offers just the types registered for the active document's kind. Here `only` is matched by
  // description, not by callback as in OpenForeign.
  void SaveForeign(const host::FileType* only) {
    const host::ModelDoc* active = application.ActiveDoc();
    if (!active) {
      window.statusBar()->showMessage(QStringLiteral("There is no document to save."));
      return;
    }
    QStringList filters;
    for (const host::FileType& type : application.GetFileSaveAsTypes())
      if (type.documentType == active->GetType() &&
          (!only || type.description == only->description))
        filters << Filter(type);
    const QString path =
        QFileDialog::getSaveFileName(&window, QStringLiteral("Save As"), {}, filters.join(";;"));
    if (path.isEmpty()) return;
    Report(owner.SaveThroughFileType(path.toStdString()));
  }

  void OpenOwn() {
    const QString path = QFileDialog::getOpenFileName(
        &window, QStringLiteral("Open document"), {},
        QStringLiteral("Documents (*.SLDPRT *.SLDASM *.sldprt *.sldasm)"));
    if (path.isEmpty()) return;
    // The ending decides the type, whatever the case of its letters: a path that does not end in
    // .SLDASM is opened as a part.
    const bool assembly = path.endsWith(".SLDASM", Qt::CaseInsensitive);
    int errors = 0, warnings = 0;
    const auto document = application.OpenDoc(
        path.toStdString(), assembly ? host::DocumentType::Assembly : host::DocumentType::Part, 0,
        "", errors, warnings);
    Report(document ? host::S_OK : host::E_FAIL);
  }
};

HostWindow::HostWindow(WindowHost& owner, QtDialogViews& views)
    : state_(std::make_unique<State>(owner, views)) {
  QMainWindow& window = state_->window;
  window.setWindowTitle(QStringLiteral("Quilmora host"));
  window.setStyleSheet(kDialogStyle);
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);
  const auto column = [&](const char* title, QListWidget*& list, const char* name) {
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QString::fromUtf8(title)));
    list = new QListWidget;
    list->setObjectName(QString::fromUtf8(name));
    box->addWidget(list);
    columns->addLayout(box, 1);
  };
  column("Open documents", state_->documents, "documents");
  column("File, Open types", state_->openTypes, "open-types");
  column("File, Save As types", state_->saveTypes, "save-types");
  window.setCentralWidget(central);
  window.resize(1200, 420);

  // Slots may keep this reference because State stays at one place on the heap. Its window is the
  // context of the connections, so they end with it.
  State& s = *state_;
  QObject::connect(s.documents, &QListWidget::itemActivated, &window, [&s](QListWidgetItem* item) {
    s.application.ActivateDoc(item->data(Qt::UserRole).toString().toStdString());
  });
  QObject::connect(
      s.openTypes, &QListWidget::itemActivated, &window, [this](QListWidgetItem* item) {
        // The row serves as index into the host's types, because Refresh adds the items in the
        // host's order; sorting the list widget would break this. The local vector keeps the
        // chosen type alive while the dialog runs.
        const std::vector<host::FileType> types = state_->application.GetFileOpenTypes();
        state_->OpenForeign(&types.at(state_->openTypes->row(item)));
        Refresh();
      });
  QObject::connect(
      s.saveTypes, &QListWidget::itemActivated, &window, [this](QListWidgetItem* item) {
        const std::vector<host::FileType> types = state_->application.GetFileSaveAsTypes();
        state_->SaveForeign(&types.at(state_->saveTypes->row(item)));
        Refresh();
      });

  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open..."), &window, [this] {
    state_->OpenForeign(nullptr);
    Refresh();
  });
  file->addAction(QStringLiteral("Open &document..."), &window, [this] {
    state_->OpenOwn();
    Refresh();
  });
  file->addAction(QStringLiteral("Save &As..."), &window, [this] {
    state_->SaveForeign(nullptr);
    Refresh();
  });
  file->addAction(QStringLiteral("&Close document"), &window, [this] {
    // A document without a path is closed by its title, the same key that Refresh stores on the
    // list's items.
    if (host::ModelDoc* active = state_->application.ActiveDoc())
      state_->application.CloseDoc(active->GetPathName().empty() ? active->GetTitle()
                                                                 : active->GetPathName());
    Refresh();
  });
  file->addSeparator();
  file->addAction(QStringLiteral("&Quit"), &window, [&window] { window.close(); });
  // The destructor undoes this, so `views` must live at least as long as the window.
  state_->owner.SetDialogViews(&views);
  Refresh();
}

HostWindow::~HostWindow() { state_->owner.SetDialogViews(nullptr); }

QMainWindow& HostWindow::Window() { return state_->window; }

void HostWindow::Refresh() {
  State& s = *state_;
  // Refresh can run from an action inside one of these menus, so they leave the menu bar now but
  // are deleted only once control is back in the event loop.
  for (QMenu* menu : s.addinMenus) {
    s.window.menuBar()->removeAction(menu->menuAction());
    menu->deleteLater();
  }
  s.addinMenus.clear();

  // The menus of the active document's kind, each entry once. A position counts within the
  // entry's own menu, so each menu's entries, submenus among them, are ordered by themselves.
  const host::ModelDoc* active = s.application.ActiveDoc();
  // Without a document the kind is None, so only entries registered for None are shown.
  const host::DocumentType kind = active ? active->GetType() : host::DocumentType::None;
  std::vector<host::MenuItem> entries;
  for (const host::MenuItem& item : s.application.GetMenuItems()) {
    if (std::find(item.documentTypes.begin(), item.documentTypes.end(), kind) ==
        item.documentTypes.end())
      continue;
    // Position is part of the test because separators in one menu share a path, such as "@Tools",
    // and differ by position alone.
    if (std::any_of(entries.begin(), entries.end(), [&](const host::MenuItem& other) {
          return other.path == item.path && other.position == item.position &&
                 other.isMenu == item.isMenu;
        }))
      continue;
    entries.push_back(item);
  }
  // Stable, so entries with equal positions keep the order in which the host lists them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });
  // Cuts off the entry's own text: "Mesh@Export@Tools" gives "Export@Tools", the path under which
  // that menu would be registered.
  const auto parentPath = [](const std::string& path) {
    const std::size_t at = path.find('@');
    return at == std::string::npos ? std::string() : path.substr(at + 1);
  };
  const auto registered = [&](const std::string& path) {
    return std::any_of(entries.begin(), entries.end(), [&](const host::MenuItem& entry) {
      return entry.isMenu && entry.path == path;
    });
  };
  std::map<std::string, QMenu*> menus;
  // The menus that hold an entry and that no add-in registered, outermost on the menu bar.
  const auto menuFor = [&](const std::vector<std::string>& parts) {
    QMenu* parent = nullptr;
    std::string key;
    // Goes from the outermost menu inwards and stops short of part 0, the entry itself:
    // "Mesh@Export@Tools" finds or makes "@Tools", then "@Tools@Export". The key holds the whole
    // way down, so menus of the same name under different parents stay apart.
    for (std::size_t i = parts.size(); i-- > 1;) {
      key += "@" + parts[i];
      QMenu*& menu = menus[key];
      if (!menu) {
        if (parent) {
          menu = parent->addMenu(Q(parts[i]));
        } else {
          menu = s.window.menuBar()->addMenu(Q(parts[i]));
          s.addinMenus.push_back(menu);
        }
      }
      parent = menu;
    }
    return parent;
  };
  // A std::function, because it calls itself for the entries of a submenu. A child's path is
  // longer than its menu's, so the recursion ends.
  std::function<void(QMenu*, const host::MenuItem&)> place = [&](QMenu* menu,
                                                                 const host::MenuItem& entry) {
    const std::vector<std::string> parts = SplitPath(entry.path);
    if (entry.isMenu) {
      QMenu* inner = menu->addMenu(Q(parts[0]));
      for (const host::MenuItem& child : entries)
        if (parentPath(child.path) == entry.path) place(inner, child);
      return;
    }
    if (parts[0].empty()) {
      menu->addSeparator();
      return;
    }
    // The slot captures this copy, as `entries` is gone by the time the user clicks.
    const std::string text = WithoutAccessKeys(parts[0]);
    QAction* action = menu->addAction(Q(parts[0]), &s.window, [this, text] {
      state_->Report(state_->owner.RunCommand(text));
      Refresh();
    });
    action->setStatusTip(Q(entry.hint));
    // As the host asks each time its menu opens.
    const long state = s.owner.CommandState(entry);
    // State 0 greys the entry, 3 ticks it, and other values leave it enabled without a tick. It is
    // read once per Refresh, so a change shows only after the next one.
    action->setEnabled(state != 0);
    action->setCheckable(state == 3);
    action->setChecked(state == 3);
  };
  for (const host::MenuItem& entry : entries) {
    // An entry of a registered menu is placed when that menu is; placing it here too would show it
    // twice.
    if (registered(parentPath(entry.path))) continue;
    // A path without '@' names no menu to hold the entry, so menuFor gives null and the entry is
    // left out.
    if (QMenu* menu = menuFor(SplitPath(entry.path))) place(menu, entry);
  }

  s.openTypes->clear();
  for (const host::FileType& type : s.application.GetFileOpenTypes())
    s.openTypes->addItem(Q(type.description));
  s.saveTypes->clear();
  for (const host::FileType& type : s.application.GetFileSaveAsTypes())
    s.saveTypes->addItem(
        QStringLiteral("%1 (%2)").arg(Q(type.description), KindName(type.documentType)));
  s.documents->clear();
  for (host::ModelDoc* document : s.application.GetDocuments()) {
    const std::string path = document->GetPathName();
    auto* item = new QListWidgetItem(
        QStringLiteral("%1%2 (%3)%4")
            .arg(document == active ? "\u25B6 " : "  ", Q(document->GetTitle()),
                 KindName(document->GetType()), path.empty() ? " unsaved" : " " + Q(path)));
    // ActivateDoc is given this text when the item is activated, since the visible one also
    // carries the marker and the kind.
    item->setData(Qt::UserRole, Q(path.empty() ? document->GetTitle() : path));
    s.documents->addItem(item);
  }
  // A column may be narrower than a name: each item shows its whole text as a tip.
  for (QListWidget* list : {s.documents, s.openTypes, s.saveTypes})
    for (int row = 0; row < list->count(); ++row)
      list->item(row)->setToolTip(list->item(row)->text());
}

int RunHostWindow(WindowHost& owner) {
  // QApplication keeps references to argc and argv, so they must outlive it.
  static int argc = 1;
  static char name[] = "quilmora";
  static char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);
  // Declared between the application and the window, so it is destroyed between them too: the
  // window's destructor runs while the views still exist.
  QtDialogViews views;
  HostWindow window(owner, views);
  owner.AttachPrompt(&views.Prompt());
  window.Window().show();
  const int code = qt.exec();
  // Detached before `views`, which supplies the prompt, goes out of scope.
  owner.AttachPrompt(nullptr);
  return code;
}

}  // namespace quilmora::ui
