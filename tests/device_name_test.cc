// The device names of the databases of a run: cut to the header's 31
// bytes, and never one that another database of the run has.
#include "app/device_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leafmark {
namespace {

std::vector<std::string> namesOf(const std::vector<DeviceName>& devices) {
  std::vector<std::string> names;
  for (const DeviceName& device : devices) names.push_back(device.name);
  return names;
}

TEST(DeviceNameTest, ANameCutToAnothersGetsATailOfItsOwn) {
  const std::string prefix = "a-shared-prefix-of-27-bytes";
  const std::vector<std::string> names = {
      prefix + "-1.txt", "short.txt", prefix + "-2.txt",
      // Its plain cut is no other's, so it keeps it.
      "a-name-of-its-own-that-is-too-long.txt",
      // An uncut name that the first tail would give.
      "a-shared-prefix-of-27-byt~1"};
  const std::vector<DeviceName> devices = distinctDeviceNames(names);
  EXPECT_EQ(namesOf(devices), (std::vector<std::string>{
                                  "TOC.a-shared-prefix-of-27-byt~2",
                                  "TOC.short.txt",
                                  "TOC.a-shared-prefix-of-27-byt~3",
                                  "TOC.a-name-of-its-own-that-is-t",
                                  "TOC.a-shared-prefix-of-27-byt~1",
                              }));
  EXPECT_EQ(devices[1].warning, "");
  EXPECT_EQ(devices[3].warning, deviceNameFor(names[3]).warning);
  EXPECT_EQ(devices[0].warning,
            "the device name \"TOC.a-shared-prefix-of-27-bytes-1.txt\" is "
            "longer than 31 bytes; cut to \"TOC.a-shared-prefix-of-27-byt~2\", "
            "a name no other database of this run has (2 books would be "
            "\"TOC.a-shared-prefix-of-27-bytes\")");
}

TEST(DeviceNameTest, TailsAreCutBetweenCharacters) {
  // "é" (two bytes) would be split by the cut before the tail: it is left
  // out whole.
  const std::string prefix = "sur-la-plage-de-sable-du";  // 24 bytes
  const std::vector<DeviceName> devices = distinctDeviceNames(
      {prefix + "\xC3\xA9t\xC3\xA9-1", prefix + "\xC3\xA9t\xC3\xA9-2"});
  EXPECT_EQ(devices[0].name, "TOC." + prefix + "~1");
  EXPECT_EQ(devices[1].name, "TOC." + prefix + "~2");
  EXPECT_EQ(deviceNameFor("").error, "the device name is empty");
}

}  // namespace
}  // namespace leafmark
