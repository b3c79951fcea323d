// A plug-in module opened with the dynamic loader, and its VST entry.
#pragma once

#include <string>

#include "vst/VstAbi.h"

typedef AEffect* (*VstEntryProc)(audioMasterCallback);

class PluginModule {
 public:
  // Opens the module and finds its entry, `VSTPluginMain` first, then `main`.
  // Throws HostError when either fails, with the loader's own explanation.
  explicit PluginModule(const std::string& path);
  ~PluginModule();

  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  const std::string& path() const { return path_; }
  VstEntryProc entry() const { return entry_; }
  // The name under which the entry was found.
  const char* entryName() const { return entryName_; }
  // The entry exported under exactly this name; null if there is none.
  VstEntryProc entryNamed(const char* name) const;

 private:
  std::string path_;
  void* handle_ = nullptr;
  VstEntryProc entry_ = nullptr;
  const char* entryName_ = nullptr;
};
