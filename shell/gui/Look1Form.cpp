/*
 * Runs a small search window over a grid's messages, reaching the grid only through two callbacks.
 * Search resets the state and takes a first step, Continue takes a further one if the state allows
 * it, and both meet in DoSearch, which shows the status and selects the row found. The state lives
 * from click to click, and editing the text clears its hit mark.
 */
#include "Look1Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ResStrings.h"
#include "TextFit.h"

TLook1Form* Look1Form = nullptr;

TLook1Form::TLook1Form(QWidget* owner, Grid grid) : QWidget(owner), grid_(std::move(grid)) {
  setObjectName("Look1Form");
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Search");
  setFixedSize(330, 110);

  edSearch = new QLineEdit(this);
  edSearch->setObjectName("edSearch");
  edSearch->setGeometry(10, 12, 220, 23);
  btSearch = new QPushButton("&Search", this);
  btSearch->setObjectName("btSearch");
  btSearch->setGeometry(240, 10, 80, 26);
  btContinue = new QPushButton("&Continue", this);
  btContinue->setObjectName("btContinue");
  btContinue->setGeometry(240, 42, 80, 26);
  btClose = new QPushButton("&Close", this);
  btClose->setObjectName("btClose");
  btClose->setGeometry(240, 74, 80, 26);
  lbNotFound = new QLabel("Search from Message Column", this);
  lbNotFound->setObjectName("lbNotFound");
  lbNotFound->setGeometry(10, 46, 220, 20);
  lbLine = new QLabel("-1", this);
  lbLine->setObjectName("lbLine");
  lbLine->hide();

  connect(btSearch, &QPushButton::clicked, this, &TLook1Form::btSearchClick);
  connect(btContinue, &QPushButton::clicked, this, &TLook1Form::btContinueClick);
  connect(btClose, &QPushButton::clicked, this, &TLook1Form::btCloseClick);
  connect(edSearch, &QLineEdit::textChanged, this, &TLook1Form::edSearchChange);
  btSearch->setDefault(true);
  // Room for every status of the search.
  QStringList status;
  for (int id : {65151, 65127, 65128}) status << QString::fromStdString(astro::ResStr(id));
  platform::ReserveTexts(lbNotFound, status);
  platform::FitToTexts(this);
}

TLook1Form::~TLook1Form() {
  // Closing deletes the window, so the global must not keep its address; the comparison spares the
  // pointer when it already names another dialog.
  if (Look1Form == this) Look1Form = nullptr;
}

void TLook1Form::btSearchClick() {
  shell::StartAlertSearch(state_);
  lbLine->setText(QString::number(state_.lastHit));
  DoSearch();
}

void TLook1Form::btContinueClick() {
  if (shell::CanContinueAlertSearch(state_)) DoSearch();
}

void TLook1Form::DoSearch() {
  // The messages are fetched anew for each step instead of being kept; without a callback the
  // search runs over an empty list.
  std::vector<std::string> messages = grid_.Messages ? grid_.Messages() : std::vector<std::string>{};
  shell::AlertSearchStep step = shell::DoSearch(messages, edSearch->text().toStdString(), state_);
  lbNotFound->setText(QString::fromStdString(step.status));
  // Data rows count from 1, so 0 or less means no hit. After a hit the focus goes to Continue,
  // where the space key takes the next step.
  if (step.row > 0) {
    lbLine->setText(QString::number(step.row));
    if (grid_.SelectHit) grid_.SelectHit(step.row);
    activateWindow();
    btContinue->setFocus();
  } else {
    edSearch->setFocus();
  }
}

void TLook1Form::edSearchChange() {
  // The editor's current cell stays where it is: moving it to the caption row
  // would copy the captions into the entry fields.
  lbNotFound->clear();
  state_.hit = false;
}

void TLook1Form::btCloseClick() { close(); }
