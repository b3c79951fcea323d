// The size of a plug-in's editor in pixels, as its rectangle gives it.
#pragma once

struct EditorSize {
  int width;
  int height;

  bool operator==(const EditorSize&) const = default;
};
