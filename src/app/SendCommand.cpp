// The Send command. Until choosing and sending a file is in place, a Send
// choice does nothing and reports success.
#include "SimpleApp.h"

OSErr SimpleApp::DoSendCommand(Boolean viaSerial) {
  (void)viaSerial;
  return noErr;
}
