#include "host/render/MidiRenderer.h"

#include <algorithm>
#include <span>
#include <vector>

#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/MidiBytes.h"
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

}  // namespace

MidiRenderer::MidiRenderer(HostedPlugin& plugin)
    : plugin_(plugin), pedal_(plugin), voices_(plugin), list_(kMaxMessagesPerCall) {}

void MidiRenderer::call(int64_t tick, std::span<const TimedMessage> messages) {
  list_.clear();
  for (const TimedMessage& message : messages) list_.add(0, message.bytes, message.length);
  const int controller = pedal_.controller();
  RenderCounter::Settings settings;
  settings.pedalController = pedal_.disabled() ? -1 : controller;
  settings.pedalInverted = pedal_.inverted();
  settings.channelPedals = pedal_.perChannel();
  settings.sostenutoController = pedal_.sostenutoController();
  settings.restrike = voices_.restrike();
  settings.stealNotes = voices_.stealNotes();
  counter_.pedalIs(pedal_.sustaining());
  const int sostenuto = pedal_.sostenutoController();
  for (const TimedMessage& message : messages) {
    if ((message.status() & 0xF0) != 0xB0) continue;
    if (message.bytes[1] == controller) pedalChannel_ = message.channel();
    if (message.bytes[1] == sostenuto) {
      const uint32_t bit = 1u << message.channel();
      sostenutoDown_ = message.bytes[2] >= 64 ? sostenutoDown_ | bit : sostenutoDown_ & ~bit;
    }
  }

  plugin_.processBlock(list_.events(), plugin_.blockSize());
  if (plugin_.droppedEvents() > 0) {
    throw HostError(kExitFailure, "at tick " + std::to_string(tick) + " the plug-in sent " +
                                      std::to_string(plugin_.droppedEvents()) +
                                      " more events than the host has room for");
  }
  const size_t first = output_.size();
  for (const VstMidiEvent& event : plugin_.receivedEvents()) {
    TimedMessage message;
    message.tick = tick;
    std::copy(event.midiData, event.midiData + 3, message.bytes);
    message.length = MidiBytes::messageLength(message.bytes[0]);
    if (message.length == 0) message.length = 3;  // not a message a VstMidiEvent should carry: keep its bytes
    output_.push_back(message);
  }
  const std::span<TimedMessage> sent(output_.data() + first, output_.size() - first);
  tracks_.assign(messages, sent);
  counter_.observe(messages, sent, settings);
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
  if (!ups.empty()) call(tick, ups);
  if (pedal_.sustaining()) {
    plugin_.restart();
    call(tick, {});
  }
  return true;
}

RenderResult MidiRenderer::render(const MidiFile& input, const std::function<void(size_t)>& onProgress) {
  const std::vector<TimedMessage> timeline = ChannelTimeline::merge(input);
  tracks_ = OutputTracks(fallbackTrack(input));
  counter_ = RenderCounter();
  output_.clear();
  pedalChannel_ = 0;
  sostenutoDown_ = 0;
  size_t next = 0;
  while (next < timeline.size()) {
    const int64_t tick = timeline[next].tick;
    size_t end = next;
    while (end < timeline.size() && timeline[end].tick == tick) ++end;
    for (size_t from = next; from < end; from += kMaxMessagesPerCall) {
      const size_t count = std::min<size_t>(kMaxMessagesPerCall, end - from);
      call(tick, std::span<const TimedMessage>(timeline.data() + from, count));
    }
    next = end;
    if (onProgress) onProgress(next);
  }

  const bool released = releaseAtEnd(ChannelTimeline::endTick(input));

  RenderResult result;
  result.counts = counter_.counts();
  result.counts.releasedAtEnd = released;
  result.file = OutputAssembly::build(input, output_);
  return result;
}
