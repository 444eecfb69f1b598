/*
 * Draws the post window's icon in code: a post box on a 32-unit grid scaled to the requested size,
 * plus a letter and a star for the new-mail icon; PostIcon gathers three sizes of that drawing
 * into one QIcon.
 */
#include "gui/transport/post_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "gui/transport/transport_resources.h"

namespace mirl {

QPixmap PostPixmap(int icon_id, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Every coordinate below is on a 32×32 grid, so at size 16 a unit is half a pixel and at size 48
  // it is one and a half.
  painter.scale(size / 32.0, size / 32.0);

  // A red post box on its foot, with its slot.
  painter.setPen(QPen(QColor(90, 0, 0), 1.2));
  painter.setBrush(QColor(200, 30, 30));
  painter.drawRoundedRect(QRectF(7, 6, 18, 21), 7, 5);
  painter.setBrush(QColor(60, 60, 60));
  painter.drawRect(QRectF(13, 27, 6, 4));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 0, 0));
  painter.drawRect(QRectF(10, 12, 12, 2.5));
  painter.setBrush(QColor(255, 255, 255, 200));
  painter.drawRect(QRectF(11, 18, 10, 5));

  // Any id other than kNewMailIcon gets the plain box.
  if (icon_id == kNewMailIcon) {
    // A letter in the slot and a yellow burst: mail has come.
    painter.setPen(QPen(QColor(60, 60, 120), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 2, 14, 10));
    painter.drawLine(QPointF(9, 2), QPointF(16, 8));
    painter.drawLine(QPointF(23, 2), QPointF(16, 8));
    QPainterPath star;
    const QPointF centre(26, 7);
    // Ten points alternate between outer radius 6 and inner radius 2.6, 36 degrees apart, starting
    // straight up at −90°. This gives a five-pointed star centred at (26, 7).
    for (int i = 0; i < 10; ++i) {
      const double radius = i % 2 == 0 ? 6.0 : 2.6;
      const double angle = i * 3.14159265 / 5 - 3.14159265 / 2;
      const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
      if (i == 0) {
        star.moveTo(point);
      } else {
        star.lineTo(point);
      }
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(160, 110, 0), 0.8));
    painter.setBrush(QColor(255, 215, 0));
    painter.drawPath(star);
  }
  return pixmap;
}

QIcon PostIcon(int icon_id) {
  QIcon icon;
  // Sizes 16, 32 and 48 are each drawn fresh rather than scaled from one bitmap.
  for (const int size : {16, 32, 48}) icon.addPixmap(PostPixmap(icon_id, size));
  return icon;
}

}  // namespace mirl
