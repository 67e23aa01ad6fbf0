#include "support/ScriptedDialogs.h"

#include <QDialog>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs() : previous_(platform::InstallDialogProvider(this)) {}
ScriptedDialogs::~ScriptedDialogs() { platform::InstallDialogProvider(previous_); }

std::vector<std::string> ScriptedDialogs::texts() const {
  std::vector<std::string> out;
  for (const auto& d : shown) out.push_back(d.text);
  return out;
}

bool ScriptedDialogs::saw(const std::string& part) const {
  for (const auto& d : shown)
    if (d.text.find(part) != std::string::npos) return true;
  return false;
}

void ScriptedDialogs::message(const QString& text) {
  shown.push_back({platform::DialogKind::Message, text.toStdString(), platform::ApplicationTitle().toStdString()});
  if (onShow) onShow(shown.back());
}

void ScriptedDialogs::messageBox(const QString& text, const QString& caption) {
  shown.push_back({platform::DialogKind::MessageBox, text.toStdString(), caption.toStdString()});
  if (onShow) onShow(shown.back());
}

platform::Answer ScriptedDialogs::question(const QString& text, const QString& caption, platform::Buttons buttons) {
  shown.push_back({platform::DialogKind::Question, text.toStdString(), caption.toStdString()});
  if (onShow) onShow(shown.back());
  if (!answers.empty()) {
    platform::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (buttons) {
    case platform::Buttons::Ok: return platform::Answer::Ok;
    case platform::Buttons::OkCancel: return platform::Answer::Ok;
    case platform::Buttons::RetryIgnoreCancel: return platform::Answer::Cancel;
    case platform::Buttons::AbortRetryIgnore: return platform::Answer::Abort;
    case platform::Buttons::YesNoDefaultNo: return platform::Answer::No;
    default: return platform::Answer::Yes;
  }
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString& dir, const QString&) {
  shown.push_back({platform::DialogKind::OpenFile, title.toStdString(), "", dir.toStdString()});
  if (onShow) onShow(shown.back());
  if (openPaths.empty()) return std::nullopt;
  std::string p = openPaths.front();
  openPaths.pop_front();
  if (p.empty()) return std::nullopt;
  return QString::fromStdString(p);
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString& title, const QString& dir, const QString&) {
  shown.push_back({platform::DialogKind::SaveFile, title.toStdString(), "", dir.toStdString()});
  if (onShow) onShow(shown.back());
  if (savePaths.empty()) return std::nullopt;
  std::string p = savePaths.front();
  savePaths.pop_front();
  if (p.empty()) return std::nullopt;
  return QString::fromStdString(p);
}

int ScriptedDialogs::runModal(QDialog& dialog) {
  shown.push_back({platform::DialogKind::Modal, dialog.windowTitle().toStdString(), ""});
  if (onShow) onShow(shown.back());
  if (onModal) return onModal(dialog);
  return QDialog::Rejected;
}

}  // namespace testsupport
