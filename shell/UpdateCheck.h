#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HttpsFetcher;
}

namespace shell {

// A download mirror of the maker.
struct UpdateMirror {
  std::string name;         // radio button caption and [VerForm] Server value
  std::string base;         // https folder ending in "/"
  std::string openingPage;  // description page shown when the window opens
  std::string pickedPage;   // description page shown after the user picks the mirror
  std::string archiveLink;  // shown on the download link only
};

// The three mirrors (one table, UpdateMirrors.cpp).
const std::vector<UpdateMirror>& DefaultUpdateMirrors();

struct UpdateSettings {
  std::vector<UpdateMirror> mirrors = DefaultUpdateMirrors();
};
// What the update check uses; tests point the mirrors at a local server.
UpdateSettings& updateSettings();

// The mirror taken when the stored name matches no other: the third.
inline constexpr int kDefaultMirror = 2;
// Index of the mirror called name; kDefaultMirror for anything else.
int MirrorFromName(const std::string& name);
// settings.ini [VerForm] Server, as an index.
int StoredMirror();
bool SaveMirror(int index);

// The version file is never read past this size.
inline constexpr std::int64_t kVersionFileLimit = 64 * 1024;
// The updater beside the main program.
extern const char* const kUpdaterProgram;

// The first blank-separated word.
std::string FirstWord(const std::string& text);
// The first four "."-parts of the first word, missing parts 0, each 0..65535;
// empty when a part is not a number in that range.
std::optional<std::array<int, 4>> ParseVersion(const std::string& text);
// True only when both read and offered is higher, compared number by number.
bool IsNewerVersion(const std::string& offered, const std::string& own);

// [Kaprol3] of the version file: Version, and the archive's Size in bytes
// and Sha256 in hex.
struct VersionFileInfo {
  std::string version;               // first word of Version
  std::optional<std::int64_t> size;  // well-formed and above 0, else empty
  std::string sha256;                // 64 lower-case hex digits, else empty
  bool Verifiable() const { return size.has_value() && !sha256.empty(); }
};
VersionFileInfo ReadVersionFile(const std::filesystem::path& file);

enum class CheckOutcome {
  NoContact,
  Newer,
  NotNewer,
  Unverifiable,  // newer, but the version file gives no Size and Sha256 to check it by
};

// Said when a newer release cannot be checked: it is not offered.
extern const char* const kCannotVerifyText;

// Removes the partial archives that killed downloads left in the program
// folder (where the file system has no unnamed files, a download is written
// to "Kaprol3.zip." and six letters first). Returns how many went.
int RemoveDownloadLeftovers();

// Whether a mirror offers a newer release, its verified download into the
// program folder, and the handover to the updater. Nothing here blocks: the
// transfers run while the event loop (clock, alerts) goes on; results come
// as signals.
class UpdateCheck : public QObject {
  Q_OBJECT
 public:
  explicit UpdateCheck(QObject* parent = nullptr);
  ~UpdateCheck() override;

  int Mirror() const { return mirror_; }
  void SetMirror(int index);
  const UpdateMirror& CurrentMirror() const;
  std::string OwnVersionText() const;
  // The offered version as found in the version file (first word).
  const std::string& NewVersion() const { return newVersion_; }
  const QString& StatusText() const { return status_; }
  // What the box says after a failed download: "Address not valid", or that
  // the archive failed its size or SHA-256 check.
  const std::string& FailureMessage() const { return failure_; }
  bool Busy() const;

  // Fetches the chosen mirror's version file into DataDir and compares.
  // Partial archives of killed downloads go first.
  void CheckVersion();
  // Fetches the chosen mirror's version file again (the archive is checked
  // against what that very mirror publishes), then the archive into the
  // program folder. It is named "Kaprol3.zip" only when its size and SHA-256
  // match; an older archive stays untouched otherwise.
  void DownloadRelease();

  // settings.ini-independent handover keys into DataDir + "loc4.ini".
  bool WriteUpdaterInfo();
  // Starts the updater from the program folder and closes the main program
  // through closeMain. False (with the message shown) when it did not happen.
  bool StartUpdater(const std::function<void()>& closeMain);

 signals:
  void StatusChanged(const QString& text);
  void CheckDone(shell::CheckOutcome outcome);
  void DownloadDone(bool ok);

 private:
  void SetStatus(const QString& text);
  void FetchVersionFile(std::function<void(bool ok)> then);
  void FetchArchive(const VersionFileInfo& info);
  void DownloadFailed();
  void CheckFailed(const std::string& why);

  platform::HttpsFetcher* fetcher_;
  int mirror_ = kDefaultMirror;
  std::string newVersion_;
  QString status_;
  std::string failure_;
  bool busy_ = false;
};

}  // namespace shell
