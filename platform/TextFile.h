#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Text as stored by this program: UTF-8 when the bytes are valid UTF-8
// (a byte-order mark is dropped), else Windows-1252 as the original program
// wrote it. The result is always UTF-8.
std::string DecodeText(const std::string& bytes);
bool IsValidUtf8(const std::string& bytes);
std::string Cp1252ToUtf8(const std::string& bytes);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToCp1252(const std::string& text);

// Splits at CR LF, LF or a lone CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

// The file's bytes as they are; false when it cannot be read.
bool ReadBytes(const std::filesystem::path& file, std::string& bytes);

// False when the file cannot be read; lines is then empty.
bool ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines);
bool ReadTextFile(const std::filesystem::path& file, std::string& text);

// UTF-8, each line ended by LF. The file is replaced atomically: a crash or a
// full disk leaves either the old or the new content, never a mix.
bool WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool WriteTextFile(const std::filesystem::path& file, const std::string& text);
bool WriteBytesAtomic(const std::filesystem::path& file, const std::string& bytes);

// Copies a file so that the target is never left half-written. Without
// overwrite an existing target is never replaced and the result is false.
bool CopyFileSafe(const std::filesystem::path& from, const std::filesystem::path& to,
                  bool overwrite);

}  // namespace platform
