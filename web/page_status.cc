#include "web/page_status.h"

namespace web {
namespace {

const std::string kDownload;  // the id of the download's log

frontend::Reach ReachOf(OutputState state) {
  switch (state) {
    case OutputState::kKept:
      return frontend::Reach::kKept;
    case OutputState::kConnected:
      return frontend::Reach::kConnected;
    case OutputState::kGone:
      return frontend::Reach::kGone;
  }
  return frontend::Reach::kUnknown;
}

}  // namespace

PageStatus::PageStatus() {
  frontend::Destination download;
  download.name = "this page for the .syx download";
  download.file = true;
  current_ = &logs_.try_emplace(kDownload, download, frontend::Reach::kKept).first->second;
}

void PageStatus::OutputChanged(OutputState state, const std::string& id, const std::string& name) {
  if (state == OutputState::kKept || id.empty()) {
    current_ = &logs_.at(kDownload);
    return;
  }
  frontend::Destination output;
  output.name = name;
  current_ = &logs_.try_emplace(id, output, ReachOf(state)).first->second;
  current_->SetReach(ReachOf(state));
}

void PageStatus::Handled(std::span<const std::uint8_t> message, SendOutcome outcome) {
  switch (outcome) {
    case SendOutcome::kFailed:
      // Not handed to anyone, so not counted; the page gives the reason.
      return;
    case SendOutcome::kSent:
      current_->Delivered(message, frontend::Reach::kConnected);
      return;
    case SendOutcome::kKept:
      // Counted where it went, even if the script kept it while an output
      // was still current here.
      logs_.at(kDownload).Delivered(message, frontend::Reach::kKept);
      return;
  }
}

}  // namespace web
