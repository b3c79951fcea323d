#include "host/render/MidiRenderer.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/PluginIdentity.h"
#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/MidiBytes.h"
#include "host/render/CallPlan.h"
#include "host/render/ChannelTimeline.h"
#include "host/render/OutputAssembly.h"

namespace {

// The first track that holds channel messages, else the last track.
int fallbackTrack(const MidiFile& file) {
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    const auto& events = file.tracks[t].events;
    if (std::any_of(events.begin(), events.end(), [](const MidiFileEvent& e) { return e.isChannel(); })) {
      return static_cast<int>(t);
    }
  }
  return file.tracks.empty() ? 0 : static_cast<int>(file.tracks.size()) - 1;
}

// The plug-in this host is built with: the renderer knows what the end of
// its calls does, and that it sends everything at the frame offset of the
// message that made it.
constexpr VstInt32 kGroupedPlugin = PluginIdentity::kUniqueId;

}  // namespace

MidiRenderer::MidiRenderer(HostedPlugin& plugin)
    : plugin_(plugin),
      pedal_(plugin),
      voices_(plugin),
      list_(kMaxMessagesPerCall),
      groupsTicks_(plugin.effect()->uniqueID == kGroupedPlugin) {}

void MidiRenderer::beginCall() {
  controller_ = pedal_.controller();
  settings_.pedalController = pedal_.disabled() ? -1 : controller_;
  settings_.pedalInverted = pedal_.inverted();
  settings_.channelPedals = pedal_.perChannel();
  settings_.sostenutoController = pedal_.sostenutoController();
  settings_.restrike = voices_.restrike();
  settings_.stealNotes = voices_.stealNotes();
  const bool sustaining = pedal_.sustaining();
  counter_.pedalIs(sustaining);
  // Nothing held on either side: they agree, whatever came before.
  if (!sustaining) pedalsAgree_ = true;
}

void MidiRenderer::call(std::span<const TimedMessage> messages, size_t from, std::span<const size_t> tickEnds,
                        int64_t emptyTick) {
  const size_t end = tickEnds.back();
  list_.clear();
  for (size_t k = 0, i = from; k < tickEnds.size(); ++k) {
    for (; i < tickEnds[k]; ++i) list_.add(static_cast<int>(k), messages[i].bytes, messages[i].length);
  }
  for (size_t i = from; i < end; ++i) {
    const TimedMessage& message = messages[i];
    if ((message.status() & 0xF0) != 0xB0) continue;
    if (message.bytes[1] == controller_) pedalChannel_ = message.channel();
    if (message.bytes[1] == settings_.sostenutoController) {
      const uint32_t bit = 1u << message.channel();
      sostenutoDown_ = message.bytes[2] >= 64 ? sostenutoDown_ | bit : sostenutoDown_ & ~bit;
    }
  }

  plugin_.processBlock(list_.events(), plugin_.blockSize());
  ++calls_;
  auto tickAt = [&](size_t k) {
    const size_t begin = k == 0 ? from : tickEnds[k - 1];
    return begin < tickEnds[k] ? messages[begin].tick : emptyTick;
  };
  if (plugin_.droppedEvents() > 0) {
    const int64_t start = tickAt(0), last = tickAt(tickEnds.size() - 1);
    throw HostError(kExitFailure, "at tick " + std::to_string(start) +
                                      (last != start ? " to " + std::to_string(last) : std::string()) +
                                      " the plug-in sent " + std::to_string(plugin_.droppedEvents()) +
                                      " more events than the host has room for");
  }
  // Each event goes to the tick at its frame offset, never to one before the
  // event sent before it.
  const size_t first = output_.size();
  const size_t lastTick = tickEnds.size() - 1;
  outputEnds_.clear();
  size_t tick = 0;
  int64_t at = tickAt(0);
  for (const VstMidiEvent& event : plugin_.receivedEvents()) {
    const size_t frame = event.deltaFrames > 0 ? static_cast<size_t>(event.deltaFrames) : 0;
    for (const size_t to = std::clamp(frame, tick, lastTick); tick < to;) {
      outputEnds_.push_back(output_.size());
      at = tickAt(++tick);
    }
    TimedMessage message;
    message.tick = at;
    std::copy(event.midiData, event.midiData + 3, message.bytes);
    message.length = MidiBytes::messageLength(message.bytes[0]);
    if (message.length == 0) message.length = 3;  // not a message a VstMidiEvent should carry: keep its bytes
    output_.push_back(message);
  }
  outputEnds_.resize(tickEnds.size(), output_.size());

  // The tracks and counts tick by tick, as if each tick were a call of its
  // own: the output of a tick is what its messages made, and what the end
  // of the call made comes after the last tick's.
  for (size_t k = 0, in = from, out = first; k < tickEnds.size(); in = tickEnds[k], out = outputEnds_[k], ++k) {
    const std::span<const TimedMessage> delivered(messages.data() + in, tickEnds[k] - in);
    const std::span<TimedMessage> sent(output_.data() + out, outputEnds_[k] - out);
    tracks_.assign(delivered, sent);
    counter_.observe(delivered, sent, settings_);
  }
}

bool MidiRenderer::releaseAtEnd(int64_t tick) {
  const bool sustaining = pedal_.sustaining();
  const int sostenuto = pedal_.sostenutoController();
  const bool sostenutoDown = sostenuto >= 0 && sostenutoDown_ != 0;
  if (!sustaining && !sostenutoDown) return false;
  std::vector<TimedMessage> ups;
  auto up = [&](int channel, int controller, int value) {
    TimedMessage message;
    message.tick = tick;
    message.bytes[0] = static_cast<unsigned char>(0xB0 | channel);
    message.bytes[1] = static_cast<unsigned char>(controller);
    message.bytes[2] = static_cast<unsigned char>(value);
    message.length = 3;
    ups.push_back(message);
  };
  if (const int controller = pedal_.controller(); sustaining && controller >= 0 && !pedal_.disabled())
    up(pedalChannel_, controller, PedalParameters::upValue(pedal_.inverted()));
  if (sostenutoDown) {
    for (int channel = 0; channel < 16; ++channel)
      if ((sostenutoDown_ >> channel) & 1) up(channel, sostenuto, 0);
  }
  if (!ups.empty()) {
    beginCall();
    const size_t ends[] = {ups.size()};
    call(ups, 0, ends, tick);
  }
  if (pedal_.sustaining()) {
    plugin_.restart();
    beginCall();
    const size_t ends[] = {0};
    call({}, 0, ends, tick);
  }
  return true;
}

RenderResult MidiRenderer::render(const MidiFile& input, const std::function<void(size_t)>& onProgress) {
  const std::vector<TimedMessage> timeline = ChannelTimeline::merge(input);
  tracks_ = OutputTracks(fallbackTrack(input));
  counter_ = RenderCounter();
  output_.clear();
  output_.reserve(timeline.size());
  pedalChannel_ = 0;
  sostenutoDown_ = 0;
  pedalsAgree_ = true;
  calls_ = 0;
  for (size_t next = 0; next < timeline.size();) {
    beginCall();
    // The end of the first call does what the setup left for it.
    const int ticks = next == 0 || !pedalsAgree_ || !groupsTicks_ ? 1 : plugin_.blockSize();
    CallPlan::next(timeline, next, ticks, kMaxMessagesPerCall, tickEnds_);
    call(timeline, next, tickEnds_, 0);
    const size_t end = tickEnds_.back();
    // The rest of a program change's tick met the new preset's pedals, the
    // counter the old ones: until the plug-in holds nothing, the plug-in's
    // "Sustain" is read before each tick again.
    if (CallPlan::controllerAfterProgramChange({timeline.data() + next, end - next})) pedalsAgree_ = false;
    next = end;
    if (onProgress && (next == timeline.size() || timeline[next].tick != timeline[next - 1].tick)) onProgress(next);
  }

  const bool released = releaseAtEnd(ChannelTimeline::endTick(input));

  RenderResult result;
  result.counts = counter_.counts();
  result.counts.releasedAtEnd = released;
  result.file = OutputAssembly::build(input, output_);
  return result;
}
