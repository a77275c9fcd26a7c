#pragma once
// What the caller of POPUPMENU fills in before each call, and the answer,
// MENUCHOICE, which is also where the bar opens next time.

#include <array>
#include <cstdint>
#include <string>

namespace korvat {

inline constexpr int kMaxMenuItems = 10;

struct MenuParameters {
  std::int16_t MENUCOUNT = 0;                             // items 1 to 10
  std::array<std::string, kMaxMenuItems + 1> MENUITEM{};  // entry 0 unused
  std::string MENUTITLE;
  std::int16_t MENUROW = 0;  // the window's frame row and column
  std::int16_t MENUCOL = 0;
  std::int16_t MENUWIDTH = 0;  // both frame columns included
  std::int16_t MENUATTR = 0;
  std::int16_t MENUBARATTR = 0;
  std::int16_t MENUFRAME = 0;
  std::int16_t MENUSHADOW = 0;
  std::int16_t MENUGROW = 0;
  std::int16_t MENUDEFAULT = 0;  // where the bar opens when MENUCHOICE is 0; 0 means item 1
  std::int16_t MENUCHOICE = 0;   // the chosen item, 0 after Esc
};

}  // namespace korvat
