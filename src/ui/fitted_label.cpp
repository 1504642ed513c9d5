// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fitted_label.h"

#include <QFontMetrics>
#include <QVariant>

#include <algorithm>

namespace shop {
namespace {

constexpr char kOwnFontProperty[] = "shop_own_font";

// The font the label had before any text was fitted into it.
QFont own_font(QLabel* label) {
  // The font is stored on the first call, so each later call shrinks from the label's own size
  // rather than from an already shrunk one.
  const QVariant kept = label->property(kOwnFontProperty);
  if (kept.isValid()) {
    return kept.value<QFont>();
  }
  label->setProperty(kOwnFontProperty, label->font());
  return label->font();
}

bool fits(const QFont& font, const QString& text, int width) {
  return QFontMetrics(font).horizontalAdvance(text) <= width;
}

}  // namespace

void show_fitted_text(QLabel* label, const QString& text) {
  const QFont own = own_font(label);
  const int width = label->width();
  // `pointSizeF` is -1 for a font sized in pixels, which selects the pixel branch.
  const bool in_points = own.pointSizeF() > 0;
  const qreal own_size = in_points ? own.pointSizeF() : own.pixelSize();
  const qreal smallest = own_size * kSmallestFittedScale;
  QFont font = own;
  // Sizes step down by 0.5 until the text fits or the floor is reached. For 12 pt and the 0.75
  // scale, the loop tries 11.5, then 11, and so on down to 9.
  for (qreal size = own_size; !fits(font, text, width) && size > smallest;) {
    size = std::max(size - 0.5, smallest);
    if (in_points) {
      font.setPointSizeF(size);
    } else {
      // Pixel sizes are truncated, so 11.5 and 11 both give 11 px.
      font.setPixelSize(static_cast<int>(size));
    }
  }
  label->setFont(font);
  // Eliding cuts the text only when it is still too wide at the final size.
  label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
  label->setToolTip(text);
}

}  // namespace shop
