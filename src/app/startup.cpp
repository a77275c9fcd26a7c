// Start-up: "Loading....", the window stack, the console colours, the title
// window for two seconds, the menu parameters.
#include "app/korvat_app.h"
#include "platform/attr.h"

namespace korvat {
namespace {

// Each line keeps the leading blanks that centre it in the 28-column interior.
constexpr const char* kTitleLines[] = {
    "         KORVAT Tool",
    "    T-Value Interpolator",
    "        Version 1.0",
    "     (C) KORVAT Project",
};

constexpr double kTitleSeconds = 2;

}  // namespace

void KorvatApp::run() {
  try {
    startUp();
    mainMenuLoop();
  } catch (const RuntimeError& e) {
    console_.reportError(e);
  }
}

void KorvatApp::startUp() {
  console_.print("Loading....");
  toolkit_ = std::make_unique<Toolkit>(console_);
  console_.selectColourTextMode();
  console_.setColours(0, 7);
  console_.clearScreen();
  showTitle();
  setMenuParameters();
}

void KorvatApp::showTitle() {
  Toolkit& tk = *toolkit_;
  tk.MAKEWINDOW(3, 24, 6, 30, ATTR(15, 1), 2, 2, 1);
  std::int16_t row = 1;
  for (const char* line : kTitleLines) tk.WINDOWPRINT(row++, 1, line);
  console_.sleep(kTitleSeconds);
  tk.REMOVEWINDOW();
}

void KorvatApp::setMenuParameters() {
  Toolkit& tk = *toolkit_;
  const std::span<const MenuItem> items = mainMenu();
  for (std::size_t i = 0; i < items.size(); ++i) tk.MENUITEM[i + 1] = items[i].label;
  tk.MENUCOUNT = static_cast<std::int16_t>(items.size());
  tk.MENUTITLE = "< Main Menu >";
  tk.MENUROW = 7;
  tk.MENUCOL = 24;
  tk.MENUWIDTH = 27;
  tk.MENUATTR = ATTR(7, 1);
  tk.MENUBARATTR = ATTR(0, 2);
  tk.MENUFRAME = 2;
  tk.MENUSHADOW = 2;
  tk.MENUGROW = 1;
  tk.MENUDEFAULT = 1;
}

}  // namespace korvat
