#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// Points HOME and the XDG folders at a fresh temporary folder for this process.
void UseTemporaryHome();

// The temporary HOME of this process.
std::filesystem::path TemporaryHome();

// A fresh empty folder below the temporary HOME.
std::filesystem::path MakeTempDir(const std::string& hint = "t");

// Whole file as bytes; empty when missing.
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace testsupport
