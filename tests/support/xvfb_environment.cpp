// Linked into a test program (an object library, so that it always links in): the program's
// own Xvfb, started before its first test with DISPLAY set to it, and ended after the last.

#include <gtest/gtest.h>

#include <memory>

#include "support/xvfb_server.h"

namespace riser::test {
namespace {

class XvfbEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>(kTestScreenWidth, kTestScreenHeight);
    ASSERT_TRUE(server_->running()) << server_->error();
    server_->exportDisplay();
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XvfbServer> server_;
};

// GoogleTest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace
}  // namespace riser::test
