#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct zip;

namespace updater {

// One entry of the release archive as it will be placed.
struct ReleaseEntry {
  long long index = 0;   // in the archive
  std::string path;      // relative, "/"-separated, checked
  bool directory = false;
  int mode = -1;         // permission bits from the archive, -1 when it gives none
  std::uint64_t size = 0;  // unpacked, as the central directory gives it
};

// Reads the archive's entry list and refuses the whole archive when any entry
// is unsafe: an absolute name (also one with a drive letter), a ".." part
// ("\" separates too), a name the updater uses itself, a symlink,
// device or other non-regular entry, an encrypted entry, a NUL in a name, two
// entries for one path ("the archive names ... twice"), or a file where
// another entry needs a folder. False with the reason in why.
bool InspectArchive(const std::filesystem::path& archive, std::vector<ReleaseEntry>& entries,
                    std::string& why);

// The archive open for unpacking its entries one by one.
class ReleaseArchive {
 public:
  ReleaseArchive() = default;
  ~ReleaseArchive();
  ReleaseArchive(const ReleaseArchive&) = delete;
  ReleaseArchive& operator=(const ReleaseArchive&) = delete;

  // False with the reason in why.
  bool Open(const std::filesystem::path& archive, std::string& why);
  // Unpacks one file entry into a new file target of the given mode,
  // checking size and CRC. Stops as soon as the entry grows past the size
  // the archive gave, so that a lying directory cannot fill the disk;
  // wrote() hears of each piece. Written files are not flushed: the move
  // flushes them all at once.
  bool Extract(const ReleaseEntry& e, const std::filesystem::path& target, mode_t mode, std::string& why,
               const std::function<void(std::uint64_t)>& wrote);
  void Close();

 private:
  zip* z_ = nullptr;
};

}  // namespace updater
