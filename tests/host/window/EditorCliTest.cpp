// veltane-host --editor run as a user runs it, against the X server the test
// runs under: the window it opens, how it ends, and the picture it takes.
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostCommand.h"
#include "tests/support/HostWindowProbe.h"
#include "tests/support/PngReader.h"

namespace {

constexpr uint32_t kBackground = 0x4D5154;  // the panel's dark grey
constexpr uint32_t kRed = 0xFF0000;         // a sounding key
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0x0000FF;   // the sustain strip, pedal down
constexpr uint32_t kBlack = 0x000000;  // the sustain strip, pedal up

// Where the wide editor draws a white key: the piano starts at (13, 140), five
// pixels a white key; the lower half of a key is white key only.
std::pair<int, int> whiteKeyPoint(int note) {
  static const int kWhiteIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
  const int index = note / 12 * 7 + kWhiteIndex[note % 12];
  return {13 + index * 5 + 2, 160};
}

// Takes DISPLAY away while it lives, so that a command started meanwhile has none.
class NoDisplay {
 public:
  NoDisplay() {
    if (const char* display = std::getenv("DISPLAY")) saved_ = display;
    unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }

 private:
  std::optional<std::string> saved_;
};

class EditorCliTest : public HostCommandTest {
 protected:
  void SetUp() override {
    HostCommandTest::SetUp();
    ASSERT_TRUE(probe_.connected()) << "these tests run under an X server";
  }

  HostWindowProbe probe_;
};

struct ScreenshotCase {
  const char* what;
  std::vector<std::string> arguments;  // besides --editor --screenshot
  const char* script;                  // nullptr: the built-in passage
  int width;
  int height;
  std::vector<int> sounding;  // notes whose keys show red
  std::vector<int> silent;    // notes whose keys stay white
  std::optional<uint32_t> sustainStrip;
};

TEST_F(EditorCliTest, ScreenshotShowsTheEditorWithWhatWasPlayed) {
  const ScreenshotCase cases[] = {
      {"built-in passage, piano shown", {}, nullptr, 402, 190, {48, 60, 64, 67, 72}, {50, 62, 65, 69, 74}, kBlue},
      {"own script replaces the passage", {}, "b0 90 3E 64\n", 402, 190, {62}, {48, 60, 64}, kBlack},
      {"own --set keeps the piano hidden", {"--set", "Pianodisplay=on"}, nullptr, 290, 170, {}, {}, std::nullopt},
  };
  for (const ScreenshotCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments{"--editor", "--quiet", "--screenshot", path("shot.png")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    if (c.script) {
      writeFile(dir_ / "script.txt", c.script);
      arguments.insert(arguments.end(), {"--script", path("script.txt")});
    }
    const CommandResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");

    std::string error;
    const std::optional<RgbImage> shot = readPng(path("shot.png"), &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, c.width);
    ASSERT_EQ(shot->height, c.height);
    EXPECT_EQ(shot->at(15, 15), kBackground) << std::hex << shot->at(15, 15);
    for (int note : c.sounding) {
      const auto [x, y] = whiteKeyPoint(note);
      EXPECT_EQ(shot->at(x, y), kRed) << "note " << note << std::hex << " shows " << shot->at(x, y);
    }
    for (int note : c.silent) {
      const auto [x, y] = whiteKeyPoint(note);
      EXPECT_EQ(shot->at(x, y), kWhite) << "note " << note << std::hex << " shows " << shot->at(x, y);
    }
    if (c.sustainStrip) {
      EXPECT_EQ(shot->at(20, 132), *c.sustainStrip) << std::hex << shot->at(20, 132);
    }
    std::filesystem::remove(dir_ / "shot.png");
  }
}

TEST_F(EditorCliTest, PlaysTheScriptInRealTimeAndPrintsWhatPassed) {
  // Half a second of pedal cycle; the run goes on for a second more.
  writeFile(dir_ / "cycle.txt",
            "b0 B0 40 7F\n"
            "4410 90 3C 64\n"
            "8820 80 3C 00\n"
            "22050 B0 40 00\n");
  const CommandResult plain = run({"--script", path("cycle.txt")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_NE(plain.out.find("note-off"), std::string::npos) << plain.out;

  const CommandResult live = run({"--editor", "--seconds", "1.5", "--script", path("cycle.txt")});
  EXPECT_EQ(live.exitCode, 0) << live.err;
  EXPECT_EQ(live.err, "");
  EXPECT_EQ(live.out, plain.out) << "the same blocks, with the same events, as without the editor";
}

// The rows of the printed table by block, each row as its direction and
// bytes: "in B0 40 7F".
std::map<int64_t, std::vector<std::string>> tableRows(const std::string& table) {
  std::map<int64_t, std::vector<std::string>> blocks;
  std::vector<std::string>* rows = nullptr;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.size() >= 2 && tokens[0] == "block") {
      rows = &blocks[std::stoll(tokens[1])];
    } else if (rows && tokens.size() >= 4 && (tokens[0] == "in" || tokens[0] == "out")) {
      // The bytes end the row; the status is the one of the last three above 7F.
      size_t first = tokens.size() - 1;
      for (size_t back = 1; back <= 3; ++back) {
        if (std::stoi(tokens[tokens.size() - back], nullptr, 16) >= 0x80) first = tokens.size() - back;
      }
      std::string row = tokens[0];
      for (size_t i = first; i < tokens.size(); ++i) row += " " + tokens[i];
      rows->push_back(row);
    }
  }
  return blocks;
}

TEST_F(EditorCliTest, LoopPlaysThePassageAgainAndAgainLeavingNothingSoundingBetween) {
  struct Case {
    const char* what;
    const char* script;  // nullptr: the built-in loop passage
    const char* seconds;
    int64_t passBlocks;
    std::map<int64_t, std::vector<std::string>> rows;  // what blocks of every pass print
    int leastPasses;
  };
  const Case cases[] = {
      {"own script, pedal left down",
       "b0 B0 40 7F\nb1 90 3C 64\nb3 80 3C 00\n",
       "0.5",
       5,
       {{0, {"in B0 40 7F"}},
        {1, {"in 90 3C 64", "out 90 3C 64"}},
        {2, {}},
        {3, {"in 80 3C 00"}},                   // held by the pedal
        {4, {"in B0 40 00", "out 80 3C 00"}}},  // lifted by the host before the repeat
       3},
      // 1.8 s at 44100 Hz is sample 79380, in block 1240; the pass has one block more.
      {"built-in passage",
       nullptr,
       "4",
       1242,
       {{0, {"in B0 40 7F"}}, {1241, {"in B0 40 00", "out 80 41 00", "out 80 45 00", "out 80 30 00"}}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments{"--editor", "--loop", "--seconds", c.seconds};
    if (c.script) {
      writeFile(dir_ / "loop.txt", c.script);
      arguments.insert(arguments.end(), {"--script", path("loop.txt")});
    }
    const CommandResult result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::map<int64_t, std::vector<std::string>> blocks = tableRows(result.out);
    int passes = 0;
    std::set<std::string> sounding;  // the notes sounding in the output, by channel and key
    for (int64_t block = 0; block <= (blocks.empty() ? -1 : blocks.rbegin()->first); ++block) {
      const int64_t inPass = block % c.passBlocks;
      const auto printed = blocks.find(block);
      const std::vector<std::string> rows = printed == blocks.end() ? std::vector<std::string>{} : printed->second;
      if (inPass == 0) {
        ++passes;
        EXPECT_TRUE(sounding.empty()) << "a note sounds on into pass " << passes;
      }
      if (const auto expected = c.rows.find(inPass); expected != c.rows.end()) {
        EXPECT_EQ(rows, expected->second) << "block " << block;
      }
      for (const std::string& row : rows) {
        // "out 9c kk vv": the channel digit and the key name the note.
        if (row.size() != 12 || row.rfind("out ", 0) != 0) continue;
        const std::string note = row.substr(5, 4);
        const bool on = row[4] == '9' && row.substr(10) != "00";
        const bool off = row[4] == '8' || (row[4] == '9' && !on);
        if (on) {
          EXPECT_TRUE(sounding.insert(note).second) << "a note-on for a sounding note in block " << block;
        }
        if (off) {
          EXPECT_EQ(sounding.erase(note), 1u) << "a note-off for a silent note in block " << block;
        }
      }
    }
    EXPECT_GE(passes, c.leastPasses) << result.out.substr(0, 2000);
  }
}

TEST_F(EditorCliTest, RefusesWhatLeavesNoEditorToShow) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool withoutDisplay;
    const char* says;
  } cases[] = {
      {"no display", {"--editor"}, true, "cannot open the X display"},
      {"plug-in without an editor", {"--editor", "--module", ECHO_PLUGIN}, false, "the plug-in has no editor"},
      {"editor that does not open",
       {"--editor", "--module", REFUSING_EDITOR_MODULE},
       false,
       "the plug-in did not open its editor"},
      {"picture that cannot be written", {"--editor", "--screenshot", "@missing/shot.png"}, false, "cannot create"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      arguments.push_back(argument.starts_with("@") ? path(argument.substr(1)) : argument);
    }
    std::optional<NoDisplay> noDisplay;
    if (c.withoutDisplay) noDisplay.emplace();
    const CommandResult result = run(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.err.rfind("veltane-host: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

TEST_F(EditorCliTest, ClosingTheWindowEndsTheRunCleanly) {
  const struct {
    const char* what;
    std::function<void(HostWindowProbe&, Window, pid_t)> close;
    bool toolkitMayComplain;  // the editor's toolkit notes that its window went
  } cases[] = {
      {"closed by the user", [](HostWindowProbe& probe, Window window, pid_t) { probe.askToClose(window); }, false},
      {"destroyed", [](HostWindowProbe& probe, Window window, pid_t) { probe.destroy(window); }, true},
      {"terminated", [](HostWindowProbe&, Window, pid_t host) { kill(host, SIGTERM); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "after.bank");
    const pid_t host = start({"--editor", "--quiet", "--save-bank", path("after.bank")});
    const Window window = probe_.waitForEditorWindow();
    if (window == 0) {
      const CommandResult failed = finish(host, std::chrono::seconds(0));
      FAIL() << "no editor window showed; " << failed.err;
    }
    EXPECT_EQ(probe_.title(window), "Veltane");
    EXPECT_EQ(probe_.size(window), std::make_pair(290, 170));

    c.close(probe_, window, host);
    const CommandResult result = finish(host, std::chrono::seconds(60));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (c.toolkitMayComplain) {
      EXPECT_EQ(result.err.find("veltane-host:"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
    // The run went on to its end: the bank is saved once the editor is closed.
    EXPECT_GT(readAll(dir_ / "after.bank").size(), 0u);
    EXPECT_FALSE(probe_.exists(window));
  }
}

}  // namespace
