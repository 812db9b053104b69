#pragma once

// Files read on several threads and written in their order.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/printer.h"

namespace host {

// Gets what file `index` gave.
using WriteResult = std::function<void(std::size_t index, const PrintedFile& printed)>;

// Reads the files on the readers' threads, one thread a reader; `write` gets each result on
// this thread, in order. What a reader or `write` throws ends the run and is passed on here.
void ReadInParallel(const std::vector<std::string>& files, const Printer& printer,
                    std::vector<std::unique_ptr<FileReader>>& readers, const WriteResult& write);

}  // namespace host
