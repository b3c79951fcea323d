// Finding the file of an installed font face by family and weight.
#pragma once

#include <string>

struct FontFile {
  std::string path;  // the font file
  int index = 0;     // the face within the file (collections hold several)

  // Looks the family up among the installed fonts. True only when a face of
  // exactly that family (case does not matter) and at least the weight asked
  // for (100-900, 700 being bold) is installed; other families that the font
  // configuration would offer as a substitute do not count.
  static bool find(const char* family, int weight, FontFile& out);
};
