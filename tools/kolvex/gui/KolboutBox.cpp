/*
 * Shows the converter's help as a dialog: a Finnish and an English panel side by side in a scroll
 * area, above an OK button. The constructor has Panel turn each text array into a framed column of
 * labels, then measures the two panels together, cuts the size to the room on the screen and fixes
 * it there. The caller that opens the box sets the global pointer and the destructor clears it, so
 * a null pointer means that a new box may be made.
 */
#include "KolboutBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "ScreenBound.h"
#include "ScreenPlace.h"
#include "TextFit.h"

TKolboutBox* KolboutBox = nullptr;

namespace {

// Each string becomes one label, so the line breaks here are those on the screen. The text is
// UTF-8 and Panel decodes it as such.
const char* const kFinnish[] = {
    "Avaa ohjelma kokonaisuudessaan valitsemalla 'Avaa'.",
    "Anna ensimmäiseen syöttöruutuun haluamasi summa",
    "ja valitse valuutta klikkaamalla. Oletusarvona on Euro.",
    "Summaruutuun tulee vastaava summa eri valuutoissa.",
    "Tämän hetken kurssit ovat kurssiruuduissa. Niitä voi",
    "muuttaa ja tallentaa valitsemalla 'Tallenna'. 'Kurssit'",
    "hakee viralliset kurssit nettisivulta. Kun ohjelma suljetaan",
    "kurssit tallentuvat tiedostoon 'Kolvex.ini'. 'Alkuasetukset'",
    "asettaa 'Url'-osoitteeksi alkuperäisen nettisivun. 'Päivitys' - ",
    "ruudun rastitus = kurssien päivitys ohjelmaa avattaessa.",
    "Tällöin 'Kolvex.ini' -tiedostossa asetus Update=1. Tekijä",
    "ei ota vastuuta ohjelman mahdollisesta virheellisestä",
    "toiminnasta, joten sitä on käytettävä omalla vastuulla.",
};

const char* const kEnglish[] = {
    "Open the whole program window choosing 'All Values'.",
    "Enter into the edit box the amount and select the",
    "currency. In the 'Sum' boxes are the corresponding ",
    "sums in different currencies. The actual rates are",
    "called by choosing the option 'Get Rates'.  When",
    "the program is closed the rates will be saved in the",
    "file 'Kolvex.ini' and recalled when the program is ",
    "reopened. The save may be accomplished also by",
    "clicking the 'Updated' or 'Own Save'. ''Reset' sets",
    "the original net page as the 'Url' Address. Checking",
    "the 'Update' box means updating th rates when the",
    "program is started. Then in the 'Kolvex.ini' file Update=1.",
    "The author does not admit any responsibility of the",
    "possible malfunction of the program. ",
};

// The tool's icon: a coin with a euro sign.
QPixmap CoinIcon() {
  QPixmap pm(32, 32);
  // A new pixmap holds undefined pixels, so the corners outside the coin need this fill.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 204, 0));
  p.setPen(QPen(QColor(120, 90, 0), 2));
  p.drawEllipse(2, 2, 28, 28);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(18);
  p.setFont(f);
  p.drawText(pm.rect(), Qt::AlignCenter, QString::fromUtf8("\u20AC"));
  return pm;
}

// N is taken from the array, so the 13 Finnish and 14 English lines need no count passed along.
// The labels and layouts belong to the panel, and the panel to parent.
template <size_t N>
QFrame* Panel(QWidget* parent, const char* name, const char* version, const char* const (&lines)[N]) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  auto* v = new QVBoxLayout(panel);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(panel);
  icon->setPixmap(CoinIcon());
  head->addWidget(icon);
  auto* product = new QLabel("Kolvex", panel);
  QFont f = product->font();
  f.setPixelSize(24);
  f.setBold(true);
  platform::SetDesignedFont(product, f);
  head->addWidget(product);
  head->addStretch();
  v->addLayout(head);
  v->addWidget(new QLabel(version, panel));
  for (const char* line : lines) {
    auto* l = new QLabel(QString::fromUtf8(line), panel);
    // Keeps QLabel from guessing the format and reading a line as rich text.
    l->setTextFormat(Qt::PlainText);
    v->addWidget(l);
  }
  v->setSpacing(1);
  return panel;
}

}  // namespace

TKolboutBox::TKolboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName("KolboutBox");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Info");
  auto* outer = new QVBoxLayout(this);
  // The panels scroll where the screen is too small for them side by side.
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // Made without a parent; setWidget below hands it to the scroll area.
  auto* both = new QWidget;
  auto* panels = new QHBoxLayout(both);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->addWidget(Panel(both, "Panel1", "Versio 1.55", kFinnish));
  panels->addWidget(Panel(both, "Panel2", "Version 1.55", kEnglish));
  area->setWidget(both);
  outer->addWidget(area);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(OKButton, 0, Qt::AlignHCenter);

  // Sized to its content, as far as the screen's free area allows.
  const QMargins m = outer->contentsMargins();
  // The panels are measured, not the scroll area, whose own size hint is capped and could come out
  // too small for them.
  const QSize content = both->sizeHint();
  const QSize want(content.width() + m.left() + m.right(),
                   content.height() + outer->spacing() + OKButton->sizeHint().height() + m.top() + m.bottom());
  const QSize room = platform::RoomOnScreen(this);
  QSize size = want.boundedTo(room);
  // A cut in one direction brings a scroll bar that takes room in the other. Wanted 900 x 400 with
  // room for 800 x 600 and a 16 pixel bar: width 800, height 416.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
  if (size.width() < want.width()) size.setHeight(std::min(room.height(), size.height() + bar));
  if (size.height() < want.height()) size.setWidth(std::min(room.width(), size.width() + bar));
  setFixedSize(size);
  // Has to follow setFixedSize, as rect() must already have the final size for its centre to be
  // half the box.
  platform::MoveOnScreen(this, platform::FreeArea(this).center() - rect().center());
}

TKolboutBox::~TKolboutBox() {
  if (KolboutBox == this) KolboutBox = nullptr;
}
