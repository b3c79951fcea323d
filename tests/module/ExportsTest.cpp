// The module exports its entry under its two names and nothing else, and
// needs no window toolkit: its editor runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs a command through the shell and returns its output lines with newlines kept. A failed start
// or a nonzero exit status yields an empty list, which the caller's ASSERT_FALSE then reports.
std::vector<std::string> linesOf(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe)) lines.emplace_back(line);
  if (pclose(pipe) != 0) lines.clear();
  return lines;
}

TEST(Exports, TheModuleNeedsNoWindowToolkit) {
  const std::vector<std::string> dynamic = linesOf(std::string(READELF_PROGRAM) + " -d '" VELTANE_MODULE_PATH "'");
  std::vector<std::string> needed;
  for (const std::string& line : dynamic)
    if (line.find("(NEEDED)") != std::string::npos) needed.push_back(line.substr(line.find('[')));
  ASSERT_FALSE(needed.empty());
  for (const std::string& library : needed)
    for (const char* toolkit : {"wx_", "gtk", "gdk", "glib", "gobject", "X11", "xcb", "freetype", "fontconfig"})
      EXPECT_EQ(library.find(toolkit), std::string::npos) << library;
}

TEST(Exports, OnlyTheEntryUnderBothNames) {
  const std::string command = std::string(NM_PROGRAM) + " -D --defined-only '" VELTANE_MODULE_PATH "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // With --defined-only each line ends in the symbol name, so only the text after the last space
    // is kept. The set drops duplicates and ignores order.
    const size_t space = text.rfind(' ');
    symbols.insert(space == std::string::npos ? text : text.substr(space + 1));
  }
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(symbols, (std::set<std::string>{"VSTPluginMain", "main"}));
}

}  // namespace
