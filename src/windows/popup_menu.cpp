// POPUPMENU: a window of items with a highlight bar moved by the keyboard.
#include <string>

#include "platform/key.h"
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {
namespace {

enum class MenuKey { Previous, Next, Choose, Cancel, Other };

// Extended keys arrive reduced to their scan code, so H, K, P and M act as
// the arrows whose scan codes they share.
MenuKey classify(const std::string& key) {
  if (key.empty()) return MenuKey::Other;
  switch (static_cast<std::uint8_t>(key.size() == 2 ? key[1] : key[0])) {
    case scan::kUp:
    case scan::kLeft:
    case '-':
    case '8':
    case '4':
      return MenuKey::Previous;
    case scan::kDown:
    case scan::kRight:
    case '+':
    case '2':
    case '6':
      return MenuKey::Next;
    case ch::kEnter:
      return MenuKey::Choose;
    case ch::kEsc:
      return MenuKey::Cancel;
    default:
      return MenuKey::Other;
  }
}

}  // namespace

struct Toolkit::MenuInput {
  MenuKey key = MenuKey::Other;
  int item = 0;  // a clicked item, chosen as Enter would choose it
};

// The whole interior width of the current item's row, characters kept.
void Toolkit::menuBar(std::int16_t attr) {
  const std::size_t n = topSlot();
  const int row = WROW[n] + MENUCHOICE;
  const int col = WCOL[n] + 1;
  const int cols = WWIDTH[n] - 2;
  if (!fitsInt16(row) || !fitsInt16(col) || !fitsInt16(cols)) return;
  QATTR(screen(), i16(row), i16(col), 1, i16(cols), attr);
}

// The window, its caption and its items.
void Toolkit::openMenu() {
  // One frame row above the items and one below.
  const int height = MENUCOUNT + 2;
  if (fitsInt16(height)) {
    MAKEWINDOW(MENUROW, MENUCOL, i16(height), MENUWIDTH, MENUATTR, MENUFRAME, MENUSHADOW, MENUGROW);
  }
  WINDOWTITLE(2, MENUTITLE);
  const std::size_t n = topSlot();
  const int count = MENUCOUNT;
  // Items are centred up to one column past the right frame, as WINDOWCENTER does.
  const int right = WCOL[n] + WWIDTH[n];
  for (int i = 1; i <= count && i <= kMaxMenuItems; ++i) {
    const int row = WROW[n] + i;
    if (!fitsInt16(row) || !fitsInt16(right)) break;
    QPRINTC(screen(), i16(row), WCOL[n], i16(right), MENUITEM[static_cast<std::size_t>(i)],
            WATTR[n]);
  }
  // Clicks and the wheel only while the menu is open, so the other screens stay
  // selectable for copying.
  console_.machine().setMouse(true);
}

void Toolkit::closeMenu() {
  console_.machine().setMouse(false);
  REMOVEWINDOW();
}

// The next key, or a mouse event turned into what its key would do.
Toolkit::MenuInput Toolkit::readMenuInput() {
  const std::optional<Key> key = console_.readKeyOrMouse();
  if (!key) return {};
  switch (key->kind) {
    case Key::Kind::MouseWheelUp:
      return {MenuKey::Previous};
    case Key::Kind::MouseWheelDown:
      return {MenuKey::Next};
    case Key::Kind::MouseClick: {
      const std::size_t n = topSlot();
      const int item = key->row - WROW[n];
      const bool inside = key->col >= WCOL[n] && key->col < WCOL[n] + WWIDTH[n];
      if (inside && item >= 1 && item <= MENUCOUNT) return {MenuKey::Choose, item};
      return {};
    }
    default:
      return {classify(key->text())};
  }
}

void Toolkit::POPUPMENU() {
  openMenu();
  if (MENUCHOICE == 0) MENUCHOICE = MENUDEFAULT != 0 ? MENUDEFAULT : std::int16_t{1};
  for (;;) {
    menuBar(MENUBARATTR);
    while (!console_.keyAvailable(true)) {
    }
    const MenuInput input = readMenuInput();
    menuBar(WATTR[topSlot()]);
    int choice = MENUCHOICE;
    switch (input.key) {
      case MenuKey::Previous:
        --choice;
        break;
      case MenuKey::Next:
        ++choice;
        break;
      case MenuKey::Choose:
        if (input.item != 0) MENUCHOICE = i16(input.item);
        closeMenu();
        return;
      case MenuKey::Cancel:
        MENUCHOICE = 0;
        closeMenu();
        return;
      case MenuKey::Other:
        break;
    }
    if (choice > MENUCOUNT) choice = 1;
    if (choice < 1) choice = MENUCOUNT;
    MENUCHOICE = i16(choice);
  }
}

}  // namespace korvat
