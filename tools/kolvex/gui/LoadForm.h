#pragma once
#include <QDialog>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace kolvex {
class ThLataus;
struct RatePage;
}

// "Loading": the rate downloads with their status and byte count. Owned by
// the converter; frees itself when closed, stopping what still runs.
class TLoadForm : public QDialog {
  Q_OBJECT

 public:
  // What the window takes from the converter that owns it; a part left
  // empty is not done.
  struct OwnerLinks {
    std::function<QString()> RateUrl;                            // where the rates are read
    std::function<void()> ShowCancelled;                         // a download was called off
    std::function<void(const kolvex::RatePage& page)> ShowRates;  // the rates that came
    std::function<void(const QString& reason)> ShowNoRates;      // a download ended without a page
  };

  // Placed below owner when that shows.
  TLoadForm(QWidget* owner, OwnerLinks links);
  ~TLoadForm() override;

  void AddDownload(const QString& ItemName);
  void bLataa();
  void ReadRates();
  // Downloads of this window still running.
  int RunningCount();

  QTreeWidget* lvLataukset;
  QPushButton* bKeskeyta;
  QLabel* lbCheck;

 public slots:
  void UpdateItem(const QString& ItemName, const QString& Status, const QString& Progress,
                  const QString& Info);
  void lvLatauksetChange(QTreeWidgetItem* Item);
  void bKeskeytaClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void HandleTerminate(kolvex::ThLataus* thread, const QString& ItemName, const QString& Status,
                       const QString& Progress, const QString& Info, bool Stopped, const QString& Reason);
  QTreeWidgetItem* FindRow(const QString& ItemName) const;
  void CutLooseAll();
  // Columns as wide as their texts, the window as wide as the columns (the
  // screen at most: then the list scrolls) and as high as its rows.
  void FitToRows();

  OwnerLinks links_;
  QMutex runningLock_;
  QList<QPointer<kolvex::ThLataus>> running_;
};

// The program's Loading window, or nullptr.
extern TLoadForm* LoadForm;
