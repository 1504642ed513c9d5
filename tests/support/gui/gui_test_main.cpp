// SPDX-License-Identifier: GPL-3.0-or-later
// The main function of every window test: one application object for the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "browser/browser_engine.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  shop::prepare_browser_engine();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
