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

frontend::Handed PageStatus::Taken(SendOutcome outcome) {
  frontend::Handed handed;
  switch (outcome) {
    case SendOutcome::kFailed:
      // Not handed to anyone, so not counted; the page gives the reason.
      handed.failed = true;
      break;
    case SendOutcome::kSent:
      handed.log = current_;
      handed.reach = frontend::Reach::kConnected;
      break;
    case SendOutcome::kKept:
      // Counted where it went, even if the script kept it while an output
      // was still current here.
      handed.log = &logs_.at(kDownload);
      handed.reach = frontend::Reach::kKept;
      break;
  }
  return handed;
}

}  // namespace web
