// The component lock seen from a second process of the same operator at the
// same workstation: mdg is refused while another client object holds the
// group open, and what it does then leaves that lock alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/DemoSiteCliTest.h"
#include "host/client/HostClient.h"

namespace mdg::cli {
namespace {

using ::testing::HasSubstr;

class CliLockTest : public DemoSiteCliTest {};

TEST_F(CliLockTest, ASecondProcessOfTheSameOperatorHereIsToldTheGroupIsBeingEdited) {
  // The first process: the same operator at the same workstation, with the
  // group open in its properties dialog.
  hostapp::HostClient first("sqlite:" + db_file(), "Administrator");
  first.LockComponent(hostapp::kMasterDoorGroupComponentType, kFacilities);

  const std::vector<std::vector<std::string>> requests = {
      {"delete", "--id", "2", "--no"},
      {"delete", "--id", "2", "--yes"},
      {"edit", "--id", "2", "--name", "Renamed", "--yes"},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request[0] + " " + request.back());
    const MdgRun run = Mdg(request);
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_THAT(run.out + run.err,
                HasSubstr("is being edited by Operator Administrator at Workstation " +
                          first.ComputerName()));
    std::string holder, detail;
    hostapp::HostClient other("sqlite:" + db_file(), "Guard");
    EXPECT_TRUE(other.ComponentIsLocked(hostapp::kMasterDoorGroupComponentType, kFacilities, holder,
                                        detail))
        << "the first process still holds the lock";
  }
  db::OpenOptions options;
  options.owner = true;
  auto owner = db::Connection::Open("sqlite:" + db_file(), options);
  EXPECT_EQ(owner
                ->Query("SELECT MasterDoorGroupName AS n FROM MasterDoorGroups"
                        " WHERE MasterDoorGroupID = ?",
                        {db::Value(kFacilities)})
                .Field("n")
                .AsString(),
            "Facilities");
}

}  // namespace
}  // namespace mdg::cli
