/*
 * Checks how InstanceLock objects that share a folder tell whether a program is already running.
 * Each program name has its own lock file there, and a refused lock may ask again later and take
 * over once the holder is destroyed.
 */
#include "platform/ui/InstanceLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "testsupport/TempSite.h"

namespace mdg::ui {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  // Runs after the test body has ended, so the locks declared there are destroyed before their
  // folder goes.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_ = testing::MakeTempDir("mdg-lock");
};

TEST_F(InstanceLockTest, SecondLockOfTheSameProgramSeesTheFirstUntilItGoes) {
  auto first = std::make_unique<InstanceLock>("mdg-admin", dir_);
  InstanceLock second("mdg-admin", dir_);
  InstanceLock other_program("mdg", dir_);

  EXPECT_FALSE(first->AnotherInstanceRunning());
  EXPECT_TRUE(first->Held());
  EXPECT_TRUE(second.AnotherInstanceRunning());
  EXPECT_FALSE(second.Held());
  EXPECT_FALSE(other_program.AnotherInstanceRunning());
  // The refused copy can say who holds the lock.
  EXPECT_EQ(second.HolderProcessId(), static_cast<long>(::getpid()));

  first.reset();  // the first copy ends
  // Asking again is what takes the lock: second was refused above and holds it after this call.
  EXPECT_FALSE(second.AnotherInstanceRunning());
  EXPECT_TRUE(second.Held());
}

TEST_F(InstanceLockTest, ProgramNameCannotLeaveTheLockFolder) {
  // Slashes become underscores while dots stay, so the name is one file in the folder and not a
  // path out of it.
  InstanceLock lock("../x/y", dir_);
  EXPECT_EQ(lock.path().parent_path(), dir_);
  EXPECT_EQ(lock.path().filename(), ".._x_y.lock");
}

TEST_F(InstanceLockTest, UnopenableLockFileCountsAsNoOtherCopy) {
  // The folder does not exist, so a false answer alone does not prove that the lock is held; Held
  // tells the two cases apart.
  InstanceLock lock("mdg", dir_ / "missing-folder");
  EXPECT_FALSE(lock.AnotherInstanceRunning());
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace mdg::ui
