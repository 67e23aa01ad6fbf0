// The question before programming a partly loaded buffer.
#include "families/common/PartialLoad.h"

#include "buffer/LoadState.h"
#include "platform/Messages.h"

namespace family {

std::string PartialLoadQuestion(const std::string& file, const std::string& reason) {
  std::string text = kPartialLoadQuestion;
  text.replace(text.find("%s"), 2, file);
  text.replace(text.find("%s"), 2, reason);
  return text;
}

bool AskPartialLoad(const std::string& question) {
  return platform::Ask(question, platform::Buttons::YesNoDefaultNo) == platform::Answer::Yes;
}

bool ConfirmPartialLoad(const std::function<bool(const std::string&)>& ask) {
  auto& partial = buffer::CurrentPartialLoad();
  if (!partial || partial->accepted) return true;
  if (!ask(PartialLoadQuestion(partial->file, partial->reason))) return false;
  partial->accepted = true;
  return true;
}

}  // namespace family
