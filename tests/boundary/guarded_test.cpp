/*
 * Tests guarded and guarded_or against one table of bodies. Each case gives what guarded answers
 * with the fallback -1, and the message that guarded_or's handler reads through
 * current_exception_message, or null when the body returns normally. Two further tests show that a
 * void body runs whether or not it throws, and that an exception thrown by the handler itself
 * propagates to the caller.
 */
#include "boundary/guarded.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace boundary {
namespace {

struct Case {
  const char* what;
  std::function<int()> body;
  int expected;         // what guarded(-1, body) answers
  const char* message;  // what the handler of guarded_or sees; null when nothing is thrown
};

// The int 42 case expects an empty message, so a thrown value of no standard exception type still
// reaches the handler but yields "".
const Case kCases[] = {
    {"a body that returns", [] { return 7; }, 7, nullptr},
    {"a standard exception", []() -> int { throw std::runtime_error("disk full"); }, -1,
     "disk full"},
    {"an exception of no standard type", []() -> int { throw 42; }, -1, ""},
    {"a derived standard exception", []() -> int { throw std::out_of_range("index 9"); }, -1,
     "index 9"},
};

TEST(Guarded, AnswersTheBodysResultOrTheFallback) {
  for (const Case& c : kCases) {
    EXPECT_EQ(guarded(-1, c.body), c.expected) << c.what;
  }
}

TEST(Guarded, TheErrorHandlerSeesTheExceptionAndGivesTheAnswer) {
  for (const Case& c : kCases) {
    std::string seen;
    bool handled = false;
    const int answer = guarded_or(c.body, [&] {
      handled = true;
      seen = current_exception_message();
      return -2;
    });
    // The handler runs only when the body threw: for the returning case, handled stays false and
    // the answer is the body's 7.
    EXPECT_EQ(handled, c.message != nullptr) << c.what;
    EXPECT_EQ(answer, c.message ? -2 : c.expected) << c.what;
    EXPECT_EQ(seen, c.message ? c.message : "") << c.what;
  }
}

TEST(Guarded, AVoidBodyRunsAndNothingEscapes) {
  int runs = 0;
  guarded([&] { ++runs; });
  // This body throws, yet guarded returns normally and runs still reaches 2.
  guarded([&] {
    ++runs;
    throw std::logic_error("x");
  });
  EXPECT_EQ(runs, 2);
}

TEST(Guarded, AnExceptionFromTheErrorHandlerGoesOn) {
  EXPECT_THROW(guarded_or([]() -> int { throw 1; },
                          []() -> int { throw std::runtime_error("from the handler"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace boundary
