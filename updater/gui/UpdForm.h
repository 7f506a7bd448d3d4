#pragma once
#include <QMainWindow>
#include <atomic>
#include <thread>

#include "ReleaseMove.h"
#include "ReleaseUnpack.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// "Kaprol Update": one button unpacks the downloaded release over the
// program folder and starts the new main program. The work runs on a thread
// of its own, so the window answers and shows its progress throughout. A
// start first settles an update that was cut off.
class TUpdForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TUpdForm(QWidget* parent = nullptr);
  ~TUpdForm() override;

  QPushButton* btDownLoad;
  QAction* Close1;
  QProgressBar* ProgressBar1;
  QStatusBar* StatusBar1;
  QLabel* StatusText;  // why the last load failed, in StatusBar1

  // What the update uses; tests shorten the wait for the new program.
  updater::LoadOptions Options;

  void btDownLoadClick();
  void Close1Click();
  // An update or the settling of a cut one is under way.
  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetRunning(bool running);
  void Recovered(updater::Recovery r);
  void ShowProgress(int permille);
  void ShowStatus(const QString& text);
  void Loaded(const updater::LoadResult& r);

  std::thread worker_;
  bool running_ = false;
  std::atomic<int> shown_{-1};
};
