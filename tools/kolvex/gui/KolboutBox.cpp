#include "KolboutBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "TextFit.h"

TKolboutBox* KolboutBox = nullptr;

namespace {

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
  auto* panels = new QHBoxLayout;
  panels->addWidget(Panel(this, "Panel1", "Versio 1.55", kFinnish));
  panels->addWidget(Panel(this, "Panel2", "Version 1.55", kEnglish));
  outer->addLayout(panels);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(OKButton, 0, Qt::AlignHCenter);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

TKolboutBox::~TKolboutBox() {
  if (KolboutBox == this) KolboutBox = nullptr;
}
