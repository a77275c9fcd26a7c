#pragma once
// The window stack and the pop-up menu. All their storage (slot tables, save
// buffer, menu parameters) lives in the one Toolkit the program creates at
// start-up, with fixed sizes; opening and closing windows allocates nothing.
// Slot n holds the n-th open window from the bottom; slot 0 stays all zero.
// The save buffer has pages of its own, dirtied only as far as it is used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"
#include "platform/screen_memory.h"
#include "platform/zero_pages.h"
#include "windows/menu_parameters.h"
#include "windows/saved_rectangle.h"

namespace korvat {

inline constexpr int kWindowSlots = 30;       // slots 0 to 30; at most 29 windows open
inline constexpr int kSaveBufferLast = 8000;  // elements 0 to 8000

class Toolkit : public MenuParameters {
 public:
  explicit Toolkit(Console& console) : console_(console) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  using Slots = std::array<std::int16_t, kWindowSlots + 1>;
  Slots WROW{}, WCOL{}, WHEIGHT{}, WWIDTH{}, WATTR{}, WSHADOW{};
  std::array<float, kWindowSlots + 1> WSAVE{};  // first SAVEBUFFER element of each window
  float WINDOWCOUNT = 0;                        // open windows, the top one's slot
  ZeroPages<std::int16_t, kSaveBufferLast + 1> SAVEBUFFER;  // a menu uses a few hundred

  // Saves the cells the window and its shadow will cover, draws the window
  // (growing out of its centre when grow is 1) and the shadow, and pushes it.
  void MAKEWINDOW(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                  std::int16_t attr, std::int16_t frame, std::int16_t shadow, std::int16_t grow);
  // Gives back the cells under the top window and pops it.
  void REMOVEWINDOW();
  // Text at (row, col) from the top window's top-left frame corner, unclipped.
  void WINDOWPRINT(std::int16_t row, std::int16_t col, std::string_view text);
  void WINDOWCLEAR();
  void WINDOWCENTER(std::int16_t line, std::string_view text);
  // A caption in the top window's top (1-3) or bottom (4-6) frame row.
  void WINDOWTITLE(std::int16_t position, std::string_view text);
  // Reads the menu parameters, returns with the answer in MENUCHOICE.
  void POPUPMENU();

 private:
  std::size_t topSlot() const;
  std::span<std::int16_t> saveArea(std::size_t slot);
  bool withinLimits(int slot, const ScreenRectangle& saved, int height, int width,
                    int shadow) const;
  void growWindow(std::int16_t row, std::int16_t col, std::int16_t height, std::int16_t width,
                  std::int16_t attr, std::int16_t frame);
  void openMenu();
  void closeMenu();
  struct MenuInput;
  MenuInput readMenuInput();
  void menuBar(std::int16_t attr);
  ScreenMemory& screen() { return console_.machine().screen(); }

  Console& console_;
};

}  // namespace korvat
