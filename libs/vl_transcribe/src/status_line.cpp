/*
 * Turns the job's last progress message into the text of the status line, choosing the wording by
 * the variant's type, with a text of its own for the time before the first message.
 */
#include "vl_transcribe/transcribe_job.h"

#include "vl_core/whole_number.h"

namespace vl_transcribe {
namespace {

struct StatusText {
  std::string operator()(const Downloading& d) const {
    if (d.total) {
      // A reported total of 0 is divided as 1, which avoids a division by zero.
      const double total = *d.total == 0 ? 1.0 : double(*d.total);
      return "Downloading the speech model… " + vl::whole_number(double(d.received) * 100.0 / total) + "%";
    }
    // Without a total there is no percentage, so it shows decimal megabytes: 5,000,000 bytes read
    // as 5 MB.
    return "Downloading the speech model… " + vl::whole_number(double(d.received) / 1'000'000.0) + " MB";
  }
  std::string operator()(const Transcribing& t) const {
    const std::string percent = std::to_string(unsigned(t.percent)) + "%";
    // A single source needs no part number. The index counts from 0, so index 1 of 3 reads "part 2
    // of 3".
    if (t.source_count < 2) return "Transcribing… " + percent;
    return "Transcribing part " + std::to_string(t.source_index + 1) + " of " + std::to_string(t.source_count) +
           "… " + percent;
  }
};

}  // namespace

std::string transcription_status_text(const std::optional<TranscribeProgress>& last) {
  if (!last) return "Preparing…";
  return std::visit(StatusText{}, *last);
}

}  // namespace vl_transcribe
