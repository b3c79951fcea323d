// The title line: the gradient text as it lands on the screen, the cut-off
// and glyph rules of the gradient text, and the cached image.

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <algorithm>
#include <string>

#include "GuiFixture.h"
#include "ProbeControl.h"
#include "vector/GlyphSource.h"
#include "vector/TextPanel.h"

namespace {

// A pixel equal to rgb(kBar) counts as no ink everywhere below. The bar's red of 77 is also the
// lowest red a blend of bar and red can have, which the first test checks.
const wxColour kBar(77, 81, 84);
const wxColour kOrange(255, 128, 0);
const wxColour kRed(255, 0, 0);
const wxColour kYellow(255, 255, 0);
// Thirteen characters, so the title's pen lands at 125 - 3 x 13 = 86, and its band, 6 pixels per
// character, is 78 pixels long and ends at 164.
const char kTitle[] = "V e l t a n e";

// Grabbed pixels are packed as 0xRRGGBB with nothing above the red byte, so red needs no mask.
unsigned red(unsigned pixel) { return pixel >> 16; }
unsigned green(unsigned pixel) { return (pixel >> 8) & 255; }
unsigned blue(unsigned pixel) { return pixel & 255; }

class TextPanelTest : public GuiFixture {
 protected:
  // As the panel builds its title.
  TextPanel* makeTitle(const wxString& text = kTitle, const wxSize& size = wxSize(250, 20), bool vertical = false) {
    // Watching and flushing before returning means the first grab sees a finished paint, and paint
    // counts start from a settled title.
    auto* title = new TextPanel(panel, 10000, size, kBar, kOrange, wxPoint(25, 24), wxBORDER_NONE | wxTAB_TRAVERSAL,
                                text, 12, vertical);
    title->SetGradient(true, kRed, kYellow);
    watchPaints(title);
    flushPaints();
    return title;
  }

  // The same text drawn straight into a canvas of the same size, with the
  // band starting at x = 10 instead of where the title puts it.
  std::vector<unsigned> drawnAt10(const std::string& text, int width) {
    // Placed at y = 300 so it does not overlap the title. The band length of 6 per character
    // matches the title's, so the two images should differ only by where the band starts.
    auto* probe = new ProbeControl(panel, wxSize(width, 20), kBar, wxPoint(0, 300));
    probe->Canvas().Clear();
    const double band = 6.0 * static_cast<double>(text.size());
    probe->Canvas().DrawGradientText(wxAggControl::ToAggColour(kRed), wxAggControl::ToAggColour(kYellow), 10, 0,
                                     10 + band, 12, text.c_str(), 12, false);
    std::vector<unsigned> pixels = probe->screenOrder();
    probe->Destroy();
    return pixels;
  }

  // Returns width when every pixel is the bar, which callers use to detect an empty drawing.
  static int leftmostInk(const std::vector<unsigned>& pixels, int width) {
    int left = width;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] != rgb(kBar)) left = std::min(left, static_cast<int>(i % width));
    return left;
  }
};

TEST_F(TextPanelTest, GradientTitleShadesFromRedAtTheTopToYellowAtTheBaseline) {
  TextPanel* title = makeTitle();
  const std::vector<unsigned> pixels = grabOf(title);
  ASSERT_EQ(pixels.size(), 250u * 20u);

  // Pixels fully inside a glyph carry the gradient's colour unmixed: red 255,
  // blue 0, green growing from 0 at y = 0 to 255 at y = 12.
  std::vector<double> greenSum(20, 0.0);
  std::vector<int> full(20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 250; ++x) {
      const unsigned pixel = pixels[y * 250 + x];
      if (pixel == rgb(kBar)) continue;
      // Ink must stay in rows 0 to 10, above the baseline at y = 12.
      EXPECT_LT(y, 11) << "ink below the baseline at " << x << ", " << y;
      // The pen starts at 86; the limit of 80 leaves six pixels of slack left of it.
      EXPECT_GE(x, 80) << "ink left of the band at " << x << ", " << y;
      // The band ends at 86 + 78 = 164. A glyph whose pen is before that end is drawn whole, so
      // ink may run up to 16 pixels further.
      EXPECT_LT(x, 164 + 16) << "ink past the last glyph that starts on the line at " << x << ", " << y;
      EXPECT_GE(red(pixel), 77u) << "not a blend of the bar with red at " << x << ", " << y;
      // Only pixels with red 255 and blue 0 are taken as full coverage. Edge pixels blend with the
      // bar, whose blue is 84, and would distort the green average.
      if (blue(pixel) == 0 && red(pixel) == 255) {
        greenSum[y] += green(pixel);
        ++full[y];
      }
    }
  ASSERT_GT(full[1] + full[2], 0) << "no ink in the top rows";
  ASSERT_GT(full[8] + full[9], 0) << "no ink just above the baseline";
  // Two rows are pooled at each end so that a single row with no fully covered pixel does not
  // leave the average undefined.
  const double top = (greenSum[1] + greenSum[2]) / (full[1] + full[2]);
  const double bottom = (greenSum[8] + greenSum[9]) / (full[8] + full[9]);
  EXPECT_LT(top, 64.0) << "nearly pure red at the top";
  EXPECT_GT(bottom, 160.0) << "orange-yellow above the baseline";
  // Starting below 0 lets the first inked row pass. Rows without full pixels are skipped, so green
  // must grow over the rows that have them.
  double previous = -1.0;
  for (int y = 1; y <= 9; ++y) {
    if (!full[y]) continue;
    const double mean = greenSum[y] / full[y];
    EXPECT_GT(mean, previous) << "green does not grow at row " << y;
    previous = mean;
  }
}

TEST_F(TextPanelTest, PenStartsAtTheBandThreePixelsPerCharacterLeftOfTheCentre) {
  struct Case {
    std::string text;
    int penX;  // 125 - 3 x length
  };
  // Thirteen characters give 125 - 39 = 86. Thirty give 125 - 90 = 35, a pen far left of the usual
  // one that must still match exactly.
  const Case cases[] = {{kTitle, 86}, {std::string(30, 'e'), 35}};
  for (const Case& c : cases) {
    TextPanel* title = makeTitle(c.text);
    const std::vector<unsigned> shown = grabOf(title);
    const std::vector<unsigned> reference = drawnAt10(c.text, 250);
    ASSERT_LT(leftmostInk(reference, 250), 250) << "nothing drawn";
    // The reference draws from x = 10, so the title's leftmost ink must lie penX - 10 further
    // right.
    EXPECT_EQ(leftmostInk(shown, 250), leftmostInk(reference, 250) + c.penX - 10) << c.text;
    // The whole picture is the reference moved right by the same distance.
    const int shift = c.penX - 10;
    int differences = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 250; ++x) {
        // Columns left of the shift have no reference pixel and must show only the bar.
        const unsigned expected = x - shift >= 0 ? reference[y * 250 + x - shift] : rgb(kBar);
        if (shown[y * 250 + x] != expected) ++differences;
      }
    EXPECT_EQ(differences, 0) << c.text;
    title->Destroy();
  }
}

class GradientTextTest : public TextPanelTest {
 protected:
  // A 120 x 20 probe with the band from x = 10 to 10 + bandLength and the baseline at y = 12.
  // Comparing whole images shows which glyphs were drawn.
  std::vector<unsigned> draw(const char* text, double bandLength) {
    auto* probe = new ProbeControl(panel, wxSize(120, 20), kBar, wxPoint(0, 300));
    probe->Canvas().Clear();
    probe->Canvas().DrawGradientText(wxAggControl::ToAggColour(kRed), wxAggControl::ToAggColour(kYellow), 10, 0,
                                     10 + bandLength, 12, text, 12, false);
    std::vector<unsigned> pixels = probe->screenOrder();
    probe->Destroy();
    return pixels;
  }
};

TEST_F(GradientTextTest, CharactersWhosePenIsPastTheLineAreCutOff) {
  // With a line 1 pixel long only the first glyph starts on it.
  EXPECT_EQ(draw("MMMM", 1), draw("M", 1));
  EXPECT_NE(draw("MM", 40), draw("M", 40)) << "on a 40-pixel line the second one starts on it";
  // At both 40 and 80 the second M starts on the line and there is no third, so the images match.
  // The band's length thus changes only the cut-off, not the shading, which runs from top to
  // baseline.
  EXPECT_EQ(draw("MM", 40), draw("MM", 80));
}

TEST_F(GradientTextTest, CharactersWithoutAGlyphAreSkippedWithoutMovingThePen) {
  // Characters 1 and 2 have no glyph. If they advanced the pen, V would land elsewhere and the
  // images would differ.
  EXPECT_EQ(draw("\x01V\x02", 40), draw("V", 40));
}

TEST_F(GradientTextTest, EmptyTextOrBandDrawsNothing) {
  const std::vector<unsigned> background(120 * 20, rgb(kBar));
  EXPECT_EQ(draw("", 40), background);
  // A zero-length band draws not even the first glyph, unlike the 1-pixel line above, where the
  // first glyph still appears.
  EXPECT_EQ(draw("V", 0), background);
}

TEST_F(TextPanelTest, CoveredTitleRepaintsFromTheCacheWithoutTheFontEngine) {
  TextPanel* title = makeTitle();
  const std::vector<unsigned> before = grabOf(title);
  // Font-engine work is measured as the number of glyph sources made and glyphs prepared; both
  // must stay unchanged across the repaint.
  const unsigned long sources = GlyphSource::sourcesCreated();
  const unsigned long glyphs = GlyphSource::glyphsPrepared();
  const int painted = paints(title);

  // A black override-redirect window over the title's screen area. The check that the grab changed
  // shows the cover really hid the title.
  const unsigned long cover = input.coverWith(wxRect(screenOf(title, 0, 0), wxSize(250, 20)));
  EXPECT_NE(grabOf(title), before) << "not covered";
  input.uncover(cover);
  // Waiting for a paint newer than the count taken before covering makes the comparison below see
  // the repainted title.
  ASSERT_TRUE(input.pumpUntil([&] { return paints(title) > painted; })) << "no repaint after uncovering";
  flushPaints();

  EXPECT_EQ(grabOf(title), before);
  EXPECT_EQ(GlyphSource::sourcesCreated(), sources);
  EXPECT_EQ(GlyphSource::glyphsPrepared(), glyphs);
}

TEST_F(TextPanelTest, ChangesAndTheTimerRebuildTheImage) {
  TextPanel* title = makeTitle();
  struct Step {
    const char* name;
    std::function<void()> action;
    unsigned long rebuilds;
  };
  // Notify sends a timer event with the given id to the title without starting the timer. Only the
  // control's own id must rebuild the image.
  wxTimer routed(title, wxAggControl::kTimerId);
  wxTimer other(title, wxAggControl::kTimerId + 1);
  // Each step must cause a paint, and rebuilds are counted as new glyph sources. SetText with the
  // text already shown still counts one rebuild.
  const Step steps[] = {
      {"plain repaint", [&] { title->Refresh(false); }, 0},
      {"SetText", [&] { title->SetText("V e l t a n e"); }, 1},
      {"SetGradient", [&] { title->SetGradient(true, kYellow, kRed); }, 1},
      {"timer 20000", [&] { routed.Notify(); }, 1},
      {"timer 20001",
       [&] {
         other.Notify();
         // A refresh follows so that the step's paint check holds whether or not the other id's
         // event repaints.
         title->Refresh(false);
       },
       0},
  };
  for (const Step& step : steps) {
    const unsigned long sources = GlyphSource::sourcesCreated();
    const int painted = paints(title);
    step.action();
    flushPaints();
    EXPECT_GT(paints(title), painted) << step.name;
    EXPECT_EQ(GlyphSource::sourcesCreated() - sources, step.rebuilds) << step.name;
  }
}

TEST_F(TextPanelTest, EmptyTextShowsOnlyTheBar) {
  for (bool gradient : {true, false}) {
    // makeTitle switches the gradient on, so the next line sets each mode in turn on the empty
    // title.
    TextPanel* title = makeTitle("");
    title->SetGradient(gradient, kRed, kYellow);
    flushPaints();
    EXPECT_EQ(grabOf(title), std::vector<unsigned>(250 * 20, rgb(kBar))) << (gradient ? "gradient" : "plain");
    title->Destroy();
  }
}

TEST_F(TextPanelTest, PlainModeDrawsTheTextInItsColour) {
  TextPanel* title = makeTitle();
  title->SetGradient(false, kRed, kYellow);
  flushPaints();
  const std::vector<unsigned> pixels = grabOf(title);
  int solid = 0;
  for (unsigned pixel : pixels) {
    if (pixel == rgb(kOrange)) ++solid;
    // Only blends of the bar with orange: no gradient colours.
    EXPECT_LE(green(pixel), 128u);
    EXPECT_LE(blue(pixel), 84u);
  }
  EXPECT_GT(solid, 10);
  // Plain text starts within three pixels of the gradient title's pen at 86.
  EXPECT_NEAR(leftmostInk(pixels, 250), 86, 3);
}

TEST_F(TextPanelTest, VerticalTextRisesAndShadesAcrossTheBand) {
  // A 20 x 250 panel: the text runs up the column, and the shading runs across x, from red at the
  // left to yellow near the baseline.
  TextPanel* title = makeTitle(kTitle, wxSize(20, 250), true);
  const std::vector<unsigned> pixels = grabOf(title);
  ASSERT_EQ(pixels.size(), 20u * 250u);
  std::vector<double> greenSum(20, 0.0);
  std::vector<int> full(20, 0);
  // Sentinels outside the 250 rows, replaced by the first and last inked rows.
  int top = 250, bottom = -1;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 20; ++x) {
      const unsigned pixel = pixels[y * 20 + x];
      if (pixel == rgb(kBar)) continue;
      EXPECT_LT(x, 11) << "ink right of the baseline at " << x << ", " << y;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (blue(pixel) == 0 && red(pixel) == 255) {
        greenSum[x] += green(pixel);
        ++full[x];
      }
    }
  // The band runs from y = 86 to 164; the text starts at its bottom.
  EXPECT_GT(top, 80);
  // The text starts at the band's bottom at 164 and rises from there; two pixels of slack are
  // allowed.
  EXPECT_LE(bottom, 164 + 2);
  ASSERT_GT(full[1] + full[2], 0);
  ASSERT_GT(full[8] + full[9], 0);
  EXPECT_LT((greenSum[1] + greenSum[2]) / (full[1] + full[2]), 64.0);
  EXPECT_GT((greenSum[8] + greenSum[9]) / (full[8] + full[9]), 160.0);
}

}  // namespace
