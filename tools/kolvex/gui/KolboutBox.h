#pragma once
#include <QDialog>

class QPushButton;

// "Info": the converter's help in Finnish and in English. Frees itself when closed.
class TKolboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TKolboutBox(QWidget* owner);
  ~TKolboutBox() override;

  QPushButton* OKButton;
};

// The open Info box, or nullptr.
extern TKolboutBox* KolboutBox;
