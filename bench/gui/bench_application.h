// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object of a benchmark program that drives the window: on the
// offscreen platform, so that it runs without a display.

#include <QApplication>

namespace shop::bench {

class OffscreenApplication : public QApplication {
 public:
  OffscreenApplication(int& argc, char** argv) : QApplication(offscreen(argc), argv) {}

 private:
  // Chooses the platform before the application reads it.
  static int& offscreen(int& argc) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
  }
};

}  // namespace shop::bench
