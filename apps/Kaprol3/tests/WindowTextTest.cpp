// Every window of Kaprol3, opened the way the user opens it, at every font
// and screen of the window text tests: no text of a control may be cut.
#include "WindowTextFixture.h"

#include "RateParser.h"

namespace kaprol3_windows {

// The longest texts the labels below the clock show: the Moon's heights and
// directions, and the weekday of a two-digit week; "UT" beside the time.
TEST_P(WindowTextTest, MainWindowAndItsSmallWindows) {
  for (bool finnish : {false, true}) {
    platform::FixedLocale shown("d.M.yyyy");
    if (finnish) shown.Finnish();
    // The Finnish run shows the Moon's direction in degrees.
    WriteBytes(data / "settings.ini", std::string(kObserver) + "[MamForm]\nUtc=1\nMoonAz=" + (finnish ? "1" : "0") + "\n");
    Start();
    Look();
    for (const std::string& height : Longest(shell::MoonHeightTexts()))
      for (const std::string& direction : Longest(shell::MoonDirectionTexts(finnish))) {
        MamForm->ShowMoonTexts(QString::fromStdString(height), QString::fromStdString(direction));
        Look();
      }
    MamForm->DateTimePicker1->setDate(QDate(2020, 12, 30));  // Wednesday of week 53
    Look();
    // A day list's longest line: the time, a long message, the age and the e-mail address.
    CalForm->AddLines({"  07:00  Appointment with the dentist Meikalainen, Hameenkatu 12 B, second floor 54y  (1970)"
                       "  matti.meikalainen@example.org"});
    Look();
    CalForm->close();
    MamForm->Calendar1Click();  // the upcoming alerts
    Look();
    MamForm->lbWeekdayClick();  // the week's alarm list
    MessForm->ShowAlertMessage(QString("07:00 Birthday Matti Meikalainen 54 years"));
    MessForm->ShowAlertMessage(QString("10:30 Appointment with the dentist Meikalainen, Hameenkatu 12 B"));
    MessForm->ShowAlertMessage(
        QString("12:00 Meeting of the board of the Tampere housing cooperative, Hameenkatu 12 B, second floor"));
    MessForm->btEmail->show();  // an alert that offers its e-mail address
    ShowMsg("Task performed");
    Look();
    for (const char* name : {"EggClock1", "Backup1", "CheckTime1", "Settings1", "Update1"}) Entry(name)->trigger();
    Look();
    // Restore proposes the last backup: a path longer than the alert file's wraps onto more lines.
    const fs::path backup = data / "Backups of the alarms file kept on the external disk" /
                            "Copies taken before the yearly alerts rolled over" / "Kaprol3.txt";
    fs::create_directories(backup.parent_path());
    WriteBytes(backup, "");
    platform::IniFile(data / "settings.ini").WriteString(shell::kBackupSection, shell::kLastBackupKey, backup.string());
    BckForm->rbRestore->click();
    ASSERT_EQ(BckForm->lbPath->text().toStdString(), backup.string());
    Look();
    // No time server there: the card's status says so.
    TTimeForm* card = TTimeForm::Instance(MamForm);
    card->findChild<QComboBox*>("cbHost1")->setEditText("127.0.0.1");
    card->btGetTimeClick();
    ASSERT_FALSE(card->PanelText(1).isEmpty());
    for (QRadioButton* mode : {EggForm->rbAlarm, EggForm->rbTime}) {
      mode->click();
      Look();
    }
    LookAtModal([] { Entry("About1")->trigger(); });
    QApplication::closeAllWindows();
    delete TimeForm.data();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ExpectNoCuts();
}

// The upcoming-alerts memo at the screen's resolution (144 pixels per inch in
// the LaptopFontDpi144 mode): a past alert first, then three to come. The
// memo lists the coming ones, as many as a stored Lines allows, and the alert
// editor's Lines box shows the count in use.
TEST_P(WindowTextTest, UpcomingAlertsMemoHasLines) {
  struct Case { const char* stored; int shown; } cases[] = {{"", 3}, {"Lines=2\n", 2}};
  for (const Case& c : cases) {
    WriteBytes(data / "Kaprol3.txt",
               "45300\t0700\t10.1.2024*\t5\tbird.wav\t\tGone\t\t\n"
               "45365\t0700\t14.3.2024\t5\tbird.wav\t\tDentist\t\t\n"
               "45366\t0700\t15.3.2024\t5\tbird.wav\t\tSauna\t\t\n"
               "45367\t0700\t16.3.2024\t5\tbird.wav\t\tMarket\t\t\n");
    WriteBytes(data / "settings.ini", std::string(kObserver) + "[MamForm]\n" + c.stored);
    Start();
    EXPECT_GT(MamForm->MemoLineCount, 0) << "at " << MamForm->screen()->logicalDotsPerInch() << " ppi";
    MamForm->Calendar1Click();
    QStringList lines = MamForm->MemoT->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), c.shown) << c.stored << lines.join(" | ").toStdString();
    Entry("Alarm1")->trigger();
    ASSERT_TRUE(Edi3Form->isVisible());
    EXPECT_EQ(Edi3Form->edLines->text(), QString::number(MamForm->MemoLineCount));
    EXPECT_NE(Edi3Form->edLines->text(), "0");
    QApplication::closeAllWindows();
    DestroyStartupForms();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Sixty alerts to come: the memo takes the lines the screen's height holds at
// the user's font (20 pixels a line at 9 points and 96 pixels per inch; 25
// lines at a 13.5-point font on a 768-pixel screen), and a scroll bar reaches
// those it cannot show.
TEST_P(WindowTextTest, UpcomingAlertsMemoScrollsToEveryLine) {
  std::string alerts;
  for (int i = 0; i < 60; ++i)
    alerts += std::to_string(45365 + i) + "\t0700\t" + QDate(2024, 3, 14).addDays(i).toString("d.M.yyyy").toStdString() +
              "\t5\tbird.wav\t\tDentist " + std::to_string(i + 1) + "\t\t\n";
  WriteBytes(data / "Kaprol3.txt", alerts);
  Start();
  const QScreen* screen = MamForm->screen();
  const double line = 20 * QApplication::font().pointSizeF() / 9 * screen->logicalDotsPerInch() / 96;
  EXPECT_EQ(MamForm->MemoLineCount, static_cast<int>(screen->geometry().height() / line + 1e-9));
  MamForm->Calendar1Click();
  QApplication::processEvents();
  const int lines = MamForm->MemoT->toPlainText().split('\n', Qt::SkipEmptyParts).size();
  EXPECT_EQ(lines, std::min(60, MamForm->MemoLineCount));
  QScrollBar* bar = MamForm->MemoT->verticalScrollBar();
  const int shown = MamForm->MemoT->viewport()->height() / MamForm->MemoT->fontMetrics().lineSpacing();
  if (lines > shown) {
    EXPECT_TRUE(bar->isVisible() && bar->maximum() > 0) << lines << " lines, " << shown << " shown";
  }
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, AlertEditorWithItsGridPresetsAndHelpers) {
  Start();
  Entry("Alarm1")->trigger();
  ASSERT_TRUE(Edi3Form->isVisible());
  // The room the entry panel's texts took makes the window higher, not the
  // grid lower; the column of command buttons keeps its buttons alike, the
  // last one clear of the panel's bottom edge.
  const bool large = qRound(Edi3Form->screen()->logicalDotsPerInch()) == 120;
  const int designedHeight = large ? 525 : 420, designedPanel = large ? 160 : 128;
  EXPECT_GE(Edi3Form->height(), designedHeight + Edi3Form->Panel1->height() - designedPanel);
  for (QPushButton* b : {Edi3Form->btNew, Edi3Form->btChange, Edi3Form->btDelete, Edi3Form->btOK1})
    EXPECT_EQ(b->height(), Edi3Form->btNew->height()) << b->text().toStdString() << " beside New Alert";
  const QRect last(Edi3Form->btOK1->mapTo(Edi3Form->Panel1, QPoint()), Edi3Form->btOK1->size());
  EXPECT_LE(last.bottom(), Edi3Form->Panel1->contentsRect().bottom() - 2) << "Save the Grid at the panel's edge";
  ASSERT_GE(Edi3Form->DataRowCount(), 160);
  Edi3Form->SetRow(151);
  ASSERT_EQ(Edi3Form->edNro->text(), "151");
  Edi3Form->Birthday1->trigger();  // shows the year and e-mail fields
  Look();
  // "T" tries the sound and shows the message in the message window.
  platform::FakeSoundPlayer sound;
  Edi3Form->edMess->setText("Appointment with the dentist Meikalainen, Hameenkatu 12 B, second floor");
  Edi3Form->btTest->click();
  ASSERT_TRUE(MessForm->isVisible());
  Look();
  Edi3Form->Search1->trigger();
  Edi3Form->Show1->trigger();
  Edi3Form->Check1->trigger();
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, FileUtilityInEveryOption) {
  Start();
  Entry("Rivomat1")->trigger();
  ASSERT_TRUE(MainForm->isVisible());
  Look();
  for (rivomat::Option o : {rivomat::Option::Replace, rivomat::Option::RepFilStr, rivomat::Option::ModDte,
                            rivomat::Option::Copy, rivomat::Option::Lines}) {
    MainForm->OptionClick(o);
    Look();
  }
  // Two long folder names that start alike, side by side in both folder trees.
  const fs::path folders = MakeTempDir("tree");
  for (const char* name : {"home_newcomer_documents_of_the_year_2024", "home_newcomer_downloads_of_the_year_2024"}) {
    fs::create_directories(folders / name / "Quarterly reports and minutes of the board");
    WriteBytes(folders / name / "Minutes of the annual meeting of the Tampere housing cooperative 2024.docx", "");
  }
  const QString chosen = QString::fromStdString((folders / "home_newcomer_downloads_of_the_year_2024").string());
  MainForm->SetFolder(chosen);
  CopyForm->SetFolder(chosen);
  CopyForm->show();
  for (QTreeView* tree : {MainForm->DirectoryListBox, CopyForm->DirectoryListBox2}) {
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex parent = model->index(QString::fromStdString(folders.string()));
    QElapsedTimer waited;
    for (waited.start(); model->rowCount(parent) < 2 && waited.elapsed() < 5000; QThread::msleep(5))
      QApplication::processEvents();
    ASSERT_EQ(model->rowCount(parent), 2);
  }
  Look();
  MainForm->OptionClick(rivomat::Option::Find);
  MainForm->cbAll->click();
  MainForm->edString->setText("Birthday");
  MainForm->OkClick();  // the log window and the result window
  Look();
  ExpectNoCuts();
}

TEST_P(WindowTextTest, CurrencyConverterInBothSizes) {
  Start();
  Entry("Kolvex1")->trigger();
  ASSERT_NE(MonvelForm, nullptr);
  MonvelForm->edFeed->setText("100");
  // The compact size is a peek at the first rows, on purpose.
  const std::vector<KnownCut> compact = {
      {"MonvelForm", "*", "the compact size shows the amount, the address and the first rows; All Values the rest",
       "clipped by"}};
  Look(compact);
  for (const char* status : {"Loading rates ...", "Cancelled", "Updated:"}) {
    MonvelForm->lbRefresh->setText(status);
    Look(compact);
  }
  LookAtModal([] { MonvelForm->Help1->trigger(); }, compact);
  MonvelForm->Size1->trigger();  // all values
  Look();
  ExpectNoEmptyBand(MonvelForm, 805 - (500 + 138 + 92));  // the designed full width and the last sum box
  // A page that gives no rates: the reason in the status bar.
  MonvelForm->edUrl->setText("http://127.0.0.1:9/rates");
  MonvelForm->GetRates1->trigger();
  ASSERT_NE(LoadForm, nullptr);
  Look();
  // The reason of a failed download, whatever the address's host.
  for (QElapsedTimer t; !t.isValid() || (t.elapsed() < 5000 && LoadForm->RunningCount() > 0);) {
    if (!t.isValid()) t.start();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  LoadForm->UpdateItem("Valuta.txt", "Cancelled", "1234", "No contact to www.suomenpankki.fi");
  Look();
  LoadForm->UpdateItem("Valuta.txt", "Cancelled", "1234",
                       "No contact from rates.example-bank-of-somewhere.co.uk");
  Look();
  WriteBytes(data / "Valuta.txt", "HTTP/1.1 404 Not Found\r\n\r\n" + std::string(2000, 'x'));
  LoadForm->ReadRates();
  Look();
  // The longest refusals: an amount of any length with a comma; a rate of any
  // length with a comma, a long rate kept in its place and every other rate
  // refused; each after a page that refused a rate and kept the rest.
  MonvelForm->RateEdit("USD")->setText("1.234567890123456789012345678901234");
  MonvelForm->OwnSave1->trigger();  // the last good rate, as long as it comes
  MonvelForm->ShowRatePage(kolvex::ParseRatePage(
      "HTTP/1.0 200 OK\r\n\r\nEUR 1,0\nUSD 999999999999999999999999999999999999,5\n</table>\n"));
  MonvelForm->edFeed->setText("1234567890123456789012345678901234567,5");
  const std::vector<KnownCut> typed = {{"MonvelForm", "edFeed", "a typed amount of any length: the box scrolls"},
                                       {"MonvelForm", "edcUsd", "a typed rate of any length: the box scrolls"}};
  Look(typed);
  MonvelForm->edFeed->setText("100");
  for (const kolvex::Currency& c : kolvex::Currencies())
    if (c.code != "USD") MonvelForm->RateEdit(std::string(c.code))->setText("-1");
  MonvelForm->SourceButton("USD")->click();
  MonvelForm->RateEdit("USD")->setText("1,234567890123456789012345678901234");
  Look(typed);
  MonvelForm->Size1->trigger();  // compact again
  std::vector<KnownCut> typedCompact = compact;
  typedCompact.insert(typedCompact.end(), typed.begin(), typed.end());
  Look(typedCompact);
  // The compact size's known cuts pass clipped texts over: the status is
  // looked at on its own, every line of it in the window, below the amount.
  QApplication::processEvents();
  const QLabel* status = MonvelForm->StatusText;
  EXPECT_GE(status->height(), status->heightForWidth(status->width()));
  EXPECT_TRUE(MonvelForm->rect().contains(QRect(status->mapTo(MonvelForm, QPoint()), status->size())));
  EXPECT_LE(MonvelForm->edFeed->mapTo(MonvelForm, QPoint(0, MonvelForm->edFeed->height())).y(),
            MonvelForm->StatusBar1->y());
  MonvelForm->RateEdit("USD")->setText("1.1650");
  Look(compact);
  ExpectNoCuts();
}

TEST_P(WindowTextTest, ConversionsEggTimerAndCopyTool) {
  Start();
  Entry("Convert1")->trigger();
  ASSERT_NE(ConvForm, nullptr);
  for (int g = 0; g < 8; ++g) ConvForm->Edit(static_cast<units::Group>(g))->setText("12");
  Look();
  ExpectNoEmptyBand(ConvForm, 452 - 451);
  // Typed extremes in every unit of every group: the typed number shows whole,
  // sign included, up to 15 characters ("-1234567" once read "1234567"), and
  // no result loses a digit (1000000 feet once read "2000000.00 inches").
  const char* const typed[] = {"-1234567", "123456.789", "-12345678901234", "0.0000000000001", "999999999999999"};
  for (int g = 0; g < 8; ++g) {
    const auto group = static_cast<units::Group>(g);
    if (group == units::Group::Speed) continue;  // Beaufort numbers are 0 to 12; knots below
    for (QRadioButton* unit : ConvForm->UnitButtons(group)) {
      unit->click();
      for (const char* text : typed) {
        ConvForm->Edit(group)->setText(text);
        Look();
      }
    }
  }
  ConvForm->UnitButtons(units::Group::Speed)[0]->click();  // knots
  for (const char* text : {"-123456789", "-12345678901234", "0.0000000000001"}) {
    ConvForm->Edit(units::Group::Speed)->setText(text);
    Look();
  }
  for (int g = 0; g < 8; ++g) ConvForm->Edit(static_cast<units::Group>(g))->setText("12");

  // The egg timer's longest fields in both modes: the up-down's 1440 hours,
  // 59 minutes and seconds, 20 repeats.
  Entry("EggClock1")->trigger();
  ASSERT_TRUE(EggForm->isVisible());
  for (QRadioButton* mode : {EggForm->rbAlarm, EggForm->rbTime}) {
    mode->click();
    EggForm->edHrs->setText("1440");
    EggForm->edMin->setText("59");
    EggForm->edSec->setText("59");
    EggForm->edMax->setText("20");
    Look();
  }

  // The copy tool as it opens, after a run, and showing the last copy from a
  // source on a Wednesday.
  Entry("Sprunta3")->trigger();
  ASSERT_NE(VantorForm, nullptr);
  Look();
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  const fs::path from = MakeTempDir("from"), to = MakeTempDir("to");
  WriteBytes(from / "Minutes of the annual meeting.docx", std::string(5000, 'x'));
  VantorForm->FromBox->setEditText(QString::fromStdString(from.string()));
  VantorForm->ToFolder->setEditText(QString::fromStdString(to.string()));
  VantorForm->btCopy->click();
  ASSERT_EQ(VantorForm->ListBox1->count(), 1);
  ASSERT_TRUE(VantorForm->Label7->isVisible());
  Look({{"VantorForm", "ListBox1", "the paths of the copied files, of any length: the list scrolls"}});
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  const std::time_t wednesday =
      system_clock::to_time_t(sys_days{year{2024} / 3 / 13} + hours{23} + minutes{59} + seconds{59});
  platform::IniFile(sprunta3::SettingsFile()).WriteString("FromBox", "1", "/data/Work/_" + sprunta3::DateTimeText(wednesday));
  VantorForm->FromBox->setEditText("/data/Work/");
  ASSERT_EQ(VantorForm->lbWeekday->text(), "Wednesday");
  ASSERT_EQ(VantorForm->lbTime->text(), "23:59:59");
  Look();
  ExpectNoEmptyBand(VantorForm, 490 - 482);
  VantorForm->About1->trigger();
  Look();
  ExpectNoCuts();
}

// Places stored beyond the screen's right and bottom edges (a larger screen
// before, a hand-edited setting): every window opens on the screen.
TEST_P(WindowTextTest, StoredPlacesOffTheScreen) {
  const std::string off = "1300,1700";  // top, left on a screen of 1600 x 1200
  WriteBytes(data / "settings.ini",
             std::string(kObserver) + "fPolaven=0," + off + "\nfJupiter=0," + off + "\nfAlmanac=0," + off +
                 "\n[MamForm]\nfAm=0," + off + ",205\nfTim=0," + off + ",282,514\nfEdi=0," + off +
                 ",525,928\n[CalForm]\nfCal=0," + off + ",473\n[EggForm]\nfEgg=0," + off +
                 "\n[AlmForm]\nfAlm=0," + off + "\n");
  std::string kolvex = ReadBytes(data / "kolvex.ini");
  kolvex.replace(kolvex.find("[MonvelForm]"), 12, "[MonvelForm]\nDate=1.12.2026\nForm=" + off);
  WriteBytes(data / "kolvex.ini", kolvex);
  Start();
  MamForm->lbWeekdayClick();
  for (const char* name : {"EggClock1", "CheckTime1", "Alarm1", "Polaven1", "Almanac1", "Alma1", "Kolvex1"})
    Entry(name)->trigger();
  PolavenForm->Jupiter->click();
  PlanetForm->btnSatellitClick();
  // The file utility and the copy tool keep their places in files of their own.
  Entry("Rivomat1")->trigger();
  MainForm->close();
  platform::IniFile(rivomat::SettingsFile()).WriteString("MainForm", "fFiles", "0,1700");
  platform::IniFile(sprunta3::SettingsFile()).WriteString("VantorForm", "fSprunta", "650,1700");
  delete MainForm;
  Entry("Rivomat1")->trigger();
  Entry("Sprunta3")->trigger();
  QApplication::processEvents();
  QStringList offScreen;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !qobject_cast<QMenu*>(w) && !w->screen()->availableGeometry().contains(w->frameGeometry()))
      offScreen << QString("%1 at %2,%3").arg(w->objectName()).arg(w->frameGeometry().x()).arg(w->frameGeometry().y());
  EXPECT_TRUE(offScreen.isEmpty()) << offScreen.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTextTest, ::testing::ValuesIn(testsupport::kFontScales),
                         testsupport::FontScaleName);

}  // namespace kaprol3_windows
