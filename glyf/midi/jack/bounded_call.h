// A libjack call that asks the server and waits for its answer without a
// time-out (jack_client_open, jack_activate, jack_port_register,
// jack_connect, jack_client_close: each waited 6 s here for a server under
// SIGSTOP, until SIGCONT). It runs on a thread of its own and the caller
// waits for it only until a deadline; a call still waiting then finishes, or
// not, on its thread, which the process's end takes down (tried: exit is not
// held up by it).
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace glyf::jack {

// The call's result, or nothing when the deadline came first. `call` must
// own (capture by value) whatever it touches; `late` gets the result of a
// call that ended after its caller gave up, to release what it made.
template <typename Call, typename Late>
auto CallBefore(std::chrono::steady_clock::time_point deadline, Call call, Late late)
    -> std::optional<decltype(call())> {
  using Result = decltype(call());
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result> result;
    bool given_up = false;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, call = std::move(call), late = std::move(late)]() mutable {
    Result r = call();
    std::unique_lock lock(shared->mutex);
    if (shared->given_up) {
      lock.unlock();
      late(std::move(r));
      return;
    }
    shared->result = std::move(r);
    shared->done.notify_one();
  }).detach();
  std::unique_lock lock(shared->mutex);
  if (!shared->done.wait_until(lock, deadline, [&] { return shared->result.has_value(); }))
    shared->given_up = true;
  return shared->result;
}

template <typename Call>
auto CallBefore(std::chrono::steady_clock::time_point deadline, Call call) {
  return CallBefore(deadline, std::move(call), [](auto&&) {});
}

}  // namespace glyf::jack
