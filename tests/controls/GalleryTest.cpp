// The gallery picture is written and shows the controls.

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdio>

#include "tests/controls/Gallery.h"

namespace {

TEST(Gallery, WritesAPictureOfTheControls) {
  const wxString path = wxFileName::CreateTempFileName("gallery") + ".png";
  ASSERT_TRUE(renderGallery(path));
  wxImage picture;
  ASSERT_TRUE(picture.LoadFile(path, wxBITMAP_TYPE_PNG));
  std::remove(path.utf8_str());
  EXPECT_EQ(picture.GetWidth(), 800);
  EXPECT_EQ(picture.GetHeight(), 480);
  // The piano with notes 0 and 1 lit sits at (10, 368): white key 0 below
  // the black keys, and the black key of note 1.
  EXPECT_EQ(wxColour(picture.GetRed(11, 404), picture.GetGreen(11, 404), picture.GetBlue(11, 404)),
            wxColour(255, 0, 0));
  EXPECT_EQ(wxColour(picture.GetRed(13, 390), picture.GetGreen(13, 390), picture.GetBlue(13, 390)),
            wxColour(255, 0, 0));
  // The panel's grey between the controls.
  EXPECT_EQ(wxColour(picture.GetRed(795, 5), picture.GetGreen(795, 5), picture.GetBlue(795, 5)), wxColour(77, 81, 84));
}

TEST(Gallery, ReportsAFileThatCannotBeWritten) { EXPECT_FALSE(renderGallery("/nonexistent-directory/gallery.png")); }

}  // namespace
