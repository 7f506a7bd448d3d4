#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <map>
#include <set>

#include "RunPacer.h"

using namespace std::chrono_literals;

namespace {

// A run of items 10 ms apart on the fake monotonic clock.
class RunPacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list.resize(300, 120);
    list.show();
    QApplication::processEvents();
  }
  platform::FakeClock clock;
  QListWidget list;
};

}  // namespace

TEST_F(RunPacerTest, LoopRunsAtOnceThenEvery50msAndLinesGoInAbout10TimesASecond) {
  LineBatch lines(&list);
  RunPacer pacer({&lines});
  // Each item posts an event, as a click on Cancel would: the item at which it is answered.
  std::map<int, int> answeredAt;
  std::vector<int> rowsAfter;
  int item = 0;
  for (; item < 100; ++item) {
    const int posted = item;
    QTimer::singleShot(0, &list, [&, posted] { answeredAt[posted] = item; });
    lines.Add(QString("line %1").arg(item));
    pacer.Tick();
    rowsAfter.push_back(list.count());
    clock.Advance(10ms);
  }
  std::set<int> loopRuns;
  for (const auto& [posted, at] : answeredAt) {
    EXPECT_LE(at - posted, 4) << posted;  // within 50 ms
    loopRuns.insert(at);
  }
  EXPECT_EQ(answeredAt.size(), 96u);  // the last four wait for the next loop run
  EXPECT_EQ(loopRuns, (std::set<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95}));
  // No line before 100 ms, then the waiting lines together every 100 ms.
  EXPECT_EQ(rowsAfter[9], 0);
  EXPECT_EQ(rowsAfter[10], 11);
  EXPECT_EQ(rowsAfter[19], 11);
  EXPECT_EQ(rowsAfter[20], 21);
  EXPECT_EQ(rowsAfter[99], 91);
  EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
  pacer.Flush();
  ASSERT_EQ(list.count(), 100);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(list.item(i)->text(), QString("line %1").arg(i));
}

TEST_F(RunPacerTest, LinesWaitLongerWhileTheViewIsCostly) {
  LineBatch lines(&list);
  RunPacer pacer({&lines});
  // Laying the list out after a batch costs 30 ms of the message loop.
  bool costly = false;
  QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list, [&] {
    if (costly) return;
    costly = true;
    QTimer::singleShot(0, &list, [&] {
      clock.Advance(30ms);
      costly = false;
    });
  });
  std::vector<int> batchesAt;
  int rows = 0;
  for (int ms = 0; ms < 1500; ms += 10) {
    lines.Add("line");
    pacer.Tick();
    if (list.count() != rows) batchesAt.push_back(ms);
    rows = list.count();
    clock.Advance(10ms);
  }
  // Each batch's 30 ms keeps the next one 270 ms away: a tenth of the run's time goes to the view.
  ASSERT_GE(batchesAt.size(), 2u);
  for (size_t i = 1; i < batchesAt.size(); ++i) EXPECT_GE(batchesAt[i] - batchesAt[i - 1], 270) << i;
  EXPECT_LE(batchesAt.size(), 6u);
}

TEST_F(RunPacerTest, ListRowsAreNeverNarrowerThanTheirText) {
  const QStringList texts = {"a", "/srv/backup/folder 12/sub123/file99.txt   12.3.2024 18:40:15",
                             "Ärger über Öl — €100", "漢字のファイル名.txt", "tab\there", QString(300, 'W')};
  LineBatch lines(&list);
  for (const QString& t : texts) lines.Add(t);
  lines.Flush();
  QListWidget plain;
  plain.addItems(texts);
  plain.show();
  ASSERT_EQ(list.count(), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    const QSize own = plain.sizeHintForIndex(plain.model()->index(i, 0));
    const QSize given = list.item(i)->sizeHint().isValid() ? list.item(i)->sizeHint()
                                                           : list.sizeHintForIndex(list.model()->index(i, 0));
    EXPECT_GE(given.width(), own.width()) << texts[i].toStdString();
    EXPECT_LE(given.width(), own.width() + own.width() / 10 + 4) << texts[i].toStdString();
    EXPECT_EQ(given.height(), own.height()) << texts[i].toStdString();
  }
  // The list scrolls as far as its widest line.
  QApplication::processEvents();
  EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

TEST(LineBatch, MemoLinesInOrderClearedWithTheWaitingOnes) {
  QPlainTextEdit memo, other;
  LineBatch lines(&memo);
  lines.Add("one");
  lines.Add("");
  lines.Add("three");
  EXPECT_EQ(memo.toPlainText(), "");
  lines.Flush();
  lines.Add("four");
  lines.Flush();
  EXPECT_EQ(memo.toPlainText(), "one\n\nthree\nfour");
  EXPECT_TRUE(memo.document()->isUndoRedoEnabled());

  lines.Add("dropped");
  lines.Clear();
  lines.Flush();
  EXPECT_EQ(memo.toPlainText(), "");
  EXPECT_EQ(lines.Waiting(), 0);

  // Waiting lines follow the memo they are sent to.
  lines.Add("moved");
  lines.SetMemo(&other);
  lines.Flush();
  EXPECT_EQ(memo.toPlainText(), "");
  EXPECT_EQ(other.toPlainText(), "moved");
}
