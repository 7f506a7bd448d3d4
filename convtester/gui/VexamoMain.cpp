// Vexamo: the conversion tester.
#include <QApplication>

#include "ConvRegistry.h"
#include "EuroConv.h"
#include "Form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  conv::RegisterStandardFamilies();
  // Declared before Form1, so the family exists when the tabs are filled and outlives the form.
  conv::EuroFamilyScope euro;
  TForm1 Form1;
  Form1.show();
  return app.exec();
}
