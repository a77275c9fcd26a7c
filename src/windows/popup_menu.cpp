// POPUPMENU: a window of items with a highlight bar moved by the keyboard.
#include <string>
#include <utility>

#include "platform/key.h"
#include "screen/direct_video.h"
#include "windows/toolkit.h"

namespace korvat {
namespace {

enum class MenuKey { Previous, Next, Point, Release, Choose, Cancel, Other };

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

// The bar after an input that leaves the menu open, wrapped around: past the
// last item it is on the first, before the first on the last.
int moved(MenuKey key, int item, int choice, int count) {
  if (key == MenuKey::Previous) --choice;
  if (key == MenuKey::Next) ++choice;
  if (key == MenuKey::Point) choice = item;
  if (choice > count) choice = 1;
  if (choice < 1) choice = count;
  return choice;
}

// A click runs an item only when the button is released over the item it went
// down on, with no other input between.
class Click {
 public:
  MenuKey resolve(MenuKey key, int item) {
    const int pressedOn = std::exchange(pressed_, key == MenuKey::Point ? item : 0);
    if (key != MenuKey::Release) return key;
    return item != 0 && item == pressedOn ? MenuKey::Choose : MenuKey::Other;
  }

 private:
  int pressed_ = 0;
};

}  // namespace

struct Toolkit::MenuInput {
  MenuKey key = MenuKey::Other;
  int item = 0;  // the item under the mouse, 0 when it is on none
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

// The next key, or a mouse event turned into what it does: the button's press
// points at an item, its release may choose it, the wheel moves the bar.
Toolkit::MenuInput Toolkit::readMenuInput() {
  const std::optional<Key> key = console_.readKeyOrMouse();
  if (!key) return {};
  const std::size_t n = topSlot();
  const int item = key->row - WROW[n];
  const bool inside = key->col >= WCOL[n] && key->col < WCOL[n] + WWIDTH[n];
  const int under = inside && item >= 1 && item <= MENUCOUNT ? item : 0;
  switch (key->kind) {
    case Key::Kind::MouseWheelUp:
      return {MenuKey::Previous};
    case Key::Kind::MouseWheelDown:
      return {MenuKey::Next};
    case Key::Kind::MousePress:
      return {under != 0 ? MenuKey::Point : MenuKey::Other, under};
    case Key::Kind::MouseRelease:
      return {MenuKey::Release, under};
    default:
      return {classify(key->text())};
  }
}

void Toolkit::POPUPMENU() {
  openMenu();
  if (MENUCHOICE == 0) MENUCHOICE = MENUDEFAULT != 0 ? MENUDEFAULT : std::int16_t{1};
  Click click;
  for (;;) {
    menuBar(MENUBARATTR);
    // Blocks; comes back without a key only after a resize or the like.
    while (!console_.waitForKey(true)) {
    }
    const MenuInput input = readMenuInput();
    menuBar(WATTR[topSlot()]);
    const MenuKey key = click.resolve(input.key, input.item);
    if (key == MenuKey::Choose || key == MenuKey::Cancel) {
      if (key == MenuKey::Cancel) {
        MENUCHOICE = 0;
      } else if (input.item != 0) {
        MENUCHOICE = i16(input.item);
      }
      closeMenu();
      return;
    }
    MENUCHOICE = i16(moved(key, input.item, MENUCHOICE, MENUCOUNT));
  }
}

}  // namespace korvat
