#include "gui/app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace mirl {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 10000;

QString ServerPath(const QString& config_dir) {
  QString runtime_dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime_dir.isEmpty()) runtime_dir = QDir::tempPath();
  const QString canonical = QFileInfo(config_dir).absoluteFilePath();
  const QByteArray digest =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
  return runtime_dir + QStringLiteral("/mirl3-") + QString::fromLatin1(digest.left(16));
}

}  // namespace

SingleInstance::SingleInstance(const QString& config_dir, QObject* parent)
    : QObject(parent), server_path_(ServerPath(config_dir)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

SingleInstance::~SingleInstance() { server_.close(); }

bool SingleInstance::Claim() {
  // The lock makes "is anyone there? then I listen" one step, so two programs started at
  // the same moment do not both become the instance.
  QLockFile lock(server_path_ + QStringLiteral(".lock"));
  lock.tryLock(kLockTimeoutMs);

  QLocalSocket socket;
  socket.connectToServer(server_path_);
  if (socket.waitForConnected(kConnectTimeoutMs)) {
    // The connection itself is the request; nothing else is said.
    socket.disconnectFromServer();
    return false;
  }
  // Nobody answers: whatever is left at the path belongs to a program that has ended.
  QLocalServer::removeServer(server_path_);
  // Without the server the program still runs; only the next start cannot find it.
  server_.listen(server_path_);
  return true;
}

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromServer();
    emit activationRequested();
  }
}

}  // namespace mirl
