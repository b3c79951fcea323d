// Finding the title's face among the installed fonts.

#include <gtest/gtest.h>

#include "vector/FontFile.h"
#include "vector/GlyphSource.h"
#include "vector/PixelBuffer.h"

namespace {

// Weight 700 must choose the bold file of the family.
TEST(FontFile, FindsAnInstalledFamilyInTheWeightAskedFor) {
  FontFile file;
  ASSERT_TRUE(FontFile::find("DejaVu Sans", 700, file));  // fonts-dejavu-core
  EXPECT_NE(file.path.find("DejaVuSans-Bold"), std::string::npos) << file.path;
  // The lowercase family name is matched too, and weight 400 must not yield the bold file.
  ASSERT_TRUE(FontFile::find("dejavu sans", 400, file));
  EXPECT_NE(file.path.find("DejaVuSans"), std::string::npos) << file.path;
  EXPECT_EQ(file.path.find("Bold"), std::string::npos) << file.path;
}

TEST(FontFile, RefusesTheSubstituteForAFamilyThatIsNotInstalled) {
  FontFile file;
  // An unknown family yields false, with no substitute, and leaves path empty.
  EXPECT_FALSE(FontFile::find("No Such Family Veltane", 700, file));
  EXPECT_TRUE(file.path.empty());
  // An empty family name is refused as well.
  EXPECT_FALSE(FontFile::find("", 700, file));
}

TEST(GlyphSource, VerdanaIsAlwaysFoundThroughItsSubstitutes) {
  PixelBuffer target;
  GlyphSource glyphs(target);
  // Unlike FontFile::find, createFont succeeds for Verdana even where it is not installed, by
  // falling back to another face.
  ASSERT_TRUE(glyphs.createFont("Verdana", 12, 700));
  const agg::glyph_cache* glyph = glyphs.cache().glyph('V');
  ASSERT_NE(glyph, nullptr);
  // At size 12 the bold V is kept as an outline, with an advance between 5 and 12 pixels.
  EXPECT_EQ(glyph->data_type, agg::glyph_data_outline);
  EXPECT_GT(glyph->advance_x, 5.0);
  EXPECT_LT(glyph->advance_x, 12.0);
  EXPECT_EQ(glyphs.cache().glyph(1), nullptr) << "a control character has no glyph";

  GlyphSource unknown(target);
  // A family with no match makes createFont return false.
  EXPECT_FALSE(unknown.createFont("No Such Family Veltane", 12, 700));
}

}  // namespace
