/*
 * Converts between the types the editor's widgets use and those the alert code uses: text passes
 * as UTF-8 and dates field by field.
 */
#pragma once
// What the alert editor's sources share; no other window includes this.
#include <QDate>
#include <QString>
#include <chrono>
#include <string>

#include "AlertScheduler.h"

namespace edi3 {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

inline QDate ToQDate(std::chrono::year_month_day d) {
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

// A null QDate has year, month and day 0, which gives a date whose ok() is false.
inline std::chrono::year_month_day FromQDate(const QDate& d) {
  using namespace std::chrono;
  return year{d.year()} / month{static_cast<unsigned>(d.month())} / day{static_cast<unsigned>(d.day())};
}

inline std::chrono::year_month_day Today() { return shell::DateOf(shell::LocalNow()); }

}  // namespace edi3
