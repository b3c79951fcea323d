// Whether a drag on a control must capture the pointer to keep hearing it.
//
// An X server sends a pressed button's motion to the window it was pressed
// in until the release, wherever the pointer goes, and the toolkit follows
// that implicit grab. An explicit capture on top of it leaves the toolkit
// unsure which window the pointer is in once the capture ends, so the control
// never hears the pointer leave: its hover frame and the keyboard focus would
// stay after the drag. On Windows, only a captured window hears motion
// outside itself.
#pragma once

#ifdef _WIN32
constexpr bool kDragNeedsCapture = true;
#else
constexpr bool kDragNeedsCapture = false;
#endif
