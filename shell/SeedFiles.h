#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The files shipped beside the program that a data folder starts with.
namespace shell {

// The seed files, in the order a start copies them.
std::vector<std::string> SeedFileNames();

// Copies every seed file missing in DataDir from the program folder; a file
// there is never replaced. The alert file goes only into a folder that holds
// neither it nor its backup: a user whose alert file is gone but whose
// backup is there had alerts of their own, and the shipped alarms would ring
// in their place. Returns the names copied, in order.
std::vector<std::string> CopyMissingSeedFiles();

// Whether an alert file holds the alarms shipped with the program and
// nothing else: each line one of the shipped lines, as shipped or as the
// alert pass moved it on (another day serial, a yearly date in another year),
// some perhaps gone (a one-time alarm that fired). A file without a line,
// or that cannot be read, does not.
bool HoldsOnlyShippedAlerts(const std::filesystem::path& file);

}  // namespace shell
