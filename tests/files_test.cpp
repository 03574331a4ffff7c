// The file helpers: the 9999 answer, the leading "/" rule, reads, seeks and
// sizes, and the marked file after a failing operation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"

namespace {

// A file in the current directory, removed afterwards.
struct files_scratch {
  std::string name = "files_test_" + std::to_string(getpid()) + ".bin";
  ~files_scratch() { std::remove(name.c_str()); }
};

}  // namespace

TEST(Asys, MissingFileInReadModeAnswers9999AndOpensNothing) {
  filetyp f;
  EXPECT_EQ(f_open(&f, "no_such_file_here.bin", f_mode_read), 9999);
  EXPECT_EQ(f.fp, nullptr);
  EXPECT_EQ(f_open(&f, "/no_such_file_here.bin", f_mode_read), 9999);
  EXPECT_EQ(f_open(&f, "", f_mode_read), 9999);
  // A directory is no file: an error, but not the missing-file answer.
  int32_t dir = f_open(&f, ".", f_mode_read);
  EXPECT_NE(dir, 0);
  EXPECT_NE(dir, 9999);
  EXPECT_EQ(f.fp, nullptr);
  EXPECT_NE(f_open(&f, "no_such_dir/x.bin", f_mode_write), 0);
}

TEST(Asys, OneLeadingSlashIsStripped) {
  files_scratch s;
  filetyp f;
  ASSERT_EQ(f_open(&f, s.name, f_mode_write), 0);
  ASSERT_TRUE(f_write(&f, "abc", 3));
  f_close(&f);
  EXPECT_EQ(f_open(&f, "/" + s.name, f_mode_read), 0);  // opens ./name
  EXPECT_EQ(f_size(&f), 3);
  f_close(&f);
  // Absolute paths survive through f_name_of.
  std::string abs = std::filesystem::absolute(s.name).string();
  EXPECT_EQ(f_open(&f, f_name_of(abs), f_mode_read), 0);
  f_close(&f);
  EXPECT_EQ(f_name_of("rel/x"), "rel/x");
  EXPECT_EQ(f_name_of("/a/b"), "//a/b");
}

TEST(Asys, ReadSeekPositionEndAndSize) {
  files_scratch s;
  filetyp f;
  ASSERT_EQ(f_open(&f, s.name, f_mode_write), 0);
  ASSERT_TRUE(f_write(&f, "0123456789", 10));
  EXPECT_EQ(f_size(&f), 10);
  f_close(&f);

  ASSERT_EQ(f_open(&f, s.name, f_mode_read), 0);
  char buf[8] = {};
  EXPECT_FALSE(f_eof(&f));
  EXPECT_TRUE(f_read(&f, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f_pos(&f), 4);
  EXPECT_TRUE(f_seek(&f, 8));
  EXPECT_TRUE(f_read(&f, buf, 2));
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_TRUE(f_eof(&f));
  EXPECT_TRUE(f_seek(&f, 10));  // the end itself is a position
  EXPECT_FALSE(f.ioerr);

  // A read past the end fails, zeroes the buffer and marks the file.
  EXPECT_TRUE(f_seek(&f, 7));
  std::memset(buf, 'x', sizeof buf);
  EXPECT_FALSE(f_read(&f, buf, 5));
  EXPECT_TRUE(f.ioerr);
  EXPECT_EQ(std::string(buf, 5), std::string(5, '\0'));
  f_close(&f);

  ASSERT_EQ(f_open(&f, s.name, f_mode_read), 0);
  EXPECT_FALSE(f.ioerr);  // a new open starts clean
  EXPECT_FALSE(f_seek(&f, 11));
  EXPECT_TRUE(f.ioerr);
  EXPECT_FALSE(f_seek(&f, -1));
  f_close(&f);
  EXPECT_EQ(f_pos(&f), -1);
  EXPECT_EQ(f_size(&f), -1);
  EXPECT_TRUE(f_eof(&f));
  EXPECT_FALSE(f_read(&f, buf, 1));
}

TEST(Asys, WriteModeEmptiesAnExistingFile) {
  files_scratch s;
  filetyp f;
  ASSERT_EQ(f_open(&f, s.name, f_mode_write), 0);
  f_write(&f, "long content", 12);
  f_close(&f);
  ASSERT_EQ(f_open(&f, s.name, f_mode_write), 0);
  f_close(&f);
  std::vector<uint8_t> data{1};
  EXPECT_TRUE(f_read_file(s.name, &data));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(f_read_file("no_such_file_here.bin", &data));
}

namespace {

// A directory of its own under the system's temporary directory, removed afterwards.
struct files_dir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("files_test_dir_" + std::to_string(getpid()));
  files_dir() { std::filesystem::create_directories(path); }
  ~files_dir() { std::filesystem::remove_all(path); }
  size_t entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path)) ++n;
    return n;
  }
};

std::string read_text(const std::filesystem::path& p) {
  std::vector<uint8_t> data;
  EXPECT_TRUE(f_read_file(f_name_of(p.string()), &data)) << p;
  return std::string(data.begin(), data.end());
}

}  // namespace

// A whole write replaces the file and leaves no temporary name behind; a
// failed one says why and leaves the old file as it was.
TEST(Asys, WholeWritesLeaveTheFileWholeOrAsItWas) {
  files_dir d;
  const std::filesystem::path target = d.path / "out.bin";
  ASSERT_EQ(f_write_whole(target.string(), "first", 5), 0);
  ASSERT_EQ(f_write_whole(target.string(), "second", 6), 0);
  EXPECT_EQ(read_text(target), "second");
  EXPECT_EQ(d.entries(), 1u);

  // Below a plain file there is no directory; a directory is no file.
  EXPECT_EQ(f_write_whole((target / "x.bin").string(), "x", 1), ENOTDIR);
  EXPECT_EQ(f_write_whole((d.path / "missing" / "x.bin").string(), "x", 1), ENOENT);
  std::filesystem::create_directory(d.path / "sub");
  EXPECT_NE(f_write_whole((d.path / "sub").string(), "x", 1), 0);
  EXPECT_EQ(f_write_whole("", "x", 1), ENOENT);
  EXPECT_EQ(read_text(target), "second");
  EXPECT_EQ(d.entries(), 2u);  // out.bin and sub, no temporary file
}

TEST(Asys, WholeWritesToADeviceGoInPlaceAndReportAFullDisk) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(f_write_whole("/dev/full", "x", 1), ENOSPC);
  EXPECT_EQ(f_write_whole("/dev/null", "x", 1), 0);
}
