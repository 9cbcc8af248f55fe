/*
 * Follows two pipes' descriptors through moves, release and reset of their owner, asking the
 * kernel whether they are still open.
 */
#include "posix/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

// F_GETFD fails on a closed number. A number reused by a later open would look open again, so the
// test opens nothing between a close and its check.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    read = ends[0];
    write = ends[1];
  }
};

TEST(UniqueFd, ClosesItsDescriptorOnceWhereverOwnershipGoes) {
  Pipe first;
  Pipe second;
  {
    posix::UniqueFd a(first.read);
    posix::UniqueFd b(second.read);
    b = std::move(a);  // b's old descriptor goes, a's moves over
    EXPECT_FALSE(IsOpen(second.read));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(b.Get(), first.read);
    posix::UniqueFd c(std::move(b));
    EXPECT_TRUE(IsOpen(first.read));
    posix::UniqueFd& same = c;
    c = std::move(same);  // a self-move keeps it
    EXPECT_TRUE(IsOpen(first.read));
  }
  EXPECT_FALSE(IsOpen(first.read));

  posix::UniqueFd released(first.write);
  EXPECT_EQ(released.Release(), first.write);
  // Release has emptied the owner, so this Reset has nothing to close.
  released.Reset();
  EXPECT_TRUE(IsOpen(first.write));  // handed over, not closed
  released.Reset(second.write);
  // Taking first.write back closes second.write, held until then.
  released.Reset(first.write);
  EXPECT_FALSE(IsOpen(second.write));
  EXPECT_TRUE(IsOpen(first.write));
}

}  // namespace
