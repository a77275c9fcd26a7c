#pragma once
// Where a terminal the tests model does otherwise than libvterm, the bytes are
// changed on their way in so that libvterm does what that terminal does.

#include <string>
#include <string_view>

namespace korvat::e2e {

struct ByteRewrites {
  // The Linux console's 8 colours: SGR 90-97 set bold and the colour 0-7 (30-37
  // and 22 then act on them as libvterm does: 30-37 leave bold, 22 clears it).
  bool brightIsBold = false;
  // The Linux console in UTF-8 mode: line drawing designated into G0 is ignored.
  bool ignoreLineDrawing = false;
  // xterm and VTE: saving the cursor (ESC 7, CSI ? 1048 h, CSI ? 1049 h) saves
  // G0's character set, and restoring it puts that set back.
  bool charsetWithCursor = false;

  bool any() const { return brightIsBold || ignoreLineDrawing || charsetWithCursor; }
};

class ByteRewriter {
 public:
  explicit ByteRewriter(ByteRewrites rewrites = {}) : rewrites_(rewrites) {}
  const ByteRewrites& rewrites() const { return rewrites_; }

  // The bytes as libvterm is to see them. An escape sequence cut off at the
  // end waits for the rest in the next call.
  std::string rewrite(std::string_view bytes);

 private:
  void escape(std::string_view sequence, std::string& out);
  void controlSequence(std::string_view sequence, std::string& out);
  void saveCursor() { savedG0_ = g0_; }
  void restoreCursor(std::string& out);

  ByteRewrites rewrites_;
  std::string held_;
  char g0_ = 'B';
  char savedG0_ = 'B';
};

}  // namespace korvat::e2e
