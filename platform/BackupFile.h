#pragma once
#include <filesystem>
#include <string>

namespace platform {

// One-step backup beside a file. Only the file name counts (folders may hold
// dots): the part before its first "." + ".~" + the part between its first and
// second ".": "Kaprol3.txt" gives "Kaprol3.~txt", "a.b.txt" "a.~b", "readme" "readme.~".
std::filesystem::path BackupFileName(const std::filesystem::path& file);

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

}  // namespace platform
