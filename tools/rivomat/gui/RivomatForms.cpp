/*
 * Holds the file utility's window pointers, creates the result window on first demand and hands
 * notices on as UTF-8 C strings.
 */
#include "RivomatForms.h"

#include "Form3.h"
#include "RivomatCore.h"

TMainForm* MainForm = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TCopyForm* CopyForm = nullptr;
TForm1* Form1 = nullptr;

TForm3* EnsureForm3(QWidget* owner) {
  if (!Form3) Form3 = new TForm3(owner);
  return Form3;
}

void RouteRivomatNotices(void (*show)(const char* utf8)) {
  rivomat::SetNoticeHandler([show](const std::string& text) { show(text.c_str()); });
}
