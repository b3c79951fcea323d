// A picture of every control in its main states, for a person to look at.
#pragma once

#include <wx/string.h>

// Renders the toggles, value controls, piano display and title, each in its
// main states, into one PNG file at path. Needs a running toolkit (it creates
// a hidden window for the controls and destroys it before returning); returns
// false if the file could not be written.
bool renderGallery(const wxString& path);
