#pragma once
// A dialog provider for tests: records every text the program shows and
// answers from a script. Constructing one installs it; destroying it puts
// the previous provider back, so a test can make its own on the stack.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"

namespace testsupport {

struct ShownDialog {
  platform::DialogKind kind;
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  std::string folder = {};  // the folder an open or save dialog starts in
};

class ScriptedDialogs : public platform::DialogProvider {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // Answers to questions, taken in order; when none is left the default
  // answer is used: Yes for yes/no and yes/cancel questions (No where No is
  // the dialog's default), Cancel for
  // retry/ignore/cancel, Abort for abort/retry/ignore, Ok for Ok.
  std::deque<platform::Answer> answers;
  // Paths returned by the open and save dialogs in order; empty = cancel.
  std::deque<std::string> openPaths;
  std::deque<std::string> savePaths;
  // Called for each modal window; its return value is the window's result.
  // When unset, modal windows are rejected.
  std::function<int(QDialog&)> onModal;

  std::vector<ShownDialog> shown;
  // Called as each dialog is shown (a bench checks the supplies there).
  std::function<void(const ShownDialog&)> onShow;

  // Texts of everything shown, in order.
  std::vector<std::string> texts() const;
  // True when some shown text contains `part`.
  bool saw(const std::string& part) const;
  void clear() { shown.clear(); }

  void message(const QString& text) override;
  void messageBox(const QString& text, const QString& caption) override;
  platform::Answer question(const QString& text, const QString& caption, platform::Buttons buttons) override;
  std::optional<QString> openFileName(const QString& title, const QString& dir, const QString& filter) override;
  std::optional<QString> saveFileName(const QString& title, const QString& dir, const QString& filter) override;
  int runModal(QDialog& dialog) override;

 private:
  platform::DialogProvider* previous_;
};

}  // namespace testsupport
