#include "front_end.h"

namespace {
tarnwick::InstalledSlot<FrontEnd*> installed;
}  // namespace

FrontEnd* SetFrontEnd(FrontEnd* frontEnd) { return installed.Exchange(frontEnd); }

FrontEnd* CurrentFrontEnd() { return installed.Get(); }

void PumpMessages() {
  if (FrontEnd* frontEnd = installed.Get()) frontEnd->PumpMessages();
}

void ShowSetting(int valueIndex, int row) {
  if (FrontEnd* frontEnd = installed.Get()) frontEnd->ShowSetting(valueIndex, row);
}
