// The terminal's alternate screen for a full-screen view, as full-screen terminal programs use
// it: the view draws there without filling the scrollback, and the terminal shows what it
// showed before once the view ends, also when it ends by SIGINT or SIGTERM.
#pragma once

namespace vormel {

class TAlternateScreen {
 public:
  // Switches standard output to the alternate screen and hides the cursor.
  TAlternateScreen();
  // Switches back and shows the cursor.
  ~TAlternateScreen();
  TAlternateScreen(const TAlternateScreen&) = delete;
  TAlternateScreen& operator=(const TAlternateScreen&) = delete;
};

}  // namespace vormel
