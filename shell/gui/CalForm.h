#pragma once
#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

// The alarm list window ("Kalenteri"): one day's or one week's alerts.
class TCalForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCalForm(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;

  std::vector<std::string> Lines() const;
  void AddLines(const std::vector<std::string>& lines);
  void SaveCalendarPosition();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FormCreate();
};

// The program's alarm list window; made at start, empty before.
extern TCalForm* CalForm;
