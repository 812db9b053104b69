#include "host/parallel_reads.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace host {
namespace {

struct FileResult {
  PrintedFile printed;
  std::exception_ptr error;
};

}  // namespace

void ReadInParallel(const std::vector<std::string>& files, const Printer& printer,
                    std::vector<std::unique_ptr<FileReader>>& readers, const WriteResult& write) {
  std::mutex mutex;
  // Each side is woken only when it can go on: on few cores a wake-up costs more than a read
  // from the page cache.
  std::condition_variable result_in;  // the result the writer waits for is in
  std::condition_variable room;       // the writer has made room for reads ahead
  std::vector<std::optional<FileResult>> slots(files.size());
  std::size_t next = 0;
  std::size_t written = 0;  // the results taken by the writer
  std::size_t readers_waiting = 0;
  bool stop = false;
  // Readers stay this far ahead of the writer, so a slow output holds few results.
  const std::size_t window = 8 * readers.size();

  std::vector<std::jthread> threads;
  // Declared after the threads, so they are told to stop before they are joined.
  struct StopOnExit {
    std::mutex& mutex;
    std::condition_variable& room;
    bool& stop;
    ~StopOnExit() {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      room.notify_all();
    }
  } stop_on_exit{mutex, room, stop};

  for (auto& reader : readers) {
    threads.emplace_back([&, reader = reader.get()] {
      for (;;) {
        std::size_t index = 0;
        {
          std::unique_lock lock(mutex);
          ++readers_waiting;
          room.wait(lock, [&] { return stop || next >= files.size() || next < written + window; });
          --readers_waiting;
          if (stop || next >= files.size()) return;
          index = next++;
        }
        FileResult result;
        try {
          result.printed = printer.print(*reader, files[index]);
        } catch (...) {
          result.error = std::current_exception();
        }
        bool wanted = false;
        {
          const std::lock_guard lock(mutex);
          slots[index] = std::move(result);
          wanted = index == written;
        }
        if (wanted) result_in.notify_one();
      }
    });
  }
  std::vector<FileResult> taken;
  for (std::size_t k = 0; k < files.size();) {
    {
      std::unique_lock lock(mutex);
      result_in.wait(lock, [&] { return slots[k].has_value(); });
      // Every result in by now, in order, with one taking of the lock.
      for (; k < files.size() && slots[k]; ++k) {
        taken.push_back(std::move(*slots[k]));
        slots[k].reset();
      }
      written = k;
      if (readers_waiting > 0) room.notify_all();
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
      if (taken[i].error) std::rethrow_exception(taken[i].error);
      write(k - taken.size() + i, taken[i].printed);
    }
    taken.clear();
  }
}

}  // namespace host
