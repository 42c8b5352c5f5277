// The automation driver: one program serves a person and a test.
//   --screenshot OUT   render the form and save its client area (.png, .ppm, .bmp)
//   --form FILE        use this form description instead of the built-in one
//   --events FILE|-    run an input script first
//   --trace            print one line per event that a control fires
//   --dump-form        print the live form's description after the script
#pragma once

#include <string>

#include <QvControls/forms.h>

#include "script.h"

namespace qvdemo {

using namespace qv;

struct TDriverOptions {
  std::string Screenshot, Form, Events;
  bool Trace = false, DumpForm = false;
  bool Active() const { return !Screenshot.empty() || !Form.empty() || !Events.empty() || Trace || DumpForm; }
};

// -1 to go on; otherwise the exit status (0 after --help, 2 on a bad command line).
int ParseDriverOptions(int argc, char** argv, TDriverOptions& Options);
// Delivers one script command to a shown form and runs the events it causes; EReadError (with
// the command's line) for a component or property that is not there or a value it refuses.
void RunCommand(TForm& Form, const TScriptCommand& Command);
// Runs headless (offscreen unless a platform is chosen); 2 on an error in the form or script.
int RunDriver(const TDriverOptions& Options);

}  // namespace qvdemo
