#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Text as stored by this program, line by line: a line whose bytes are valid
// UTF-8 is UTF-8, any other line Windows-1252 as the original program wrote
// it (a leading byte-order mark is dropped). The result is always UTF-8.
std::string DecodeText(const std::string& bytes);
bool IsValidUtf8(const std::string& bytes);
std::string Cp1252ToUtf8(const std::string& bytes);
// Characters that Windows-1252 cannot hold become "?"; the five bytes it
// leaves without a character come back as Cp1252ToUtf8 read them.
std::string Utf8ToCp1252(const std::string& text);
// As Utf8ToCp1252, but false when a character had to become "?".
bool EncodeCp1252(const std::string& text, std::string& out);

// A file name or path as the windows show it: each "/"-separated part as it
// is when UTF-8, else read as Windows-1252 (the original program's names).
std::string DisplayName(const std::string& name);

// Splits at CR LF, LF or a lone CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The file's bytes as they are; false (errno set) when it is not a plain
// file that can be read. A FIFO is refused without waiting for a writer.
bool ReadBytes(const std::filesystem::path& file, std::string& bytes);

// False when the file cannot be read; lines is then empty.
bool ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines);
bool ReadTextFile(const std::filesystem::path& file, std::string& text);

// UTF-8, each line ended by LF. The file is replaced atomically: a crash or a
// full disk leaves either the old or the new content, never a mix. A replaced
// file keeps its mode where the file system keeps one (and, for root, its
// owner); a new one gets the user's default. A symbolic link is saved through
// to its target and stays a link.
// The folder is flushed after the rename, so "saved" survives a power loss.
bool WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool WriteTextFile(const std::filesystem::path& file, const std::string& text);
// Without sync the file and its folder are not flushed one by one: a caller
// rewriting many files flushes the file system once when done. On failure
// errno says why.
bool WriteBytesAtomic(const std::filesystem::path& file, const std::string& bytes, bool sync = true);

// The file a save of file writes: the final target of its symbolic links
// (file itself when it is none); empty for a loop of links.
std::filesystem::path SaveTarget(const std::filesystem::path& file);

// Removes the temporary files that killed saves of the file name left in
// dir; without a name, those of the data files (DataFileNames). Other files
// stay. Returns how many went.
int RemoveSaveLeftovers(const std::filesystem::path& dir, const std::string& name = {});

// Copies a file so that the target is never left half-written. Without
// overwrite an existing target is never replaced and the result is false.
bool CopyFileSafe(const std::filesystem::path& from, const std::filesystem::path& to,
                  bool overwrite);

}  // namespace platform
