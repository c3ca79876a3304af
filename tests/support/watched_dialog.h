// A dialog of the program with a control of the test's bound to it once the
// dialog is set up: the control gets every key the dialog's controls get
// (OnKey) and sees the dialog's items through it, so a test can look at the
// dialog while it runs, e.g. whenever F1 reaches it.
#pragma once
#include "services/gui_dialog.h"

namespace t4test {

template <typename Dialog, typename Probe>
class WatchedDialog : public Dialog {
 public:
  using Dialog::Dialog;
  void OnInitDialog(WPARAM w, LPARAM l) override {
    Dialog::OnInitDialog(w, l);
    probe.Attach(this, 0);
  }
  Probe probe;
};

}  // namespace t4test
