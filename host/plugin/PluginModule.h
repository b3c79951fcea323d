// A plug-in module opened with the dynamic loader, and its VST entry; or an
// LV2 bundle, whose plug-in runs behind effect records of the host's own
// (host/plugin/Lv2Bundle.h).
#pragma once

#include <memory>
#include <string>

#include "host/plugin/Lv2Bundle.h"
#include "vst/VstAbi.h"

typedef AEffect* (*VstEntryProc)(audioMasterCallback);

class PluginModule {
 public:
  // Opens the module and finds its entry, `VSTPluginMain` first, then `main`.
  // A path that names an LV2 bundle (see isLv2BundlePath) opens the bundle
  // instead. Throws HostError when either fails, with the loader's own
  // explanation.
  explicit PluginModule(const std::string& path);
  ~PluginModule();

  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  const std::string& path() const { return path_; }
  // A new effect record: what the VST entry returns, or an instance of the
  // bundle's plug-in. The host callback is handed over as to the entry.
  AEffect* instantiate(audioMasterCallback host) const { return bundle_ ? bundle_->instantiate(host) : entry_(host); }
  bool isLv2Bundle() const { return bundle_ != nullptr; }
  // The VST entry; null for an LV2 bundle.
  VstEntryProc entry() const { return entry_; }
  // The name under which the entry was found ("lv2_descriptor" for a bundle).
  const char* entryName() const { return entryName_; }
  // The entry exported under exactly this name; null if there is none.
  VstEntryProc entryNamed(const char* name) const;

 private:
  std::string path_;
  std::unique_ptr<Lv2Bundle> bundle_;
  void* handle_ = nullptr;
  VstEntryProc entry_ = nullptr;
  const char* entryName_ = nullptr;
};
