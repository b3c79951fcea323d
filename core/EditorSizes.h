// The editor's two arrangements, in pixels: narrow without the piano's
// display, and wide with it, which adds to both sides.
#pragma once

inline constexpr int kNarrowWidth = 290;
inline constexpr int kNarrowHeight = 170;
// What a host that asks before the first open is told: a pixel less each way.
inline constexpr int kUnopenedWidth = kNarrowWidth - 1;
inline constexpr int kUnopenedHeight = kNarrowHeight - 1;
inline constexpr int kWideExtraWidth = 112;
inline constexpr int kWideExtraHeight = 20;
// A width between the two: a panel narrower than this is in the narrow one.
inline constexpr int kBetweenArrangements = 300;
