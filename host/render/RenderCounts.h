// What a render did to one file, as the host observed the messages it
// delivered and the messages the plug-in sent back (see RenderCounter).
#pragma once

#include <cstdint>

struct RenderCounts {
  int64_t messagesIn = 0;        // channel messages delivered
  int64_t messagesOut = 0;       // messages the plug-in sent
  int64_t notesIn = 0;           // note-ons (velocity above 0) delivered
  int64_t notesOut = 0;          // note-ons sent
  int64_t pedalPresses = 0;      // pedal controller going from up to down
  int64_t noteOffsWithheld = 0;  // note-offs for a sounding note that the pedal, being down, held back
  int64_t repeatsSwallowed = 0;  // note-ons for a sounding note that sent none
  int64_t restrikes = 0;         // note-ons for a sounding note that ended it and sounded it again
  int64_t notesStolen = 0;       // notes ended to give their voice to a new note
  int64_t notesDropped = 0;      // note-ons for a silent note that sent none
  int maxPolyphony = 0;          // most notes sounding at once in the output
  int notesUnended = 0;          // output notes with no note-off at the end
  bool releasedAtEnd = false;    // the pedal was still down at the end and the host released it
};
