#pragma once
#include <QWidget>

class QPlainTextEdit;

// Never shown by the main window: its memo is the shared line buffer of the
// alert file's lines.
class TUniForm : public QWidget {
  Q_OBJECT
 public:
  explicit TUniForm(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1;
};

// The program's line buffer window; made at start (or by the editor), empty before.
extern TUniForm* UniForm;
