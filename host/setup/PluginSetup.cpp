/*
 * Sets up a hosted plug-in from the command-line options and prints its parameters. prepare
 * refuses any chunk option for a plug-in that keeps no chunks, then each later step overwrites
 * what came before it: a program chunk replaces what the preset selected, and each --set, applied
 * last through apply, wins over both. apply resolves a setting to an index against the plug-in's
 * current names, then converts its value by the name at that index. listParameters writes either
 * an aligned text table or, through listParametersJson, a JSON array built with JsonText.
 */
#include "host/setup/PluginSetup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/setup/ChunkFile.h"
#include "host/setup/JsonText.h"
#include "host/setup/ParameterArgs.h"

namespace {

// The file is read before the plug-in is asked, so the refusal message can give the chunk's size
// in bytes.
void loadChunk(HostedPlugin& plugin, ChunkKind kind, const std::string& path) {
  const std::vector<char> bytes = ChunkFile::load(path);
  const char* what = kind == ChunkKind::bank ? "bank" : "program";
  if (!plugin.setChunk(kind, bytes)) {
    throw HostError(kExitFailure, std::string("the plug-in refused the ") + what + " chunk in " + path + " (" +
                                      std::to_string(bytes.size()) + " bytes)");
  }
}

std::vector<std::string> parameterNames(const HostedPlugin& plugin) {
  std::vector<std::string> names;
  for (int i = 0; i < plugin.numParams(); ++i) names.push_back(plugin.parameterName(i));
  return names;
}

}  // namespace

void PluginSetup::prepare(HostedPlugin& plugin) const {
  // Saving is checked here too, so a plug-in without chunks stops the run during setup rather than
  // after it has played.
  if ((options_.saveBank || options_.saveProgram || options_.loadBank || options_.loadProgram) &&
      !plugin.keepsChunks()) {
    throw HostError(kExitFailure, "the plug-in does not keep its state in chunks: it cannot be loaded or saved");
  }
  if (options_.loadBank) loadChunk(plugin, ChunkKind::bank, *options_.loadBank);
  if (options_.preset) {
    // --preset counts from 1, so --preset 3 selects program 2; with 8 programs, --preset 9 is
    // refused.
    if (*options_.preset > plugin.numPrograms()) {
      throw HostError(kExitUsage, "--preset " + std::to_string(*options_.preset) + ": the plug-in has " +
                                      std::to_string(plugin.numPrograms()) + " programs");
    }
    plugin.setProgram(*options_.preset - 1);
  }
  if (options_.loadProgram) loadChunk(plugin, ChunkKind::program, *options_.loadProgram);
  for (const ParameterSetting& setting : options_.settings) apply(plugin, setting);
}

void PluginSetup::apply(HostedPlugin& plugin, const ParameterSetting& setting) {
  // A setting given by index still has its value converted by that parameter's name, so it takes
  // the same value forms as the name would.
  const int index = ParameterArgs::findIndex(setting, parameterNames(plugin));
  plugin.setParameter(index, ParameterArgs::normalisedValue(setting, plugin.parameterName(index)));
}

void PluginSetup::listParametersJson(const HostedPlugin& plugin, std::ostream& out) {
  out << '[';
  for (int i = 0; i < plugin.numParams(); ++i) {
    JsonText parameter;
    parameter.add("index", i)
        .add("name", plugin.parameterName(i))
        .add("value", static_cast<double>(plugin.parameter(i)))
        .add("display", plugin.parameterDisplay(i))
        .add("label", plugin.parameterLabel(i));
    // The separator goes before each object but the first: two parameters give "[{...},\n {...}]",
    // and none give "[]".
    out << (i ? ",\n " : "") << parameter.text();
  }
  out << "]\n";
}

void PluginSetup::listParameters(const HostedPlugin& plugin, std::ostream& out, bool json) {
  if (json) return listParametersJson(plugin, out);
  out << "index  name                           value     display\n";
  for (int i = 0; i < plugin.numParams(); ++i) {
    std::string display = plugin.parameterDisplay(i);
    if (const std::string label = plugin.parameterLabel(i); !label.empty()) display += " " + label;
    char line[256];
    // The 256-byte buffer cuts off longer lines, and names over 30 characters push the later
    // columns right.
    std::snprintf(line, sizeof line, "%5d  %-30s %8.6f  %s", i, plugin.parameterName(i).c_str(),
                  static_cast<double>(plugin.parameter(i)), display.c_str());
    out << line << '\n';
  }
}
