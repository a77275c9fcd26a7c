// POPUPMENU: a window of items with a highlight bar moved by the keyboard.
#include <string>

#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {
namespace {

enum class MenuKey { Previous, Next, Choose, Cancel, Other };

// Extended keys arrive reduced to their scan code, so H, K, P and M act as
// the arrows whose scan codes they share.
MenuKey classify(const std::string& key) {
  if (key.empty()) return MenuKey::Other;
  switch (key.size() == 2 ? key[1] : key[0]) {
    case 72:  // Up
    case 75:  // Left
    case '-':
    case '8':
    case '4':
      return MenuKey::Previous;
    case 80:  // Down
    case 77:  // Right
    case '+':
    case '2':
    case '6':
      return MenuKey::Next;
    case 13:
      return MenuKey::Choose;
    case 27:
      return MenuKey::Cancel;
    default:
      return MenuKey::Other;
  }
}

}  // namespace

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
    MAKEWINDOW(MENUROW, MENUCOL, i16(height), MENUWIDTH, MENUATTR, MENUFRAME, MENUSHADOW,
               MENUGROW);
  }
  WINDOWTITLE(2, MENUTITLE);
  const std::size_t n = topSlot();
  const int count = MENUCOUNT;
  // Items are centred up to one column past the right frame, as WINDOWCENTER does.
  const int right = WCOL[n] + WWIDTH[n];
  for (int i = 1; i <= count && i <= kMaxMenuItems; ++i) {
    const int row = WROW[n] + i;
    if (!fitsInt16(row) || !fitsInt16(right)) break;
    QPRINTC(screen(), i16(row), WCOL[n], i16(right), MENUITEM[static_cast<std::size_t>(i)], WATTR[n]);
  }
}

void Toolkit::POPUPMENU() {
  openMenu();
  if (MENUCHOICE == 0) MENUCHOICE = MENUDEFAULT != 0 ? MENUDEFAULT : 1;
  for (;;) {
    menuBar(MENUBARATTR);
    while (!console_.keyAvailable()) {
    }
    const MenuKey key = classify(console_.inkey());
    menuBar(WATTR[topSlot()]);
    int choice = MENUCHOICE;
    switch (key) {
      case MenuKey::Previous: --choice; break;
      case MenuKey::Next: ++choice; break;
      case MenuKey::Choose: REMOVEWINDOW(); return;
      case MenuKey::Cancel:
        MENUCHOICE = 0;
        REMOVEWINDOW();
        return;
      case MenuKey::Other: break;
    }
    if (choice > MENUCOUNT) choice = 1;
    if (choice < 1) choice = MENUCOUNT;
    MENUCHOICE = i16(choice);
  }
}

}  // namespace korvat
