/*
 * Sorts each incoming byte into real time, other status or data, and gathers a message in pending_
 * until it can be moved to out. Outside system exclusive, data_needed_ counts down the bytes still
 * due; inside it, sysex_ sends data bytes to the buffer until a status byte closes it. This state
 * lasts between calls, so one assembler must see a stream's bytes in order.
 */
#include "frontend/midi_assembler.h"

namespace frontend {
namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

// Data bytes after a status byte.
std::size_t DataBytes(std::uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:  // program change
    case 0xD0:  // channel pressure
      return 1;
    case 0xF0:
      switch (status) {
        case 0xF1:  // time code quarter frame
        case 0xF3:  // song select
          return 1;
        case 0xF2:  // song position
          return 2;
        default:
          return 0;
      }
    default:
      return 2;
  }
}

}  // namespace

void MidiAssembler::CloseSysEx(std::vector<Message>& out) {
  pending_.push_back(kSysExEnd);
  out.push_back(std::move(pending_));
  pending_.clear();
  sysex_ = false;
}

void MidiAssembler::Put(std::uint8_t byte, std::vector<Message>& out) {
  // Must come before the status test: pending_, data_needed_ and running_status_ stay untouched,
  // so an interrupted message resumes with the next byte.
  if (byte >= kFirstRealTime) {
    out.push_back({byte});
    return;
  }
  if (byte & 0x80) {
    if (sysex_) {
      if (byte == kSysExEnd) {
        CloseSysEx(out);
        return;
      }
      // No return here: the byte that cut the system exclusive short is still handled below as a
      // status of its own.
      CloseSysEx(out);
    }
    // A channel message still short of data is dropped here, not sent incomplete.
    pending_.clear();
    data_needed_ = 0;
    if (byte == kSysExStart) {
      running_status_ = 0;
      sysex_ = true;
      pending_.push_back(byte);
      return;
    }
    if (byte == kSysExEnd || byte == 0xF4 || byte == 0xF5) {
      running_status_ = 0;
      return;
    }
    if (byte < 0xF0) {
      running_status_ = byte;
    } else {
      running_status_ = 0;
    }
    pending_.push_back(byte);
    data_needed_ = DataBytes(byte);
    if (data_needed_ == 0) {
      out.push_back(std::move(pending_));
      pending_.clear();
    }
    return;
  }
  // A data byte.
  if (sysex_) {
    pending_.push_back(byte);
    // sysex_ stays set after a cut, so later pieces have no F0h, and the last may be F7h alone.
    if (pending_.size() >= max_sysex_bytes_) {
      out.push_back(std::move(pending_));
      pending_.clear();
    }
    return;
  }
  if (pending_.empty()) {
    if (running_status_ == 0) return;
    // Running status: 90 3C 40 3E 40 gives 90 3C 40, then 90 3E 40.
    pending_.push_back(running_status_);
    data_needed_ = DataBytes(running_status_);
  }
  pending_.push_back(byte);
  // Cannot wrap below zero: outside system exclusive, pending_ is non-empty only while at least
  // one data byte is due.
  if (--data_needed_ == 0) {
    out.push_back(std::move(pending_));
    pending_.clear();
  }
}

}  // namespace frontend
