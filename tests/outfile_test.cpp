// Output targets: what each kind of name gets (a file, a link, a FIFO, a
// socket, a directory), and the temporaries: one pattern, removed when
// their maker is gone, nothing else removed.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files.h"
#include "base/outfile.h"

namespace fs = std::filesystem;

namespace {

// Makes a fresh directory under /tmp with mkdtemp and removes it with all its contents on
// destruction. at() joins a name onto it.
struct out_dir {
  fs::path path;
  out_dir() {
    char tmpl[] = "/tmp/kesh_outfile_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~out_dir() { fs::remove_all(path); }
  std::string at(const std::string& name) const { return (path / name).string(); }
};

std::string text_of(const std::string& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binding an AF_UNIX socket creates a socket entry at p. Closing the descriptor leaves that entry
// in place for the tests.
void make_socket(const std::string& p) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  close(fd);
}

// The pid of a process that has ended, and its start-time field as it was.
long dead_pid() {
  // The child exits at once and is reaped by waitpid, so the returned pid names a process that has
  // ended.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

TEST(Outfile, EachKindOfTargetIsReplacedWrittenInPlaceOrRefused) {
  out_dir d;
  std::ofstream(d.at("file")) << "old";
  fs::create_symlink("file", d.at("link"));
  fs::create_symlink("absent", d.at("dangling"));
  fs::create_symlink("link", d.at("link2"));
  fs::create_directory(d.at("dir"));
  ASSERT_EQ(mkfifo(d.at("fifo").c_str(), 0600), 0);
  make_socket(d.at("sock"));
  fs::create_symlink(d.at("sock"), d.at("to_sock"));

  struct row {
    const char* name;
    bool dir_format, in_place_ok;
    int32_t err;
    const char* path;  // where the bytes go ("" when refused)
    f_out_kind kind;
  };
  // Each row gives the expected result. Links are followed to the end of the chain (link2 to link
  // to file), and a dangling link writes to the name it points at. A FIFO is written in place only
  // when in_place_ok is set, and otherwise gets EINVAL. Sockets get EINVAL, even through a link. A
  // directory gets EISDIR unless dir_format is set, and with dir_format set a plain file gets
  // ENOTDIR.
  const row rows[] = {
      {"new", false, true, 0, "new", fo_replace},
      {"file", false, true, 0, "file", fo_replace},
      {"link", false, true, 0, "file", fo_replace},
      {"link2", false, true, 0, "file", fo_replace},
      {"dangling", false, true, 0, "absent", fo_replace},
      {"fifo", false, true, 0, "fifo", fo_in_place},
      {"fifo", false, false, EINVAL, "", fo_replace},
      {"sock", false, true, EINVAL, "", fo_replace},
      {"to_sock", false, true, EINVAL, "", fo_replace},
      {"dir", false, true, EISDIR, "", fo_replace},
      {"dir", true, false, 0, "dir", fo_replace},
      {"file", true, false, ENOTDIR, "", fo_replace},
      {"fifo", true, true, EINVAL, "", fo_replace},
  };
  for (const row& r : rows) {
    f_out_target t;
    std::string why;
    EXPECT_EQ(f_out_resolve(d.at(r.name), r.dir_format, r.in_place_ok, &t, &why), r.err) << r.name;
    if (r.err != 0) {
      // On refusal the message must contain the offending name.
      EXPECT_NE(why.find(r.name), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(t.path, d.at(r.path)) << r.name;
    EXPECT_EQ(t.kind, r.kind) << r.name;
  }

  // A whole write through a link replaces the link's target; the link stays.
  ASSERT_EQ(f_write_whole(d.at("link2"), "new", 3), 0);
  EXPECT_TRUE(fs::is_symlink(d.at("link2")));
  EXPECT_EQ(text_of(d.at("file")), "new");
  ASSERT_EQ(f_write_whole(d.at("dangling"), "made", 4), 0);
  EXPECT_EQ(text_of(d.at("absent")), "made");
  // A socket and a directory are refused and stay what they were.
  EXPECT_NE(f_write_whole(d.at("sock"), "x", 1), 0);
  EXPECT_NE(f_write_whole(d.at("dir"), "x", 1), 0);
  EXPECT_TRUE(fs::is_socket(d.at("sock")));
  EXPECT_TRUE(fs::is_directory(d.at("dir")));
  // No temporary is left by any of it.
  for (const auto& e : fs::directory_iterator(d.path))
    EXPECT_FALSE(f_temp_named(e.path().filename().string())) << e.path();
}

TEST(Outfile, StaleTemporariesGoAndNothingElse) {
  out_dir d;
  const long dead = dead_pid();
  // A temporary is named after its target: a leading dot, the target name, kesh-tmp, then the
  // maker's pid and two more numbers. These use a pid that has ended.
  const std::string stale[] = {
      ".c.db.kesh-tmp-" + std::to_string(dead) + "-12345-0",
      ".r2.png.kesh-tmp-" + std::to_string(dead) + "-1-7",
  };
  for (const std::string& n : stale) std::ofstream(d.at(n)) << "x";
  fs::create_directory(d.at(".cat.kesh-tmp-" + std::to_string(dead) + "-9-0"));
  std::ofstream(d.at(".cat.kesh-tmp-" + std::to_string(dead) + "-9-0/systems.csv")) << "x";
  // Foreign names, and a temporary of a process that runs (this one, made now).
  const std::string kept[] = {"manifest.json.bak", "x.lines.txt", ".c.db.XXXXXX", "r2.png.tmp-26039-0",
                              ".x.kesh-tmp-1-2", ".x.kesh-tmp-1-2-3-4", "a.kesh-tmp-1-2-3",
                              ".x.kesh-tmp-" + std::to_string(dead) + "-1-0.bak"};
  for (const std::string& n : kept) std::ofstream(d.at(n)) << "x";
  fs::create_directory(d.at(".notes.sqlite.keep"));
  // The expected 3 is the two stale files and the stale directory, which goes with the file inside
  // it.
  EXPECT_EQ(f_temp_clean(d.path.string()), 3);
  std::string live;
  int fd = -1;
  // This temporary belongs to the running test process, so the next clean is expected to remove
  // nothing.
  ASSERT_EQ(f_temp_make(d.at("mine.db"), false, &live, &fd), 0);
  close(fd);
  EXPECT_EQ(f_temp_clean(d.path.string()), 0);
  for (const std::string& n : kept) EXPECT_TRUE(fs::exists(d.at(n))) << n;
  EXPECT_TRUE(fs::exists(d.at(".notes.sqlite.keep")));
  EXPECT_TRUE(fs::exists(live));
  for (const std::string& n : stale) EXPECT_FALSE(fs::exists(d.at(n))) << n;
  f_temp_drop(live);
  EXPECT_FALSE(fs::exists(live));
}

TEST(Outfile, ADirectoryOutputChangesPlacesInOneStep) {
  out_dir d;
  const std::string target = d.at("cat");
  for (const char* content : {"first", "second"}) {
    std::string temp;
    int fd = -1;
    // A directory temporary gives no descriptor (fd stays -1). The caller fills the directory and
    // then commits it over the target.
    ASSERT_EQ(f_temp_make(target, true, &temp, &fd), 0);
    EXPECT_EQ(fd, -1);
    std::ofstream(temp + "/meta.csv") << content;
    ASSERT_EQ(f_temp_commit(temp, target, true), 0);
    EXPECT_EQ(text_of(target + "/meta.csv"), content);
  }
  // After two commits only cat remains: neither the earlier directory nor any temporary is left
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}
