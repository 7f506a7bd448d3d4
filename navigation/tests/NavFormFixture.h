#pragma once
// The navigation window as the other navigation windows' tests need it:
// Helsinki at a fixed instant, a temporary data folder with the shipped star file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Clock.h"
#include "Folders.h"
#include "Locale.h"
#include "Notifier.h"
#include "PolavenForm.h"
#include "TempHome.h"

class NavFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "EET-2", 1);
    tzset();
    platform::DataDir = testsupport::MakeTempDir("data").string() + "/";
    const auto seed = std::filesystem::path(KAPROL_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                      "shell" / "seed" / "Mstars.dat";
    std::filesystem::copy_file(seed, std::filesystem::path(platform::DataDir) / "Mstars.dat");
    testsupport::WriteBytes(std::filesystem::path(platform::DataDir) / "Positiot.txt",
                            "Helsinki=60_9.7_N,24_57.3_E,-2\r\n");
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  // The navigation window at Helsinki on 2024-03-20 at Time UT.
  void At(TPolavenForm& nav, const char* Time) {
    nav.DateTimePicker1->setDate(QDate(2024, 3, 20));
    nav.edtTime->setText(Time);
    nav.Edit5->setText("-2");
  }
  static std::filesystem::path SettingsFile() {
    return std::filesystem::path(platform::DataDir) / "settings.ini";
  }
  // Where a window moved to p before its showing stands once shown (the
  // platform may add its frame).
  static QPoint Placed(QPoint p, QWidget* owner = nullptr) {
    QWidget w(owner, Qt::Window);
    w.move(p);
    w.show();
    return w.pos();
  }
  // The size of the PDF that Print writes on a PDF printer.
  template <class F>
  static std::uintmax_t PrintedPdfSize(F Print) {
    const auto pdf = std::filesystem::path(platform::DataDir) / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    Print(printer);
    return std::filesystem::file_size(pdf);
  }
  static void DeletePosted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  platform::FakeClock clock{std::chrono::sys_days{std::chrono::year{2024} / 3 / 20} + std::chrono::hours{20}};
  platform::FixedLocale locale{"d.M.yyyy"};
  platform::RecordingNotifier notes;
};
