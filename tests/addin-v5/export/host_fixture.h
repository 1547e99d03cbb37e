// host_fixture.h: documents made in the stand-in host, and exports of them through the add-in's
// run, with the prompt and progress of a test.
#pragma once
#include <gtest/gtest.h>

#include "../recording.h"
#include "addin-v5/export/export_run.h"
#include "host/host.h"
#include "shapes.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora::addin_v5::exporting {

using TestPrompt = test::RecordingPrompt;
using QuietProgress = test::RecordingProgress;

class HostExport : public testing::Test {
 protected:
  HostExport() : app_(host::HostOptions{.prompt = &prompt_}) {
    templates_ = host::InstallDefaultTemplates(app_, folder_ / "templates");
  }

  // A saved part of these bodies.
  host::ModelDoc& MakePart(const std::string& name, const std::vector<PK_BODY_t>& bodies) {
    const std::shared_ptr<host::ModelDoc> document = app_.NewDocument(templates_.first);
    EXPECT_TRUE(document);
    for (const PK_BODY_t body : bodies) document->AsPart()->AddKernelBody(body);
    EXPECT_TRUE(document->SaveAs(folder_ / name, 0).saved);
    documents_.push_back(document);
    return *document;
  }

  // A saved assembly of these documents, placed by their millimetre shifts along x.
  host::ModelDoc& MakeAssembly(const std::string& name, const std::vector<std::string>& parts,
                               const std::vector<double>& shifts) {
    const std::shared_ptr<host::ModelDoc> document = app_.NewDocument(templates_.second);
    EXPECT_TRUE(document);
    std::vector<std::string> paths;
    std::vector<host::ComponentTransform> transforms;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      paths.push_back((folder_ / parts[i]).string());
      host::ComponentTransform transform = host::IdentityTransform();
      transform[9] = shifts[i] / 1000;
      transforms.push_back(transform);
    }
    EXPECT_EQ(document->AsAssembly()->AddComponents(paths, transforms).size(), parts.size());
    EXPECT_TRUE(document->SaveAs(folder_ / name, 0).saved);
    documents_.push_back(document);
    return *document;
  }

  host::RunReport Export(host::ExportRequest request) {
    request.settingsFile = folder_ / "settings" / "Quilmora.ini";
    if (request.logFile.empty()) request.logFile = folder_ / "logs" / "export.html";
    host::RunReport report = RunExport(app_, request, prompt_, progress_);
    // Whatever it wrote obeys the rules of real files.
    const os::Path written =
        is_directory(request.output) ? request.output : request.output.parent_path();
    if (!written.empty() && exists(written)) ::quilmora::test::ExpectRealFileRulesInFolder(written);
    return report;
  }

  TestPrompt prompt_;
  QuietProgress progress_;
  os::TemporaryFolder folder_;
  host::Application app_;
  std::pair<os::Path, os::Path> templates_;
  std::vector<std::shared_ptr<host::ModelDoc>> documents_;
};

}  // namespace quilmora::addin_v5::exporting
