/*
 * Wraps a client of a running JACK server. The constructor opens it without starting a server and
 * installs static callbacks that cast their user pointer back to this object. Ports are then
 * registered, activate() hands over the per-cycle function, and connections are made by exact name
 * or by pattern. The server's threads write the sample rate, the xrun count and the shutdown flag
 * into atomics that the session's thread reads. The shutdown reason is copied before the flag is
 * released, so a reader that sees the flag also sees the reason.
 */
#include "host/live/JackClient.h"

#include <jack/midiport.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/plugin/HostError.h"

namespace {

// The library's own messages would interleave with the command's output;
// every failure the command meets is reported by the command itself.
void quiet(const char*) {}

// The server named in the error text is the quoted value of JACK_DEFAULT_SERVER when that variable
// is set and non-empty; otherwise it is the word default.
std::string serverName() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  return name != nullptr && *name != '\0' ? std::string("\"") + name + "\"" : "default";
}

}  // namespace

JackClient::JackClient(const std::string& name) {
  // Both handlers are installed before the open call, so messages from the open attempt itself are
  // silenced too.
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  // JackNoStartServer makes the open fail instead of launching a server; status then carries the
  // reason bits tested below.
  client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (client_ == nullptr) {
    // The bits are tested in order: a missing or failing server first, then a refused name or
    // option, then any other status printed in hexadecimal; for example, status 33 prints as 0x21.
    if ((status & JackServerFailed) != 0 || (status & JackServerError) != 0) {
      throw HostError(kExitFailure,
                      "no JACK server is running (server " + serverName() +
                          "); start one first, for example `jackd -d alsa -d hw:0` for the first sound card, "
                          "or `jackd -d dummy` to try without one (veltane-host never starts a server itself)");
    }
    if ((status & JackNameNotUnique) != 0 || (status & JackInvalidOption) != 0) {
      throw HostError(kExitFailure, "the JACK server refused the client name '" + name + "'");
    }
    throw HostError(
        kExitFailure, "the JACK server refused the client (status 0x" + [&] {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(status));
          return std::string(hex);
        }() + ")");
  }
  // The rate is read once here so that sampleRate() has a value before any callback; onSampleRate
  // replaces it when the server changes its rate.
  sampleRate_.store(static_cast<float>(jack_get_sample_rate(client_)), std::memory_order_relaxed);
  // Callbacks are set before activation and receive this as their pointer, so the object must stay
  // at one address while the client is open.
  jack_set_process_callback(client_, onProcess, this);
  jack_set_sample_rate_callback(client_, onSampleRate, this);
  jack_set_xrun_callback(client_, onXrun, this);
  jack_on_info_shutdown(client_, onShutdown, this);
}

JackClient::~JackClient() {
  // Deactivation comes first so that onProcess stops calling process_ before the client is closed
  // and the members go away.
  deactivate();
  jack_client_close(client_);
}

std::string JackClient::name() const { return jack_get_client_name(client_); }

int JackClient::bufferSize() const { return static_cast<int>(jack_get_buffer_size(client_)); }

jack_port_t* JackClient::registerMidiPort(const std::string& shortName, bool input) {
  // The last argument is a buffer size; for the built-in MIDI type the server sizes the buffer
  // itself.
  jack_port_t* port = jack_port_register(client_, shortName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                         input ? JackPortIsInput : JackPortIsOutput, 0);
  if (port == nullptr) throw HostError(kExitFailure, "the JACK server refused the port " + shortName);
  return port;
}

std::string JackClient::portName(const jack_port_t* port) { return jack_port_name(port); }

void JackClient::activate(Process process) {
  // process_ is stored before jack_activate because the server may call onProcess as soon as
  // activation succeeds. If activation throws, active_ stays false and the destructor skips
  // deactivation.
  process_ = std::move(process);
  if (jack_activate(client_) != 0) throw HostError(kExitFailure, "the JACK server did not activate the client");
  active_ = true;
}

void JackClient::deactivate() {
  if (!active_) return;
  // active_ is cleared first so that a second call, for example from Activation's destructor and
  // then from ~JackClient, does nothing.
  active_ = false;
  // A server that is gone cannot be asked; its client processes no more anyway.
  if (!shutDown()) jack_deactivate(client_);
}

std::vector<std::string> JackClient::matchingPorts(const std::string& name, unsigned long flags) const {
  std::vector<std::string> found;
  auto collect = [&](const char* pattern) {
    const char** ports = jack_get_ports(client_, pattern, JACK_DEFAULT_MIDI_TYPE, flags);
    if (ports == nullptr) return;
    for (const char** port = ports; *port != nullptr; ++port) {
      // With a null pattern every MIDI port with these flags is listed, and only one equal to name
      // is kept. With name as the pattern, every port it matches is kept.
      if (pattern != nullptr || name == *port) found.emplace_back(*port);
    }
    // The list was allocated by the library, so it is released with jack_free.
    jack_free(ports);
  };
  collect(nullptr);  // an exact name first: it may hold characters special to a pattern
  // Name is used as a pattern only when no port has exactly that name, so an exact name that holds
  // pattern characters reaches only its own port.
  if (found.empty()) collect(name.c_str());
  return found;
}

void JackClient::connect(const std::string& from, const std::string& to) {
  const int result = jack_connect(client_, from.c_str(), to.c_str());
  // EEXIST means the two ports are already connected, which counts as success; naming the same
  // port twice therefore does no harm.
  if (result != 0 && result != EEXIST) {
    throw HostError(kExitFailure, "the JACK server did not connect " + from + " to " + to);
  }
}

void JackClient::connectFrom(const std::string& source, jack_port_t* input) {
  const std::vector<std::string> ports = matchingPorts(source, JackPortIsOutput);
  if (ports.empty()) throw HostError(kExitFailure, "no JACK MIDI output port matches '" + source + "'");
  // Every matching port is connected, so a pattern can join several sources to the one input.
  for (const std::string& port : ports) connect(port, portName(input));
}

void JackClient::connectTo(jack_port_t* output, const std::string& destination) {
  const std::vector<std::string> ports = matchingPorts(destination, JackPortIsInput);
  if (ports.empty()) throw HostError(kExitFailure, "no JACK MIDI input port matches '" + destination + "'");
  for (const std::string& port : ports) connect(portName(output), port);
}

// The buffer is read only after the acquire load sees the flag; this pairs with the release store
// in onShutdown.
std::string JackClient::shutdownReason() const { return shutDown() ? shutdownReason_ : ""; }

int JackClient::onProcess(jack_nframes_t frames, void* self) {
  auto* client = static_cast<JackClient*>(self);
  // The server calls this from its own thread through C code, so an exception must not leave this
  // function; returning 0 keeps the client running.
  try {
    client->process_(frames);
  } catch (...) {
    // Nothing may unwind into the server's thread; the cycle's output is lost.
  }
  return 0;
}

int JackClient::onSampleRate(jack_nframes_t rate, void* self) {
  static_cast<JackClient*>(self)->sampleRate_.store(static_cast<float>(rate), std::memory_order_relaxed);
  return 0;
}

int JackClient::onXrun(void* self) {
  static_cast<JackClient*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void JackClient::onShutdown(jack_status_t, const char* reason, void* self) {
  auto* client = static_cast<JackClient*>(self);
  // At most 255 bytes are copied into a zero-filled 256-byte buffer whose last byte is not written
  // here, so the text stays terminated. A null reason leaves the buffer empty.
  if (reason != nullptr) std::strncpy(client->shutdownReason_, reason, sizeof client->shutdownReason_ - 1);
  // The flag is stored after the copy so that an acquire load that sees true also sees the reason.
  client->shutDown_.store(true, std::memory_order_release);
}
