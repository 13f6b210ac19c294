// The name a TOC database carries on the device: "TOC." followed by the
// name given (the book's file name on the device), cut to the
// kMaxNameLength bytes the header holds between two UTF-8 characters,
// never inside one, with a warning that says how. An empty name is
// refused. For a run that makes many databases, distinctDeviceNames cuts
// each name that would be another database's too with a short tail of its
// own ("~2"), so that on the device no database replaces another.
#ifndef LEAFMARK_APP_DEVICE_NAME_H_
#define LEAFMARK_APP_DEVICE_NAME_H_

#include <string>
#include <string_view>
#include <vector>

namespace leafmark {

struct DeviceName {
  std::string error;    // why there is none (an empty name), or empty
  std::string name;     // the name as the header holds it
  std::string warning;  // how it was cut, or empty

  bool ok() const { return error.empty(); }
};

// The device name for `name`.
DeviceName deviceNameFor(std::string_view name);

// The device names for `names`, in order: each as deviceNameFor gives it,
// but those cut to a name that another of them also has, each cut shorter
// with the tail "~1", "~2"... that makes it one no other has. The tails
// follow the order of `names`, so the same names give the same result.
std::vector<DeviceName> distinctDeviceNames(
    const std::vector<std::string>& names);

}  // namespace leafmark

#endif  // LEAFMARK_APP_DEVICE_NAME_H_
