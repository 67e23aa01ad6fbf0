#pragma once
// Messages and questions from code below the windows. The dialog seam of the
// windows (platform/ui/Dialogs.h) installs itself as the presenter, so a text
// shown here goes through the same provider (and a test's script) as every
// other message box. Without a presenter (a program or test with no windows)
// texts go to standard error and questions get their most cautious answer.
// Texts are UTF-8.
#include <string>

namespace platform {

enum class Answer { Ok, Yes, No, Cancel, Retry, Ignore, Abort };

// What a question offers; the answer is one of its buttons.
// YesNoDefaultNo: Yes and No with No the default, so that Enter and Esc
// both answer No (a question whose Yes does something the user cannot undo).
enum class Buttons { Ok, YesNo, YesCancel, OkCancel, YesNoCancel, RetryIgnoreCancel, AbortRetryIgnore, YesNoDefaultNo };

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void message(const std::string& text) = 0;     // caption: the application title
  virtual void messageBox(const std::string& text) = 0;  // caption: one blank
  virtual Answer question(const std::string& text, Buttons buttons) = 0;
};

// Installs the presenter (the dialog seam does); nullptr removes it.
void InstallMessagePresenter(MessagePresenter* presenter);

void ShowMessage(const std::string& text);
void ShowMessage(const char* text);
void ShowMessageBox(const std::string& text);
void ShowMessageBox(const char* text);
Answer Ask(const std::string& text, Buttons buttons);
bool AskYesNo(const std::string& text);      // true on Yes
bool AskYesNo(const char* text);
bool AskYesCancel(const std::string& text);  // true on Yes
bool AskYesCancel(const char* text);

// The most cautious answer a question offers (No, Cancel or Abort where
// offered, else its first button).
Answer CautiousAnswer(Buttons buttons);

}  // namespace platform
