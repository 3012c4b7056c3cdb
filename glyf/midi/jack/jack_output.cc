/*
 * Sends MIDI messages through a JACK client and words its failures for the user. OpenJackOutput()
 * readies the client in a fixed order (port, activation, connection) and hands it to a JackOutput,
 * which owns it from then on. Each send first looks at the server and then at the destination
 * port, so a dead server is reported as such and not as a missing port.
 */
#include "glyf/midi/jack/jack_output.h"

#include <chrono>
#include <string>

#include "glyf/midi/jack/server_presence.h"
#include "glyf/midi/midi_error.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

// The client's bound on every wait for the server, as the user reads it:
// whole seconds as seconds, else milliseconds.
std::string BoundWords() {
  using std::chrono::seconds;
  auto ms = jack::kWaitBound;
  // Only an exact multiple of a second is shown in seconds: a bound of 2000 ms reads "2 s", one of
  // 1500 ms reads "1500 ms".
  if (ms % seconds(1) == ms.zero()) return std::to_string(ms / seconds(1)) + " s";
  return std::to_string(ms.count()) + " ms";
}

class JackOutput : public MessageOutput {
 public:
  JackOutput(std::unique_ptr<jack::JackClient> client, std::string destination)
      : client_(std::move(client)), destination_(std::move(destination)) {}
  // Waits (bounded) for the cycle after the last message, so that it arrives.
  ~JackOutput() override { client_->Close(); }

  Result<> Send(const std::vector<std::uint8_t>& message) override {
    if (client_->server_gone()) return Failed(jack::JackError::kServerGone);
    // An empty destination means nothing was chosen to connect to, so there is no port whose loss
    // could fail the send.
    if (!destination_.empty() && !client_->HasInputPort(destination_))
      return PortGone(destination_);
    if (std::error_code e = client_->Send(message)) return Failed(e);
    return {};
  }

  // Follows the order of Send(): kGone is the answer in the cases where Send() would fail before
  // handing the message to the client.
  frontend::Reach reach() const override {
    if (client_->server_gone()) return frontend::Reach::kGone;
    if (!destination_.empty() && !client_->HasInputPort(destination_))
      return frontend::Reach::kGone;
    return client_->IsConnected() ? frontend::Reach::kConnected : frontend::Reach::kNotConnected;
  }
  int change_fd() const override { return client_->change_fd(); }
  frontend::Xruns xruns() const override {
    return {client_->xruns(), client_->messages_maybe_missed()};
  }
  // The destructor calls Close() again after this, so Close() has to bear a second call.
  void Finish() override { client_->Close(); }
  void TakeChange() override { client_->TakeChange(); }
  std::string own_port() const override { return client_->output_name(); }

 private:
  Error Failed(std::error_code e) const {
    // Handled here and not in JackServerFailure(), because the limit comes from the client and the
    // server is not at fault.
    if (e == jack::JackError::kTooLarge)
      return {e, "the message is too large for one JACK MIDI event (at most " +
                     std::to_string(client_->max_message_bytes()) + " bytes)"};
    return {e, JackServerFailure(e)};
  }

  std::unique_ptr<jack::JackClient> client_;
  std::string destination_;  // empty for our port alone
};

}  // namespace

std::string JackServerFailure(std::error_code error) {
  std::string server = "the JACK server \"" + SafeText(jack::ServerName()) + "\"";
  if (error == jack::JackError::kServerGone) return server + " went away";
  if (error == jack::JackError::kTimedOut) return server + " did not answer within " + BoundWords();
  if (error == jack::JackError::kNoServer) return server + " is not running";
  // The other codes keep their category's text, with the server's name after it in brackets.
  return error.message() + " (" + server + ")";
}

OpenedOutput OpenJackOutput(std::unique_ptr<jack::JackClient> client, const PortChoice& choice) {
  if (!client) {
    std::error_code e = jack::JackError::kNoServer;
    return Error{e, JackServerFailure(e)};
  }
  // A client that already has its output port keeps it; opening is skipped and only activation and
  // connection follow.
  if (client->output_name().empty())
    if (std::error_code e = client->OpenOutput(kVirtualPortName))
      return Error{e, JackServerFailure(e)};
  // A connection needs both clients in the graph.
  if (std::error_code e = client->Activate()) return Error{e, JackServerFailure(e)};
  // Stays empty for a kVirtual choice, which turns off the port checks in JackOutput.
  std::string destination;
  if (choice.kind == PortChoice::Kind::kPort) {
    destination = choice.port.name;
    std::error_code e = client->Connect(destination);
    // Told as a vanished port, with its name, and not as a failure of the server.
    if (e == jack::JackError::kPortNotFound) return PortGone(destination);
    if (e) return Error{e, JackServerFailure(e)};
  }
  return std::unique_ptr<MessageOutput>(
      std::make_unique<JackOutput>(std::move(client), destination));
}

}  // namespace glyf
