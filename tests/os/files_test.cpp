// files_test.cpp: outputs are whole or untouched, and stored paths are found.
#include "support/files.h"

#include "os/own_files.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace quilmora::os {
namespace {

TEST(WriteFile, AFailureLeavesTheOldFileAndNothingElse) {
  const TemporaryFolder folder;
  test::WriteText(folder / "part", "old");
  {
    const test::FullDisk full(100);
    EXPECT_TRUE(WriteFile(folder / "part", Bytes(1000)));
  }
  EXPECT_TRUE(WriteFile(folder / "missing" / "part", Bytes(1)));
  EXPECT_TRUE(WriteFile(folder.GetPath(), Bytes(1)));
  EXPECT_EQ(test::ReadText(folder / "part"), "old");
  EXPECT_EQ(test::ListFolder(folder.GetPath()), std::vector<std::string>{"part"});
}

// A header is written last, over the room left for it at the start.
TEST(DraftFile, WritesOverItsStartAndKeepsItsEnd) {
  const TemporaryFolder folder;
  test::WriteText(folder / "part", "old");
  DraftFile draft;
  ASSERT_FALSE(draft.Open(folder / "part"));
  ASSERT_FALSE(draft.Write(AsBytes("....body")));
  ASSERT_FALSE(draft.WriteAt(0, AsBytes("head")));
  EXPECT_EQ(test::ReadText(folder / "part"), "old");
  ASSERT_FALSE(draft.Keep());
  EXPECT_EQ(test::ReadText(folder / "part"), "headbody");
  EXPECT_TRUE(draft.WriteAt(0, AsBytes("late")));
}

TEST(WriteFile, RemovesOnlyTheDraftsOfDeadProcesses) {
  const TemporaryFolder folder;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string left = fmt::format(".quilmora-{}-0", dead);
  const std::string live = fmt::format(".quilmora-{}-0", getpid());
  // As the processes left them, without a draft of this one's.
  for (const std::string& name : {left, live, std::string(".quilmora-x")})
    std::ofstream(folder / name) << "draft";
  test::WriteText(folder / "part", "new");
  EXPECT_EQ(test::ListFolder(folder.GetPath()),
            (std::vector<std::string>{live, ".quilmora-x", "part"}));
}

TEST(TemporaryFolder, RemovesOnlyThePrivateFoldersOfDeadRuns) {
  const TemporaryFolder parent;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string left = fmt::format("quilmora-{}-abcdef", dead);
  const std::string live = fmt::format("quilmora-{}-abcdef", getpid());
  const std::string file = fmt::format("quilmora-{}-file", dead);
  for (const std::string& name : {left, live, std::string("quilmora-abcdef")})
    std::filesystem::create_directories(parent / name / "copy");
  test::WriteText(parent / file, "");
  const TemporaryFolder made(parent.GetPath());
  std::vector<std::string> expected = {live, "quilmora-abcdef", file,
                                       made.GetPath().filename().native()};
  std::ranges::sort(expected);
  EXPECT_EQ(test::ListFolder(parent.GetPath()), expected);
}

// What a run that a signal ends removes: what it noted, what carries its number in the folders
// it writes, and the folders it made that stay empty; nobody else's.
TEST(OwnFiles, ARunRemovesItsOwnAndOnlyItsOwn) {
  const TemporaryFolder folder;
  // It stands for the user's folder here.
  ForgetOwnFile(folder.GetPath());
  const Path out = folder / "out";
  ASSERT_FALSE(MakeFolders(out / "empty"));
  ASSERT_FALSE(MakeFolders(out / "full"));
  test::WriteText(out / "full" / "part", "kept");
  const std::string own = std::to_string(getpid());
  const std::string other = std::to_string(getppid());
  const auto name = [](std::string_view rest) { return fmt::format("{}{}", kOwnPrefix, rest); };
  // Made by another copy of this code, as each library holds one: only the folder was noted.
  test::WriteText(out / name(own + "-0123456789abcdef"), "draft");
  test::WriteText(out / name(other + "-0123456789abcdef"), "draft");
  test::WriteText(out / name("reserved-a.CATPart"), own);
  test::WriteText(out / name("reserved-b.CATPart"), other);
  std::filesystem::create_directories(out / name(own + "-Xy12Zq") / "copy");
  test::WriteText(out / name(own + "-Xy12Zq") / "copy" / "part", "");
  // Noted here.
  const Path draft = DraftNameBeside(out / "part");
  test::WriteText(draft, "draft");
  const Path held = folder / name("elsewhere");
  test::WriteText(held, "");
  NoteOwnFile(held, OwnKind::kFile);
  // A noted name that was another's by the time of the signal is not removed unless it is ours.
  const Path user = folder / "user.CATPart";
  test::WriteText(user, "the user's");
  NoteOwnFile(user, OwnKind::kFile);

  RemoveOwnFiles();
  std::vector<std::string> left = test::ListFolder(out);
  EXPECT_EQ(left, (std::vector<std::string>{name(other + "-0123456789abcdef"),
                                            name("reserved-b.CATPart"), "full"}));
  EXPECT_EQ(test::ListFolder(folder.GetPath()), (std::vector<std::string>{"out", "user.CATPart"}));
  EXPECT_EQ(test::ReadText(out / "full" / "part"), "kept");
  ForgetOwnFile(user);
}

// A run judges another's leftovers by whether that run has ended: its process is gone, or the one
// that has its number now began after the file was made.
TEST(OwnFiles, LeftoversOfEndedRunsGoAndThoseOfLiveOnesStay) {
  const double now = static_cast<double>(time(nullptr));
  EXPECT_FALSE(HasEnded(getppid(), now));
  EXPECT_TRUE(HasEnded(getppid(), 0));  // Made long before that process began.
  EXPECT_FALSE(HasEnded(getpid(), 0));

  const TemporaryFolder folder;
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const auto name = [](std::string_view rest) { return fmt::format("{}{}", kOwnPrefix, rest); };
  std::ofstream(folder / name("reserved-dead.CATPart")) << dead;
  std::ofstream(folder / name("reserved-live.CATPart")) << getppid();
  // A user's file of such a name, from before names were kept apart, is nobody's reservation.
  std::ofstream(folder / name("reserved-x.CATPart")) << "V5_CFV2 a whole part";
  std::filesystem::create_directories(folder / name(fmt::format("{}-Ab12Cd", dead)) / "copy");
  test::WriteText(folder / "part", "new");
  EXPECT_EQ(test::ListFolder(folder.GetPath()),
            (std::vector<std::string>{name("reserved-live.CATPart"), name("reserved-x.CATPart"),
                                      "part"}));
  // A reservation left by an ended run no longer holds its name.
  NameReservation reservation;
  std::ofstream(folder / name("reserved-next.CATPart")) << dead;
  EXPECT_FALSE(reservation.Take(folder / "next.CATPart"));
  NameReservation other;
  EXPECT_EQ(other.Take(folder / "live.CATPart"), std::errc::device_or_resource_busy);
}

// A process that a file size limit kills as it reserves a name, since it does not ignore the
// limit's signal, leaves no reservation that nobody could tell for its own.
TEST(NameReservation, AProcessKilledAsItReservesLeavesNothing) {
  const TemporaryFolder folder;
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit none{.rlim_cur = 0, .rlim_max = 0};
    setrlimit(RLIMIT_FSIZE, &none);
    NameReservation reservation;
    _exit(reservation.Take(folder / "part.CATPart") ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the limit did not stop the reservation";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(test::ListFolder(folder.GetPath()), std::vector<std::string>());
}

// An output named by a link must not reach a file that may lie outside the output's folder.
TEST(WriteFile, ReplacesALinkNotWhatItPointsTo) {
  const TemporaryFolder folder;
  test::WriteText(folder / "part", "old");
  create_symlink(folder / "part", folder / "link");
  test::WriteText(folder / "link", "new");
  EXPECT_EQ(test::ReadText(folder / "part"), "old");
  EXPECT_FALSE(is_symlink(folder / "link"));
  EXPECT_EQ(test::ReadText(folder / "link"), "new");
}

TEST(MappedFile, GivesTheBytesAgainAfterTheirPagesAreLetGo) {
  const TemporaryFolder folder;
  std::string text(3 << 20, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
  test::WriteText(folder / "part", text);
  test::WriteText(folder / "empty", "");

  MappedFile file;
  ASSERT_FALSE(file.Open(folder / "part"));
  ASSERT_EQ(AsText(file.GetBytes()), text);
  file.Release(file.GetBytes().subspan(5, 2 << 20));
  const Bytes elsewhere(1 << 20, 1);
  file.Release(elsewhere);
  EXPECT_EQ(AsText(file.GetBytes()), text);
  EXPECT_EQ(elsewhere, Bytes(1 << 20, 1));

  EXPECT_FALSE(file.Open(folder / "empty"));
  EXPECT_TRUE(file.GetBytes().empty());
  EXPECT_TRUE(file.Open(folder / "missing"));
  EXPECT_TRUE(file.Open(folder.GetPath()));
  EXPECT_TRUE(file.GetBytes().empty());
}

TEST(FindExisting, TakesEitherSeparatorAndPrefersTheExactName) {
  const TemporaryFolder folder;
  for (const char* name : {"Sub/Bolt.CATPart", "Sub/bolt.CATPart"})
    test::WriteText(folder / name, "");
  const std::string root = folder.GetPath();
  // The same answers with the folders' names kept between calls.
  FolderNames listed;
  for (FolderNames* names : {static_cast<FolderNames*>(nullptr), &listed, &listed}) {
    EXPECT_EQ(FindExisting(root + "\\SUB\\bolt.CATPart", names), folder / "Sub/bolt.CATPart");
    EXPECT_EQ(FindExisting(root + "/sub/BOLT.catpart", names), folder / "Sub/Bolt.CATPart");
    EXPECT_EQ(FindExisting(root + "/sub/Nut.CATPart", names), std::nullopt);
    // Below folders that exist as they are named.
    EXPECT_EQ(FindExisting(root + "/Sub/BOLT.catpart", names), folder / "Sub/Bolt.CATPart");
    EXPECT_EQ(FindExisting(root + "/Sub/Deeper/bolt.CATPart", names), std::nullopt);
  }
  // Kept names are not looked for again.
  test::WriteText(folder / "Sub/Nut.CATPart", "");
  EXPECT_EQ(FindExisting(root + "/sub/NUT.CATPart", &listed), std::nullopt);
  EXPECT_EQ(FindExisting(root + "/sub/NUT.CATPart"), folder / "Sub/Nut.CATPart");
}

TEST(DocumentTypeOf, ByTheExtensionInAnyCaseOnly) {
  enum class Type { Part, Assembly };
  const struct {
    const char* path;
    std::optional<Type> type;
  } cases[] = {
      {"a/Bracket.SLDPRT", Type::Part},   {"bracket.sldprt", Type::Part},
      {"Frame.SldAsm", Type::Assembly},   {"Bracket.SLDPRT.bak", std::nullopt},
      {".SLDPRT", std::nullopt},          {"Bracket.CATPart", std::nullopt},
      {"a.SLDASM/Bracket", std::nullopt},
  };
  for (const auto& row : cases) EXPECT_EQ(DocumentTypeOf<Type>(row.path), row.type) << row.path;
}

TEST(SafeFileName, CannotLeaveItsFolder) {
  EXPECT_EQ(SafeFileName("../a\\b"), ".._a_b");
  EXPECT_EQ(SafeFileName(".."), "_..");
  EXPECT_EQ(SafeFileName(""), "_");
  EXPECT_EQ(SafeFileName("Pièce 1.2"), "Pièce 1.2");
  // A model's name is never one of the program's own, which a later run would remove.
  EXPECT_EQ(SafeFileName(".quilmora-99999-AbCdEf"), "_.quilmora-99999-AbCdEf");
  EXPECT_EQ(SafeFileName(".Quilmora-reserved-x.CATPart"), "_.Quilmora-reserved-x.CATPart");
  EXPECT_EQ(SafeFileName(".quilmora"), ".quilmora");
}

TEST(IsSameFile, ByTheFileWhereOneExistsAndByThePathWhereNeitherDoes) {
  const TemporaryFolder folder;
  test::WriteText(folder / "part", "a");
  test::WriteText(folder / "other", "b");
  std::filesystem::create_hard_link(folder / "part", folder / "hard");
  std::filesystem::create_symlink(folder / "part", folder / "soft");
  const struct {
    Path a, b;
    bool same;
  } kCases[] = {
      {folder / "part", folder / "." / "part", true},
      {folder / "part", folder / "hard", true},
      {folder / "soft", folder / "part", true},
      {folder / "part", folder / "other", false},
      {folder / "part", folder / "missing", false},
      {folder / "missing", folder / "part", false},
      {folder / "new", folder / "x" / ".." / "new", true},
      {folder / "new", folder / "newer", false},
  };
  for (const auto& [a, b, same] : kCases) EXPECT_EQ(IsSameFile(a, b), same) << a << " " << b;
}

}  // namespace
}  // namespace quilmora::os
