// Writes the bundle's Turtle at build time:
//   veltane-lv2-turtle BUNDLE-DIR BINARY-NAME
// gives BUNDLE-DIR/manifest.ttl and BUNDLE-DIR/veltane.ttl.
#include <cstdio>
#include <fstream>
#include <string>

#include "lv2/turtle/PluginTurtle.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // The stream's state is checked after close, so a failure to open, write or flush all end here.
  if (file) return true;
  std::fprintf(stderr, "veltane-lv2-turtle: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

// Exits with 2 on wrong arguments and with 1 when a file could not be written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: veltane-lv2-turtle BUNDLE-DIR BINARY-NAME\n");
    return 2;
  }
  const std::string bundle = argv[1];
  const char* description = "veltane.ttl";
  // The && skips the description when the manifest fails.
  const bool written = writeFile(bundle + "/manifest.ttl", manifestTurtle(argv[2], description)) &&
                       writeFile(bundle + "/" + description, descriptionTurtle());
  return written ? 0 : 1;
}
