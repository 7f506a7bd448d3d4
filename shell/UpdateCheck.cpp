/*
 * Finds out whether a mirror offers a newer release, downloads its archive into the program folder
 * and starts the updater. CheckVersion and DownloadRelease both begin with FetchVersionFile, which
 * stores the version file in the data folder for ReadVersionFile to parse. DownloadRelease goes on
 * to FetchArchive, which compares length and SHA-256 before the archive gets its final name. Both
 * entry points return at once while busy_ is set, and each outcome clears it before its signal
 * goes out. StartUpdater hands newVersion_ and the mirror's name to the updater through an ini
 * file.
 */
#include "UpdateCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QSaveFile>
#include <QUrl>
#include <cctype>
#include <memory>
#include <system_error>

#include "Folders.h"
#include "HttpsFetcher.h"
#include "IniFile.h"
#include "Notifier.h"
#include "PlainText.h"
#include "ProgramStarter.h"
#include "ProgramVersion.h"
#include "ResStrings.h"
#include "TextFile.h"

namespace shell {
namespace fs = std::filesystem;

const char* const kUpdaterProgram = "KapUpd";
const char* const kCannotVerifyText = "New version cannot be verified";

namespace {
constexpr int kMaxVersionPart = 65535;
constexpr std::size_t kSha256HexLength = 64;
constexpr const char* kSection = "VerForm";

QString Res(int id) { return QString::fromStdString(astro::ResStr(id)); }
std::string VersionFileName() { return astro::ResStr(65209); }
std::string ArchiveName() { return astro::ResStr(65211); }
// Joined as plain text, so a non-empty DataDir has to end in a separator.
fs::path DownloadedVersionFile() { return fs::path(platform::DataDir + VersionFileName()); }

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

// Matches the temporary names QSaveFile gives an unfinished archive: the archive's name, a dot and
// six letters or digits. For an archive a.zip, "a.zip.Xy12Zq" matches and "a.zip.old" does not. A
// folder that cannot be read ends the loop, and the count so far is returned.
int RemoveDownloadLeftovers() {
  constexpr std::size_t kSuffixLength = 6;
  const std::string prefix = ArchiveName() + ".";
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(platform::ProgramDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (leaf.size() != prefix.size() + kSuffixLength || leaf.rfind(prefix, 0) != 0) continue;
    bool random = true;
    for (std::size_t i = prefix.size(); i < leaf.size(); ++i)
      random = random && std::isalnum(static_cast<unsigned char>(leaf[i]));
    struct stat st{};
    // Only plain files of this user: never a link, a folder or another user's file.
    if (!random || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

UpdateSettings& updateSettings() {
  static UpdateSettings s;
  return s;
}

int MirrorFromName(const std::string& name) {
  const auto& m = updateSettings().mirrors;
  // Only entries before kDefaultMirror are compared. The default's own name, an unknown name and
  // the "-1" of a missing setting all end in the default index.
  for (int i = 0; i < int(m.size()) && i < kDefaultMirror; ++i)
    if (m[i].name == name) return i;
  return kDefaultMirror;
}

int StoredMirror() {
  platform::IniFile ini(platform::MainSettingsFile());
  return MirrorFromName(ini.ReadString(kSection, "Server", "-1"));
}

bool SaveMirror(int index) {
  const auto& m = updateSettings().mirrors;
  if (index < 0 || index >= int(m.size())) return false;
  platform::IniFile ini(platform::MainSettingsFile());
  return ini.WriteString(kSection, "Server", m[index].name);
}

std::string FirstWord(const std::string& text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const auto e = text.find(' ', b);
  return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Reads up to four dotted numbers from the first word and fills the rest with zeros: "3.2 beta"
// gives {3, 2, 0, 0}. Anything after a fourth dot is ignored, so "1.2.3.4.5" gives {1, 2, 3, 4}.
std::optional<std::array<int, 4>> ParseVersion(const std::string& text) {
  const std::string word = FirstWord(Trim(text));
  if (word.empty()) return std::nullopt;
  std::array<int, 4> v{0, 0, 0, 0};
  std::size_t pos = 0;
  // With pos equal to the length the loop still runs, so the empty part after a trailing dot is
  // seen and "3." is refused.
  for (int i = 0; i < 4 && pos <= word.size(); ++i) {
    std::size_t dot = word.find('.', pos);
    const std::string part = word.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    // Five digits at most keep n far below the int limit; 99999 gets through here and is then
    // refused by the range test.
    if (part.empty() || part.size() > 5) return std::nullopt;
    int n = 0;
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n > kMaxVersionPart) return std::nullopt;
    v[i] = n;
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  return v;
}

bool IsNewerVersion(const std::string& offered, const std::string& own) {
  const auto a = ParseVersion(offered);
  const auto b = ParseVersion(own);
  // Arrays compare number by number from the left, so 3.10 is newer than 3.9, and 3.2 equals
  // 3.2.0.0. If either text cannot be parsed, the answer is no.
  return a && b && *a > *b;
}

VersionFileInfo ReadVersionFile(const fs::path& file) {
  platform::IniFile ini(file);
  VersionFileInfo info;
  info.version = FirstWord(ini.ReadString("Kaprol3", "Version", ""));
  const std::string size = Trim(ini.ReadString("Kaprol3", "Size", ""));
  // Fifteen digits always fit 64 bits, so stoll cannot throw. A malformed or zero size leaves
  // info.size unset instead of failing the read.
  if (!size.empty() && size.size() <= 15 &&
      size.find_first_not_of("0123456789") == std::string::npos) {
    const std::int64_t n = std::stoll(size);
    if (n > 0) info.size = n;
  }
  std::string sha = Trim(ini.ReadString("Kaprol3", "Sha256", ""));
  if (sha.size() == kSha256HexLength && sha.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    // Lower case, because FetchArchive compares it byte for byte with the output of toHex, which
    // is lower case.
    info.sha256 = platform::LowerAscii(sha);
  }
  return info;
}

UpdateCheck::UpdateCheck(QObject* parent) : QObject(parent), fetcher_(new platform::HttpsFetcher(this)) {}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::SetMirror(int index) {
  // An index out of range leaves the mirror unchanged; CurrentMirror would throw on it.
  if (index >= 0 && index < int(updateSettings().mirrors.size())) mirror_ = index;
}

const UpdateMirror& UpdateCheck::CurrentMirror() const { return updateSettings().mirrors.at(mirror_); }

std::string UpdateCheck::OwnVersionText() const { return OwnVersion(); }

bool UpdateCheck::Busy() const { return busy_; }

void UpdateCheck::SetStatus(const QString& text) {
  status_ = text;
  emit StatusChanged(text);
}

void UpdateCheck::FetchVersionFile(std::function<void(bool ok)> then) {
  const std::string base = CurrentMirror().base;
  // Shared by both callbacks, which keep the buffer alive after this function has returned.
  auto data = std::make_shared<QByteArray>();
  fetcher_->Get(
      QUrl(QString::fromStdString(base + VersionFileName())),
      [data](const QByteArray& piece) {
        // Tested before appending, so the buffer never grows past the limit.
        if (data->size() + piece.size() > kVersionFileLimit) return false;
        data->append(piece);
        return true;
      },
      [data, then](const platform::FetchResult& r) {
        // The file is replaced only after a complete fetch. On failure an older one may still lie
        // there, which is why the callers do not read it when ok is false.
        bool ok = r.ok() && platform::WriteBytesAtomic(DownloadedVersionFile(), data->toStdString());
        then(ok);
      });
}

void UpdateCheck::CheckVersion() {
  if (busy_) return;
  busy_ = true;
  // Comes after the busy_ test, so a download of this object that is still running does not lose
  // its temporary file.
  RemoveDownloadLeftovers();
  SetStatus(Res(65147) + QString::fromStdString(CurrentMirror().base));
  FetchVersionFile([this](bool ok) {
    // Cleared before the signals, so that a slot on CheckDone can call DownloadRelease without
    // being turned away as busy.
    busy_ = false;
    if (!ok) {
      SetStatus(Res(65148));
      emit CheckDone(CheckOutcome::NoContact);
      return;
    }
    const VersionFileInfo info = ReadVersionFile(DownloadedVersionFile());
    newVersion_ = info.version;
    if (IsNewerVersion(newVersion_, OwnVersion()) && !info.Verifiable()) {
      // Its download could only fail the check: no link to it.
      SetStatus(kCannotVerifyText);
      emit CheckDone(CheckOutcome::Unverifiable);
    } else if (IsNewerVersion(newVersion_, OwnVersion())) {
      SetStatus(Res(65230));
      emit CheckDone(CheckOutcome::Newer);
    } else {
      SetStatus(Res(65231));
      emit CheckDone(CheckOutcome::NotNewer);
    }
  });
}

void UpdateCheck::DownloadRelease() {
  if (busy_) return;
  busy_ = true;
  SetStatus(Res(65147) + QString::fromStdString(CurrentMirror().base + "ftp/"));
  // The version file is fetched again instead of relying on an earlier check, so that size and
  // digest belong to what the mirror offers now.
  FetchVersionFile([this](bool ok) {
    if (!ok) return DownloadFailed();
    const VersionFileInfo info = ReadVersionFile(DownloadedVersionFile());
    // Never a downgrade, and never an archive that cannot be checked.
    if (!IsNewerVersion(info.version, OwnVersion()) || !info.Verifiable()) return DownloadFailed();
    newVersion_ = info.version;
    FetchArchive(info);
  });
}

void UpdateCheck::FetchArchive(const VersionFileInfo& info) {
  const QString target = QString::fromStdString(platform::ProgramDir() + ArchiveName());
  // Written beside the target under a temporary name; renamed only when whole.
  auto file = std::make_shared<QSaveFile>(target);
  // Where no temporary file can be made beside the target, open fails instead of writing straight
  // into an existing archive.
  file->setDirectWriteFallback(false);
  if (!file->open(QIODevice::WriteOnly)) return DownloadFailed();
  auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
  auto received = std::make_shared<std::int64_t>(0);
  // Needs a size to be present; DownloadRelease passes on only a Verifiable() info. Size and
  // digest are copied because info is a local of the caller's callback and may be gone when the
  // pieces arrive.
  const std::int64_t expected = *info.size;
  const QByteArray digest = QByteArray::fromStdString(info.sha256);
  const std::string url = CurrentMirror().base + "ftp/" + ArchiveName();
  fetcher_->Get(
      QUrl(QString::fromStdString(url)),
      [file, hash, received, expected](const QByteArray& piece) {
        *received += piece.size();
        // The count is raised before the test, so an excess stays on record for the final
        // callback: with 1000 expected, a piece of 200 after 900 leaves 1100. The surplus piece is
        // neither hashed nor written.
        if (*received > expected) return false;
        hash->addData(piece);
        return file->write(piece) == piece.size();
      },
      [this, file, hash, received, expected, digest](const platform::FetchResult& r) {
        // A file that came whole but is not the one the version file gives is
        // not a bad address: it failed its check.
        std::string failed;
        // An excess is tested without r.ok(), since refusing the piece cuts the transfer short.
        // The other two tests need r.ok(): a broken connection also leaves too few bytes, but
        // counts as a failed download, not a failed check.
        if (*received > expected)
          failed = "more than the " + std::to_string(expected) + " bytes the version file gives";
        else if (r.ok() && *received != expected)
          failed = std::to_string(*received) + " bytes where the version file gives " + std::to_string(expected);
        else if (r.ok() && hash->result().toHex() != digest)
          failed = "its SHA-256 differs from the one the version file gives";
        // The commit comes last, so the rename onto the target happens only when length and digest
        // agree. If the rename fails, that is reported as a failed download.
        if (!failed.empty() || !r.ok() || !file->commit()) {
          file->cancelWriting();
          if (!failed.empty()) return CheckFailed(ArchiveName() + " failed its check: " + failed + "; it was not kept");
          return DownloadFailed();
        }
        busy_ = false;
        // Adds the archive's name in brackets to the status already shown, normally the line
        // DownloadRelease set.
        SetStatus(status_ + "[" + QString::fromStdString(ArchiveName()) + "]");
        emit DownloadDone(true);
      });
}

void UpdateCheck::DownloadFailed() {
  busy_ = false;
  // Set before the signal, so that the reason is in place when DownloadDone is handled.
  failure_ = astro::ResStr(65212);
  SetStatus(Res(65201));
  emit DownloadDone(false);
}

void UpdateCheck::CheckFailed(const std::string& why) {
  busy_ = false;
  failure_ = why;
  // The box gives the figures; the status bar keeps to what fits there.
  SetStatus(QString::fromStdString(ArchiveName() + " failed its check"));
  emit DownloadDone(false);
}

bool UpdateCheck::WriteUpdaterInfo() {
  platform::IniFile ini(platform::DataDir + "loc4.ini");
  // newVersion_ comes from the last successful check or download, so one of them has to run first.
  return ini.RewriteSection(kSection, {{"NewVersion", newVersion_}, {"Restore", "0"}, {"Server", CurrentMirror().name}});
}

bool UpdateCheck::StartUpdater(const std::function<void()>& closeMain) {
  const std::string program = platform::ProgramDir() + kUpdaterProgram;
  std::error_code ec;
  // With the error code a missing or unreadable path gives false instead of an exception.
  if (!fs::is_regular_file(program, ec)) {
    platform::ShowMessage(astro::ResStr(65122) + kUpdaterProgram);
    return false;
  }
  // The ini file is written first, so that the updater finds it when it starts; if writing fails,
  // nothing is started.
  if (!WriteUpdaterInfo() || !platform::starter().Start(program, platform::ProgramDir())) {
    platform::ShowMessage(astro::ResStr(65215));
    return false;
  }
  // Reached only once the updater has started. A failed removal is ignored, and closeMain runs
  // last because it may end the program; it may also be empty.
  fs::remove(DownloadedVersionFile(), ec);
  if (closeMain) closeMain();
  return true;
}

}  // namespace shell
