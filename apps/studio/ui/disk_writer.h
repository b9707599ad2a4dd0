#pragma once
// The one writer of the program's own files: the project packages, the preferences with the
// recent list, the widgets' memory. The interface thread never waits on the disk: it hands a write
// over as a job holding its bytes or a snapshot, and reads the job's state in a later frame.
//
// One owner for the whole program, one thread, writes in the order they were handed over:
// two writers of one file could finish in either order and leave the older bytes last, and a
// frozen or slow disk holds one thread, never one per save. A write handed over for a file
// whose earlier write has not begun takes that one's place (it holds everything the earlier
// one would have written); a write already begun runs to its end, as the durable replace
// (a new file, then a rename) of each file needs.
//
// The jobs outlive whoever handed them over: an editor closed meanwhile loses nothing. At the
// end of the program, finish() waits for what is handed over, unless the user chose to quit
// without it (abandon()).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {

class RepaintSignal;

class DiskWriter {
 public:
  // The write itself, run on the writer's thread: none when it worked, else why not.
  using Write = std::function<std::optional<std::string>()>;

  enum class Phase : std::uint8_t { Waiting, Writing, Written, Failed, Replaced };
  // What became of one handed-over write; shared between its owner and the writer.
  class Handle {
   public:
    Phase phase() const;
    // Failed: the write's text.
    std::optional<std::string> error() const;
    // Written or Failed: the write ran to its end. A Replaced write follows its replacement.
    bool ended() const;
    // The frame that sees the end is asked of `signal` too (the program's own signal is asked
    // always): at once when the write has ended.
    void wake_on_end(const std::shared_ptr<RepaintSignal>& signal) const;

    struct State;  // the writer's own

   private:
    friend class DiskWriter;
    std::shared_ptr<State> state_;
  };

  DiskWriter();
  ~DiskWriter();
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  // Hands over the write of `file` (the key two writes of one file share). A frame is asked
  // for when it ends.
  Handle submit(std::string file, Write write);
  // Nothing handed over is waiting or being written.
  bool idle() const;
  // Off the interface thread (the program's end, tests): waits until idle or `limit`; false
  // when the limit came first.
  bool wait_idle(std::chrono::steady_clock::duration limit);
  // The program's end: waits for every write handed over, unless abandon() was called.
  void finish();
  // The same, telling once, when the writes are not done within `tell_after`, the files of
  // those still waiting or being written (their keys, in the order they are written).
  void finish(std::chrono::steady_clock::duration tell_after,
              const std::function<void(const std::vector<std::string>&)>& tell);
  // The user quits without the writes still waiting: they are dropped, and finish() no longer
  // waits. A write already begun ends as the disk lets it (its file old or new, never torn).
  void abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The program's one writer.
DiskWriter& disk_writer();

}  // namespace vorelle::ui
