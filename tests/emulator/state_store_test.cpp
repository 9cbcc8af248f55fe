/*
 * Saves and loads the settings file on a real file system, in a fresh temporary folder for each
 * test. A load has four outcomes that are kept apart here: no file, settings, a damaged file moved
 * aside, and an unreadable one left in place. Saves involve a neighbour with the suffix .new, and
 * the tests plant things there to see that other data survives. The folder has to be prepared
 * before the first save.
 */
#include "emulator/state_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/state_file.h"

namespace touchpad_emulator {
namespace {

namespace fs = std::filesystem;

class StateStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "state-store-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The nested folder does not exist yet, which leaves its creation to PrepareStateFolder or to
    // the test.
    path = folder + "/nested/state";
  }
  void TearDown() override { fs::remove_all(folder); }

  // Bypasses SaveState so that a test can plant bytes that a save would not write, and creates the
  // parent folder itself.
  void WriteRaw(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string ReadRaw(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
  }

  std::string folder;
  std::string path;
};

TEST_F(StateStoreTest, AMissingFileIsNoProblem) {
  const auto load = LoadState(path);
  EXPECT_FALSE(load.settings);
  EXPECT_TRUE(load.problem.empty());
}

TEST_F(StateStoreTest, SavedSettingsLoadBackAndLeaveNoTemporaryFile) {
  ASSERT_FALSE(PrepareStateFolder(path));
  const WritableSettings first = {1, 2, 3, 0, 10, 20, 30, 40};
  const WritableSettings second = {0, 9, 9, 1, 0, 0, 0, 0};
  ASSERT_FALSE(SaveState(path, first));
  // The second save has to replace a file that already exists.
  ASSERT_FALSE(SaveState(path, second));
  const auto load = LoadState(path);
  ASSERT_TRUE(load.settings) << load.problem;
  EXPECT_EQ(*load.settings, second);
  // One entry in the folder means the state file alone remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask keeps the permission bits: only the owner may read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StateStoreTest, ACorruptFileIsSetAsideAndReported) {
  // Cutting at 60 characters loses the end line, which marks the text as incomplete.
  const std::string truncated = FormatStateFile({1, 2, 3, 0, 10, 20, 30, 40}).substr(0, 60);
  WriteRaw(truncated);
  const auto load = LoadState(path);
  EXPECT_FALSE(load.settings);
  EXPECT_FALSE(load.problem.empty());
  ASSERT_FALSE(load.setAsidePath.empty());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadRaw(load.setAsidePath), truncated);
}

TEST_F(StateStoreTest, AnOversizedFileIsRefusedWithoutReadingItAll) {
  // Ten mebibytes are treated like damage: no settings, and the file is moved aside.
  WriteRaw(std::string(10 * 1024 * 1024, 'x'));
  const auto load = LoadState(path);
  EXPECT_FALSE(load.settings);
  EXPECT_FALSE(load.setAsidePath.empty());
}

// Anything but a missing file or a readable regular one: the caller must
// stop, and the file stays as it was.
TEST_F(StateStoreTest, AStateFileThatCannotBeReadIsReportedAndLeftInPlace) {
  fs::create_directories(fs::path(path).parent_path());
  const std::string good = FormatStateFile({1, 2, 3, 0, 10, 20, 30, 40});
  // The link's target holds valid settings, so a refusal must come from the link itself and not
  // from the contents.
  std::ofstream(folder + "/target") << good;
  const struct {
    const char* what;
    // Lambdas without captures convert to this pointer type; each returns 0 on success, as the
    // system calls do.
    int (*plant)(const std::string& path, const std::string& target);
  } kCases[] = {
      {"FIFO", [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600); }},
      {"symbolic link", [](const std::string& p, const std::string& t) { return symlink(t.c_str(), p.c_str()); }},
      {"directory", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700); }},
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(c.plant(path, folder + "/target"), 0) << c.what;
    const auto load = LoadState(path);  // a FIFO would block here without O_NONBLOCK
    EXPECT_FALSE(load.settings) << c.what;
    EXPECT_FALSE(load.unreadable.empty()) << c.what;
    EXPECT_TRUE(load.setAsidePath.empty()) << c.what;
    // symlink_status looks at the link itself, where exists on the path alone would follow it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << c.what;
    // Frees the path for the next case; for the link this removes the link and not its target.
    fs::remove(path);
  }
  EXPECT_EQ(ReadRaw(folder + "/target"), good);
}

TEST_F(StateStoreTest, AStaleTemporaryFileIsReplacedNotWrittenThrough) {
  ASSERT_FALSE(PrepareStateFolder(path));
  std::ofstream(folder + "/other") << "kept";
  // The .new name is a second hard link to the other file, so writing into it would change that
  // file's text as well.
  ASSERT_EQ(link((folder + "/other").c_str(), (path + ".new").c_str()), 0);
  ASSERT_FALSE(SaveState(path, {1, 2, 3, 0, 10, 20, 30, 40}));
  EXPECT_EQ(ReadRaw(folder + "/other"), "kept");
  EXPECT_TRUE(LoadState(path).settings);
}

TEST_F(StateStoreTest, AFailedSaveLeavesTheOldSettings) {
  ASSERT_FALSE(PrepareStateFolder(path));
  const WritableSettings kept = {1, 2, 3, 0, 10, 20, 30, 40};
  ASSERT_FALSE(SaveState(path, kept));
  // A directory where the temporary file would go makes the next save fail.
  fs::create_directory(path + ".new");
  EXPECT_TRUE(SaveState(path, {0, 0, 0, 0, 0, 0, 0, 0}));
  const auto load = LoadState(path);
  ASSERT_TRUE(load.settings);
  EXPECT_EQ(*load.settings, kept);
}

}  // namespace
}  // namespace touchpad_emulator
