// The post window's two icons, drawn by the program: 121 no new mail, 122 new mail.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace mirl {

QPixmap PostPixmap(int icon_id, int size = 32);
QIcon PostIcon(int icon_id);

}  // namespace mirl
