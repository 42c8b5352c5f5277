// Start-up: the application object, the demo form, the message loop. With driver options
// (--screenshot, --form, --events, --trace, --dump-form) the program runs headless instead.
#include <QvControls/application.h>

#include "Unit1.h"
#include "driver.h"

using namespace qv;
using namespace qvdemo;

int main(int argc, char** argv) {
  TDriverOptions options;
  if (const int status = ParseDriverOptions(argc, argv, options); status >= 0) return status;
  RegisterDemoClasses();
  if (options.Active()) return RunDriver(options);

  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  const int status = Application->Run();
  // Finalisation: the application frees its forms, and they their components.
  delete Application;
  Application = nullptr;
  return status;
}
