// The notices the core raises for the editor, the editor's mute, and how the
// bridge hands them to the panel on idle.
#include <gtest/gtest.h>

#include "core/Parameters.h"
#include "tests/support/CorePlugin.h"

namespace {

using Notices = std::vector<std::string>;

// The fixture opens the editor on a recording panel and then clears the recorded notices, so each
// test starts unmuted with an empty notice list. The panel's pending refresh from the open is not
// cleared by this: the idle tests still see it on their first idle.
class EditorNotices : public ::testing::Test {
 protected:
  void SetUp() override {
    core.editor->openWithPanel(&panel);
    core.clearNotices();
  }

  CorePlugin core;
  RecordingPanel panel;
};

TEST(EditorMute, NoNoticesBeforeResumeOrOpen) {
  CorePlugin core;
  // A plugin fresh from construction is muted until resume or an editor open.
  EXPECT_TRUE(core.plugin->noticesMuted());
  core.plugin->setParameter(kDisable, 1.0f);
  core.plugin->setProgram(2);
  core.run({{0x90, 60, 100}});
  // While muted, neither the parameter, the program switch nor the processed note-on leaves a
  // notice.
  EXPECT_EQ(core.editor->takeNotices(), Notices{});

  core.plugin->resume();
  EXPECT_FALSE(core.plugin->noticesMuted());
  core.plugin->setParameter(kDisable, 0.0f);
  // The notice is the parameter's index as text. The program switched before resume is not raised
  // afterwards.
  EXPECT_EQ(core.editor->takeNotices(), Notices{"2"});

  core.plugin->suspend();
  core.plugin->setParameter(kDisable, 1.0f);
  // Suspend mutes again, so the note played here raises nothing, not even the note state.
  core.run({{0x90, 61, 100}});
  EXPECT_EQ(core.editor->takeNotices(), Notices{});
}

TEST(EditorMute, CloseMutesAndOpenUnmutes) {
  CorePlugin core;
  RecordingPanel panel;
  core.editor->openWithPanel(&panel);
  EXPECT_FALSE(core.plugin->noticesMuted());
  core.editor->closePanel();
  EXPECT_TRUE(core.plugin->noticesMuted());
  // Nothing is cleared in this test, so the "update" posted by the open is still recorded. The
  // parameter set after the close adds nothing.
  core.plugin->setParameter(kStealNotes, 1.0f);
  // Only the refresh that the open asked for is still raised.
  EXPECT_EQ(core.editor->takeNotices(), Notices{"update"});
}

// The note state (the index after the parameters) is raised once a processing call, and only when
// the call changed the tables; the pedal's parameter (1) whenever it is set.
const std::string kNotes = std::to_string(kNoteStateIndex);

// Each case is one run call and expects at most one kNotes. The pedal's "1" appears whenever
// controller 64 arrives, even when nothing is held. For example, the second "pedal up" finds the
// table empty and raises only "1". All Notes Off on 0xB3 leaves the tables alone, while 0xB0 ends
// the note struck just before.
TEST_F(EditorNotices, NoteStateIsRaisedOnlyByCallsThatChangeTheTables) {
  struct Case {
    const char* what;
    std::vector<Midi> events;
    Notices raised;
  };
  const Case cases[] = {
      {"pedal down, a note struck and let go", {{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}}, {"1", kNotes}},
      {"a controller passing through", {{0xB0, 7, 100}}, {}},
      {"a note-off of a note not sounding", {{0x80, 70, 0}}, {}},
      {"pedal up, releasing the held note", {{0xB0, 64, 0}}, {"1", kNotes}},
      {"pedal up again, nothing held", {{0xB0, 64, 0}}, {"1"}},
      {"a note struck", {{0x90, 62, 100}}, {kNotes}},
      {"All Notes Off on another channel", {{0xB3, 123, 0}}, {}},
      {"All Notes Off on its channel", {{0xB0, 123, 0}}, {kNotes}},
  };
  for (const Case& c : cases) {
    core.run(c.events);
    EXPECT_EQ(core.editor->takeNotices(), c.raised) << c.what;
  }
}

TEST_F(EditorNotices, EndOfBlockReleaseAndPanicNotices) {
  // Holds note 60 under the pedal, so the coming release has something to end.
  core.run({{0xB0, 64, 127}, {0x90, 60, 100}, {0x80, 60, 0}});
  core.plugin->requestRelease();
  core.plugin->setParameter(kMidiPanic, 1.0f);
  // The release and panic are only requested here. The notices below come from the empty run that
  // carries them out.
  core.clearNotices();
  core.run({});
  // The extra parentheses keep the braced list's commas from splitting the macro's arguments.
  EXPECT_EQ(core.editor->takeNotices(), (Notices{"1", "4", kNotes}));
}

TEST_F(EditorNotices, EveryParameterNotifiesItsOwnIndexEvenWithoutChange) {
  // Setting 0.0 on every index notifies each one, whether or not its value changed.
  for (int index = 0; index < kParameterCount; ++index) core.plugin->setParameter(index, 0.0f);
  core.plugin->setParameter(kParameterCount, 1.0f);  // outside the table: nobody hears of it
  Notices expected;
  for (int index = 0; index < kParameterCount; ++index) expected.push_back(std::to_string(index));
  EXPECT_EQ(core.editor->takeNotices(), expected);
}

// Each of the program switch, the rename and the chunk load posts a full refresh ("update") rather
// than per-parameter notices.
TEST_F(EditorNotices, ProgramSwitchRenameAndChunkPostAFullRefresh) {
  core.plugin->setProgram(4);
  EXPECT_EQ(core.editor->takeNotices(), Notices{"update"});
  char name[] = "Verse";
  core.plugin->setProgramName(name);
  EXPECT_EQ(core.editor->takeNotices(), Notices{"update"});
  void* data = nullptr;
  const VstInt32 size = core.plugin->getChunk(&data, true);
  // The chunk is copied into a test-owned buffer before setChunk reads it back.
  std::vector<unsigned char> copy(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  core.plugin->setChunk(copy.data(), size, true);
  EXPECT_EQ(core.editor->takeNotices(), Notices{"update"});
  core.plugin->setProgram(400);  // refused: no notice
  EXPECT_EQ(core.editor->takeNotices(), Notices{});
}

TEST_F(EditorNotices, IdleFlushesEachDirtyIndexOnceInAscendingOrder) {
  // Flushes the refresh posted by the open, so the changes below come only from this test.
  core.editor->idle();  // the open's full refresh
  panel.changes.clear();
  core.plugin->setParameter(kVoiceBuffer, 0.5f);
  core.plugin->setParameter(kInvertPedal, 1.0f);
  core.plugin->setParameter(kVoiceBuffer, 0.25f);
  core.run({{0x90, 60, 100}});
  core.editor->idle();
  // kVoiceBuffer was set twice but reaches the panel once as 3. Index 10 and the note state follow
  // in ascending order.
  EXPECT_EQ(panel.changes, (std::vector<int>{3, 10, kNoteStateIndex}));
  core.editor->idle();
  // panel.changes was not cleared, so an unchanged list shows that the second idle delivered
  // nothing.
  EXPECT_EQ(panel.changes, (std::vector<int>{3, 10, kNoteStateIndex}));
}

TEST_F(EditorNotices, FullRefreshWinsOverSingleNotices) {
  core.editor->idle();
  panel.changes.clear();
  core.plugin->setParameter(kStealNotes, 1.0f);
  core.plugin->setProgram(1);
  core.editor->idle();
  // -1 is how the panel records a full refresh. The pending kStealNotes notice is not delivered
  // alongside it.
  EXPECT_EQ(panel.changes, std::vector<int>{-1});
  core.editor->idle();  // the single notice was cleared by the refresh
  EXPECT_EQ(panel.changes, std::vector<int>{-1});
}

TEST_F(EditorNotices, NotifyPanelRunsIndependentlyOfTheOtherFlags) {
  core.editor->idle();
  core.editor->postNotifyPanel();
  core.plugin->setProgram(1);
  core.editor->idle();
  // The notify call counts once even though a program switch posted a refresh in the same idle.
  EXPECT_EQ(panel.notifies, 1);
  core.editor->idle();
  EXPECT_EQ(panel.notifies, 1);
}

TEST_F(EditorNotices, OutOfRangeNoticesAreIgnoredAndClosedEditorsCallNobody) {
  core.editor->idle();
  panel.changes.clear();
  // Indices below 0 and above kNoteStateIndex are dropped; kNoteStateIndex itself is the highest
  // one accepted.
  core.editor->markParameterDirty(-1);
  core.editor->markParameterDirty(kNoteStateIndex + 1);
  core.editor->markParameterDirty(kNoteStateIndex);
  core.editor->idle();
  EXPECT_EQ(panel.changes, std::vector<int>{kNoteStateIndex});

  // updateParameter reaches the panel at once, without waiting for idle.
  core.editor->updateParameter(5);
  EXPECT_EQ(panel.changes, (std::vector<int>{kNoteStateIndex, 5}));
  core.editor->closePanel();
  core.editor->markParameterDirty(7);
  core.editor->postUpdate();
  core.editor->idle();
  core.editor->updateParameter(5);
  // After closePanel, neither the dirty mark, the posted refresh, the idle nor the direct update
  // reaches the panel.
  EXPECT_EQ(panel.changes, (std::vector<int>{kNoteStateIndex, 5}));
}

// getRect must answer before any open, with a rectangle of 289 by 169 at the origin.
TEST(EditorRect, HostsAskingBeforeTheFirstOpenGet289By169) {
  CorePlugin core;
  ERect* rect = nullptr;
  ASSERT_TRUE(core.editor->getRect(&rect));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 169);
  EXPECT_EQ(rect->right, 289);
  EXPECT_TRUE(core.plugin->getAeffect()->flags & effFlagsHasEditor);
}

}  // namespace
