/*
 * Shows the result lines in a text window and prints them on request. The text in Memo1 is the
 * only store of the results: PrintClick reads it back, splits it into lines, has ResultLayout
 * place them for the chosen printer and hands the items to PrintItems. The window's place is read
 * in the constructor and stored through WriteSettings.
 */
#include "Form3.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QVBoxLayout>

#include "IniFile.h"
#include "ResStrings.h"
#include "RivomatCore.h"
#include "RivomatPrint.h"
#include "ScreenPlace.h"
#include "TextFit.h"

TForm3* Form3 = nullptr;

namespace {
constexpr int kFileNamesPrint = 65222;
}

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setObjectName("Form3");
  setWindowTitle("Rivomat");
  setWindowFlags(Qt::Window);
  resize(410, 309);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menu = new QMenuBar(this);
  QAction* close = menu->addAction("&Close");
  close->setObjectName("Close1");
  QAction* print = menu->addAction("&Print");
  print->setObjectName("Print1");
  layout->setMenuBar(menu);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  QFont f("Courier New");
  f.setPixelSize(12);
  // A fixed-pitch font and no wrapping keep padded columns, such as those of ModifiedLine, in
  // line.
  platform::SetDesignedFont(Memo1, f);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo1);
  connect(close, &QAction::triggered, this, &TForm3::close);
  connect(print, &QAction::triggered, this, &TForm3::PrintClick);

  // The file utility's settings file, also when the alert check makes this window first.
  platform::IniFile ini(rivomat::SettingsFile());
  // Top, left, height, width, the same order as in WriteSettings; the present place remains when
  // nothing usable is stored.
  rivomat::Geometry g{y(), x(), height(), width()};
  if (rivomat::ReadGeometry(ini.ReadString("Form3", "fMemo", ""), 4, g)) {
    resize(g.width, g.height);
  }
  platform::MoveOnScreen(this, QPoint(g.left, g.top));
  platform::KeepPlace(this, [this] { WriteSettings(); });
}

void TForm3::WriteSettings() {
  // When the place is not fit to store, the earlier entry stays untouched.
  if (!platform::PlaceToStore(this)) return;
  platform::IniFile ini(rivomat::SettingsFile());
  const QPoint at = platform::FramePlace(this);
  ini.WriteString("Form3", "fMemo", rivomat::GeometryText({at.y(), at.x(), height(), width()}));
}

void TForm3::closeEvent(QCloseEvent* e) {
  WriteSettings();
  QDialog::closeEvent(e);
}

void TForm3::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // Choosing comes first, since the resolution used for the layout belongs to the chosen printer;
  // a refusal ends here with nothing printed.
  if (!ChoosePrinter(printer, this)) return;
  PrinterMetrics m = MetricsOf(printer);
  std::vector<std::string> lines;
  for (const QString& l : Memo1->toPlainText().split('\n')) lines.push_back(l.toStdString());
  // Splitting an empty text gives one empty line, not none, so the list is cleared to keep that
  // line out of the layout.
  if (Memo1->toPlainText().isEmpty()) lines.clear();
  // ResultFolder may be unset, and calling an empty std::function would throw, so an empty folder
  // name is used instead.
  std::vector<rivomat::PrintItem> items =
      rivomat::ResultLayout((ResultFolder ? ResultFolder() : QString()).toStdString(), lines, m.dpiX, m.dpiY);
  PrintItems(printer, QString::fromStdString(astro::ResStr(kFileNamesPrint)), items, "Courier New");
}

TForm3::~TForm3() {
  // Leaves the pointer alone when it already belongs to another window.
  if (Form3 == this) Form3 = nullptr;
}
