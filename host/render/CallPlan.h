// Which messages of a render's timeline (see ChannelTimeline) go to the
// plug-in together, in one processing call, each tick at a frame offset of
// its own.
//
// The calls are those of one call per tick, a tick with more than
// maxMessages messages taking several calls of maxMessages each and a last
// one with the rest, then joined while they fit: a call holds at most
// maxTicks ticks and maxMessages messages, and it ends with a tick that holds
// a program change (whatever the plug-in does at the end of a call after a
// preset change stays there). Every call is thus a run of the per-tick
// calls, and it splits a tick only where one call per tick would.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "host/render/TimedMessage.h"

namespace CallPlan::detail {

inline bool isProgramChange(const TimedMessage& message) { return (message.status() & 0xF0) == 0xC0; }

// The end of the tick whose messages start at timeline[from].
inline size_t tickEnd(std::span<const TimedMessage> timeline, size_t from) {
  size_t end = from + 1;
  while (end < timeline.size() && timeline[end].tick == timeline[from].tick) ++end;
  return end;
}

}  // namespace CallPlan::detail

namespace CallPlan {

// Plans the call that starts at timeline[from] (from < timeline.size()):
// tickEnds gets, in order, the index just past each of its ticks' messages,
// so that the call ends at tickEnds.back(). maxTicks and maxMessages are at
// least 1.
inline void next(std::span<const TimedMessage> timeline, size_t from, int maxTicks, int maxMessages,
                 std::vector<size_t>& tickEnds) {
  tickEnds.clear();
  const size_t most = static_cast<size_t>(maxMessages);
  // The first tick from where the call starts, which may be the middle of a
  // crowded tick; at most maxMessages of it.
  size_t end = std::min(detail::tickEnd(timeline, from), from + most);
  tickEnds.push_back(end);
  for (size_t begin = from;;) {
    if (std::any_of(timeline.begin() + static_cast<std::ptrdiff_t>(begin),
                    timeline.begin() + static_cast<std::ptrdiff_t>(end), detail::isProgramChange))
      return;
    if (static_cast<int>(tickEnds.size()) >= maxTicks || end >= timeline.size()) return;
    // Only a whole tick joins, and only one that fits (so never the rest of a
    // crowded tick): a crowded tick starts a call, as with one call per tick.
    const size_t following = detail::tickEnd(timeline, end);
    if (following - from > most) return;
    begin = end;
    end = following;
    tickEnds.push_back(end);
  }
}

// Whether a program change in messages is followed there by a controller
// message: with "Presets" on, the new preset's pedals may take that
// controller otherwise than the host saw them as the call began.
inline bool controllerAfterProgramChange(std::span<const TimedMessage> messages) {
  const auto change = std::find_if(messages.begin(), messages.end(), detail::isProgramChange);
  return std::any_of(change, messages.end(),
                     [](const TimedMessage& message) { return (message.status() & 0xF0) == 0xB0; });
}

}  // namespace CallPlan
