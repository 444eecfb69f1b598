/*
 * Paints the toolbar button images, the folder icons and the split style thumbnails with QPainter
 * instead of loading image files. ToolbarImage scales the painter so that every shape is given in
 * small-grid coordinates. DrawCommand composes each command's picture from the shape helpers above
 * it, and each helper sets the pen and brush it needs before drawing, so they can be combined in
 * any order. An id with no drawing yields a null pixmap, which the toolbar builder treats as a
 * failed set.
 */
#include "gui/app/toolbar_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "gui/app/app_resources.h"

namespace mirl {
namespace {

// Every image is designed on the small button's 16x15 grid and scaled for the large set.
constexpr int kSmallWidth = 16;
constexpr int kSmallHeight = 15;

// The shared palette; kOutline is the stroke colour of most shapes.
const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 248);
const QColor kEnvelope(250, 246, 225);
const QColor kBlue(30, 90, 200);
const QColor kGreen(20, 140, 50);
const QColor kRed(200, 30, 30);
const QColor kYellow(240, 200, 60);
const QColor kGrey(150, 150, 150);

// Rounded joins and caps give the one-unit strokes soft corners and ends.
QPen Outline(qreal width = 1.0) {
  QPen pen(kOutline, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

void Envelope(QPainter& p, const QRectF& r) {
  p.setPen(Outline());
  p.setBrush(kEnvelope);
  p.drawRect(r);
  QPolygonF flap;
  // The flap is an open V from both top corners down to a point 60% of the way down the middle; an
  // envelope 8 units high gets its point 4.8 below the top.
  flap << r.topLeft() << QPointF(r.center().x(), r.top() + r.height() * 0.6) << r.topRight();
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(flap);
}

// A filled arrow from `from` to `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 2.0) {
  QLineF line(from, to);
  // `head` runs from the tip back toward `from` for 3.2 units. The shaft stops at its far end, so
  // the flat-capped line ends under the arrowhead instead of reaching the point.
  QLineF head(to, from);
  head.setLength(3.2);
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  QLineF shaft(from, head.p2());
  p.drawLine(shaft);
  // The two barbs are `head` turned 38 degrees each way and lengthened to 4.2. Together with the
  // tip they form the filled head, which is drawn without a pen so no outline widens it.
  QLineF side1 = head;
  side1.setAngle(head.angle() + 38);
  side1.setLength(4.2);
  QLineF side2 = head;
  side2.setAngle(head.angle() - 38);
  side2.setLength(4.2);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF() << to << side1.p2() << side2.p2());
  (void)line;
}

void Folder(QPainter& p, const QRectF& r, bool open) {
  p.setPen(Outline());
  p.setBrush(QColor(225, 175, 40));
  QPolygonF back;
  // The back with its tab: flat along the top to 35% of the width, then stepping 1.5 lower by 45%.
  back << QPointF(r.left(), r.bottom()) << QPointF(r.left(), r.top() + 1)
       << QPointF(r.left() + r.width() * 0.35, r.top() + 1)
       << QPointF(r.left() + r.width() * 0.45, r.top() + 2.5) << QPointF(r.right(), r.top() + 2.5)
       << QPointF(r.right(), r.bottom());
  p.drawPolygon(back);
  p.setBrush(kYellow);
  if (open) {
    // The open front leans: it rises from the bottom-left corner to 5 below the top and reaches 1
    // past the right edge, so callers must leave room on the right.
    QPolygonF front;
    front << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.2, r.top() + 5)
          << QPointF(r.right() + 1, r.top() + 5)
          << QPointF(r.right() - r.width() * 0.15, r.bottom());
    p.drawPolygon(front);
  } else {
    p.drawRect(QRectF(r.left(), r.top() + 4, r.width(), r.height() - 4));
  }
}

void Person(QPainter& p, QPointF at, const QColor& color) {
  p.setPen(Outline(0.8));
  p.setBrush(color);
  p.drawEllipse(QRectF(at.x() - 1.8, at.y(), 3.6, 3.6));
  // Chord angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the ellipse
  // as shoulders below the head.
  p.drawChord(QRectF(at.x() - 3.5, at.y() + 3.8, 7, 6), 0, 180 * 16);
}

void Magnifier(QPainter& p, QPointF center) {
  p.setPen(QPen(kOutline, 1.6));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(center, 3.2, 3.2);
  p.setPen(QPen(kOutline, 2.2, Qt::SolidLine, Qt::RoundCap));
  // The handle starts just outside the 3.2 rim on the lower-right diagonal and runs to 5 units
  // down and to the right.
  p.drawLine(center + QPointF(2.4, 2.4), center + QPointF(5, 5));
}

void Book(QPainter& p, const QRectF& r, const QColor& cover) {
  p.setPen(Outline());
  p.setBrush(cover);
  p.drawRect(r);
  p.setBrush(kPaper);
  // The pages are inset 2 on the left and 1 to 1.5 elsewhere, so the cover shows as a wide spine
  // on the left and thin edges around the rest.
  p.drawRect(QRectF(r.left() + 2, r.top() + 1.5, r.width() - 3, r.height() - 3));
}

void Plug(QPainter& p, qreal x, qreal y, bool left) {
  p.setPen(Outline());
  p.setBrush(kGrey.lighter(130));
  p.drawRoundedRect(QRectF(x, y, 5, 6), 1, 1);
  p.setPen(QPen(kOutline, 1.2));
  // A left plug's two prongs point right, from x+5 to x+7.5, and its cable leaves to the left. A
  // right plug has no prongs, and its cable leaves to the right.
  const qreal tip = left ? x + 5 : x;
  const qreal end = left ? x + 7.5 : x - 2.5;
  if (left) {
    p.drawLine(QPointF(tip, y + 1.7), QPointF(end, y + 1.7));
    p.drawLine(QPointF(tip, y + 4.3), QPointF(end, y + 4.3));
  }
  const qreal cable = left ? x : x + 5;
  const qreal cable_end = left ? x - 3 : x + 8;
  p.drawLine(QPointF(cable, y + 3), QPointF(cable_end, y + 3));
}

void Printer(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1, 8, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRoundedRect(QRectF(1, 5.5, 14, 6), 1, 1);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 9.5, 8, 4.5));
  p.setPen(QPen(kGreen, 1));
  p.drawPoint(QPointF(12.5, 7.5));
}

void Disk(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(60, 80, 160));
  p.drawRect(QRectF(1.5, 1.5, 13, 12));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4, 9, 8, 4.5));
}

void Paperclip(QPainter& p) {
  QPainterPath clip;
  clip.moveTo(6, 11);
  clip.lineTo(6, 4);
  // arcTo angles run counterclockwise from three o'clock; the negative sweeps bend the wire over
  // the top here and under the bottom in the second arc.
  clip.arcTo(QRectF(6, 1.5, 5, 5), 180, -180);
  clip.lineTo(11, 12);
  clip.arcTo(QRectF(4, 9.5, 7, 5), 0, -180);
  clip.lineTo(4, 5);
  p.setPen(QPen(QColor(90, 90, 110), 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(clip);
}

// A sheet of text: paper with a folded corner and lines.
void Sheet(QPainter& p, const QRectF& r) {
  p.setPen(Outline());
  p.setBrush(kPaper);
  QPolygonF sheet;
  sheet << r.topLeft() << QPointF(r.right() - 3, r.top()) << QPointF(r.right(), r.top() + 3)
        << r.bottomRight() << r.bottomLeft();
  p.drawPolygon(sheet);
  p.setPen(QPen(kGrey, 0.8));
  // Draws a line every 2.5 units, starting 3.5 below the top, while more than 1 unit above the
  // bottom. A sheet from y 1 to 13 gets lines at 4.5, 7 and 9.5, since 12 is not below 12.
  for (qreal y = r.top() + 3.5; y < r.bottom() - 1; y += 2.5)
    p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Scissors(QPainter& p) {
  p.setPen(QPen(kOutline, 1.2));
  p.drawLine(QPointF(5, 1), QPointF(10.5, 9.5));
  p.drawLine(QPointF(11, 1), QPointF(5.5, 9.5));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kRed, 1.4));
  p.drawEllipse(QRectF(2.5, 9.5, 4, 4));
  p.drawEllipse(QRectF(9.5, 9.5, 4, 4));
}

void Clipboard(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(170, 120, 60));
  p.drawRect(QRectF(1.5, 2, 10, 12));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4, 0.5, 5, 3));
  Sheet(p, QRectF(6.5, 5.5, 8, 9));
}

void Trash(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(QColor(190, 200, 210));
  p.drawRect(QRectF(3.5, 4, 9, 10));
  p.drawRect(QRectF(2, 2, 12, 2));
  p.drawRect(QRectF(6, 0.5, 4, 1.5));
  p.setPen(QPen(kGrey.darker(130), 1));
  for (const qreal x : {6.0, 8.0, 10.0}) p.drawLine(QPointF(x, 6), QPointF(x, 12));
}

void Gear(QPainter& p, QPointF c, qreal r) {
  p.setPen(Outline(0.8));
  p.setBrush(QColor(170, 170, 185));
  QPolygonF teeth;
  // Sixteen corners 22.5 degrees apart alternate between the full radius and 72% of it, which
  // gives eight teeth; with r 5.8 the valleys lie about 4.18 from the center.
  for (int i = 0; i < 16; ++i) {
    const qreal angle = i * 3.14159265 / 8;
    const qreal radius = i % 2 == 0 ? r : r * 0.72;
    teeth << c + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  p.drawPolygon(teeth);
  p.setBrush(kPaper);
  p.drawEllipse(c, r * 0.32, r * 0.32);
}

void Triangle(QPainter& p, bool up) {
  p.setPen(Outline(0.8));
  p.setBrush(kBlue);
  QPolygonF shape;
  if (up) {
    shape << QPointF(8, 2) << QPointF(14, 10) << QPointF(2, 10);
  } else {
    shape << QPointF(2, 4) << QPointF(14, 4) << QPointF(8, 12);
  }
  p.drawPolygon(shape);
  p.setBrush(kBlue.darker(140));
  // The bar sits on the side the triangle points away from: under the up triangle and over the
  // down one.
  p.drawRect(up ? QRectF(2, 11.5, 12, 1.8) : QRectF(2, 1, 12, 1.8));
}

// Returns false, with nothing drawn, for every id it has no picture for.
bool DrawCommand(QPainter& p, int id) {
  switch (id) {
    case kCmdConnect:
      // The left plug at x 2 has prongs ending at 9.5, so they touch the right plug placed at 9.5.
      Plug(p, 2, 4.5, true);
      Plug(p, 9.5, 4.5, false);
      p.setPen(QPen(kGreen, 1.5));
      p.drawLine(QPointF(1, 13.5), QPointF(15, 13.5));
      return true;
    case kCmdDisconnect:
      // Here the prongs end at 9 while the right plug starts at 11, leaving a 2-unit gap under the
      // red cross.
      Plug(p, 1.5, 4.5, true);
      Plug(p, 11, 4.5, false);
      p.setPen(QPen(kRed, 1.5));
      p.drawLine(QPointF(7.5, 1.5), QPointF(9.5, 3.5));
      p.drawLine(QPointF(9.5, 1.5), QPointF(7.5, 3.5));
      return true;
    case 102:  // settings
      Gear(p, QPointF(6.5, 7.5), 5.8);
      Gear(p, QPointF(12, 11.5), 3.4);
      return true;
    case 124:  // directory search
      Book(p, QRectF(1, 1.5, 9, 12), QColor(150, 60, 60));
      Magnifier(p, QPointF(10, 7));
      return true;
    case 126:  // destination list
      p.setPen(Outline());
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 10, 12));
      p.setPen(QPen(kGrey, 1));
      for (const qreal y : {4.5, 7.0, 9.5}) p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
      Person(p, QPointF(12, 5.5), kBlue);
      return true;
    case 112:  // mail to the destination list
      Envelope(p, QRectF(4.5, 1.5, 10, 7));
      Envelope(p, QRectF(1.5, 6.5, 10, 7));
      Person(p, QPointF(13, 8.5), kGreen);
      return true;
    case 128:  // address book
      Book(p, QRectF(2, 1, 12, 13), kBlue);
      p.setPen(QPen(kBlue, 1));
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
      p.drawText(QRectF(4, 2.5, 10, 10), Qt::AlignCenter, QStringLiteral("@"));
      return true;
    case 114:  // new mail
      Envelope(p, QRectF(1.5, 4.5, 11, 8));
      p.setPen(QPen(QColor(230, 160, 0), 1.4));
      p.drawLine(QPointF(13, 1), QPointF(13, 6));
      p.drawLine(QPointF(10.5, 3.5), QPointF(15.5, 3.5));
      return true;
    case 115:  // reply
      Envelope(p, QRectF(4.5, 5.5, 10, 8));
      Arrow(p, QPointF(10, 3), QPointF(1, 3), kBlue);
      return true;
    case 32882:  // reply to all
      Envelope(p, QRectF(4.5, 6.5, 10, 7.5));
      Arrow(p, QPointF(11, 2), QPointF(3, 2), kBlue, 1.6);
      Arrow(p, QPointF(11, 5), QPointF(1, 5), kBlue, 1.6);
      return true;
    case 116:  // forward
      Envelope(p, QRectF(1.5, 5.5, 10, 8));
      Arrow(p, QPointF(6, 3), QPointF(15, 3), kGreen);
      return true;
    case 117:  // extract the attachments
      Paperclip(p);
      Arrow(p, QPointF(12.5, 7), QPointF(12.5, 14), kGreen, 1.6);
      return true;
    case 118:  // delete mails
      Trash(p);
      return true;
    case kCmdReceive:
      Envelope(p, QRectF(1.5, 6.5, 13, 7.5));
      Arrow(p, QPointF(8, 0.5), QPointF(8, 7), kBlue, 2.2);
      return true;
    case kCmdPreviousMail:
      Triangle(p, true);
      return true;
    case kCmdNextMail:
      Triangle(p, false);
      return true;
    case 110:  // print
      Printer(p);
      return true;
    case 107:  // save as
      Disk(p);
      return true;
    case 119:  // auto-save
      Folder(p, QRectF(1, 4, 11, 10), false);
      Gear(p, QPointF(12, 4.5), 3.6);
      return true;
    case 133:  // save into the chosen folder
      Folder(p, QRectF(1, 4, 13, 10), true);
      Arrow(p, QPointF(10, 0.5), QPointF(10, 7.5), kGreen, 2);
      return true;
    // The send editor's buttons.
    case 32858:  // send
      Envelope(p, QRectF(1.5, 4.5, 10, 8));
      Arrow(p, QPointF(8, 2.5), QPointF(15.5, 2.5), kRed, 1.8);
      return true;
    case 32880:  // into the outbox
      Folder(p, QRectF(1, 5, 13, 9), true);
      Envelope(p, QRectF(6.5, 0.5, 8, 5.5));
      return true;
    case 32862:  // open a file
      Folder(p, QRectF(1, 3, 13, 11), true);
      return true;
    case 32860:  // save as
      Disk(p);
      return true;
    case 32859:  // attach files
      Sheet(p, QRectF(1.5, 1.5, 9, 12.5));
      // Shifts the clip 3 units right onto the sheet, then shifts back so the transform is left as
      // the caller set it.
      p.translate(3, 0);
      Paperclip(p);
      p.translate(-3, 0);
      return true;
    case 32861:  // address book
      Book(p, QRectF(2, 1, 12, 13), kGreen);
      p.setPen(QPen(kGreen, 1));
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
      p.drawText(QRectF(4, 2.5, 10, 10), Qt::AlignCenter, QStringLiteral("@"));
      return true;
    case 57635:  // cut
      Scissors(p);
      return true;
    case 57634:  // copy
      Sheet(p, QRectF(1.5, 1, 8, 9.5));
      Sheet(p, QRectF(6.5, 4.5, 8, 9.5));
      return true;
    case 57637:  // paste
      Clipboard(p);
      return true;
    case 57636:  // find
      Sheet(p, QRectF(1.5, 1, 9, 12));
      Magnifier(p, QPointF(9, 7.5));
      return true;
    case 32865:  // search upward
      Magnifier(p, QPointF(5, 8));
      Arrow(p, QPointF(13, 13), QPointF(13, 1.5), kBlue, 1.8);
      return true;
    case 32866:  // search downward
      Magnifier(p, QPointF(5, 5));
      Arrow(p, QPointF(13, 1.5), QPointF(13, 13.5), kBlue, 1.8);
      return true;
    case 57641:  // replace
      Sheet(p, QRectF(1.5, 1, 9, 12));
      Arrow(p, QPointF(6, 11), QPointF(15, 11), kGreen, 1.6);
      Arrow(p, QPointF(15, 6), QPointF(6, 6), kRed, 1.6);
      return true;
    default:
      return false;
  }
}

}  // namespace

QPixmap ToolbarImage(int command_id, bool large) {
  // Scale 2 turns the 16x15 grid into a 32x30 image, which is the large set's icon size.
  const int scale = large ? 2 : 1;
  QPixmap image(kSmallWidth * scale, kSmallHeight * scale);
  // A transparent fill means only the painted shapes show on the button.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  const bool drawn = DrawCommand(painter, command_id);
  // Painting is ended before the return so that the returned pixmap holds every stroke. An id
  // without a drawing returns a null pixmap instead.
  painter.end();
  return drawn ? image : QPixmap();
}

QPixmap FolderIcon(bool large, bool selected) {
  // Drawn unscaled at this pixel size: the closed folder normally, the open one when selected.
  const QSize size = large ? QSize(18, 13) : QSize(16, 11);
  QPixmap image(size);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Taking 2.5 off the width leaves room for the open front, which reaches 1 unit past the rect;
  // for the 16-pixel icon the rect ends at 14 and the front at 15.
  Folder(painter, QRectF(0.5, 0.5, size.width() - 2.5, size.height() - 1.5), selected);
  return image;
}

QPixmap SplitStylePicture(int frame_type) {
  // A 72x54 miniature window with a title bar and three panes.
  QPixmap image(72, 54);
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  painter.setPen(QPen(kOutline, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(0, 0, 71, 53);
  painter.setBrush(QColor(0, 0, 128));
  painter.drawRect(0, 0, 71, 6);  // title bar
  painter.setBrush(QColor(255, 255, 220));
  // Style 0 has a full-height pane on the left and two panes stacked on the right. Any other value
  // draws two small panes across the top and one wide pane along the bottom.
  if (frame_type == 0) {
    painter.drawRect(2, 9, 20, 42);
    painter.setBrush(QColor(220, 235, 255));
    painter.drawRect(24, 9, 45, 16);
    painter.setBrush(Qt::white);
    painter.drawRect(24, 27, 45, 24);
  } else {
    painter.drawRect(2, 9, 20, 16);
    painter.setBrush(QColor(220, 235, 255));
    painter.drawRect(24, 9, 45, 16);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 27, 67, 24);
  }
  return image;
}

}  // namespace mirl
