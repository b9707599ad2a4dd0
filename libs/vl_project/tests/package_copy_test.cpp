/*
 * Checks how package folders get free names and how they are copied or imported with progress and
 * cancellation. The tests work on real folders under the scratch directory, and one of them races
 * several threads for the same name. A finished import appears under its final name and leaves no
 * ".import-" folder behind; a cancelled one leaves the target folder empty. The cancel test drives
 * the copy step by step through a named pipe, so its order of writes and waits is essential.
 */
#include "vl_project/package_copy.h"

#include "package_fixture.h"
#include "vl_project/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vl_project::package {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::package_copy;

// Looks at the direct children of the folder, not deeper.
bool leaves_no_import_folder(const fs::path& parent) {
  for (const auto& entry : fs::directory_iterator(parent))
    if (entry.path().filename().native().starts_with(".import-")) return false;
  return true;
}

TEST(PackageCopy, UniquePaths) {
  const fs::path parent = fresh_folder("unique_paths");
  EXPECT_EQ(unique_package_path(parent, "Demo"), parent / "Demo.vorelle");
  // A taken number does not matter while the plain name is free: "Demo 2" alone still gives
  // "Demo". With both taken, the search goes on to "Demo 3".
  fs::create_directories(parent / "Demo 2.vorelle");
  EXPECT_EQ(unique_package_path(parent, "Demo"), parent / "Demo.vorelle");
  fs::create_directories(parent / "Demo.vorelle");
  EXPECT_EQ(unique_package_path(parent, "Demo"), parent / "Demo 3.vorelle");
}

TEST(PackageCopy, CreatesAndRenamesUnderNamesNoOneElseHolds) {
  const fs::path parent = fresh_folder("unique_create");
  fs::create_directories(parent / "Demo.vorelle");
  // Callers racing for one name each get a folder of their own.
  std::vector<fs::path> made(8);
  // Each thread writes to its own element of a vector that is not resized, so the references stay
  // valid and no lock is needed. The results are read after the joins.
  std::vector<std::thread> threads;
  for (auto& out : made)
    threads.emplace_back([&parent, &out] { out = create_unique_package(parent, "Demo").value(); });
  for (auto& t : threads) t.join();
  // std::unique drops neighbouring duplicates only, so the sort has to come first.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
  // "Demo" is taken, so the eight callers share out the numbers 2 to 9. With single digits, text
  // order matches number order, which makes "Demo 2" the front.
  EXPECT_EQ(made.front(), parent / "Demo 2.vorelle");
  EXPECT_TRUE(fs::is_directory(parent / "Demo 9.vorelle"));

  // An empty folder at the first free name is not replaced by the rename.
  fs::create_directories(parent / "source");
  // The numbers up to 9 are used, so 10 is the next candidate. A plain POSIX rename would silently
  // replace an empty directory there; the result must be 11 instead.
  fs::create_directories(parent / "Demo 10.vorelle");
  EXPECT_EQ(rename_to_unique_package(parent / "source", parent, "Demo").value(), parent / "Demo 11.vorelle");
  EXPECT_FALSE(fs::exists(parent / "source"));
  EXPECT_TRUE(rename_to_unique_package(parent / "source", parent, "Demo").error().is<Error::Io>());
  // The parent has to exist already; it is not created on the way.
  EXPECT_TRUE(create_unique_package(parent / "missing", "Demo").error().is<Error::Io>());
}

TEST(PackageCopy, ImportsUnderAFreeNameWithProgress) {
  const fs::path source = package_copy("Native.vorelle", "import_source");
  fs::rename(source, source.parent_path() / "Demo.roverireveze");
  const fs::path from = source.parent_path() / "Demo.roverireveze";
  // An empty folder adds no bytes to the progress, so it needs a check of its own to show that it
  // is copied too.
  fs::create_directories(from / "media" / "empty");
  const fs::path parent = fresh_folder("import_target");
  fs::create_directories(parent / "Demo.vorelle");

  CopyProgress progress;
  auto imported = import_package_folder(from, parent, progress);
  ASSERT_TRUE(imported) << imported.error().fmt();
  EXPECT_EQ(*imported, parent / "Demo 2.vorelle");
  EXPECT_EQ(progress.total, dir_size(from));
  EXPECT_EQ(progress.copied.load(), progress.total);
  // Without this, two totals of zero would satisfy the comparisons above.
  EXPECT_GT(progress.total, 0u);
  EXPECT_EQ(*read_file(*imported / "project.json"), *read_file(from / "project.json"));
  EXPECT_TRUE(fs::is_directory(*imported / "media" / "empty"));
  EXPECT_TRUE(leaves_no_import_folder(parent));

  fs::create_directories(parent / "a.b.c" / "project.json");  // a folder named project.json
  EXPECT_EQ(import_package_folder(parent / "a.b.c", parent, progress).error().fmt(),
            "not a project package: " + (parent / "a.b.c").string());
  fs::remove_all(parent / "a.b.c" / "project.json");
  // "{}" is enough for an import, which asks for a regular project.json but does not need its
  // content to open as a project. Just the last extension is cut from the name: "a.b.c" becomes
  // "a.b".
  ASSERT_TRUE(write_file(parent / "a.b.c" / "project.json", "{}"));
  EXPECT_EQ(*import_package_folder(parent / "a.b.c", parent, progress), parent / "a.b.vorelle");
}

TEST(PackageCopy, CancelDuringAFileRemovesTheImport) {
  const fs::path source = package_copy("Native.vorelle", "import_cancel");
  // A pipe as a large file: each chunk arrives when the test writes it, so the cancel lands
  // in the middle of the file, after its first chunk was copied.
  const fs::path pipe = source / "recording" / "display-0.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path parent = fresh_folder("import_cancel_target");
  CopyProgress progress;
  // Empty until the copier thread stores its result, and read here after the join.
  std::optional<vl::Result<fs::path, Error>> result;
  std::atomic<bool> finished = false;
  std::thread copier([&] {
    result = import_package_folder(source, parent, progress);
    finished = true;
  });
  // The pipe opens for writing once the copy has opened it for reading; a copy that ended
  // before reaching it must not leave the test waiting.
  int fd = -1;
  // Opening a pipe for writing without blocking fails while nobody has it open for reading, so
  // success shows that the copy has reached this file.
  while (fd < 0 && !finished) {
    fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd < 0) {
    // The join must come before FAIL, which returns from the test: destroying a thread that is
    // still joinable ends the process.
    copier.join();
    FAIL() << "the copy ended before it reached the pipe: " << (*result ? "ok" : result->error().fmt());
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Files copied before the pipe already count, so the wait below measures from this value and not
  // from zero.
  const std::uint64_t before = progress.copied.load();
  const std::string chunk(64 * 1024, 'x');
  ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
  while (progress.copied.load() < before + chunk.size()) std::this_thread::yield();
  progress.cancel.request_stop();
  // The copier may be blocked reading the empty pipe, where a stop request alone does not wake it.
  // The second chunk lets that read return, so the copy can notice the request.
  ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
  ::close(fd);
  copier.join();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().fmt(), "cancelled");
  EXPECT_TRUE(leaves_no_import_folder(parent));
  EXPECT_TRUE(fs::is_empty(parent));
}

TEST(PackageCopy, ALinkCycleIsRefusedAndCountedOnce) {
  const fs::path source = package_copy("Native.vorelle", "copy_cycle");
  const std::uint64_t size = dir_size(source);
  // The target is relative to the link's own folder: ".." seen from data is the package root, so
  // following the link would go round forever.
  fs::create_directory_symlink("..", source / "data" / "up");
  EXPECT_EQ(dir_size(source), size);
  CopyProgress progress;
  auto copied = copy_dir_recursive(source, fresh_folder("copy_cycle_target") / "Copy.vorelle", progress);
  ASSERT_FALSE(copied);
  ASSERT_TRUE(copied.error().is<Error::Io>());
  EXPECT_EQ(std::get<Error::Io>(copied.error().kind).source, std::make_error_code(std::errc::too_many_symbolic_link_levels));
  // The error carries the path of the link itself, which tells the user which entry to remove.
  EXPECT_EQ(std::get<Error::Io>(copied.error().kind).path, source / "data" / "up");

  // A link to a folder elsewhere is copied as a tree.
  fs::remove(source / "data" / "up");
  // A symbolic link may be created before its target exists; the folder and its file follow on the
  // next lines.
  fs::create_directory_symlink(source.parent_path() / "elsewhere", source / "data" / "linked");
  fs::create_directories(source.parent_path() / "elsewhere");
  ASSERT_TRUE(write_file(source.parent_path() / "elsewhere" / "f", "abc"));
  // A second target keeps this copy apart from whatever the refused one wrote.
  const fs::path target = fresh_folder("copy_cycle_target2") / "Copy.vorelle";
  ASSERT_TRUE(copy_dir_recursive(source, target, progress));
  EXPECT_EQ(*read_file(target / "data" / "linked" / "f"), "abc");
}

}  // namespace
}  // namespace vl_project::package
