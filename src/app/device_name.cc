/*
 * Gives each book a name that fits the database header, and tells apart the names that cutting has
 * made alike. distinctDeviceNames works in passes over one list: it makes and counts the plain
 * names, sets aside those that stay, then gives each clashing name a numbered tail. The passes
 * must run in this order, because a tail is checked against the names set aside before it.
 */
#include "app/device_name.h"

#include <map>
#include <set>

#include "database/toc_database.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

std::string shown(std::string_view text) { return escapeForTerminal(text); }

std::string fullName(std::string_view name) {
  return kTocPrefix + std::string(name);
}

// `full` cut so that `tail` fits after it in the header.
std::string withTail(const std::string& full, const std::string& tail) {
  // The cut starts from the full name and leaves room for the tail: "~12" leaves kMaxNameLength -
  // 3 bytes. The tail must be no longer than the limit, or the unsigned subtraction wraps.
  return std::string(cutAtUtf8Boundary(full, kMaxNameLength - tail.size())) +
         tail;
}

}  // namespace

DeviceName deviceNameFor(std::string_view name) {
  DeviceName device;
  if (name.empty()) {
    device.error = "the device name is empty";
    return device;
  }
  device.name = fullName(name);
  if (device.name.size() > kMaxNameLength) {
    const std::string_view cut = cutAtUtf8Boundary(device.name, kMaxNameLength);
    device.warning = "the device name \"" + shown(device.name) +
                     "\" is longer than " + std::to_string(kMaxNameLength) +
                     " bytes; cut to \"" + shown(cut) + "\"";
    device.name.resize(cut.size());
  }
  return device;
}

std::vector<DeviceName> distinctDeviceNames(
    const std::vector<std::string>& names) {
  std::vector<DeviceName> devices;
  std::map<std::string, std::size_t> holders;  // of each name, how many
  for (const std::string& name : names) {
    devices.push_back(deviceNameFor(name));
    if (devices.back().ok()) ++holders[devices.back().name];
  }
  // A name that fits uncut is no clash even when shared. The counts are not updated as names
  // change, so the later holders of a cut name still clash.
  auto clashes = [&](const DeviceName& device) {
    return device.ok() && !device.warning.empty() && holders[device.name] > 1;
  };
  // The names kept as they are: none of them is cut to another's.
  std::set<std::string> taken;
  for (const DeviceName& device : devices) {
    if (device.ok() && !clashes(device)) taken.insert(device.name);
  }
  for (std::size_t i = 0; i < devices.size(); ++i) {
    DeviceName& device = devices[i];
    if (!clashes(device)) continue;
    const std::string full = fullName(names[i]);
    std::string name;
    // The insert both tests a name and claims it, so the next book starts at "~1" again and moves
    // on to the first free number.
    for (std::size_t number = 1;; ++number) {
      name = withTail(full, "~" + std::to_string(number));
      if (taken.insert(name).second) break;
    }
    // The warning quotes the old cut name and its count, so it is made before device.name is
    // replaced.
    device.warning = stringPrintf(
        "the device name \"%s\" is longer than %zu bytes; cut to \"%s\", a "
        "name no other database of this run has (%zu books would be \"%s\")",
        shown(full).c_str(), kMaxNameLength, shown(name).c_str(),
        holders[device.name], shown(device.name).c_str());
    device.name = name;
  }
  return devices;
}

}  // namespace leafmark
