#include "fileio/ring_reads_posix.h"

#include <fcntl.h>
#include <liburing.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fileio/descriptor_file_posix.h"
#include "fileio/descriptor_limit_posix.h"
#include "fileio/paged_file.h"
#include "fileio/warm_plan.h"

namespace fileio {
namespace {

// What a completion answers (its user data is the file's index times kSteps plus the step):
// the open, the read of the head run (kOpen + 1) or of the tail run (kOpen + 2), or one of the
// reads that bring the pages the plan names into memory (kWarm on).
constexpr std::uint64_t kOpen = 0;
constexpr std::uint64_t kHead = 1;
constexpr std::uint64_t kWarm = 3;
constexpr std::uint64_t kSteps = kWarm + kMaxWarmReads;

struct Run {
  std::uint64_t begin = 0;
  std::size_t wanted = 0;
  std::unique_ptr<char[]> bytes;
  int result = -EIO;  // bytes read, or -errno
};

// One file on its way: opened, then its runs read.
struct Slot {
  std::size_t index = 0;  // in the paths
  int pending = 0;        // requests in the ring
  // Shared with the readers, under the lock: every request done, and a reader waits for it.
  bool complete = false;
  bool waited = false;
  int fd = -1;                      // owned by `file` once set
  std::unique_ptr<PagedFile> file;  // nullptr for a file that cannot be read
  bool open_later = false;          // refused for now (no descriptor free): opened at hand-over
  std::array<Run, 2> runs;
  int run_count = 0;
};

// One thread owns the ring: it submits and reaps every request, so each completion reaches
// the thread that asked for it. Readers on any thread take the files it has made ready. The
// ring's thread does its work on a slot without the lock and takes it only to hand slots over,
// and wakes the readers only for a slot one waits for: on two cores, the readers' waking and
// their waits for the lock had made it the slowest part.
class RingFileSystem final : public FileSystem {
 public:
  RingFileSystem(std::vector<std::string> paths, unsigned depth, bool decline_when_cached,
                 WarmPlan plan)
      : paths_(std::move(paths)),
        asked_(paths_.size(), kNotAsked),
        slots_(depth),
        plan_(std::move(plan)) {
    // Four requests at most a file (its runs' reads, two warming reads), and the wake-up's.
    if (io_uring_queue_init(std::bit_ceil(4 * depth + 1), &ring_, 0) != 0) return;
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
      io_uring_queue_exit(&ring_);
      return;
    }
    // An open that waits for the disk goes to the kernel's workers, of which only a few per
    // core serve a ring unless told: the opens would wait on each other.
    unsigned workers[2] = {depth, 0};
    io_uring_register_iowq_max_workers(&ring_, workers);
    ready_ = true;
    arm_wake();
    top_up();
    if (decline_when_cached && first_files_cached()) {
      // The ring's thread only finishes what is in flight.
      ready_ = false;
      stopping_ = true;
    }
    server_ = std::thread([this] { serve(); });
  }
  ~RingFileSystem() override {
    if (!server_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake();
    server_.join();
    io_uring_queue_exit(&ring_);
    ::close(wake_);
  }
  RingFileSystem(const RingFileSystem&) = delete;
  RingFileSystem& operator=(const RingFileSystem&) = delete;

  bool ready() {
    const std::lock_guard lock(mutex_);
    return ready_;
  }

  std::unique_ptr<RandomAccessFile> open_exclusive_read(std::string_view path) override {
    std::unique_lock lock(mutex_);
    // Readers on threads ask a little out of order; a path not among those ahead is opened
    // plainly.
    const std::size_t end = std::min(paths_.size(), next_ + slots_.size() + kLookAhead);
    std::size_t i = next_;
    while (i < end && (paths_[i] != path || asked_[i] != kNotAsked)) ++i;
    if (i < end) {
      // One not started yet is left to the plain open: waiting for it could wait for this
      // very reader.
      asked_[i] = i < started_ && ready_ ? kWaiting : kDone;
      if (asked_[i] == kWaiting) {
        Slot& slot = slot_of(i);
        if (!slot.complete) {
          slot.waited = true;
          changed_.wait(lock, [&] { return !ready_ || slot.complete; });
        }
        // Its slot is free for another file only from here.
        asked_[i] = kDone;
        if (ready_) {
          advance();
          const bool open_now = slot.open_later;
          std::unique_ptr<RandomAccessFile> file = take(slot);
          // The ring's thread is woken for a batch of free slots, not for each.
          const bool refill = next_ - refilled_at_ >= std::max<std::size_t>(1, slots_.size() / 4);
          lock.unlock();
          if (refill) wake();
          // Descriptors may have come free since, as this reader's last file was closed.
          return open_now ? system_file_system().open_exclusive_read(path) : std::move(file);
        }
      }
    }
    lock.unlock();
    return system_file_system().open_exclusive_read(path);
  }
  char separator() const override { return system_file_system().separator(); }
  WholeFile read_whole_file(std::string_view path, std::uint64_t max_size) override {
    return system_file_system().read_whole_file(path, max_size);
  }
  bool replace_file(std::string_view path, std::string_view contents) override {
    return system_file_system().replace_file(path, contents);
  }

 private:
  static constexpr std::size_t kLookAhead = 1024;
  static constexpr char kNotAsked = 0;
  static constexpr char kWaiting = 1;  // for its slot to complete
  static constexpr char kDone = 2;     // handed over, or left to the plain open
  static constexpr std::uint64_t kWakeData = ~std::uint64_t{0};

  Slot& slot_of(std::size_t index) { return slots_[index % slots_.size()]; }

  // Past the files handed over, or left to the plain open.
  void advance() {
    while (next_ < started_ && asked_[next_] == kDone) ++next_;
  }

  void wake() { ::eventfd_write(wake_, 1); }

  void arm_wake() {
    io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
    io_uring_prep_read(sqe, wake_, &wake_count_, sizeof wake_count_, 0);
    io_uring_sqe_set_data64(sqe, kWakeData);
    ++in_flight_;
  }

  // Whether the first files' opens, and the reads they lead to, all completed as they were
  // submitted: their pages were in memory. Before the ring's thread starts.
  bool first_files_cached() {
    // The opens, the runs they lead to, the warming reads the head runs lead to.
    for (int round = 0; round < 3; ++round) {
      io_uring_submit(&ring_);
      act_on_completed();
    }
    publish_completed();
    return in_flight_ == 1;  // the wake-up's read alone
  }

  // Hands the slots whose requests are all done to the readers; under the lock, or before
  // any reader can ask.
  void publish_completed() {
    bool waited = false;
    for (Slot* slot : completed_) {
      slot->complete = true;
      waited = waited || slot->waited;
    }
    completed_.clear();
    if (waited) changed_.notify_all();
  }

  void act_on_completed() {
    io_uring_cqe* cqe = nullptr;
    unsigned head = 0;
    unsigned seen = 0;
    io_uring_for_each_cqe(&ring_, head, cqe) {
      act_on(io_uring_cqe_get_data64(cqe), cqe->res);
      ++seen;
    }
    io_uring_cq_advance(&ring_, seen);
  }

  // The ring's thread: starts files as slots free up, and acts on what completes, until told
  // to stop and every request is done.
  void serve() {
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        publish_completed();
        if (!stopping_) top_up();
      }
      io_uring_submit(&ring_);
      if (in_flight_ == 0) return;
      io_uring_cqe* cqe = nullptr;
      int error = io_uring_wait_cqe(&ring_, &cqe);
      while (error == -EINTR) error = io_uring_wait_cqe(&ring_, &cqe);
      if (error < 0) {
        // Not expected of a working ring: the readers open the rest plainly.
        const std::lock_guard lock(mutex_);
        ready_ = false;
        changed_.notify_all();
        return;
      }
      act_on_completed();
    }
  }

  std::unique_ptr<RandomAccessFile> take(Slot& slot) {
    if (!slot.file) return nullptr;
    for (int r = 0; r < slot.run_count; ++r) {
      Run& run = slot.runs[r];
      // A failed or short read is left to the file's own reads, as if never fetched.
      if (run.result >= 0 && static_cast<std::size_t>(run.result) == run.wanted) {
        slot.file->seed(run.begin, run.bytes.get(), run.wanted);
      }
    }
    return std::move(slot.file);
  }

  // Starts the files that fit in the free slots.
  void top_up() {
    refilled_at_ = next_;
    while (started_ < paths_.size() && started_ < next_ + slots_.size()) {
      if (asked_[started_] == kDone) {
        ++started_;
        advance();
        continue;
      }
      io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
      if (!sqe) break;
      Slot& slot = slot_of(started_);
      slot.file.reset();
      slot.complete = false;
      slot.waited = false;
      slot.index = started_;
      slot.fd = -1;
      slot.open_later = false;
      slot.run_count = 0;
      // As the plain open: without waiting on a FIFO, closed across exec.
      io_uring_prep_openat(sqe, AT_FDCWD, paths_[started_].c_str(),
                           O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
      io_uring_sqe_set_data64(sqe, started_ * kSteps + kOpen);
      ++slot.pending;
      ++in_flight_;
      ++started_;
    }
  }

  void act_on(std::uint64_t data, int result) {
    --in_flight_;
    if (data == kWakeData) {
      if (!stopping_) arm_wake();
      return;
    }
    Slot& slot = slot_of(data / kSteps);
    --slot.pending;
    const auto step = data % kSteps;
    if (step == kOpen) {
      if (result >= 0) {
        opened(slot, result);
      } else {
        slot.open_later = open_failed_for_now(-result);
      }
    } else if (step < kWarm) {
      slot.runs[step - kHead].result = result;
      if (step == kHead && !stopping_) warm(slot);
    }
    if (slot.pending == 0) completed_.push_back(&slot);
  }

  // What the plan says the readers will read beyond the head run is asked of the disk now,
  // with the other files' reads, instead of a piece at a time by a reader that waits for it.
  void warm(Slot& slot) {
    const Run& head = slot.runs[0];
    if (!plan_ || head.begin != 0 || head.result <= 0) return;
    const auto read = static_cast<std::size_t>(head.result);
    const std::vector<ByteSpan> reads =
        warm_reads(plan_(std::string_view(head.bytes.get(), read)), read, *slot.file->size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
      if (!submit_read(slot, kWarm + i, warm_bytes_.get(), reads[i].end - reads[i].begin,
                       reads[i].begin)) {
        return;
      }
    }
  }

  // Puts a read for `step` of the slot's file in the ring, submitting what the ring holds
  // first when it is full; false when there is still no room.
  bool submit_read(Slot& slot, std::uint64_t step, char* buffer, std::uint64_t length,
                   std::uint64_t offset) {
    io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
    if (!sqe) {
      io_uring_submit(&ring_);
      sqe = io_uring_get_sqe(&ring_);
    }
    if (!sqe) return false;
    io_uring_prep_read(sqe, slot.fd, buffer, static_cast<unsigned>(length), offset);
    io_uring_sqe_set_data64(sqe, slot.index * kSteps + step);
    ++slot.pending;
    ++in_flight_;
    return true;
  }

  void opened(Slot& slot, int fd) {
    // Advised before the ring's reads, which would otherwise read ahead.
    slot.file = adopt_descriptor(fd);
    if (!slot.file || stopping_) return;
    slot.fd = fd;
    const std::uint64_t size = *slot.file->size();
    if (size == 0) return;
    const std::uint64_t head = PagedFile::run_begin(0, size);
    const std::uint64_t tail = PagedFile::run_begin(size - 1, size);
    slot.run_count = head == tail ? 1 : 2;
    for (int r = 0; r < slot.run_count; ++r) {
      Run& run = slot.runs[r];
      run.begin = r == 0 ? head : tail;
      run.wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(PagedFile::kRunSize, size - run.begin));
      // Kept for the slot's next files: a fresh buffer each time costs page faults.
      if (!run.bytes) run.bytes = std::make_unique_for_overwrite<char[]>(PagedFile::kRunSize);
      run.result = -EIO;
      // Never without room, at two entries a slot; else the file's own reads fetch the run.
      if (!submit_read(slot, kHead + r, run.bytes.get(), run.wanted, run.begin)) {
        slot.run_count = r;
        break;
      }
    }
  }

  std::vector<std::string> paths_;
  std::vector<char> asked_;  // by a reader, one of the below
  std::vector<Slot> slots_;
  WarmPlan plan_;  // none: only the runs are read
  io_uring ring_{};
  int wake_ = -1;  // an eventfd: a reader tells the ring's thread that a slot is free
  std::uint64_t wake_count_ = 0;
  // Where every warming read lands: read only for the page cache, never looked at (the readers
  // read these pages themselves, sooner), so one buffer serves them all.
  std::unique_ptr<char[]> warm_bytes_ = std::make_unique_for_overwrite<char[]>(kWarmSize);
  std::thread server_;
  std::vector<Slot*> completed_;  // by the ring's thread, not yet handed over
  std::mutex mutex_;
  std::condition_variable changed_;  // a file waited for is ready, or the ring failed
  bool ready_ = false;               // set up, and not failed since
  // Set under the lock; read without it by the ring's thread, which a reader wakes after
  // setting it.
  std::atomic<bool> stopping_ = false;
  std::size_t next_ = 0;         // the first path not handed over
  std::size_t started_ = 0;      // paths whose open is in the ring or done
  std::size_t refilled_at_ = 0;  // next_ when the free slots were last filled
  std::size_t in_flight_ = 0;
};

}  // namespace

std::unique_ptr<FileSystem> read_ahead_through_ring(std::vector<std::string> paths, unsigned depth,
                                                    bool decline_when_cached, WarmPlan plan) {
  auto files = std::make_unique<RingFileSystem>(std::move(paths), std::max(depth, 1u),
                                                decline_when_cached, std::move(plan));
  if (!files->ready()) return nullptr;
  return files;
}

}  // namespace fileio
