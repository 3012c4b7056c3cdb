/*
 * Opens an ALSA output through RtMidi and wraps it as a MessageOutput. OpenAlsaOutput lets RtMidi
 * throw while the port is being opened and turns the exception into an Error; once the wrapper
 * exists, RtMidi reports through a callback that leaves its error in a member, where Send picks it
 * up. A chosen port is known by its name, which is looked up again before a send; a virtual port
 * has an empty name and, where available, a subscriber watch that answers for its reach.
 */
#include "glyf/midi/rtmidi/rtmidi_output.h"

#include <string>

#include "glyf/midi/midi_error.h"
#include "glyf/midi/rtmidi/alsa_subscribers.h"
#include "glyf/midi/rtmidi/rtmidi_api.h"

namespace glyf {
namespace {

// A value outside these cases falls through to kUnspecified.
MidiError FromRtMidi(RtMidiError::Type type) {
  switch (type) {
    case RtMidiError::WARNING:
      return MidiError::kWarning;
    case RtMidiError::DEBUG_WARNING:
      return MidiError::kDebugWarning;
    case RtMidiError::UNSPECIFIED:
      return MidiError::kUnspecified;
    case RtMidiError::NO_DEVICES_FOUND:
      return MidiError::kNoDevicesFound;
    case RtMidiError::INVALID_DEVICE:
      return MidiError::kInvalidDevice;
    case RtMidiError::MEMORY_ERROR:
      return MidiError::kMemory;
    case RtMidiError::INVALID_PARAMETER:
      return MidiError::kInvalidParameter;
    case RtMidiError::INVALID_USE:
      return MidiError::kInvalidUse;
    case RtMidiError::DRIVER_ERROR:
      return MidiError::kDriver;
    case RtMidiError::SYSTEM_ERROR:
      return MidiError::kSystem;
    case RtMidiError::THREAD_ERROR:
      return MidiError::kThread;
  }
  return MidiError::kUnspecified;
}

class RtMidiOutput : public MessageOutput {
 public:
  RtMidiOutput(std::unique_ptr<RtMidiOut> out, std::string destination,
               std::unique_ptr<AlsaSubscribers> subscribers = nullptr)
      : out_(std::move(out)),
        destination_(std::move(destination)),
        subscribers_(std::move(subscribers)) {
    // With a callback set, RtMidi calls it instead of throwing. It keeps this object's address, so
    // the object must not move while out_ lives.
    out_->setErrorCallback(&RtMidiOutput::OnError, this);
  }
  ~RtMidiOutput() override {
    out_->closePort();
    // Members are destroyed in reverse order, error_ before out_. Resetting out_ here means that a
    // callback during the closing still finds error_ alive.
    out_.reset();
  }

  Result<> Send(const std::vector<std::uint8_t>& message) override {
    if (!destination_.empty() && !DestinationPresent()) return PortGone(destination_);
    // Cleared first, or an error left by an earlier call, the port lookup above included, would
    // fail this send too.
    error_ = {};
    out_->sendMessage(message.data(), message.size());
    if (error_.code) return error_;
    return {};
  }

  // A chosen port is ours alone: RtMidi subscribed to it, and a send checks
  // it is still there. Who subscribed to our virtual port the sequencer
  // tells, where it will.
  frontend::Reach reach() const override {
    if (!destination_.empty()) return frontend::Reach::kConnected;
    // Without a watch the count is -1 and the reach unknown; 0 gives not connected, 2 gives
    // connected.
    int count = subscribers_ ? subscribers_->Count() : -1;
    if (count < 0) return frontend::Reach::kUnknown;
    return count > 0 ? frontend::Reach::kConnected : frontend::Reach::kNotConnected;
  }
  // poll ignores a negative descriptor, so -1 can stand in its set.
  int change_fd() const override { return subscribers_ ? subscribers_->fd() : -1; }
  void TakeChange() override {
    if (subscribers_) subscribers_->Drain();
  }

 private:
  static void OnError(RtMidiError::Type type, const std::string& text, void* self) {
    // sendMessage returns nothing, so this member carries the failure back to Send; a later error
    // in the same send replaces an earlier one.
    static_cast<RtMidiOutput*>(self)->error_ = {FromRtMidi(type),
                                                text.empty() ? "MIDI output error" : text};
  }

  bool DestinationPresent() {
    unsigned count = out_->getPortCount();
    for (unsigned i = 0; i < count; ++i)
      if (out_->getPortName(i) == destination_) return true;
    return false;
  }

  std::unique_ptr<RtMidiOut> out_;
  std::string destination_;                       // empty for a virtual port
  std::unique_ptr<AlsaSubscribers> subscribers_;  // of the virtual port, where told
  Error error_;                                   // set by RtMidi's error callback during a send
};

}  // namespace

OpenedOutput OpenAlsaOutput(const PortChoice& choice) {
  try {
    if (choice.kind == PortChoice::Kind::kPort) {
      auto out = NewAlsaRtMidiOut();
      // The list may have changed since it was read: find the port again by name.
      unsigned count = out->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        if (out->getPortName(i) != choice.port.name) continue;
        out->openPort(i, kVirtualPortName);
        return std::unique_ptr<MessageOutput>(
            std::make_unique<RtMidiOutput>(std::move(out), choice.port.name));
      }
      return PortGone(choice.port.name);
    }
    if (choice.kind == PortChoice::Kind::kVirtual) {
      auto out = NewAlsaRtMidiOut();
      out->openVirtualPort(kVirtualPortName);
      // The watch looks for a port that already exists, so it must come after openVirtualPort. A
      // null watch does not fail the opening.
      return std::unique_ptr<MessageOutput>(std::make_unique<RtMidiOutput>(
          std::move(out), "", AlsaSubscribers::Watch(kVirtualPortName)));
    }
  } catch (const RtMidiError& e) {
    return Error{FromRtMidi(e.getType()), e.getMessage()};
  }
  return Error{MidiError::kNoPortChosen, "no MIDI port chosen"};
}

}  // namespace glyf
