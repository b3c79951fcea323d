/*
 * Runs the live mode. It opens a JACK client, loads and prepares the plug-in at the server's rate
 * and period, registers two MIDI ports and activates a cycle that drives LiveEngine through
 * LiveCycle. The main thread then idles the editor or sleeps, updating a status line, until a
 * signal arrives, the window closes, the server goes or the time runs out. At the end it asks for
 * a releasing cycle, waits a bounded time for it, stops processing, closes the editor, saves the
 * plug-in's state and reports.
 */
#include "host/live/LiveSession.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/blocks/HostSession.h"
#include "host/live/JackClient.h"
#include "host/live/LiveCycle.h"
#include "host/live/LiveEngine.h"
#include "host/live/LiveStatus.h"
#include "host/live/LiveStatusLine.h"
#include "host/plugin/HostError.h"
#include "host/plugin/HostedPlugin.h"
#include "host/plugin/PedalParameters.h"
#include "host/plugin/PluginModule.h"
#include "host/setup/PluginSetup.h"
#include "host/window/EditorWindow.h"
#include "host/window/OpenEditor.h"
#include "host/window/StopSignals.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the client processing while it lives; every way out of the run
// stops the processing before the plug-in it drives goes.
class Activation {
 public:
  // Activation here and deactivation in the destructor tie processing to scope, so an exception
  // thrown while connecting still stops the callback before the engine and the plug-in are
  // destroyed.
  Activation(JackClient& client, JackClient::Process process) : client_(client) {
    client_.activate(std::move(process));
  }
  ~Activation() { client_.deactivate(); }
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

 private:
  JackClient& client_;
};

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // For example, the names a and b give "a, b", and an empty list gives an empty string.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

void LiveSession::run() {
  // From here on Ctrl-C and kill end the run the way closing the window does.
  StopSignals::catchThem();

  // Declared first so that it goes last: the plug-in closes its editor while
  // the window is still there.
  std::optional<EditorWindow> window;
  JackClient client(options_.clientName);
  PluginModule module(options_.modulePath);
  // The plug-in starts at the server's current rate and period, with frame capacity for the
  // largest period, so a later period change goes through the engine's format change and is not
  // skipped.
  HostedPlugin plugin(module, client.sampleRate(), client.bufferSize(), HostedPlugin::kDefaultReceiveCapacity,
                      JackClient::kMaxBufferSize);
  HostSession::settle(plugin, options_, out_);
  PluginSetup(options_).prepare(plugin);
  if (options_.editor && !plugin.hasEditor()) throw HostError(kExitFailure, "the plug-in has no editor");

  jack_port_t* input = client.registerMidiPort("midi_in", true);
  jack_port_t* output = client.registerMidiPort("midi_out", false);
  LiveStatus status;
  // The engine lives on the heap because its output array alone holds more than 4096 events.
  const auto engine = std::make_unique<LiveEngine>(plugin, status);
  LiveCycle cycle(*engine, status, client, input, output);
  PedalParameters pedal(plugin);

  if (options_.editor) {
    openEditorWindow(window, plugin);
  }

  std::optional<Activation> active;
  // The lambda captures cycle by reference. Cycle, engine and status are declared earlier than
  // active, so they outlive the processing.
  active.emplace(client, [&cycle](jack_nframes_t frames) { cycle.run(frames); });
  for (const std::string& source : options_.connectIn) client.connectFrom(source, input);
  for (const std::string& destination : options_.connectOut) client.connectTo(output, destination);

  if (!options_.quiet) {
    out_ << "JACK client " << client.name() << ", " << client.sampleRate() << " Hz, " << client.bufferSize()
         << " frames a cycle\n"
         << "  in:  " << JackClient::portName(input)
         << (options_.connectIn.empty() ? "" : " <- " + joined(options_.connectIn)) << '\n'
         << "  out: " << JackClient::portName(output)
         << (options_.connectOut.empty() ? "" : " -> " + joined(options_.connectOut)) << '\n'
         << (options_.editor ? "Close the window or press Ctrl-C to stop.\n" : "Press Ctrl-C to stop.\n") << std::flush;
  }

  LiveStatusLine line(out_, terminal_);
  auto showStatus = [&] {
    if (!options_.quiet) {
      line.update(status.soundingNotes.load(std::memory_order_relaxed), pedal.sustaining(), client.xruns());
    }
  };
  // Without a seconds limit the deadline is time_point::max(), so only the other conditions end
  // the loop; a limit of 2.5 becomes now plus 2500 ms in the clock's ticks.
  const Clock::time_point deadline =
      options_.seconds
          ? Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*options_.seconds))
          : Clock::time_point::max();
  while (!StopSignals::arrived() && !client.shutDown() && !(window && window->closed()) && Clock::now() < deadline) {
    if (window) {
      plugin.idleEditor();
      window->handleEvents(kIdleInterval);
    } else {
      std::this_thread::sleep_for(kIdleInterval);
    }
    showStatus();
  }

  // Once the server has gone no cycle can run, so the release request and the wait for it are
  // skipped.
  if (!client.shutDown()) {
    // The last cycle lifts the pedal and ends what is still sounding; only
    // then may the ports go.
    status.releaseAsked.store(true, std::memory_order_release);
    const Clock::time_point waitEnd = Clock::now() + kReleaseWait;
    // The wait polls every millisecond until kReleaseWait runs out. If it times out, released
    // stays false and the run ends with the error below.
    while (!status.released.load(std::memory_order_acquire) && !client.shutDown() && Clock::now() < waitEnd) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  const bool serverGone = client.shutDown();
  // Processing stops before the editor closes and the state is saved, so the callback no longer
  // touches the plug-in.
  active.reset();
  showStatus();
  if (!options_.quiet) line.finish();
  if (window) plugin.closeEditor();
  HostSession::save(plugin, options_);

  // A vanished server is reported ahead of a missing release, because it is what stopped the
  // cycles.
  if (serverGone) {
    const std::string reason = client.shutdownReason();
    throw HostError(kExitFailure,
                    "the JACK server went away" + (reason.empty() ? "" : " (" + reason + ")") + "; stopped");
  }
  if (!status.released.load(std::memory_order_acquire)) {
    throw HostError(kExitFailure, "the JACK server ran no cycle to end the sounding notes in; stopped");
  }
  const int64_t lost = status.lostEvents.load(std::memory_order_relaxed);
  if (!options_.quiet) {
    out_ << "stopped after " << status.cycles.load(std::memory_order_relaxed) << " cycles; xruns: " << client.xruns();
    if (lost > 0) out_ << "; MIDI events lost for want of room: " << lost;
    out_ << '\n';
  }
}
