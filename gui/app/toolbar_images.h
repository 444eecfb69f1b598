// The program's own button and list images, drawn at run time so that both sizes stay
// sharp: toolbar buttons (16x15 small, 32x30 large) and the folder list icons.
#pragma once

#include <QPixmap>

namespace mirl {

// The button image of a command; a null pixmap for a command that has none.
QPixmap ToolbarImage(int command_id, bool large);
// The folder icon of the folder list: the small or the large layout, normal or selected
// (an opened folder).
QPixmap FolderIcon(bool large, bool selected);
// A small picture of a split style's layout (0 or 1), for the split style dialog.
QPixmap SplitStylePicture(int frame_type);

}  // namespace mirl
