// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label whose text must be read whole in a fixed place: a text wider than
// the label is drawn in smaller letters, down to a floor, and cut with "…" only
// beyond that. The whole text is always in the tooltip.

#include <QLabel>
#include <QString>

namespace shop {

// The smallest letters a fitted text gets, as a share of the label's own.
inline constexpr double kSmallestFittedScale = 0.75;

void show_fitted_text(QLabel* label, const QString& text);

}  // namespace shop
