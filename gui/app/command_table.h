// A window's commands in one table: id -> handler, enabling rule and check rule. The
// window computes its state once and every rule is a predicate over it. Each command has
// a QAction named "cmd_<id>" for menus, toolbars and keys.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <utility>

namespace mirl {

template <typename State>
class CommandTable {
 public:
  using Handler = std::function<void()>;
  using Rule = std::function<bool(const State&)>;

  // Actions are children of action_parent; triggering one calls trigger(id), through which
  // the window evaluates its state and runs Execute.
  CommandTable(QObject* action_parent, std::function<void(int)> trigger)
      : action_parent_(action_parent), trigger_(std::move(trigger)) {}

  // A command without a rule is always enabled; a check rule makes its action checkable.
  // A command may be registered before its handler exists (it then does nothing).
  QAction* Register(int id, const QString& text, Handler handler, Rule enabled = nullptr,
                    Rule checked = nullptr) {
    Command& command = commands_[id];
    if (!command.action) {
      command.action = new QAction(text, action_parent_);
      command.action->setObjectName(QStringLiteral("cmd_%1").arg(id));
      QObject::connect(command.action, &QAction::triggered, action_parent_,
                       [this, id] { trigger_(id); });
    } else {
      command.action->setText(text);
    }
    command.action->setCheckable(static_cast<bool>(checked));
    command.handler = std::move(handler);
    command.enabled = std::move(enabled);
    command.checked = std::move(checked);
    return command.action;
  }

  // Gives a registered command its handler (or replaces it).
  void SetHandler(int id, Handler handler) {
    const auto found = commands_.find(id);
    if (found != commands_.end()) found->second.handler = std::move(handler);
  }

  bool Has(int id) const { return commands_.count(id) != 0; }
  bool HasHandler(int id) const {
    const auto found = commands_.find(id);
    return found != commands_.end() && static_cast<bool>(found->second.handler);
  }

  QAction* Action(int id) const {
    const auto found = commands_.find(id);
    return found == commands_.end() ? nullptr : found->second.action;
  }

  bool IsEnabled(int id, const State& state) const {
    const auto found = commands_.find(id);
    if (found == commands_.end()) return false;
    return !found->second.enabled || found->second.enabled(state);
  }

  // Runs the handler when the command exists, has one and is enabled in `state`.
  bool Execute(int id, const State& state) const {
    const auto found = commands_.find(id);
    if (found == commands_.end() || !found->second.handler) return false;
    if (found->second.enabled && !found->second.enabled(state)) return false;
    // A copy: the handler may replace itself or register commands while it runs.
    const Handler handler = found->second.handler;
    handler();
    return true;
  }

  // Brings every action's enabled and checked marks up to `state`.
  void Refresh(const State& state) const {
    for (const auto& [id, command] : commands_) {
      command.action->setEnabled(!command.enabled || command.enabled(state));
      if (command.checked) command.action->setChecked(command.checked(state));
    }
  }

 private:
  struct Command {
    Handler handler;
    Rule enabled;
    Rule checked;
    QAction* action = nullptr;
  };

  QObject* action_parent_;
  std::function<void(int)> trigger_;
  std::map<int, Command> commands_;
};

}  // namespace mirl
