#pragma once

// Where a C++ exception must stop: the host's frames (the exported entry points) and Windows'
// own frames (window and dialog procedures). On i686 mingw an exception cannot unwind through
// either, and one that tries terminates the host.

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace boundary {

// Runs `body` and returns its result; if it throws anything, runs `on_error` inside the handler
// (so it may look at the exception) and returns its result instead. An exception from
// `on_error` itself goes on.
template <typename Body, typename OnError>
std::invoke_result_t<Body&> guarded_or(Body&& body, OnError&& on_error) {
  try {
    return body();
  } catch (...) {
    return on_error();
  }
}

// Runs `body` and returns its result, or `fallback` if it throws anything.
template <typename Body>
std::invoke_result_t<Body&> guarded(std::type_identity_t<std::invoke_result_t<Body&>> fallback,
                                    Body&& body) noexcept {
  return guarded_or(body, [&] { return fallback; });
}

// Runs `body`; whatever it throws ends there.
template <typename Body>
void guarded(Body&& body) noexcept {
  guarded_or(body, [] {});
}

// Inside a handler: the message of the exception being handled, empty when it carries none.
inline std::string current_exception_message() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return {};
  }
}

}  // namespace boundary
