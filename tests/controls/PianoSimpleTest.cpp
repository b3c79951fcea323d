// The piano display: where the lit keys are on the screen, its two layouts,
// and the click codes of its strips.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "GuiFixture.h"
#include "controls/wxPianoSimple.h"

namespace {

const wxColour kHighlight(255, 0, 0);
const wxColour kWhiteKey(255, 255, 255);
const wxColour kBlackKey(0, 0, 0);
constexpr int kId = 10011;

class PianoTest : public GuiFixture {
 protected:
  // As the panel builds it: folded 263 x 15, keys 5 wide and 25 high, with
  // the sustain strip.
  wxPianoSimple* makePiano() {
    auto* piano = new wxPianoSimple(panel, kId, 263, 15, kHighlight, 5, 25, wxPoint(13, 125), wxBORDER_NONE, "PIANO");
    piano->EnableSustainStrip();
    watchPaints(piano);
    flushPaints();
    return piano;
  }

  static std::vector<int8_t> table(std::initializer_list<int> notes) {
    std::vector<int8_t> slots(128, -1);
    int slot = 3;  // anywhere in the table, not only at its start
    for (int note : notes) slots[slot++ * 7 % 128] = static_cast<int8_t>(note);
    return slots;
  }

  std::vector<int> codes() const {
    std::vector<int> values;
    for (const RecordedEvent& event : panel->commands) {
      EXPECT_EQ(event.type, wxEVT_BUTTON);
      EXPECT_EQ(event.id, kId);
      values.push_back(event.value);
    }
    return values;
  }
};

// Points inside a key, clear of its outline and of the keys over it: white
// keys below the black ones (which end at y 15 + 1 + 15), black keys inside.
struct KeyPoint {
  int note;
  int x, y;
  wxColour unlit;
};

const KeyPoint kKeyPoints[] = {
    {0, 1, 36, kWhiteKey},     {0, 3, 36, kWhiteKey},      // C-1: white key 0, x 0-4
    {1, 3, 20, kBlackKey},     {1, 4, 28, kBlackKey},      // C#-1: black key at x 2, 4 wide
    {2, 6, 36, kWhiteKey},                                 // D-1: white key 1
    {126, 369, 20, kBlackKey}, {126, 370, 28, kBlackKey},  // F#9: black key 52 at x 368
    {127, 371, 36, kWhiteKey}, {127, 373, 36, kWhiteKey},  // G9: white key 74 at x 370
    {60, 211, 36, kWhiteKey},                              // C4: white key 35
};

TEST_F(PianoTest, SoundingNotesLightTheirKeys) {
  wxPianoSimple* piano = makePiano();
  ASSERT_EQ(piano->GetSize(), wxSize(375, 50));
  const std::vector<int8_t> notes = table({0, 1, 126, 127});
  piano->ShowNotes(notes.data(), 4, 128);
  flushPaints();
  for (const KeyPoint& key : kKeyPoints) {
    const bool lit = key.note == 0 || key.note == 1 || key.note == 126 || key.note == 127;
    EXPECT_EQ(pixelOf(piano, key.x, key.y), lit ? kHighlight : key.unlit) << "note " << key.note;
  }
  // A lit key keeps a black outline: the left edge of C-1 and of C#-1.
  EXPECT_EQ(pixelOf(piano, 0, 36), kBlackKey);
  EXPECT_EQ(pixelOf(piano, 2, 20), kBlackKey);

  piano->ClearNotes();
  flushPaints();
  for (const KeyPoint& key : kKeyPoints) EXPECT_EQ(pixelOf(piano, key.x, key.y), key.unlit) << "note " << key.note;
}

TEST_F(PianoTest, EmptyTablesAndCountsLightNothing) {
  wxPianoSimple* piano = makePiano();
  const std::vector<int8_t> free = table({});
  const std::vector<int8_t> filled = table({0, 1, 60, 126, 127});
  const std::vector<int8_t> strange = table({-5, -128});
  struct Case {
    const std::vector<int8_t>* notes;
    int count, capacity;
  };
  const Case cases[] = {{&free, 5, 128}, {&filled, 0, 128}, {&filled, 5, 0}, {&strange, 2, 128}};
  for (const Case& c : cases) {
    const std::vector<int8_t> all = table({0, 1, 60, 126, 127});
    piano->ShowNotes(all.data(), 5, 128);  // something lit before
    piano->ShowNotes(c.notes->data(), c.count, c.capacity);
    flushPaints();
    for (const KeyPoint& key : kKeyPoints)
      EXPECT_EQ(pixelOf(piano, key.x, key.y), key.unlit) << "note " << key.note << ", count " << c.count;
  }
}

TEST_F(PianoTest, OnlyTheFirstCapacityEntriesAreRead) {
  wxPianoSimple* piano = makePiano();
  std::vector<int8_t> notes(128, -1);
  notes[0] = 0;
  notes[10] = 127;
  piano->ShowNotes(notes.data(), 2, 10);
  flushPaints();
  EXPECT_EQ(pixelOf(piano, 2, 36), kHighlight);
  EXPECT_EQ(pixelOf(piano, 372, 36), kWhiteKey);
}

TEST_F(PianoTest, FoldingAndUnfoldingKeepThePositionAndClearTheKeys) {
  wxPianoSimple* piano = makePiano();
  const std::vector<int8_t> notes = table({0});
  piano->ShowNotes(notes.data(), 1, 128);

  piano->HideKeys();
  EXPECT_FALSE(piano->KeysShown());
  EXPECT_EQ(piano->GetSize(), wxSize(263, 30));
  EXPECT_EQ(piano->GetPosition(), wxPoint(13, 125));
  flushPaints();
  EXPECT_EQ(pixelOf(piano, 5, 20), wxColour(128, 128, 128)) << "the grey bar under the strip";

  const int painted = paints(piano);
  piano->ShowNotes(notes.data(), 1, 128);  // folded: ignored
  flushPaints();
  EXPECT_EQ(paints(piano), painted);

  piano->ShowKeys();
  EXPECT_EQ(piano->GetSize(), wxSize(375, 50));
  EXPECT_EQ(piano->GetPosition(), wxPoint(13, 125));
  flushPaints();
  EXPECT_EQ(pixelOf(piano, 2, 36), kWhiteKey);
}

TEST_F(PianoTest, SustainCaptionRepaintsOnlyOnAChange) {
  wxPianoSimple* piano = makePiano();
  EXPECT_EQ(pixelOf(piano, 1, 1), kBlackKey);
  int painted = paints(piano);
  piano->SetSustainState(false);
  flushPaints();
  EXPECT_EQ(paints(piano), painted);

  piano->SetSustainState(true);
  flushPaints();
  EXPECT_GT(paints(piano), painted);
  EXPECT_EQ(pixelOf(piano, 1, 1), wxColour(0, 0, 255));
  painted = paints(piano);
  piano->SetSustainState(true);
  flushPaints();
  EXPECT_EQ(paints(piano), painted);
}

TEST_F(PianoTest, PressesOnTheStripsSendTheirCodes) {
  wxPianoSimple* piano = makePiano();
  click(piano, 100, 45);  // the grey strip below the keys
  click(piano, 100, 5);   // the caption, sustain off
  piano->SetSustainState(true);
  click(piano, 100, 5);      // the caption, sustain on
  click(piano, 100, 30);     // a key: nothing
  click(piano, 100, 45, 3);  // another button: nothing
  piano->HideKeys();
  click(piano, 100, 20);  // the folded bar
  click(piano, 200, 5);   // the caption, now 263 wide
  EXPECT_EQ(codes(), (std::vector<int>{1, 3, 2, 0, 2}));
  EXPECT_TRUE(panel->mouse.empty()) << "the piano passes nothing on";
}

TEST_F(PianoTest, CtrlPressSendsNothingAndADoubleClickSendsOneCode) {
  wxPianoSimple* piano = makePiano();
  input.keyDown(XK_Control_L);
  click(piano, 100, 45);
  input.keyUp(XK_Control_L);
  EXPECT_TRUE(codes().empty());

  XDriver::setDoubleClickTime(60000);
  click(piano, 100, 5);
  click(piano, 100, 5);
  EXPECT_EQ(codes(), (std::vector<int>{3}));
}

TEST_F(PianoTest, StripEnabledWhileFoldedFoldsToTheStripAndBar) {
  auto* piano = new wxPianoSimple(panel, kId, 263, 15, kHighlight, 5, 25, wxPoint(13, 125), wxBORDER_NONE, "PIANO");
  EXPECT_EQ(piano->GetSize(), wxSize(375, 40));
  piano->HideKeys();
  EXPECT_EQ(piano->GetSize(), wxSize(263, 15));
  piano->EnableSustainStrip();
  EXPECT_EQ(piano->GetSize(), wxSize(263, 30));
  flushPaints();
  EXPECT_EQ(pixelOf(piano, 5, 20), wxColour(128, 128, 128)) << "the grey bar under the strip";
  click(piano, 100, 20);
  click(piano, 100, 5);
  EXPECT_EQ(codes(), (std::vector<int>{0, 3}));
}

}  // namespace
