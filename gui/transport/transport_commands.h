// The main window's connection commands: connect, receive, delete read mail on the host and
// disconnect, with the connection state they keep and the post window they open and close.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/settings/connection_state.h"

namespace mirl {

class Application;
class MainFrame;
class MinuteClock;
class PostWindow;

class TransportCommands : public QObject {
  Q_OBJECT

 public:
  using ClockFactory = std::function<std::unique_ptr<MinuteClock>()>;

  // Lives as a child of the main window.
  TransportCommands(Application& app, MainFrame& frame);
  // The object of a main window (null before registration).
  static TransportCommands* Of(MainFrame& frame);

  // Where the post windows made from now on get their minute clock (tests tick by hand).
  void SetClockFactory(ClockFactory factory) { clock_factory_ = std::move(factory); }

  void Connect();
  // The one receive: Receive (false) and delete read mail on the host (true).
  void Receive(bool delete_read);
  void Disconnect();
  void AskDeleteReadOnHost();

  PostWindow* post_window() const;

 private:
  // Sets the state and brings the commands and the connection pane up to it.
  void SetState(ConnectionState state);
  void OpenPostWindow();
  void ClosePostWindow();
  void OfferOutbox();

  Application& app_;
  MainFrame& frame_;
  ClockFactory clock_factory_;
};

// Registers the commands with the main window's command table.
void RegisterTransportCommands(Application& app, MainFrame& frame);

}  // namespace mirl
