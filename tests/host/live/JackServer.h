// A private JACK server for one test: jackd with the dummy driver under a
// name of its own, which JACK_DEFAULT_SERVER points at while it lives, so
// that nothing the test starts can reach a user's server. The server dies
// with the test process, even when that process is killed.
#pragma once

#include <sys/types.h>

#include <string>

class JackServer {
 public:
  // Starts `jackd -S -n NAME -d dummy -r rate -p period` and waits until it
  // takes clients; running() says whether it does. The server runs its
  // clients synchronously: on a machine too busy to keep time, cycles come
  // late instead of losing what the clients send.
  explicit JackServer(int period, int rate = 48000);
  // Stops the server if it still runs, and removes what it left in shared memory.
  ~JackServer();

  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool running() const { return running_; }
  const std::string& name() const { return name_; }
  // Ends the server under its clients, as `kill` does; returns once it is
  // gone. (Not SIGKILL: a server that dies without a word keeps its slot in
  // JACK's machine-wide registry of servers, which has eight.)
  void stop();

 private:
  void reap(int signal);

  std::string name_;
  pid_t pid_ = -1;
  bool running_ = false;
};
