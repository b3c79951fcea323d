// Where the plug-in module was loaded from, captured once when it is loaded.
#pragma once

constexpr int kModuleDirectorySize = 1024;
constexpr int kModuleNameSize = 128;

// The module file's directory with a trailing separator, e.g. "/home/me/.vst/".
const char* moduleDirectory();
// The module file's base name without directory and extension, e.g. "Veltane".
const char* moduleName();

// Splits a full path into the two parts above; the name is cut to fit its
// buffer. Exposed for tests.
void splitModulePath(const char* path, char (&directory)[kModuleDirectorySize], char (&name)[kModuleNameSize]);

// For the platform's file: where the base name starts in a path of this
// platform, and the module's path, kept as the two parts above.
const char* moduleBaseName(const char* path);
void recordModulePath(const char* path);
