/*
 * Formats the status display's two note counts, zero-padding each to at least three digits.
 */
#include "editor/panel/CountsText.h"

#include <cstdio>

namespace {

std::string threeDigits(int count) {
  char text[16];
  // 7 gives "007", 42 gives "042" and 1234 stays "1234"; a negative count such as -5 takes the
  // plain branch and stays "-5".
  if (count >= 0 && count < 10)
    std::snprintf(text, sizeof(text), "00%i", count);
  else if (count >= 10 && count < 100)
    std::snprintf(text, sizeof(text), "0%i", count);
  else
    std::snprintf(text, sizeof(text), "%i", count);
  return text;
}

}  // namespace

std::string countsText(int sounding, int sustained) { return threeDigits(sounding) + " / " + threeDigits(sustained); }
