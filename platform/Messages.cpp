// Messages and questions from code below the windows.
#include "platform/Messages.h"

#include <cstdio>

namespace platform {

namespace {
MessagePresenter* g_presenter = nullptr;
}  // namespace

void InstallMessagePresenter(MessagePresenter* presenter) { g_presenter = presenter; }

Answer CautiousAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::YesCancel:
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryIgnoreCancel: return Answer::Cancel;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
  }
  return Answer::Cancel;
}

void ShowMessage(const std::string& text) {
  if (g_presenter) {
    g_presenter->message(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}
void ShowMessage(const char* text) { ShowMessage(std::string(text ? text : "")); }

void ShowMessageBox(const std::string& text) {
  if (g_presenter) {
    g_presenter->messageBox(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}
void ShowMessageBox(const char* text) { ShowMessageBox(std::string(text ? text : "")); }

Answer Ask(const std::string& text, Buttons buttons) {
  if (g_presenter) return g_presenter->question(text, buttons);
  std::fprintf(stderr, "%s\n", text.c_str());
  return CautiousAnswer(buttons);
}

bool AskYesNo(const std::string& text) { return Ask(text, Buttons::YesNo) == Answer::Yes; }
bool AskYesNo(const char* text) { return AskYesNo(std::string(text ? text : "")); }
bool AskYesCancel(const std::string& text) { return Ask(text, Buttons::YesCancel) == Answer::Yes; }
bool AskYesCancel(const char* text) { return AskYesCancel(std::string(text ? text : "")); }

}  // namespace platform
