#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Renames from to to but never replaces an existing to (a plain rename() on
// this platform would). Uses renameat2(RENAME_NOREPLACE); where the file
// system lacks it, link() + unlink(). A rename that only changes the case of
// one file (the same inode under both names, as on a case-insensitive file
// system) is allowed. On failure errno-style code in *error (EEXIST for a
// target that exists).
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     int* error = nullptr);

// After a rename the folder entry itself must reach the disk, or a power
// loss after a save can bring the old file back. Only a failed flush counts:
// a folder we may write but not open, or a file system that cannot sync
// folders, leaves the save as good as it can be.
bool SyncFolder(const std::filesystem::path& dir);
// Flushes everything written on the file system that holds dir: one flush
// after many files instead of one per file.
void SyncFileSystem(const std::filesystem::path& dir);

// Gives a file its Unix mode where the file system keeps one. A file system
// that keeps none (FAT or exFAT through FUSE) refuses with EPERM, ENOSYS or
// EOPNOTSUPP: the file then has the mode the mount gives every file, and that
// is no failure of a save, a copy or an update. False (errno set) only for a
// real fault.
bool SetModeWhereKept(int fd, mode_t mode);
bool SetModeWhereKept(const std::filesystem::path& path, mode_t mode);
// Whether a failed chmod's errno only says that the file system keeps no modes.
bool KeepsNoModes(int code);

// What an entry is, seen without following a symbolic link.
enum class EntryKind { File, Folder, Link, Other };

struct FolderEntry {
  std::string name;  // native bytes, not necessarily UTF-8
  EntryKind kind = EntryKind::Other;
  // For a link: what it points to (Other when dangling or unreadable).
  EntryKind target = EntryKind::Other;

  bool IsFileLike() const {
    return kind == EntryKind::File || (kind == EntryKind::Link && target == EntryKind::File);
  }
};

// Reads the whole folder (without "." and "..") before returning, so that
// renames done while handling the entries never bring an entry round again.
// Sorted by name bytes. False with *error set when the folder cannot be read.
bool ListFolder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries,
                int* error = nullptr);

// The write step of a copy; tests inject a failing one.
using WriteStep = std::function<ssize_t(int fd, const void* data, size_t size)>;

enum class CopyStatus { Copied, TargetExists, Failed };

struct CopyOptions {
  bool overwrite = false;
  // Empty: the kernel copies (copy_file_range) where the file systems allow,
  // else ::write from a kCopyBlockSize buffer; set: that step, from the buffer.
  WriteStep write;
  // False: the file is not flushed to the disk one by one; a caller copying
  // many files flushes the file system once when done.
  bool sync = true;
  // The copy gets the source's access and modification times.
  bool keepTimes = false;
};

// Copies from into a file that gets its name (to) only when it is complete,
// with the source's mode (and with keepTimes its times, set again after a
// rename, which some file systems stamp): a file under its real name is
// always whole. Where the file system allows, the file has no
// name until then, so a killed copy leaves nothing; elsewhere it is written
// as a hidden temporary beside to (TempNameOf), which RemoveCopyLeftovers
// clears. Without overwrite an existing target is never replaced; with it
// the copy is renamed over the target. With sync the file and then its folder
// are flushed. A failure leaves neither a target nor a temporary file; error
// then names the step and reason.
CopyStatus CopyFileSafe(const std::filesystem::path& from, const std::filesystem::path& to,
                        const CopyOptions& options, std::string& error);

// Copies from, as CopyFileSafe writes it, into a new hidden temporary of to's
// name beside to (TempNameOf), for a rename that the caller makes: the file
// gets that name only when whole, so a kill leaves nothing or a whole copy
// under a name that RemoveCopyLeftovers and RemoveSaveLeftovers know. False
// (nothing left, error naming the step) on failure.
bool CopyToTemporary(const std::filesystem::path& from, const std::filesystem::path& to,
                     const CopyOptions& options, std::filesystem::path& temporary, std::string& error);

constexpr size_t kCopyBlockSize = 128 * 1024;

// Whether two files hold the same bytes; false when either cannot be read.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Gives the file itself (never a link's target) these access and
// modification times; false (errno set) when refused.
bool SetFileTimes(const std::filesystem::path& file, const timespec& access, const timespec& modified);

// The temporary file of a save or copy of name: "." + name + "." + six
// letters or digits, new random ones from TempNameOf.
std::string TempNameOf(const std::string& name);
bool IsTempNameOf(const std::string& leaf, const std::string& name);

// Removes from dir the temporaries (IsTempNameOf) that killed copies of the
// given names left: plain files of this user only; a name that is itself in
// names stays. names must be sorted. Returns how many went.
int RemoveCopyLeftovers(const std::filesystem::path& dir, const std::vector<std::string>& names);

}  // namespace platform
