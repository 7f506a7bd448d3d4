#pragma once
class QWidget;
class TMainForm;
class TForm2;
class TForm3;
class TCopyForm;
class TForm1;

// The file utility's single instances, empty until created.
extern TMainForm* MainForm;
extern TForm2* Form2;
extern TForm3* Form3;
extern TCopyForm* CopyForm;
extern TForm1* Form1;

// The result window, created (owned by owner) when it does not exist yet.
TForm3* EnsureForm3(QWidget* owner);
// Timed notices of the file utility go to the program's notice window.
void RouteRivomatNotices(void (*show)(const char* utf8));

class QString;
// The folder of the file utility's folder list; empty when its window does not exist.
QString RivomatFolder();
