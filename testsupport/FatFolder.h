#pragma once
// A folder on a real FAT file system, as on a USB stick: an image file in a
// temporary folder, made by mkfs.vfat and mounted read-write through fusefat
// (no Unix modes or owners, no hard links, no name swap). Unmounted when the
// object goes. Where the machine cannot mount one (no /dev/fuse, no fusefat),
// mounted() is false and why() says what is missing, for a GTEST_SKIP.
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempHome.h"

namespace testsupport {

class FatFolder {
 public:
  explicit FatFolder(int megabytes = 64) {
    namespace fs = std::filesystem;
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no FAT folder: /dev/fuse is missing here";
      return;
    }
    const fs::path dir = MakeTempDir("fat");
    const fs::path image = dir / "stick.img";
    mount_ = dir / "stick";
    std::error_code ec;
    fs::create_directory(mount_, ec);
    { std::FILE* f = std::fopen(image.c_str(), "wb"); if (f) std::fclose(f); }
    fs::resize_file(image, std::uintmax_t(megabytes) << 20, ec);
    const std::string path = "PATH=\"$PATH:/usr/sbin:/sbin\" ";
    if (ec || std::system((path + "mkfs.vfat " + image.string() + " > /dev/null 2>&1").c_str()) != 0) {
      why_ = "no FAT folder: mkfs.vfat (dosfstools) cannot make one here";
      return;
    }
    if (std::system(("fusefat -o rw+ " + image.string() + " " + mount_.string() + " > /dev/null 2>&1").c_str()) != 0) {
      why_ = "no FAT folder: fusefat cannot mount one here";
      return;
    }
    struct statfs st{};
    constexpr long kFuseMagic = 0x65735546;
    if (::statfs(mount_.c_str(), &st) != 0 || st.f_type != kFuseMagic) {
      why_ = "no FAT folder: the fusefat mount did not appear";
      return;
    }
    mounted_ = true;
  }
  ~FatFolder() {
    if (!mounted_) return;
    if (std::system(("umount " + mount_.string() + " > /dev/null 2>&1").c_str()) != 0)
      (void)std::system(("fusermount -u " + mount_.string() + " > /dev/null 2>&1").c_str());
  }
  FatFolder(const FatFolder&) = delete;
  FatFolder& operator=(const FatFolder&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return mount_; }

 private:
  bool mounted_ = false;
  std::string why_;
  std::filesystem::path mount_;
};

}  // namespace testsupport
