// Output in pieces goes out whole and in order through one gathered write,
// however the descriptor takes it.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "output/output_text.hpp"
#include "output/output_writer.hpp"

namespace fenwold::output {
namespace {

TEST(OutputPieces, OwnedAndBorrowedPiecesKeepTheirOrderAndSkipEmptyOnes) {
  const std::string held = "borrowed\n";
  OutputText text;
  text.append("first ");
  text.borrow("");
  text.borrow(held);
  text.append("");
  // Enough owned pieces that a container which moved them would show it.
  for (int n = 0; n < 100; ++n) {
    text.append(std::to_string(n));
  }
  EXPECT_EQ(text.pieces().size(), 102u);
  std::string expected = "first borrowed\n";
  for (int n = 0; n < 100; ++n) {
    expected += std::to_string(n);
  }
  EXPECT_EQ(text.joined(), expected);
}

// A pipe takes far less than the pieces in one call, so the writer must
// go on from inside a piece it wrote in part.
TEST(OutputPieces, ADescriptorTakesPiecesLargerThanThePipeInFull) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
  std::vector<std::string> parts;
  std::string expected;
  for (int n = 0; n < 40; ++n) {
    parts.push_back(std::string(static_cast<std::size_t>(n) * 3001 + 1, static_cast<char>('a' + n % 26)));
    expected += parts.back();
  }
  std::vector<std::string_view> pieces(parts.begin(), parts.end());
  std::string received;
  std::thread reader([&] {
    char chunk[1000];  // Small reads keep the pipe full
    ssize_t got = 0;
    while ((got = ::read(ends[0], chunk, sizeof chunk)) > 0) {
      received.append(chunk, static_cast<std::size_t>(got));
    }
  });
  DescriptorWriter writer(ends[1]);
  const auto written = writer.write_pieces(pieces);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  ASSERT_TRUE(written.has_value()) << written.error().message();
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST(OutputPieces, AFailedWriteIsTheSystemsError) {
  const int read_only = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(read_only, 0);
  DescriptorWriter writer(read_only);
  const std::string_view pieces[] = {"a", "b"};
  const auto written = writer.write_pieces(pieces);
  ::close(read_only);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), std::errc::bad_file_descriptor);
}

}  // namespace
}  // namespace fenwold::output
