// The glyph engine on the system's outlines, as the title uses it.
#include <gtest/gtest.h>

#include "vector/GlyphOutlineEngine_win32.h"

namespace {

TEST(GlyphOutlineEngine, OutlinesOfTheTitlesFace) {
  GlyphOutlineEngine engine(32);
  ASSERT_TRUE(engine.create_font("Verdana", 12, 700, true));
  const int stamp = engine.change_stamp();

  ASSERT_TRUE(engine.prepare_glyph('V'));
  EXPECT_EQ(engine.data_type(), agg::glyph_data_outline);
  EXPECT_GT(engine.data_size(), 0u);
  EXPECT_GT(engine.advance_x(), 4.0);
  EXPECT_LT(engine.advance_x(), 16.0);
  EXPECT_EQ(engine.advance_y(), 0.0);
  // The y axis points down: a capital lies above the baseline, at negative y,
  // about as tall as the em is high.
  EXPECT_LT(engine.bounds().y1, -6);
  EXPECT_LE(engine.bounds().y2, 1);
  EXPECT_GE(engine.bounds().x1, -1);

  // A curved glyph has curves, and its serialised path has the size announced.
  ASSERT_TRUE(engine.prepare_glyph('e'));
  std::vector<agg::int8u> data(engine.data_size());
  engine.write_glyph_to(data.data());
  GlyphOutlineEngine::path_adaptor_type path;
  path.init(data.data(), data.size(), 0.0, 0.0, 1.0);
  int vertices = 0, moves = 0;
  double x, y;
  for (unsigned command; !agg::is_stop(command = path.vertex(&x, &y)); ++vertices)
    if (agg::is_move_to(command)) ++moves;
  EXPECT_EQ(moves, 2);  // the outer contour and the eye
  EXPECT_GT(vertices, 10);

  // A space has no outline but an advance.
  ASSERT_TRUE(engine.prepare_glyph(' '));
  EXPECT_GT(engine.advance_x(), 2.0);

  ASSERT_TRUE(engine.create_font("Verdana", 24, 400, false));
  EXPECT_NE(engine.change_stamp(), stamp);
  ASSERT_TRUE(engine.prepare_glyph('V'));
  EXPECT_GT(engine.bounds().y2, 12);  // upright now
}

TEST(GlyphOutlineEngine, RefusesWhatItCannotDraw) {
  GlyphOutlineEngine engine(32);
  EXPECT_FALSE(engine.prepare_glyph('V'));  // no face yet
  EXPECT_FALSE(engine.create_font(nullptr, 12, 700, true));
  EXPECT_FALSE(engine.create_font("Verdana", 0, 700, true));
  ASSERT_TRUE(engine.create_font("Verdana", 12, 700, true));
  EXPECT_FALSE(engine.prepare_glyph(0xE000));  // a private-use character the face lacks
  EXPECT_FALSE(engine.prepare_glyph(0x10000));
  double x = 5.0, y = 0.0;
  EXPECT_FALSE(engine.add_kerning(0xE000, 0xE001, &x, &y));
  EXPECT_EQ(x, 5.0);
}

}  // namespace
