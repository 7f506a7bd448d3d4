// The navigation window's place list operations: the place box and the
// position, hemisphere and zone boxes it fills or saves.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>

#include "PlaceList.h"
#include "PolavenForm.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

std::string TPolavenForm::FindPlace(const std::string& Name) { return nav::FindPlace(Name); }

void TPolavenForm::SavePlace() {
  nav::PlaceFields p;
  p.LatDeg = S(Edit1->text());
  p.LatMin = S(Edit2->text());
  p.North = RadioButton1->isChecked();
  p.LonDeg = S(Edit3->text());
  p.LonMin = S(Edit4->text());
  p.West = RadioButton3->isChecked();
  p.Dif = S(Edit5->text());
  nav::SavePlace(S(cbxPlace->currentText()), p);
}

void TPolavenForm::ApplyPlace() {
  const std::optional<std::string> value = nav::LookupPlace(S(cbxPlace->currentText()));
  if (!value || value->empty()) return;
  const nav::PlaceFields p = nav::ParsePlaceValue(*value);
  Edit1->setText(Q(p.LatDeg));
  Edit2->setText(Q(p.LatMin));
  (p.North ? RadioButton1 : RadioButton2)->setChecked(true);
  Edit3->setText(Q(p.LonDeg));
  Edit4->setText(Q(p.LonMin));
  (p.West ? RadioButton3 : RadioButton4)->setChecked(true);
  Edit5->setText(Q(p.Dif));
  RefreshLocalTime();
}

void TPolavenForm::LoadPlaceList() {
  if (!nav::PlaceListExists()) return;  // said when the window shows
  const QString text = cbxPlace->currentText();  // adding the first item would replace it
  for (const std::string& name : nav::LoadPlaceList()) cbxPlace->addItem(Q(name));
  cbxPlace->setEditText(text);
}

void TPolavenForm::cbxPlaceChange() {
  if (!cbxPlace->currentText().isEmpty()) ApplyPlace();
}
