/*
 * Checks that job statuses map to their texts and back, and which tags a feedback event carries.
 * Status texts must match exactly: a capital letter, a leading space or an unknown word gives no
 * status.
 */
#include <gtest/gtest.h>

#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/job_feedback.hpp"

namespace fenwold::platform::nostr {
namespace {

TEST(JobFeedback, StatusTextsReadExactly) {
  const struct {
    const char* text;
    std::optional<JobStatus> status;
  } cases[] = {
      {"payment-required", JobStatus::PaymentRequired},
      {"processing", JobStatus::Processing},
      {"error", JobStatus::Error},
      {"success", JobStatus::Success},
      {"partial", JobStatus::Partial},
      {"Success", std::nullopt},
      {"done", std::nullopt},
      {" error", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_job_status(c.text), c.status);
    // Only a text that names a status can be mapped back.
    if (c.status) {
      EXPECT_EQ(job_status_text(*c.status), c.text);
    }
  }
}

TEST(JobFeedback, RefersToTheRequestAndItsAuthor) {
  const Keys customer(*SecretKey::parse(
      "0000000000000000000000000000000000000000000000000000000000000003"));
  // Signed, because the feedback takes the request's id and author for its `e` and `p` tags.
  const Event request =
      *EventBuilder{.kind = 5321, .content = "{}", .tags = {}}.sign(customer, 7);

  const EventBuilder with_info =
      job_feedback(request, JobStatus::Error, "invalid listing address");
  EXPECT_EQ(with_info.kind, 7000);
  EXPECT_EQ(with_info.content, "");
  // The info text is the third element of the status tag, not the content, which stays empty.
  EXPECT_EQ(with_info.tags,
            (std::vector<Tag>{{"status", "error", "invalid listing address"},
                              {"e", request.id.to_hex()},
                              {"p", customer.public_key().to_hex()}}));

  const EventBuilder without_info =
      job_feedback(request, JobStatus::Processing, std::nullopt);
  // Without info the status tag ends after two elements, with no empty third one.
  EXPECT_EQ(without_info.tags.front(), (Tag{"status", "processing"}));
}

}  // namespace
}  // namespace fenwold::platform::nostr
