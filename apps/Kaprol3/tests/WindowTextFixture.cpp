#include "WindowTextFixture.h"

namespace kaprol3_windows {

// 160 alerts, so that row and line numbers reach three digits; times, a
// five-digit day serial, a long message and an e-mail address in every row.
std::string AlertFixture() {
  // First in the file, so that the upcoming-alerts memo takes it: a message of
  // the widest letters, its line as wide as a memo line can be.
  std::string text = "45364\t2359\t13.3.2024\t5\trooster.wav\t\t" + std::string(20, 'W') + "\t\t\n";
  for (int i = 0; i < 160; ++i) {
    const int serial = 45000 + i;
    text += std::to_string(serial) + "\t0700\t" + std::to_string(1 + i % 28) +
            ".4.2024\t5\tbird.wav\t1030\tBirthday Matti Meikalainen " + std::to_string(i) +
            "\t1970\tmatti.meikalainen@example.org\n";
  }
  return text;
}

QAction* Entry(const char* name) { return MamForm->findChild<QAction*>(name); }

// A window opens no room right of what it shows beyond its designed margin,
// unless its menu bar needs the width for its entries.
void ExpectNoEmptyBand(QWidget* window, int designedMargin) {
  const auto inBar = [&](const QWidget* w) {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
      if (qobject_cast<const QMenuBar*>(p) || qobject_cast<const QStatusBar*>(p)) return true;
    return false;
  };
  int right = 0, menu = 0;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (auto* m = qobject_cast<QMenuBar*>(w)) menu = std::max(menu, m->sizeHint().width());
    if (!w->isVisible() || w->window() != window || inBar(w)) continue;
    bool leaf = true;  // a panel's own area shows nothing
    for (const QWidget* k : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) leaf = leaf && !k->isVisible();
    if (leaf) right = std::max(right, w->mapTo(window, QPoint(w->width(), 0)).x());
  }
  constexpr int kSlack = 4;
  EXPECT_LE(window->width(), std::max(menu, right + designedMargin + kSlack))
      << window->objectName().toStdString() << ": " << window->width() - right << " px of room right of its controls";
}

// Where the event name starts in each row the grid shows: the first ink after
// the last gap of at least two and a half blanks (the blanks before the name;
// a name's own words stand one blank apart).
std::vector<int> EventNameStarts(QTableWidget* grid) {
  grid->clearSelection();
  grid->setCurrentItem(nullptr);
  QApplication::processEvents();
  const QImage image = grid->viewport()->grab().toImage();
  const int fieldGap = grid->fontMetrics().horizontalAdvance("  ") + grid->fontMetrics().horizontalAdvance(" ") / 2;
  const QColor base = grid->palette().color(QPalette::Base);
  std::vector<int> starts;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QRect row = grid->visualRect(grid->model()->index(r, 0)).adjusted(0, 1, -2, -2);
    if (!row.intersects(image.rect()) || row.bottom() >= image.height()) continue;
    int start = -1, lastInk = -1;
    for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
      bool ink = false;
      for (int y = row.top(); y <= row.bottom() && !ink; ++y) ink = qGray(image.pixel(x, y)) < qGray(base.rgb()) - 60;
      if (!ink) continue;
      if (lastInk >= 0 && x - lastInk - 1 >= fieldGap) start = x;
      lastInk = x;
    }
    if (start >= 0) starts.push_back(start);
  }
  return starts;
}

// Up to eight of the texts with the most characters, spread over the list.
std::vector<std::string> Longest(const std::vector<std::string>& texts) {
  std::size_t most = 0;
  for (const std::string& t : texts) most = std::max(most, t.size());
  std::vector<std::string> longest;
  for (const std::string& t : texts)
    if (t.size() == most) longest.push_back(t);
  std::vector<std::string> some;
  const std::size_t step = (longest.size() + 7) / 8;
  for (std::size_t i = 0; i < longest.size(); i += step) some.push_back(longest[i]);
  return some;
}

}  // namespace kaprol3_windows
