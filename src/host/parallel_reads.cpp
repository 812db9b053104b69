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
  std::condition_variable changed;
  std::vector<std::optional<FileResult>> slots(files.size());
  std::size_t next = 0;
  std::size_t written = 0;
  bool stop = false;
  // Readers stay this far ahead of the writer, so a slow output holds few results.
  const std::size_t window = 8 * readers.size();

  std::vector<std::jthread> threads;
  // Declared after the threads, so they are told to stop before they are joined.
  struct StopOnExit {
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~StopOnExit() {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
    }
  } stop_on_exit{mutex, changed, stop};

  for (auto& reader : readers) {
    threads.emplace_back([&, reader = reader.get()] {
      for (;;) {
        std::size_t index = 0;
        {
          std::unique_lock lock(mutex);
          changed.wait(lock,
                       [&] { return stop || next >= files.size() || next < written + window; });
          if (stop || next >= files.size()) return;
          index = next++;
        }
        FileResult result;
        try {
          result.printed = printer.print(*reader, files[index]);
        } catch (...) {
          result.error = std::current_exception();
        }
        {
          const std::lock_guard lock(mutex);
          slots[index] = std::move(result);
        }
        changed.notify_all();
      }
    });
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    FileResult result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return slots[k].has_value(); });
      result = std::move(*slots[k]);
      slots[k].reset();
      written = k + 1;
    }
    changed.notify_all();
    if (result.error) std::rethrow_exception(result.error);
    write(k, result.printed);
  }
}

}  // namespace host
