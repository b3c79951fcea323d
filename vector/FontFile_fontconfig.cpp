// Font lookup through fontconfig.

#include "vector/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace {

// A matched pattern may carry several family names, so every one of them is compared until
// FcPatternGetString runs out of values.
bool hasFamily(FcPattern* pattern, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  return false;
}

}  // namespace

bool FontFile::find(const char* family, int weight, FontFile& out) {
  if (!family || !*family) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  // Fontconfig has its own weight scale; the OpenType value, for example 700 for bold, is
  // converted so that it can be compared with the match.
  const int fcWeight = FcWeightFromOpenType(weight);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, fcWeight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // The configured and default substitutions fill in the pattern before matching. They can steer
  // the match to another family, which hasFamily then rejects.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  bool found = false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match && result == FcResultMatch) {
    FcChar8* file = nullptr;
    int matchedWeight = 0;
    int index = 0;
    if (hasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight) == FcResultMatch && matchedWeight >= fcWeight) {
      // Faces that are not in a collection may carry no index; 0 is used for them.
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      // The strings are copied here, before the match that owns them is destroyed.
      out.path = reinterpret_cast<const char*>(file);
      out.index = index;
      found = true;
    }
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}
