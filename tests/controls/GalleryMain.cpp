// controls_gallery FILE.png: renders every control in its main states into
// one picture.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

#include "tests/controls/Gallery.h"

class GalleryApp : public wxApp {
 public:
  // Returning true lets CallOnInit in main succeed; all the work is done in renderGallery.
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(GalleryApp);

int main(int argc, char** argv) {
  // Exit code 2 reports wrong usage, and 1 reports a toolkit or write failure.
  if (argc != 2) {
    std::fprintf(stderr, "usage: controls_gallery FILE.png\n");
    return 2;
  }
  const std::string path = argv[1];
  // The toolkit must start before any window can be created, which fails without a display.
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "controls_gallery: the window toolkit cannot start (no display?)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  const bool written = renderGallery(wxString::FromUTF8(path.c_str()));
  // The toolkit is shut down before a write failure is reported.
  wxTheApp->OnExit();
  wxEntryCleanup();
  if (!written) {
    std::fprintf(stderr, "controls_gallery: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
