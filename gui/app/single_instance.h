// One running mirl3 per user and configuration directory. A second one finds the first
// through a local socket in the user's runtime directory, asks it to come to the front,
// and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace mirl {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // config_dir tells instances apart: programs with different settings are independent.
  explicit SingleInstance(const QString& config_dir, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True: this process is now the instance and listens for the next one. False: another
  // process holds it and has been asked to come to the front.
  bool Claim();

  const QString& server_path() const { return server_path_; }

 signals:
  // Another start of the program wants this instance in front.
  void activationRequested();

 private:
  void OnNewConnection();

  QString server_path_;
  QLocalServer server_;
};

}  // namespace mirl
