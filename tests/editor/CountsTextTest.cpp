/*
 * Checks that countsText writes the sounding count, then " / ", then the sustained count, each
 * padded with zeros to at least three digits.
 */
#include <gtest/gtest.h>

#include "editor/panel/CountsText.h"

namespace {

TEST(CountsText, AtLeastThreeDigitsSoundingFirst) {
  const struct {
    int sounding, sustained;
    const char* text;
  } cases[] = {{3, 1, "003 / 001"},  {128, 0, "128 / 000"},  {45, 12, "045 / 012"},
               {9, 10, "009 / 010"}, {99, 100, "099 / 100"}, {0, 0, "000 / 000"}};
  for (const auto& c : cases) EXPECT_EQ(countsText(c.sounding, c.sustained), c.text);
}

}  // namespace
