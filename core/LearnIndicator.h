// What the learn thread shows while it waits for the pedal's controller: a
// blink each poll, and the end. The panel implements it; the thread knows
// nothing else of the panel. Both calls come from the learn thread, so an
// implementation hands the drawing to the GUI thread.
#pragma once

class LearnIndicator {
 public:
  // One poll passed with learning still armed: the indicator turns to its
  // other phase.
  virtual void learnBlinkStep() = 0;
  // Learning ended (learned, cancelled, or the thread was stopped).
  virtual void learnEnded() = 0;

 protected:
  ~LearnIndicator() = default;
};
