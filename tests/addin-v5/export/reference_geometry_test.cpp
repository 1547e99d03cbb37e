// reference_geometry_test.cpp: reference features of a document become the writer's elements.
// The stand-in host has no reference features of its own yet, so a small document holds them.
#include <gtest/gtest.h>

#include "addin-v5/export/part_data.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Checks how CollectPartReferenceGeometry turns a document's reference features into writer
// elements. ReferenceFeature holds one feature's type, name, geometry and state, and FeatureList
// links a vector of them into the chain that the collector walks from FirstFeature through
// GetNextFeature. The test fills the vector, wraps it in the document and compares the resulting
// list. Host lengths are in metres and the elements in millimetres, so positions are scaled as
// well as moved.
class ReferenceFeature final : public host::Feature {
 public:
  ReferenceFeature(std::string type, std::string name, host::ReferenceGeometry geometry,
                   bool hidden = false, std::string suppressedIn = {})
      : type_(std::move(type)),
        name_(std::move(name)),
        geometry_(geometry),
        hidden_(hidden),
        suppressedIn_(std::move(suppressedIn)) {}
  std::string GetName() const override { return name_; }
  host::HResult SetName(std::string_view) override { return host::E_NOTIMPL; }
  std::string GetTypeName() const override { return type_; }
  host::Feature* GetNextFeature() const override { return next_; }
  bool Select(bool) override { return false; }
  bool Visible() const override { return !hidden_; }
  // An empty suppressedIn_ means never suppressed. Without the first check, a query with an empty
  // configuration name would match it.
  bool IsSuppressed(std::string_view configuration) const override {
    return !suppressedIn_.empty() && configuration == suppressedIn_;
  }
  std::optional<host::MaterialValues> GetMaterialPropertyValues() const override { return {}; }
  host::HResult SetMaterialPropertyValues(const host::MaterialValues&) override {
    return host::E_NOTIMPL;
  }
  std::vector<host::Curve*> GetCurves() const override { return {}; }
  host::Sketch* GetSketch() const override { return nullptr; }
  std::optional<host::ReferenceGeometry> GetReferenceGeometry() const override { return geometry_; }

  // Public so that FeatureList can link the chain; null marks its end.
  host::Feature* next_ = nullptr;

 private:
  std::string type_, name_;
  host::ReferenceGeometry geometry_;
  bool hidden_;
  std::string suppressedIn_;
};

// Only its features matter here.
class FeatureList final : public host::ModelDoc {
 public:
  // Links each feature to the one after it by address and keeps a reference to the caller's
  // vector. The vector must therefore be complete before this runs, must not grow afterwards and
  // must outlive the document, or the links would dangle. The loop starts at 1, so the last
  // feature keeps its null link.
  explicit FeatureList(std::vector<ReferenceFeature>& features) : features_(features) {
    for (std::size_t i = 1; i < features.size(); ++i) features[i - 1].next_ = &features[i];
  }
  host::DocumentType GetType() const override { return host::DocumentType::Part; }
  std::string GetPathName() const override { return {}; }
  std::string GetTitle() const override { return "Part1"; }
  host::SaveResult Save(int) override { return {host::E_NOTIMPL}; }
  host::SaveResult SaveAs(const std::filesystem::path&, int) override { return {host::E_NOTIMPL}; }
  // Needs at least one feature, since front() on an empty vector is undefined.
  host::Feature* FirstFeature() const override { return &features_.front(); }
  // Empty although there are features: the collector has to follow the chain from FirstFeature.
  std::vector<host::Feature*> GetFeatures() const override { return {}; }
  host::HResult HideSelectedFeature() override { return host::E_NOTIMPL; }
  host::HResult ClearSelection() override { return host::E_NOTIMPL; }
  bool SelectByID(std::string_view, std::string_view, const host::Point3&, bool) override {
    return false;
  }
  int GetSelectedObjectCount() const override { return 0; }
  host::Sketch* InsertSketch(std::string_view, const std::array<double, 13>&, bool) override {
    return nullptr;
  }
  std::optional<host::MaterialValues> GetMaterialPropertyValues() const override { return {}; }
  host::HResult SetMaterialPropertyValues(const host::MaterialValues&) override {
    return host::E_NOTIMPL;
  }
  // A reference has to be returned and there is no configuration to give, so a call fails the test
  // loudly. The collector gets the configuration's name as an argument instead.
  host::Configuration& GetActiveConfiguration() override { throw std::logic_error("unused"); }
  std::vector<std::string> GetConfigurationNames() const override { return {}; }
  host::Configuration* GetConfigurationByName(std::string_view) override { return nullptr; }
  host::Configuration& AddConfiguration(std::string_view) override {
    throw std::logic_error("unused");
  }
  bool ShowConfiguration(std::string_view) override { return false; }
  host::CustomPropertyManager& CustomProperties() override { throw std::logic_error("unused"); }
  void EnableGraphicsUpdate(bool) override {}
  host::HResult Rebuild() override { return host::E_NOTIMPL; }
  // Null even though GetType says Part, so the collector can rely on the features alone.
  host::PartDoc* AsPart() override { return nullptr; }
  host::AssemblyDoc* AsAssembly() override { return nullptr; }

 private:
  std::vector<ReferenceFeature>& features_;
};

// Takes the array by reference so that its length of three is checked by the compiler, and gives a
// Vec3 that can be compared whole.
Vec3 At(const double (&v)[3]) { return {v[0], v[1], v[2]}; }

TEST(ReferenceGeometry, KindsUnitsVisibilityAndPlacement) {
  // Filled completely before the document is made, because another emplace_back could move the
  // features and break their links.
  std::vector<ReferenceFeature> features;
  features.emplace_back("RefPlane", "Front Plane", host::ReferenceGeometry{});
  // 0.005 m along z becomes 5 mm, and the placement's 0.1 m along x becomes 100, which gives (100,
  // 0, 5).
  features.emplace_back("RefPlane", "Mid", host::ReferenceGeometry{.origin = {0, 0, 0.005}});
  features.emplace_back("RefPoint", "Tip", host::ReferenceGeometry{.origin = {0.001, 0, 0}}, true);
  features.emplace_back("RefAxis", "Spin",
                        host::ReferenceGeometry{.origin = {0, 0, 0}, .end = {0, 0, 0.01}}, false,
                        "Short");
  features.emplace_back(
      "CoordSys", "Frame",
      host::ReferenceGeometry{
          .origin = {0.002, 0, 0}, .x = {0, 1, 0}, .y = {-1, 0, 0}, .z = {0, 0, 1}});
  // An extrusion is no reference feature and must be passed over, even though this class returns
  // geometry for it.
  features.emplace_back("Extrusion", "Boss", host::ReferenceGeometry{});
  FeatureList document(features);

  RefElementList list;
  // Moved 0.1 m along x; the configuration "Short" suppresses the axis.
  CollectPartReferenceGeometry(document, "Short",
                               Transform{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.1, 0, 0}}, list);
  // Six features give four elements: Front Plane and Boss are left out, and the others keep their
  // order.
  ASSERT_EQ(list.Count(), 4);
  EXPECT_STREQ(list[0].name, "Mid");
  EXPECT_EQ(list[0].kind, REF_ELEMENT_PLANE);
  EXPECT_EQ(At(list[0].t3), (Vec3{100, 0, 5}));
  EXPECT_EQ(list[1].kind, REF_ELEMENT_POINT);
  // Hidden and suppressed features are still collected, with visibility 0, rather than dropped.
  EXPECT_EQ(list[1].visibility, 0);  // Hidden.
  EXPECT_EQ(At(list[1].t1), (Vec3{101, 0, 0}));
  EXPECT_EQ(list[2].kind, REF_ELEMENT_LINE);
  EXPECT_EQ(list[2].visibility, 0);  // Suppressed in the configuration.
  // The axis's end at 0.01 m becomes 10 mm along z, shifted like its start.
  EXPECT_EQ(At(list[2].t2), (Vec3{100, 0, 10}));
  EXPECT_EQ(list[3].kind, REF_ELEMENT_AXIS_SYSTEM);
  EXPECT_EQ(list[3].visibility, 1);
  // The frame's axes are directions, so they are neither scaled nor shifted. Its origin is a
  // position: 0.002 m plus 0.1 m gives 102 mm.
  EXPECT_EQ(At(list[3].t1), (Vec3{0, 1, 0}));
  EXPECT_EQ(At(list[3].t4), (Vec3{102, 0, 0}));
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
