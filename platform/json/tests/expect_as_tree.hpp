#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fenwold/platform/json/json.hpp"

namespace fenwold::platform::json {

// What from_json reads straight from the tokens of `text` is what a tree of
// the same text decodes to, value or failure alike.
template <class T>
void expect_as_tree(const std::string& text) {
  SCOPED_TRACE(text);
  const auto read = from_json<T>(text);
  const auto tree = from_json_through_tree<T>(text);
  ASSERT_EQ(read.has_value(), tree.has_value())
      << (read ? tree.error().message() : read.error().message());
  if (read) {
    EXPECT_EQ(*read, *tree);
  } else {
    EXPECT_EQ(read.error().message(), tree.error().message());
  }
}

}  // namespace fenwold::platform::json
