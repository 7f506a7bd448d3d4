#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// One-step backup beside a file. Only the file name counts (folders may hold
// dots): the part before its first "." + ".~" + the part between its first and
// second ".": "Kaprol3.txt" gives "Kaprol3.~txt", "a.b.txt" "a.~b", "readme" "readme.~".
std::filesystem::path BackupFileName(const std::filesystem::path& file);

// The backup half of a save: Take makes a whole copy of the file's current
// content its backup, while the previous backup waits under a temporary name
// of the file (one the start's cleanup knows); a backup is in place at every
// moment, also where the file system cannot swap two names (the previous one
// is then linked, or copied, aside before the new one is renamed over it).
// Once the new content is in place, Keep drops the previous backup; destroyed
// without Keep, the previous backup comes back (or the new one goes when
// there was none).
class BackupTake {
 public:
  BackupTake() = default;
  ~BackupTake();
  BackupTake(const BackupTake&) = delete;
  BackupTake& operator=(const BackupTake&) = delete;
  // False when the backup cannot be made; nothing is changed then.
  bool Take(const std::filesystem::path& file);
  void Keep();

 private:
  std::filesystem::path backup_, previous_;
  bool taken_ = false, kept_ = false;
};

enum class BackupSaveStatus { Saved, BackupFailed, WriteFailed };

// Replaces the file's content with bytes and keeps its previous content as the
// backup (a missing file is simply written). The file is always either the old
// or the new content, whole. On failure both the file and the previous backup
// are left as they were.
BackupSaveStatus SaveWithBackup(const std::filesystem::path& file, const std::string& bytes);

enum class BackupRestoreStatus { NoBackup, Restored, Failed };

// Renames the backup over the file in one step, so there is never neither of
// them; the backup is used up. Through a symbolic link the link's target gets
// the backup's content and the link stays.
BackupRestoreStatus RestoreBackup(const std::filesystem::path& file);

// The step that moves a whole copy into the file's place; tests make it fail.
using RenameStep = std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>;
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Puts a whole copy of source in place of the file, whose current content
// first becomes its one-step backup (BackupTake): cut off anywhere, the
// current content is still under the file's name or the backup's. Given the
// one-step backup itself, the two swap, so a second restore brings back what
// the first replaced. Through a symbolic link the link's target gets the
// content and the link stays. False when nothing was changed.
bool RestoreFromCopy(const std::filesystem::path& source, const std::filesystem::path& file,
                     const RenameStep& rename = RenameOver);

// Undoes the last save and loses nothing: the file and its one-step backup
// swap (RestoreFromCopy from the backup), so the next call undoes this one.
BackupRestoreStatus SwapWithBackup(const std::filesystem::path& file);

}  // namespace platform
