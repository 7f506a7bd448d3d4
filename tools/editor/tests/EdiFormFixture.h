#pragma once
// The text editor's window as its tests need it: temporary data and document
// folders, notices that stay up, messages recorded, the editor freed after
// each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "EdiForm.h"
#include "Folders.h"
#include "MsgForm.h"
#include "Notifier.h"
#include "TempHome.h"

inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class EdiFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData = platform::DataDir;
    savedDoc = platform::DocDir;
    data = testsupport::MakeTempDir("data");
    docs = testsupport::MakeTempDir("docs");
    platform::DataDir = data.string() + "/";
    platform::DocDir = docs.string() + "/";
    TMsgForm::HintHidePause = 0;
  }
  void TearDown() override {
    delete EdiForm;
    FlushDeletes();
    TMsgForm::HintHidePause = 2500;
    platform::DataDir = savedData;
    platform::DocDir = savedDoc;
  }

  std::string savedData, savedDoc;
  std::filesystem::path data, docs;
  platform::RecordingNotifier notes;
};
