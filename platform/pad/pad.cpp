// Controllers: scripted per-port state read back by PADRead.
#include "../host/internal.h"
#include "host.h"
#include "pad.h"

namespace {

struct Port {
  bool connected;
  u16 buttons;
};
Port ports[PAD_MAX_CONTROLLERS];

}  // namespace

void hostPadResetState() {
  for (Port& p : ports) p = {true, 0};
  ports[1].connected = ports[2].connected = ports[3].connected = false;
}

void hostPadSetButtons(int port, u16 buttons) {
  if (port >= 0 && port < PAD_MAX_CONTROLLERS) ports[port].buttons = buttons;
}

void hostPadSetConnected(int port, BOOL connected) {
  if (port >= 0 && port < PAD_MAX_CONTROLLERS) ports[port].connected = connected;
}

BOOL PADInit() { return TRUE; }

u32 PADRead(PADStatus* status) {
  for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
    status[i] = {};
    if (ports[i].connected) status[i].button = ports[i].buttons;
    else status[i].err = PAD_ERR_NO_CONTROLLER;
  }
  return 0;
}
