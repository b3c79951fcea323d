// A client of a running JACK server: opened without ever starting a server,
// with MIDI ports, a processing callback, connections by name or pattern, and
// what the server reports meanwhile (sample rate, xruns, going away).
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class JackClient {
 public:
  // The largest period a JACK server runs with.
  static constexpr int kMaxBufferSize = 8192;

  // Runs on the server's processing thread, once per cycle.
  using Process = std::function<void(jack_nframes_t frames)>;

  // Opens the client under the name (the server may make it unique). Throws
  // HostError (failure) when no server runs, saying how to start one.
  explicit JackClient(const std::string& name);
  // Deactivates the client if it is active, and closes it.
  ~JackClient();

  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  std::string name() const;
  float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
  int bufferSize() const;

  // Throws HostError (failure) when the server refuses the port.
  jack_port_t* registerMidiPort(const std::string& shortName, bool input);
  static std::string portName(const jack_port_t* port);

  // Starts processing; `process` must outlive the activation.
  void activate(Process process);
  // Stops processing: when this returns the callback runs no more. Does
  // nothing when the client is not active or the server is gone.
  void deactivate();

  // Connects the MIDI output ports that `source` names to `input`, or
  // `output` to the MIDI input ports that `destination` names. A name is an
  // exact port name or, failing that, a regular expression matched against
  // the server's port list. Throws HostError (failure) when nothing matches
  // or the server refuses.
  void connectFrom(const std::string& source, jack_port_t* input);
  void connectTo(jack_port_t* output, const std::string& destination);

  // Xruns the server reported since the client was opened.
  int xruns() const { return xruns_.load(std::memory_order_relaxed); }
  // Whether the server has gone away (shut down or crashed), and why.
  bool shutDown() const { return shutDown_.load(std::memory_order_acquire); }
  std::string shutdownReason() const;

 private:
  static int onProcess(jack_nframes_t frames, void* self);
  static int onSampleRate(jack_nframes_t rate, void* self);
  static int onXrun(void* self);
  static void onShutdown(jack_status_t code, const char* reason, void* self);

  // The ports that `name` names among those with these flags, each a full name.
  std::vector<std::string> matchingPorts(const std::string& name, unsigned long flags) const;
  void connect(const std::string& from, const std::string& to);

  jack_client_t* client_ = nullptr;
  Process process_;
  bool active_ = false;
  std::atomic<float> sampleRate_{0.0f};
  std::atomic<int> xruns_{0};
  std::atomic<bool> shutDown_{false};
  char shutdownReason_[256] = {};
};
