#pragma once
#include <QWidget>

class QLineEdit;
class QListWidget;
class QSpinBox;
class QStatusBar;
class QTabBar;

// "Conversion Tester": one tab per registered conversion family; a typed
// value of the chosen type in every type of the family.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  QTabBar* ConvFamilies;
  QListWidget* ConvTypes;
  QLineEdit* ConvValue;
  QSpinBox* ConvValueIncDec;
  QListWidget* ConvResults;
  QStatusBar* StatusBar1;

 public slots:
  void FormShow();
  void ConvFamiliesChange();
  void ConvTypesClick();
  void ConvValueChange();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FitTypeList();
  void FitResults();
};
