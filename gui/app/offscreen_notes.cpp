/*
 * Installs, once per process, a Qt message handler that drops the offscreen platform's notes and
 * passes every other message on to the handler it replaced.
 */
#include "gui/app/offscreen_notes.h"

#include <QString>
#include <QtGlobal>

namespace mirl {
namespace {

QtMessageHandler g_previous_handler = nullptr;

void FilterOffscreenNotes(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  g_previous_handler(type, context, message);
}

}  // namespace

void SilenceOffscreenNotes() {
  if (g_previous_handler != nullptr) return;
  g_previous_handler = qInstallMessageHandler(FilterOffscreenNotes);
}

}  // namespace mirl
