// Why the JACK output failed, as std::error_code values of their own
// category, so callers can tell a dead server from a stalled one.
#pragma once

#include <system_error>

namespace glyf::jack {

enum class JackError {
  // jack_client_open found no server (we never start one).
  kNoServer = 1,
  // The server shut down or died while we ran: its shutdown callback came.
  kServerGone,
  // The server ran no cycle of ours within the bound: stopped or stalled.
  kTimedOut,
  // The message can never fit one JACK MIDI event (nor our ring).
  kTooLarge,
  // No MIDI input port of that name to connect to.
  kPortNotFound,
  // The server refused to register our port or to make the connection.
  kPortRefused,
  // Send or Connect before OpenOutput.
  kNoOutput,
};

const std::error_category& JackCategory();
std::error_code make_error_code(JackError e);

}  // namespace glyf::jack

template <>
struct std::is_error_code_enum<glyf::jack::JackError> : std::true_type {};
