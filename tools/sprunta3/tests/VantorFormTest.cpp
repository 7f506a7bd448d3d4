/*
 * Drives a complete TVantorForm as a user would, by clicking its button, triggering menu actions
 * and filling its boxes, then reads the widgets, the copied files and settings.ini. The fixture
 * points the program folder at a temporary one and collects the messages meant for the user. A
 * click on btCopy returns when the run is over, so whatever has to happen during a run goes in
 * through hooks that the form calls: OnYield while files are copied, FlushTarget at the end. Hooks
 * must be set before the click, and stored settings written before the form is built.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "AboutBoxer.h"
#include "Clock.h"
#include "Folders.h"
#include "IniFile.h"
#include "Locale.h"
#include "Notifier.h"
#include "Sprunta3.h"
#include "TempHome.h"
#include "VantorForm.h"

namespace fs = std::filesystem;
using testsupport::MakeTempDir;
using testsupport::ReadBytes;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  testsupport::WriteBytes(p, bytes);
}

// 200 folders of 100 files: one byte each, every hundredth 2000 bytes (2 KB).
constexpr int kTreeFiles = 20000;
// Each ten "sub" folders share one upper folder, so sub199 lies in "folder 19". The 2000-byte file
// of a folder is its file0, which the expected sums below rely on.
void MakeTree(const fs::path& src) {
  for (int d = 0; d < kTreeFiles / 100; ++d) {
    const fs::path folder = src / ("folder " + std::to_string(d / 10)) / ("sub" + std::to_string(d));
    fs::create_directories(folder);
    for (int f = 0; f < 100; ++f)
      testsupport::WriteBytes(folder / ("file" + std::to_string(f) + ".txt"), f == 0 ? std::string(2000, 'k') : "x");
  }
}

// The files below root by path.
std::set<std::string> Files(const fs::path& root) {
  // The paths keep root as their beginning, so they can be compared with the targets in the form's
  // list. The iterator throws if root does not exist; call this once the folder is there.
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(e.path().string());
  return out;
}

// GoogleTest builds a new object of this class for each test, so messages do not carry over. The
// locale and the notifier are not handed to the form; they work by existing, and as members they
// outlive the forms that the test bodies create.
class VantorFormTest : public ::testing::Test {
 protected:
  // Runs before the test body, and so before a form is built, because the form looks for
  // settings.ini in the program folder.
  void SetUp() override {
    prog = MakeTempDir("prog");
    platform::SetProgramDir(prog.string());
    work = MakeTempDir("work");
  }
  void TearDown() override { platform::SetProgramDir(""); }

  fs::path prog, work;
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
};

}  // namespace

TEST_F(VantorFormTest, ComponentsAndStoredSettings) {
  Write(prog / "settings.ini",
        "[Other]\nKey=kept\n"
        "[VantorForm]\nfSprunta=40,50\nFromBox=/data/My_Files/\nToFolder=/media/usb/\nFile=*.txt\n"
        "Prev=.tmp\nDate=12.3.2008 18:40:15\nTime=18:40:15\nSubs=0\n"
        "[FromBox]\n0=/data/My_Files/_12.3.2008 18:40:15\n1=/srv/_1.1.2020 10:00:00\n"
        "[ToFolder]\n0=/media/usb/\n");
  TVantorForm form;
  EXPECT_EQ(form.windowTitle(), "Sprunta3 File Copy");
  // findChild searches by object name, so these names are checked as well as the members.
  for (const char* n : {"FromBox", "btPath", "ToFolder", "btPath2", "SubBox", "edFile", "edPrev",
                        "btCopy", "DTPicker1", "lbWeekday", "lbTime", "ListBox1", "lblNumberFound",
                        "Label7"})
    EXPECT_NE(form.findChild<QWidget*>(n), nullptr) << n;
  QStringList menu;
  for (QAction* a : form.MainMenu1->actions()) menu << a->text();
  EXPECT_EQ(menu, QStringList({"&Exit", "&Clear", "Ca&ncel", "&Delete FromDirectory",
                               "Delete &ToDirectory", "&Same Path", "&About"}));
  // The stored pair is top first, then left: "40,50" means y 40 and x 50.
  EXPECT_EQ(form.pos(), QPoint(50, 40));
  EXPECT_EQ(form.FromBox->currentText(), "/data/My_Files/");
  EXPECT_EQ(form.FromBox->count(), 2);
  EXPECT_EQ(form.ToFolder->currentText(), "/media/usb/");
  EXPECT_EQ(form.edFile->text(), "*.txt");
  EXPECT_EQ(form.edPrev->text(), ".tmp");
  EXPECT_TRUE(form.SubBox->isChecked());  // "0" leaves the default
  EXPECT_EQ(form.DTPicker1->date(), QDate(2008, 3, 12));
  EXPECT_TRUE(form.DTPicker1->isEnabled());
  EXPECT_EQ(form.lbWeekday->text(), "Wednesday");
  EXPECT_EQ(form.lbTime->text(), "18:40:15");

  // Choosing another source shows its last copy; an unknown one resets the display.
  form.FromBox->setCurrentIndex(1);
  // Date and time both come from the history entry "/srv/_1.1.2020 10:00:00".
  EXPECT_EQ(form.DTPicker1->date(), QDate(2020, 1, 1));
  EXPECT_EQ(form.lbTime->text(), "10:00:00");
  form.FromBox->setEditText("/elsewhere/");
  EXPECT_FALSE(form.DTPicker1->isEnabled());
  // isHidden tells whether the label itself was hidden. isVisible would be false either way, as
  // the window has not been shown.
  EXPECT_TRUE(form.lbTime->isHidden());

  form.edFile->setText("*.*");
  form.close();
  // Closing the form saves the settings, so the file is read after it.
  platform::IniFile ini(prog / "settings.ini");
  EXPECT_EQ(ini.ReadString("VantorForm", "FromBox", ""), "/elsewhere/");
  EXPECT_EQ(ini.ReadString("VantorForm", "File", ""), "*.*");
  EXPECT_EQ(ini.ReadString("VantorForm", "Subs", ""), "1");
  EXPECT_EQ(ini.ReadString("VantorForm", "Time", "absent"), "18:40:15");  // not rewritten while hidden
  EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
  EXPECT_EQ(notes.messages.size(), 0u);
}

TEST_F(VantorFormTest, RunRecordsAndAMidRunCopyOrSamePathChangesNothing) {
  const fs::path src = work / "My_Files", dst = work / "bak";
  Write(src / "a.txt", std::string(1500, 'a'));
  Write(src / "sub" / "b.txt", std::string(500, 'b'));
  Write(src / "sub" / "c.txt", "c");
  TVantorForm form;
  form.MountOf = [](const std::string&) { return std::string("/"); };
  form.FromBox->setEditText(Q(src));  // without the trailing "/"
  form.ToFolder->setEditText(Q(dst));
  // The hook is called again as the run goes on; the counter limits the interference to the first
  // call.
  int yields = 0;
  form.OnYield = [&] {
    if (++yields != 1) return;
    EXPECT_TRUE(form.Running());
    form.btCopy->click();       // no second run
    form.SamePath1->trigger();  // the run keeps its target
    form.FromBox->setEditText("/tmp/other/");
  };
  form.btCopy->click();
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(ReadBytes(dst / "a.txt"), std::string(1500, 'a'));
  EXPECT_EQ(ReadBytes(dst / "sub" / "c.txt"), "c");
  EXPECT_FALSE(fs::exists("/tmp/other"));
  // KB are cut off per file, by 1000: 1500 bytes count 1, while 500 and 1 count 0. Adding the
  // bytes first would give 2001 and so 2 KB.
  EXPECT_EQ(form.lblNumberFound->text(), "3 files copied, in all  1 KB");
  EXPECT_TRUE(form.Label7->text().startsWith("Time: 0:"));
  EXPECT_TRUE(notes.messages.empty());

  // Recorded under the paths of the run, even though the boxes changed meanwhile.
  platform::IniFile ini(prog / "settings.ini");
  // rfind from position 0 tests for a beginning. The source is recorded with the "/" that the box
  // lacked, then "_" and the time; the target below is recorded as typed.
  EXPECT_EQ(ini.ReadString("FromBox", "0", "").rfind(src.string() + "/_", 0), 0u);
  EXPECT_EQ(ini.ReadString("ToFolder", "0", ""), dst.string());
  EXPECT_TRUE(form.DTPicker1->isEnabled());
  EXPECT_EQ(form.DTPicker1->date(), QDate::currentDate());

  // A new window lists the source; choosing it shows the copy's time.
  form.close();
  // The constructor reads the history, so this window has to be built after the first run was
  // recorded.
  TVantorForm again;
  ASSERT_EQ(again.FromBox->findText(Q(src) + "/"), 0);
  again.FromBox->setCurrentIndex(0);
  // What follows the last blank of the stored value is its time.
  EXPECT_EQ(again.lbTime->text().toStdString(),
            ini.ReadString("FromBox", "0", "").substr(ini.ReadString("FromBox", "0", "").rfind(' ') + 1));

  // Nothing newer: a rerun copies nothing and records nothing new.
  again.ToFolder->setEditText(Q(dst));
  again.btCopy->click();
  EXPECT_EQ(again.lblNumberFound->text(), "0 files copied, in all  0 KB");
}

TEST_F(VantorFormTest, RefusedRunsAndMenus) {
  TVantorForm form;
  form.MountOf = [](const std::string& p) {
    return p.rfind("/media/usb", 0) == 0 ? std::string("/media/usb") : std::string("/");
  };
  form.FromBox->setEditText("/srv/Web/");
  form.ToFolder->setEditText("");
  form.SamePath1->trigger();
  EXPECT_EQ(form.ToFolder->currentText(), "X:/srv/Web/");
  form.FromBox->setEditText("");
  form.SamePath1->trigger();
  // Exactly one message for two triggers: the "X:" result above raised none.
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_EQ(notes.messages[0], "From Directory is empty");

  // Each refused run says what happened and leaves no "Checking..." behind.
  const struct {
    // The row with the target inside is given without a final "/" but its message shows one, so
    // the slash is added before the overlap check. The mistyped source is quoted as it was
    // entered.
    QString from, to;
    std::string message;
  } refused[] = {
      {"", Q(work), "FROM DIRECTORY or TO FOLDER has not been set"},
      {"/srv/Web/", "X:/srv/Web/",
       "The target folder X:/srv/Web/ is not an absolute path (one that begins with /): nothing was copied."},
      {Q(work), "relative/dir",
       "The target folder relative/dir is not an absolute path (one that begins with /): nothing was copied."},
      {Q(work), Q(work / "inside"),
       "The target folder " + (work / "inside").string() + " lies inside the source folder " + work.string() +
           "/: nothing was copied."},
      {"var/tmp/x/src/", Q(work / "bak"),
       "The source folder var/tmp/x/src/ is not an absolute path (one that begins with /): nothing was copied."},
      {Q(work / "typo"), Q(work / "bak"),
       "The source folder " + (work / "typo").string() + " does not exist: nothing was copied."},
  };
  for (const auto& r : refused) {
    // Each row starts with no messages and with an old summary on show, so a hidden label
    // afterwards is the work of this click.
    notes.messages.clear();
    form.lblNumberFound->setText("5 files copied, in all  1 KB");
    form.lblNumberFound->show();
    form.FromBox->setEditText(r.from);
    form.ToFolder->setEditText(r.to);
    form.btCopy->click();
    EXPECT_EQ(notes.messages, std::vector<std::string>{r.message}) << r.to.toStdString();
    EXPECT_TRUE(form.lblNumberFound->isHidden()) << form.lblNumberFound->text().toStdString();
  }
  // A refusal must come before folders are made. "relative" is looked up in the current directory,
  // where a relative target would have landed.
  EXPECT_FALSE(fs::exists(work / "inside"));
  EXPECT_FALSE(fs::exists(work / "bak"));
  EXPECT_FALSE(fs::exists("relative"));

  form.FromBox->setEditText("/home/bob/Documents/Work/");
  form.ToFolder->setEditText("/media/usb/Backup");
  form.SamePath1->trigger();
  EXPECT_EQ(form.ToFolder->currentText(), "/media/usb/Documents/Work/");

  // Folder dialogs: the chosen folder with "/", the last-copy display reset.
  form.AskFolder = [&](const QString&) { return Q(work); };
  // The dialog's folder comes without a final "/"; the form adds it.
  form.btPath2->click();
  EXPECT_EQ(form.ToFolder->currentText(), Q(work) + "/");
  // An empty string stands for a cancelled dialog: the source keeps its text.
  form.AskFolder = [](const QString&) { return QString(); };
  form.btPath->click();
  EXPECT_EQ(form.FromBox->currentText(), "/home/bob/Documents/Work/");
  EXPECT_FALSE(form.DTPicker1->isEnabled());

  // History removal from the menu.
  platform::IniFile ini(prog / "settings.ini");
  // The same three paths go into the file and into the box, since deleting has to change both.
  ini.WriteString("ToFolder", "0", "/a/");
  ini.WriteString("ToFolder", "1", "/b/");
  ini.WriteString("ToFolder", "2", "/c/");
  form.ToFolder->addItems({"/a/", "/b/", "/c/"});
  // A path that is not in the history: its text is cleared and the three entries stay.
  form.ToFolder->setEditText("/x/");
  form.DeleteTo1->trigger();
  EXPECT_EQ(form.ToFolder->currentText(), "");
  EXPECT_EQ(form.ToFolder->count(), 3);
  form.ToFolder->setEditText("/b/");
  form.DeleteTo1->trigger();
  EXPECT_EQ(form.ToFolder->count(), 2);
  // /c/ moved from key "2" to "1", and the old key went.
  EXPECT_EQ(ini.ReadString("ToFolder", "1", ""), "/c/");
  EXPECT_FALSE(ini.ValueExists("ToFolder", "2"));

  // About: one box, links as URLs.
  form.About1->trigger();
  ASSERT_NE(form.AboutBoxer, nullptr);
  std::vector<QUrl> opened;
  // The result tells the box whether the link was opened; false leads to the message checked
  // further down.
  form.AboutBoxer->OpenUrl = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  form.AboutBoxer->lbEmailClick();
  form.AboutBoxer->lbWebClick();
  ASSERT_EQ(opened.size(), 2u);
  // A mailto URL has no host: the address is in its path, while the web link has its server in
  // host().
  EXPECT_EQ(opened[0].scheme(), "mailto");
  EXPECT_EQ(opened[0].path(), "sprunta3@example.org");
  EXPECT_EQ(opened[1].host(), "www.example.org");
  // No program for a link: the message names it.
  notes.messages.clear();
  form.AboutBoxer->OpenUrl = [](const QUrl&) { return false; };
  form.AboutBoxer->lbEmailClick();
  form.AboutBoxer->lbWebClick();
  EXPECT_EQ(notes.messages, (std::vector<std::string>{"No program was found to open mailto:sprunta3@example.org",
                                                      "No program was found to open https://www.example.org/sprunta3/"}));
  form.About1->trigger();
  // The second trigger leaves a single box among the form's children.
  EXPECT_EQ(form.findChildren<TAboutBoxer*>().size(), 1);
}

TEST_F(VantorFormTest, CancelAndUnwritableSettings) {
  // A folder takes the place of the file, so opening it for writing fails. As it is not empty, a
  // rename over it or a plain remove fails too.
  fs::create_directories(prog / "settings.ini" / "blocked");  // cannot be written
  const fs::path src = work / "src", dst = work / "dst";
  for (int i = 0; i < 5; ++i) Write(src / ("f" + std::to_string(i)), std::string(2000, 'x'));
  TVantorForm form;
  form.FromBox->setEditText(Q(src) + "/");
  form.ToFolder->setEditText(Q(dst));
  form.OnYield = [&] { form.Cancel1->trigger(); };
  form.btCopy->click();
  // The first yield comes after the first file, so cancelling there leaves one of five copied:
  // 2000 bytes, 2 KB.
  EXPECT_EQ(form.lblNumberFound->text(), "1 files copied, in all  2 KB");
  form.close();
  // Closing saves the settings, so the second close meets the same obstacle, yet no second message
  // may follow.
  form.close();
  // The run worked; the user heard once that settings are not kept.
  ASSERT_EQ(notes.messages.size(), 1u);
  EXPECT_NE(notes.messages[0].find("Settings cannot be kept"), std::string::npos);
}

TEST_F(VantorFormTest, TwentyThousandFilesAreAllCopiedListedAndSummed) {
  const fs::path src = work / "src", dst = work / "dst";
  MakeTree(src);
  TVantorForm form;
  form.MountOf = [](const std::string&) { return std::string("/"); };
  form.FromBox->setEditText(Q(src) + "/");
  form.ToFolder->setEditText(Q(dst));
  // The list needs a real layout, or the scroll bar check at the end would have no range to test.
  form.show();
  form.btCopy->click();

  const std::set<std::string> copied = Files(dst);
  ASSERT_EQ(copied.size(), static_cast<size_t>(kTreeFiles));
  EXPECT_EQ(ReadBytes(dst / "folder 19" / "sub199" / "file99.txt"), "x");
  EXPECT_EQ(ReadBytes(dst / "folder 0" / "sub0" / "file0.txt"), std::string(2000, 'k'));
  // One line per copied file: its target, three blanks and the source's time.
  ASSERT_EQ(form.ListBox1->count(), kTreeFiles);
  std::set<std::string> listed;
  for (int i = 0; i < form.ListBox1->count(); ++i) {
    const std::string line = form.ListBox1->item(i)->text().toStdString();
    // Folder names such as "folder 19" hold single blanks, so the search is for three in a row.
    const std::size_t gap = line.find("   ");
    ASSERT_NE(gap, std::string::npos) << line;
    const std::string target = line.substr(0, gap);
    // The path below dst is the same below src, which leads back from a listed target to its
    // source.
    const fs::path source = src / fs::relative(target, dst);
    // The file clock may count from another epoch than the system clock, so the time goes through
    // to_sys before it is cut to whole seconds.
    EXPECT_EQ(line.substr(gap + 3),
              sprunta3::DateTimeText(static_cast<std::time_t>(
                  std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::file_clock::to_sys(fs::last_write_time(source)).time_since_epoch())
                      .count())))
        << line;
    listed.insert(target);
  }
  // The list has as many lines as there are copied files, so equal sets also mean that no path is
  // listed twice.
  EXPECT_EQ(listed, copied);
  EXPECT_EQ(form.ListBox1->verticalScrollBar()->value(), form.ListBox1->verticalScrollBar()->maximum());
  // 200 files of 2 KB make 400; the 19800 files of one byte count 0 each. The sum of the bytes
  // would be 419800, or 420 KB when rounded.
  EXPECT_EQ(form.lblNumberFound->text(), "20000 files copied, in all  400 KB");
  EXPECT_TRUE(form.Label7->text().startsWith("Time: "));
  EXPECT_TRUE(notes.messages.empty());
}

TEST_F(VantorFormTest, CancelInTheMiddleOfTwentyThousandFiles) {
  using namespace std::chrono_literals;
  const fs::path src = work / "src", dst = work / "dst";
  MakeTree(src);
  platform::FakeClock clock{std::chrono::system_clock::now()};  // each file takes 1 ms
  TVantorForm form;
  form.FromBox->setEditText(Q(src) + "/");
  form.ToFolder->setEditText(Q(dst));
  form.show();
  // Each run of the message loop fires this once.
  int loopRuns = 0;
  QTimer loop;
  loop.setInterval(0);
  QObject::connect(&loop, &QTimer::timeout, [&] { ++loopRuns; });
  loop.start();
  int items = 0, listedAtClick = -1;
  std::size_t copiedAtClick = 0;
  form.OnYield = [&] {
    // The test moves the clock itself, so the limits below count files and do not depend on the
    // speed of the machine.
    clock.Advance(1ms);
    if (++items != 10000) return;
    // The run stands still inside the hook, so both figures describe the same moment.
    copiedAtClick = Files(dst).size();
    listedAtClick = form.ListBox1->count();
    // The click reaches the window through the message loop, as the user's would.
    QTimer::singleShot(0, form.Cancel1, &QAction::trigger);
  };
  form.btCopy->click();
  loop.stop();

  const std::size_t copied = Files(dst).size();
  EXPECT_GE(copied, copiedAtClick);
  // At 1 ms a file, 50 ms allow 50 more files. The next check on the yields leaves room for one
  // more, 10051.
  EXPECT_LE(copied, copiedAtClick + 50);  // answered within 50 ms of the click
  EXPECT_LT(items, 10052);
  // With 10050 yields the limit is 201 + 3 = 204. Running the loop after each file would make it
  // thousands.
  EXPECT_LE(loopRuns, items / 50 + 3);  // the message loop ran about 20 times a second
  // The list was filled while the run went on, and every copied file is in it.
  EXPECT_GE(listedAtClick, static_cast<int>(copiedAtClick) - 100);
  EXPECT_LE(listedAtClick, static_cast<int>(copiedAtClick));
  ASSERT_EQ(form.ListBox1->count(), static_cast<int>(copied));
  // Each folder begun adds one 2 KB file: 10050 copied files make (10050 + 99) / 100 = 101 folders
  // and 202 KB. This holds as long as folders are copied one after another with file0 first in
  // each.
  EXPECT_EQ(form.lblNumberFound->text().toStdString(),
            std::to_string(copied) + " files copied, in all  " +
                std::to_string(2 * ((copied + 99) / 100)) + " KB");
}

// The flush at the end of a run waits for the disk on another thread: a call
// queued when it starts runs at once (the window repaints and answers), the
// summary follows the flush, and Cancel during the flush ends the run at once.
TEST_F(VantorFormTest, TheWindowAnswersDuringTheFinalFlush) {
  using Clock = std::chrono::steady_clock;
  const fs::path src = work / "src", dst = work / "dst";
  for (int i = 0; i < 3; ++i) Write(src / ("f" + std::to_string(i)), std::string(1500, 'x'));
  // Written by the flush thread and read by the window's thread, or the other way round, hence
  // atomics.
  struct Flush {
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    std::atomic<long long> startedNs{0};
  };
  // Shared, because the second flush outlasts its run: the copy held by the lambda keeps the state
  // alive.
  auto flush = std::make_shared<Flush>();
  TVantorForm form;
  form.FromBox->setEditText(Q(src) + "/");
  form.ToFolder->setEditText(Q(dst));
  form.show();
  std::function<void()> atFlush;
  // Stands for a slow disk: waits until released, at most 1.5 s.
  form.FlushTarget = [flush, &form, &atFlush, dst](const std::string& target) {
    EXPECT_EQ(target, dst.string() + "/");
    ++flush->calls;
    // A raw tick count; sinceFlush builds the time point from it with the same duration type, so
    // the unit does not matter.
    flush->startedNs = Clock::now().time_since_epoch().count();
    // Queued, so the call runs on the form's thread when its loop next turns; called directly it
    // would touch widgets from the flush thread. atFlush is captured by reference, so assigning it
    // anew changes what the next run does.
    QMetaObject::invokeMethod(&form, [&atFlush] { atFlush(); }, Qt::QueuedConnection);
    for (int i = 0; i < 150 && !flush->release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  auto sinceFlush = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               Clock::now() - Clock::time_point(Clock::duration(flush->startedNs.load())))
        .count();
  };

  // Stays -1 if the queued call did not run before the click returned.
  long long answered = -1;
  atFlush = [&] {
    answered = sinceFlush();
    EXPECT_TRUE(form.Running());
    EXPECT_EQ(form.lblNumberFound->text(), "Checking...");
    // Ends the wait early; without it the flush would take its full 1.5 s.
    flush->release = true;
  };
  form.btCopy->click();
  EXPECT_EQ(flush->calls, 1);
  EXPECT_GE(answered, 0);
  EXPECT_LT(answered, 500);  // answered at once (the flush waits up to 1.5 s)
  // Three files of 1500 bytes, each cut to 1 KB.
  EXPECT_EQ(form.lblNumberFound->text(), "3 files copied, in all  3 KB");

  // Cancel while the flush waits: the summary at once, the flush goes on alone.
  fs::remove_all(dst);
  // With the target folder gone the files are copied again. release must be false again as well,
  // or the flush would end at once and leave nothing to cancel.
  flush->release = false;
  atFlush = [&] { form.Cancel1->trigger(); };
  form.btCopy->click();
  // Measured after the click has returned, so it covers the whole stay in the run since the flush
  // began.
  EXPECT_LT(sinceFlush(), 500);
  EXPECT_FALSE(form.Running());
  EXPECT_EQ(form.lblNumberFound->text(), "3 files copied, in all  3 KB");
  EXPECT_EQ(flush->calls, 2);
  flush->release = true;
  // The flush uses form and atFlush by reference, so its thread must finish before these locals
  // are destroyed. Releasing it first keeps the wait short.
  QThreadPool::globalInstance()->waitForDone();
}

// A name that is not UTF-8 is listed as the file utility lists it (read as Windows-1252).
TEST_F(VantorFormTest, Latin1NamesAreShownAsTheFileUtilityShowsThem) {
  const fs::path src = work / "src", dst = work / "dst";
  // A lone E9 byte is not valid UTF-8. The "-" also ends the escape: a hex digit in its place
  // would be read as part of it.
  Write(src / "f\xE9-latin1.dat", "x");
  TVantorForm form;
  form.FromBox->setEditText(Q(src) + "/");
  form.ToFolder->setEditText(Q(dst));
  form.btCopy->click();
  ASSERT_EQ(form.ListBox1->count(), 1);
  EXPECT_TRUE(form.ListBox1->item(0)->text().startsWith(Q(dst) + "/f\u00E9-latin1.dat   "))
      << form.ListBox1->item(0)->text().toStdString();
  // The conversion is for display; on disk the copy keeps the original byte in its name.
  EXPECT_EQ(ReadBytes(dst / "f\xE9-latin1.dat"), "x");
}
