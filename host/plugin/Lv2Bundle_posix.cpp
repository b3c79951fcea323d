// Opening a bundle with lilv: only the bundle named is loaded, never the
// system's LV2 folders, and its first plug-in is the one the host runs.
#include <filesystem>
#include <mutex>
#include <system_error>

#include "host/plugin/HostError.h"
#include "host/plugin/Lv2Bundle.h"
#include "host/plugin/Lv2Describe_posix.h"
#include "host/plugin/Lv2Effect_posix.h"
#include "host/plugin/Lv2Nodes_posix.h"

namespace {

namespace fs = std::filesystem;

// Keeps the lilv world alive as long as the bundle; the plug-in and its description are read from
// it once, in the constructor, and every instance shares them.
class LilvBundle final : public Lv2Bundle {
 public:
  explicit LilvBundle(const std::string& path) : world_(lilv_world_new(), &lilv_world_free) {
    if (!world_) fail(path, "lilv made no world");
    // Made absolute and normalised, with a trailing slash, because lilv gets the bundle as a
    // folder URI; a relative "a.lv2" under /tmp becomes "/tmp/a.lv2/".
    std::string folder = fs::absolute(fs::path(path)).lexically_normal().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    const Lv2Node bundle(lilv_new_file_uri(world_.get(), nullptr, folder.c_str()));
    lilv_world_load_bundle(world_.get(), bundle);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(world_.get());
    if (lilv_plugins_size(plugins) == 0) fail(path, "its manifest.ttl describes no plug-in");
    // With several plug-ins described, only the first in lilv's order is used.
    plugin_ = lilv_plugins_get(plugins, lilv_plugins_begin(plugins));
    description_ = describeLv2Plugin(world_.get(), plugin_, path);
  }

  LilvBundle(const LilvBundle&) = delete;
  LilvBundle& operator=(const LilvBundle&) = delete;

  AEffect* instantiate(audioMasterCallback host) const override {
    // lilv's world serves one thread at a time: a batch render makes (and
    // frees) its instances on several.
    const std::lock_guard<std::mutex> hold(lock_);
    // The same mutex is handed to the new instance, and the caller gets only the record, not the
    // Lv2Effect object.
    return (new Lv2Effect(description_, plugin_, lock_, host))->effect();
  }

 private:
  // Marked noreturn, so the constructor can go on after a call to it without an else branch.
  [[noreturn]] static void fail(const std::string& path, const std::string& why) {
    throw HostError(kExitFailure, "cannot load LV2 bundle " + path + ": " + why);
  }

  std::unique_ptr<LilvWorld, decltype(&lilv_world_free)> world_;
  const LilvPlugin* plugin_ = nullptr;
  Lv2Description description_;
  // Mutable, so that the const instantiate can lock it.
  mutable std::mutex lock_;
};

}  // namespace

std::unique_ptr<Lv2Bundle> Lv2Bundle::open(const std::string& path) {
  const std::string cannot = "cannot load LV2 bundle " + path + ": ";
  std::error_code error;
  // Existence, being a folder and the manifest are checked in that order, each with its own
  // message, before lilv is touched; the error_code overloads answer false on a path that cannot
  // be read.
  if (!fs::exists(fs::path(path), error)) throw HostError(kExitFailure, cannot + "No such file or directory");
  if (!fs::is_directory(fs::path(path), error))
    throw HostError(kExitFailure, cannot + "an LV2 bundle is a folder, and this is none");
  if (!fs::is_regular_file(fs::path(path) / "manifest.ttl", error))
    throw HostError(kExitFailure, cannot + "the folder holds no manifest.ttl");
  return std::make_unique<LilvBundle>(path);
}
