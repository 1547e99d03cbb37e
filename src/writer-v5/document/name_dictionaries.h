// name_dictionaries.h: the document's tables that give the classes, objects, attributes and names
// of each specification container a small number.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::writer {

// One table: texts in text order, each with the number that the table's counter gave it.
class NameTable {
 public:
  // Whether a save empties the map (the counter and the list always stay).
  enum class OnSave { kKeep, kEmpty };

  NameTable(int start, bool listed, OnSave onSave)
      : NameTable(std::make_shared<int>(start), listed, onSave) {}
  // A table that draws its numbers from `counter`, which other tables may share.
  NameTable(std::shared_ptr<int> counter, bool listed, OnSave onSave)
      : counter_(std::move(counter)), listed_(listed), onSave_(onSave) {}

  // Every add takes a number, a repeated text too, which keeps its first; a listed table lists
  // the text each time.
  void Add(std::string_view text);
  // Takes a number, and lists the text, only when the text is new.
  void AddIfAbsent(std::string_view text);
  // The text's number; -1 when it is not in the table.
  int Find(std::string_view text) const;
  // The first text in text order whose number is `index`; empty when none has it.
  std::string NameOfIndex(int index) const;

  int Counter() const { return *counter_; }
  std::size_t Size() const { return numbers_.size(); }
  const std::vector<std::string>& Listed() const { return list_; }
  std::shared_ptr<int> SharedCounter() const { return counter_; }
  void ResetAfterSave();

 private:
  std::shared_ptr<int> counter_;
  bool listed_;
  OnSave onSave_;
  std::map<std::string, int, std::less<>> numbers_;
  std::vector<std::string> list_;
};

// The tables of a container of objects: classes, objects, attributes and names.
struct ObjectNames {
  NameTable classes, objects, attributes, names;
};

// The tables of a container of features: classes, attributes, features and names.
struct FeatureNames {
  NameTable classes, attributes, features, names;
};

// The tables of a container of views or scenes: classes, names, and types or features.
struct ViewNames {
  NameTable classes, names, types;
};

// A table of ids, each with a value placed beyond the counter, which steps by 16.
class ReferenceTable {
 public:
  // A new id's value v is stored as v + counter + 16; a known id keeps its value.
  void AddRef(int id, int value);
  // The stored value; -1 when the id is not in the table.
  int FindRef(int id) const;
  int Counter() const { return counter_; }

 private:
  int counter_ = 52;
  std::map<int, int> values_;
};

// Every table of a document. Class tables start at 52, object tables at 130, the rest at 1 (a
// part's feature names at 0); the material container and the material catalogue draw from four
// shared counters.
class NameDictionaries {
 public:
  NameDictionaries();
  // Copies would share the counters.
  NameDictionaries(const NameDictionaries&) = delete;
  NameDictionaries& operator=(const NameDictionaries&) = delete;

  // The root of the specification tree: kind 1 or 2, each with its own counter and list.
  bool AddRootName(int kind, std::string_view text);
  int FindRootName(int kind, std::string_view text) const;
  // The table of that kind; null for another kind.
  NameTable* RootTable(int kind);
  const NameTable* RootTable(int kind) const;
  // The kind-1 table's text with that number; empty when none has it.
  std::string RootNameOfIndex(int index) const;
  // The i-th listed text of that kind; null for another kind.
  const std::string* ListedRootName(int kind, std::size_t i) const;
  // The texts of that kind; -1 for another kind.
  int RootCount(int kind) const;

  // The product tables: kind 1 or 2. An add answers false, as its callers expect.
  bool AddProductName(int kind, std::string_view text);
  int FindProductName(int kind, std::string_view text) const;

  // The part's late types; -1 while there are none.
  int RootCountOrNone() const;
  // The attributes of the product root inside a part; -1 while there are none.
  int AttributeCountOrNone() const;

  // Empties the maps that a save empties.
  void ResetAfterSave();

  NameTable partObjects{130, false, NameTable::OnSave::kEmpty};
  NameTable partTypes{1, false, NameTable::OnSave::kEmpty};
  NameTable partFeatureNames{0, false, NameTable::OnSave::kEmpty};
  ObjectNames partProduct;
  ObjectNames drawing;
  NameTable draftingStandard{52, true, NameTable::OnSave::kEmpty};
  NameTable catalogManager{52, true, NameTable::OnSave::kEmpty};
  FeatureNames material;
  FeatureNames catalog;
  ReferenceTable catalogRefs;
  ViewNames partViews, productViews, sceneCameras, workScenes, scenes;
  // A product's section views: classes, planes and interferences.
  NameTable sections{52, false, NameTable::OnSave::kEmpty};
  NameTable sectionPlanes{1, false, NameTable::OnSave::kEmpty};
  NameTable sectionInterferences{1, false, NameTable::OnSave::kEmpty};

 private:
  NameTable* ProductTable(int kind);
  const NameTable* ProductTable(int kind) const;

  NameTable root_[2];
  NameTable product_[2];
};

}  // namespace quilmora::writer
