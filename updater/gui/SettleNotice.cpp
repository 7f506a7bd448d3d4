/*
 * Keeps the calling thread handling Qt events while a worker runs the callback, and joins the
 * worker before its result is returned.
 */
#include "SettleNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <atomic>
#include <thread>

updater::Recovery SettleWithNotice(const std::function<updater::Recovery()>& work,
                                   std::chrono::milliseconds noticeAfter) {
  std::atomic<bool> done = false;
  updater::Recovery r = updater::Recovery::Nothing;
  std::thread worker([&] {
    // r is written before done is set and read only after the join, so it needs no lock.
    r = work();
    done = true;
  });
  QProgressDialog notice(updater::kSettlingText, QString(), 0, 0);
  notice.setObjectName("SettleNotice");
  notice.setWindowTitle(QApplication::applicationName());
  notice.setAutoClose(false);
  notice.setAutoReset(false);
  notice.setMinimumDuration(0);
  notice.hide();
  QElapsedTimer waited;
  waited.start();
  while (!done) {
    if (notice.isHidden() && waited.elapsed() >= noticeAfter.count()) notice.show();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    // processEvents returns at once when nothing waits; the sleep keeps the loop from spinning.
    if (!done) QThread::msleep(10);
  }
  worker.join();
  return r;
}
