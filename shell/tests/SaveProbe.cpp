// Makes one save that keeps a backup, for the kill tests to cut off:
//   kaprol_save_probe save <file> <file with the new content>
//   kaprol_save_probe restore <alert file> <source>
// Exits 0 when the save is made.
#include <string>

#include "AlertFile.h"
#include "BackupFile.h"
#include "TextFile.h"

int main(int argc, char** argv) {
  if (argc != 4) return 3;
  const std::string mode = argv[1];
  if (mode == "save") {
    std::string bytes;
    if (!platform::ReadBytes(argv[3], bytes)) return 3;
    return platform::SaveWithBackup(argv[2], bytes) == platform::BackupSaveStatus::Saved ? 0 : 2;
  }
  if (mode == "restore")
    return shell::RestoreAlertFileFrom(argv[3], argv[2]) == shell::AlertRestoreStatus::Restored ? 0 : 2;
  return 3;
}
