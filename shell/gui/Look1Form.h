#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "AlertSearch.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The "Search" dialog of the alert editor: finds a text in the grid's message
// column and steps from hit to hit. Owned by the editor, freed when closed.
class TLook1Form : public QWidget {
  Q_OBJECT
 public:
  // What the dialog needs of the editor's grid.
  struct Grid {
    std::function<std::vector<std::string>()> Messages;  // data rows from 1
    std::function<void(int row)> SelectHit;  // makes the row's message cell current
  };

  TLook1Form(QWidget* owner, Grid grid);
  ~TLook1Form() override;

  QLineEdit* edSearch;
  QPushButton* btSearch;
  QPushButton* btContinue;
  QPushButton* btClose;
  QLabel* lbNotFound;
  QLabel* lbLine;

  void btSearchClick();
  void btContinueClick();
  void edSearchChange();
  void btCloseClick();
  void DoSearch();

 private:
  Grid grid_;
  shell::AlertSearchState state_;
};

// The open search dialog; empty when none.
extern TLook1Form* Look1Form;
