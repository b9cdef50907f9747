// The desktop's scale from the X server's resources: the Xft.dpi line of a resource manager
// string, read whatever the other lines hold, and never as the process locale would.

#include "gui_x11/xft_dpi.h"

#include <gtest/gtest.h>

#include <optional>

namespace riser {
namespace {

TEST(XftDpi, IsReadFromItsLineAmongOthers) {
  struct Case {
    const char* resources;
    std::optional<double> dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t96\n", 96.0},
      {"Xft.dpi:\t144\n", 144.0},
      {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120.0},
      {"Xft.dpi: 192", 192.0},                  // a space, and no final line end
      {"Xft.dpi:144\r\n", 144.0},               // nothing between, a CRLF
      {"  Xft.dpi :\t 110.5 \t\n", 110.5},      // blanks around the name and the value
      {"Xft.dpi:\t96\nXft.dpi:\t144\n", 144.0},  // the last one, as the server's database keeps it
      {"Xft.dpi:\t144\nXft.dpi:\toops\n", 144.0},
      {"", std::nullopt},
      {"Xcursor.size:\t24\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\tnan\n", std::nullopt},
      {"Xft.dpi:\tinf\n", std::nullopt},
      {"Xft.dpi:\t144,5\n", std::nullopt},      // no decimal comma, whatever the locale
      {"Xft.dpi:\t144 dpi\n", std::nullopt},
      {"Xft.dpi\t144\n", std::nullopt},         // no colon
      {"!Xft.dpi:\t144\n", std::nullopt},        // a comment
      {"Xft.dpix:\t144\n", std::nullopt},
      {"xft.dpi:\t144\n", std::nullopt},        // names are exact
      {"*dpi:\t144\n", std::nullopt},           // patterns are not this program's to match
      {"Emacs.Xft.dpi:\t144\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xftDpi(c.resources), c.dpi) << '"' << c.resources << '"';
  }
}

TEST(XftDpi, GivesTheScaleOverNinetySixDotsPerInch) {
  EXPECT_EQ(scaleFromXftDpi("Xft.dpi:\t96\n"), 1.0);
  EXPECT_EQ(scaleFromXftDpi("Xft.dpi:\t144\n"), 1.5);
  EXPECT_EQ(scaleFromXftDpi("Xft.dpi:\t192\n"), 2.0);
  EXPECT_EQ(scaleFromXftDpi("Xft.dpi:\t120\n"), 1.25);
  EXPECT_EQ(scaleFromXftDpi(""), 1.0);
  EXPECT_EQ(scaleFromXftDpi("Xft.dpi:\tbig\n"), 1.0);
}

}  // namespace
}  // namespace riser
