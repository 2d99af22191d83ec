#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// Expects `statement` to throw `exception` whose what() matches `matcher`
// (a gMock string matcher: HasSubstr, StartsWith, Eq, AllOf(...)). A
// statement that returns normally is a failure naming it; any other
// exception escapes to the test as usual.
#define EXPECT_THROW_MSG(statement, exception, matcher)                                \
  do {                                                                                 \
    try {                                                                              \
      statement;                                                                       \
      ADD_FAILURE() << "expected " #exception " from: " #statement;                    \
    } catch (const exception& zelkov_thrown_) {                                        \
      EXPECT_THAT(std::string(zelkov_thrown_.what()), matcher) << "from: " #statement; \
    }                                                                                  \
  } while (false)
