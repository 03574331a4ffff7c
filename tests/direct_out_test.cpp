// Direct output: a file written through f_direct_out holds exactly the bytes
// handed to it, in order, whatever the sizes of the pieces and of the whole
// (none, less than a block, whole chunks, chunks and a tail, more than a
// sync's worth), direct and buffered (as where the file system refuses
// O_DIRECT), on disk and in memory (tmpfs); a failed write is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/direct_out.h"

namespace fs = std::filesystem;

namespace {

std::string text_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DirectOut, FileHoldsExactlyTheBytesAddedOnAnyFileSystem) {
  std::vector<fs::path> dirs{fs::temp_directory_path()};
  if (fs::is_directory("/dev/shm")) dirs.push_back("/dev/shm");
  const size_t chunk = f_direct_chunk;
  const size_t totals[] = {0, 1, 4095, 4096, chunk - 1, chunk, chunk + 1, 2 * chunk + 12345,
                           static_cast<size_t>(f_direct_sync_every) + 3 * chunk + 777};
  std::mt19937 rng(7);
  auto check = [&rng](const fs::path& dir, bool direct, size_t total) {
    std::string want(total, '\0');
    for (char& c : want) c = static_cast<char>('a' + rng() % 26);
    const fs::path p = dir / ("kesh_direct_out_" + std::to_string(getpid()));
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    f_direct_out o;
    ASSERT_TRUE(f_direct_begin(&o, fd, direct));
    if (!direct) {
      EXPECT_FALSE(o.direct);
    }
    // Pieces of uneven sizes, as system texts come.
    for (size_t at = 0; at < total;) {
      const size_t n = std::min<size_t>(total - at, 1 + rng() % 70000);
      ASSERT_TRUE(f_direct_add(&o, want.data() + at, n));
      at += n;
    }
    EXPECT_TRUE(f_direct_end(&o));
    EXPECT_EQ(o.written, static_cast<int64_t>(total));
    f_direct_free(&o);
    EXPECT_EQ(::close(fd), 0);
    EXPECT_TRUE(text_of(p) == want);
    fs::remove(p);
  };
  for (const fs::path& dir : dirs)
    for (bool direct : {true, false})
      for (size_t total : totals) {
        SCOPED_TRACE(dir.string() + (direct ? ", direct, " : ", buffered, ") + std::to_string(total));
        check(dir, direct, total);
      }
}

TEST(DirectOut, WriteErrorIsReported) {
  // A descriptor open for reading only: the first chunk's write fails.
  const fs::path p = fs::temp_directory_path() / ("kesh_direct_ro_" + std::to_string(getpid()));
  { std::ofstream(p) << "x"; }
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  f_direct_out o;
  ASSERT_TRUE(f_direct_begin(&o, fd));
  // The writes happen on their own thread: the failure shows at the next
  // buffer handed over, and at the end.
  const std::string big(f_direct_chunk, 'y');
  EXPECT_TRUE(f_direct_add(&o, big.data(), big.size()));
  EXPECT_FALSE(f_direct_add(&o, big.data(), big.size()));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(f_direct_end(&o));
  EXPECT_EQ(errno, EBADF);
  f_direct_free(&o);
  ::close(fd);
  fs::remove(p);
}
