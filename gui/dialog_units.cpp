// SPDX-License-Identifier: MIT
#include "dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <cmath>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRounded(int a, int b, int c) {
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  // For a positive c, halves round away from zero: 3 * 5 / 2 gives (15 + 1) / 2 = 8, and -3 * 5 /
  // 2 gives (-15 - 1) / 2 = -8.
  const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
  return static_cast<int>(rounded);
}

}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
  static const QString kLetters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetrics metrics(font);
  DialogUnits units;
  // Average of the 52 letters, rounded: (width / 26 + 1) / 2.
  units.baseX = (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
  units.baseY = metrics.height();
  // This keeps X and Y from collapsing to zero for a degenerate font.
  if (units.baseX < 1) units.baseX = 1;
  if (units.baseY < 1) units.baseY = 1;
  return units;
}

// With baseX 7, x = 10 gives 17.5, which lround makes 18.
int DialogUnits::X(int x) const { return static_cast<int>(std::lround(x * baseX / 4.0)); }
// With baseY 16, y = 14 gives 14 * 16 / 8 = 28.
int DialogUnits::Y(int y) const { return MulDivRounded(y, baseY, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }
