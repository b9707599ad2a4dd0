#include "vl_services/device_id.h"

#include "vl_http/testing/payload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace vl_backend {
namespace {

const std::string kGuidLower = "4c4c4544-0032-3510-8052-b4c04f4d4e32";

TEST(DeviceIdentity, RegAnswersGiveTheGuid) {
  const std::string value_line = "    MachineGuid    REG_SZ    ";
  struct Case {
    std::string output;
    std::optional<std::string> guid;
  };
  const Case cases[] = {
      {"\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n" + value_line + "4C4C4544-0032-3510-8052-B4C04F4D4E32\r\n\r\n",
       "4C4C4544-0032-3510-8052-B4C04F4D4E32"},
      {value_line + kGuidLower + "   \n", kGuidLower},
      {"", std::nullopt},
      {"ERROR: The system was unable to find the specified registry key or value.\n", std::nullopt},
      {"machineguid    REG_SZ    x\n", std::nullopt},  // the name is matched in its own case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(guid_from_reg_output(c.output), c.guid);
  }
}

TEST(DeviceIdentity, IdIsTheDigestOfTheTrimmedLowerCasedId) {
  const auto id = device_id_from(kGuidLower);
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, vl_http::testing::sha256_hex(kGuidLower));
  EXPECT_EQ(device_id_from("4C4C4544-0032-3510-8052-B4C04F4D4E32 \r"), id);
  EXPECT_EQ(id->size(), 64u);
  EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(device_id_from(" \r\n"), std::nullopt);
}

TEST(DeviceIdentity, ThisMachinesIdComesFromItsMachineIdFile) {
  const auto machine = read_machine_id_file();
  if (!machine) GTEST_SKIP() << "this machine has no machine-id";
  EXPECT_EQ(read_device_id(), device_id_from(*machine));
}

TEST(DeviceIdentity, ComputedOnceAndAnAbsentIdIsRemembered) {
  int runs = 0;
  DeviceIdCell none([&] {
    ++runs;
    return std::optional<std::string>{};
  });
  EXPECT_EQ(none.get(), std::nullopt);
  EXPECT_EQ(none.get(), std::nullopt);
  EXPECT_EQ(runs, 1);

  // A source that fails abnormally leaves the cell to be computed on the next request.
  int tries = 0;
  DeviceIdCell flaky([&]() -> std::optional<std::string> {
    if (++tries == 1) throw std::runtime_error("no reg");
    return kGuidLower;
  });
  EXPECT_THROW(flaky.get(), std::runtime_error);
  EXPECT_EQ(flaky.get(), device_id_from(kGuidLower));
  EXPECT_EQ(flaky.get(), device_id_from(kGuidLower));
  EXPECT_EQ(tries, 2);
}

TEST(DeviceIdentity, DataFileLiesInTheUserDataFolder) {
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(data_file_path("agent.json"), std::filesystem::path("/data/home/Vorelle/agent.json"));
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  ::unsetenv("HOME");
  EXPECT_EQ(data_file_path("agent.json"), std::nullopt);
  if (home) ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace vl_backend
